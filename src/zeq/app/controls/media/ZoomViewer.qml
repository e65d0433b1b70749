// A zoom viewer's view in the overlay layer: the area with the content fitted and clipped, moved and
// magnified by the fingers, and the full-screen button under it.
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Media

Rectangle {
    id: view
    objectName: "zoomViewer"
    required property ZoomViewer viewer
    color: viewer.background

    Item {
        id: area
        objectName: "zoomArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: button.top
        clip: true
        // The movie's words for screen readers, once it has loaded.
        Accessible.role: Accessible.Graphic
        Accessible.description: view.viewer.movieText
        Accessible.ignored: !view.viewer.loaded

        // The movie is placed in it from C++; it follows the area's magnification.
        Item {
            objectName: "zoomHolder"
            width: area.width
            height: area.height
            transformOrigin: Item.TopLeft
            x: view.viewer.zoomOffset.x
            y: view.viewer.zoomOffset.y
            scale: view.viewer.zoomScale
        }

        PinchArea {
            objectName: "zoomPinch"
            anchors.fill: parent
            property point last
            onPinchStarted: pinch => last = pinch.center
            onPinchUpdated: pinch => {
                view.viewer.gesture(pinch.center.x - last.x, pinch.center.y - last.y,
                                    pinch.previousScale > 0 ? pinch.scale / pinch.previousScale : 1,
                                    pinch.center.x, pinch.center.y)
                last = pinch.center
            }

            // One finger moves the content.
            MouseArea {
                objectName: "zoomDrag"
                anchors.fill: parent
                property point last
                onPressed: mouse => last = Qt.point(mouse.x, mouse.y)
                onPositionChanged: mouse => {
                    view.viewer.gesture(mouse.x - last.x, mouse.y - last.y, 1, mouse.x, mouse.y)
                    last = Qt.point(mouse.x, mouse.y)
                }
            }
        }
    }

    PlainButton {
        id: button
        objectName: "zoomFullScreen"
        text: view.viewer.buttonText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 50
        onClicked: view.viewer.toggleFullScreen()

        Rectangle {
            anchors.fill: parent
            color: button.down ? "#E0E0E0" : "#FAFAFA"
        }
        Text {
            anchors.centerIn: parent
            text: button.text
            color: "#424242"
            font.bold: true
            font.pixelSize: 16
        }
    }
}
