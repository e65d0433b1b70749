// The side drawer around the navigator: an empty left panel 70% of the stage wide, opening above the
// content, not by gesture; nothing of this app opens it.
import QtQuick

Item {
    id: container
    default property alias content: holder.data
    // The drawer (a Controls pop-up) is built the first time it opens; the start does not pay for it.
    readonly property var drawer: drawerLoader.item
    function openDrawer() {
        drawerLoader.active = true
        drawerLoader.item.visible = true // a pop-up opens when made visible
    }

    Item {
        id: holder
        anchors.fill: parent
    }
    Loader {
        id: drawerLoader
        active: false
        source: "SideDrawer.qml"
        onLoaded: item.width = Qt.binding(() => container.width * 0.7)
    }
}
