// The side drawer's panel: empty, from the left edge, over the whole height, not opened by gesture.
import QtQuick
import QtQuick.Controls

Drawer {
    objectName: "sideDrawer"
    edge: Qt.LeftEdge
    height: parent ? parent.height : 0
    interactive: false
}
