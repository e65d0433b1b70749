import QtQuick
import QtQuick.Window

// The app's window; the root screen and its overlays are built into it.
Window {
    id: window
    objectName: "window"
    width: 360
    height: 640
    visible: true
    title: "zeqapp"

    Item {
        id: root
        objectName: "root"
        anchors.fill: parent
    }
}
