// Drawer: light panel, content dimmed by 0x424242 at 0.4 while open.
import QtQuick
import QtQuick.Templates as T

T.Drawer {
    id: control
    parent: T.Overlay.overlay
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    enter: Transition { SmoothedAnimation { velocity: 5 } }
    exit: Transition { SmoothedAnimation { velocity: 5 } }
    background: Rectangle {
        color: "#FAFAFA"
        Rectangle {
            width: 1
            height: parent.height
            anchors.right: parent.right
            color: "#424242"
        }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0x42 / 255, 0x42 / 255, 0x42 / 255, 0.4) }
    T.Overlay.modeless: Rectangle { color: Qt.rgba(0x42 / 255, 0x42 / 255, 0x42 / 255, 0.4) }
}
