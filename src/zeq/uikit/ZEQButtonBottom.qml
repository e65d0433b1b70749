// The flat bottom-bar button: the quiet button with "bg-line-up" as its up and hover skin and a
// light grey quad when pressed; bold regular caption, 0x424242 up, 0x6D6D6D hovered or pressed.
import QtQuick
import QtQuick.Controls
import Zeq.Kit

Button {
    id: control
    property string iconKey
    property color iconTint: Kit.accent
    flat: true
    font.bold: true
    font.pixelSize: 14
    hoverEnabled: true

    contentItem: Row {
        spacing: 12
        ThemeImage {
            visible: control.iconKey.length > 0
            key: control.iconKey
            tint: control.iconTint
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.down || control.hovered ? Kit.blackLight : Kit.black
        }
    }
    background: Item {
        implicitWidth: 34
        implicitHeight: 34
        LineSkin {
            anchors.fill: parent
            visible: !control.down
            key: "bg-line-up"
        }
        Rectangle {
            anchors.fill: parent
            visible: control.down
            color: Kit.whiteDark
        }
    }
}
