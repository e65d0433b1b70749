// The side drawer around the navigator: an empty left panel 70% of the stage wide, opening above the
// content, not by gesture; nothing of this app opens it.
import QtQuick
import QtQuick.Controls

Item {
    id: container
    default property alias content: holder.data
    property alias drawer: drawer

    Item {
        id: holder
        anchors.fill: parent
    }
    Drawer {
        id: drawer
        objectName: "sideDrawer"
        edge: Qt.LeftEdge
        width: container.width * 0.7
        height: container.height
        interactive: false
    }
}
