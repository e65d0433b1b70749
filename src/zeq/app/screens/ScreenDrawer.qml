// The side drawer around the navigator: an empty left panel 70% of the stage wide, opening above the
// content, not by gesture; nothing of this app opens it.
import QtQuick
import QtQuick.Controls

Item {
    id: container
    default property alias content: holder.data
    // The drawer is built the first time it opens; the start does not pay for it.
    readonly property var drawer: drawerLoader.item
    function openDrawer() {
        drawerLoader.active = true
        drawerLoader.item.open()
    }

    Item {
        id: holder
        anchors.fill: parent
    }
    Loader {
        id: drawerLoader
        active: false
        sourceComponent: Drawer {
            objectName: "sideDrawer"
            edge: Qt.LeftEdge
            width: container.width * 0.7
            height: container.height
            interactive: false
        }
    }
}
