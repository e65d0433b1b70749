// The quiet button: transparent when up, a faint or dark skin when pressed; caption colour and
// alignment chosen by the caller; an optional faint skin of its own.
import QtQuick
import Zeq.Kit
import QtQuick.Controls

Button {
    id: control
    property color textColor: Kit.black
    property color pressedTextColor: Kit.white
    property color skinColor: "transparent"
    property real skinOpacity: 1
    property int textAlign: Text.AlignHCenter
    property bool bold: false
    property int fontSize: 14
    flat: true
    font.pixelSize: fontSize
    font.bold: bold

    contentItem: Text {
        text: control.text
        font: control.font
        wrapMode: Text.WordWrap
        horizontalAlignment: control.textAlign
        verticalAlignment: Text.AlignVCenter
        color: control.down ? control.pressedTextColor : control.textColor
    }
    background: Rectangle {
        implicitWidth: 34
        implicitHeight: 34
        color: control.down ? Qt.rgba(0, 0, 0, 0.15) : control.skinColor
        opacity: control.down ? 1 : control.skinOpacity
    }
}
