// The bottom pop-up: its content in a panel sliding up from the bottom in 0.2 s, under a header
// whose quiet close button shows only the theme's "close" image tinted 0x424242.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit

Item {
    id: root
    property var panel: null
    readonly property bool shown: panel !== null
    visible: shown || slide.running

    Rectangle {
        anchors.fill: parent
        color: Theme.dim
        opacity: root.shown ? 1 : 0
        // Only while shown: the faded layer must not swallow the touches of what comes after it.
        MouseArea { objectName: "bottomPopupShade"; anchors.fill: parent; enabled: root.shown; onClicked: Overlays.closeBottomPopupByButton() }
    }
    Rectangle {
        id: sheet
        width: parent.width
        height: header.height + content.height
        y: root.shown ? root.height - height : root.height
        color: Theme.whiteLight
        Behavior on y { NumberAnimation { id: slide; duration: root.shown ? 200 : 0; easing.type: Easing.OutCubic } }
        Item {
            id: header
            width: parent.width
            height: 50
            Button {
                objectName: "bottomPopupClose"
                Accessible.name: Texts.spokenClose
                flat: true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                implicitWidth: 50
                implicitHeight: 50
                contentItem: Item {
                    ThemeImage { key: "close"; tint: Theme.black; anchors.centerIn: parent }
                }
                onClicked: Overlays.closeBottomPopupByButton()
            }
        }
        Loader {
            id: content
            y: header.height
            width: parent.width
        }
    }
    // The content's view takes its panel object at creation.
    function load() {
        if (root.panel && root.panel.view)
            content.setSource(root.panel.view, { panel: root.panel })
        else
            content.source = ""
    }
    onPanelChanged: load()
    Component.onCompleted: load()
}
