// A text input on the accent background: theme icon at the left, near-white text and prompt.
import QtQuick
import QtQuick.Controls
import Zeq.Kit

TextField {
    id: control
    property string icon
    leftPadding: 14 + 24 + 12
    color: Kit.white
    placeholderTextColor: Kit.whiteDark
    background: Rectangle {
        implicitHeight: 50
        radius: 4
        color: Qt.rgba(1, 1, 1, control.activeFocus ? 0.18 : 0.1)
        border.color: Qt.rgba(1, 1, 1, control.activeFocus ? 0.6 : 0.25)
        ThemeImage {
            key: control.icon
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            tint: Kit.whiteDark
        }
    }
}
