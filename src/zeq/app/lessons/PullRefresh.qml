// Pull to refresh over a list: the "spinner" frames follow the pull past the top, a release far
// enough asks for a reload, and the frames play while the request runs.
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Lessons

Item {
    id: pull
    required property Flickable list
    property bool running: false
    // How far past the top a pull must go to reload, in points.
    property real threshold: 70
    signal reload()

    readonly property real distance: Math.max(0, pull.list.originY - pull.list.contentY)
    property bool armed: false

    width: pull.list.width
    height: Math.max(pull.running ? 48 : 0, Math.min(pull.distance, pull.threshold))
    visible: height > 0
    clip: true
    Rectangle { anchors.fill: parent; color: "#FFFFFF" }

    PullSpinner {
        id: spinner
        objectName: "pullSpinner"
        anchors.centerIn: parent
        width: 32
        height: 32
        running: pull.running
        frame: pull.running ? frame : pull.pullFrame()
    }
    function pullFrame(): int { return spinner.pullFrame(pull.distance / pull.threshold) }

    Connections {
        target: pull.list
        function onContentYChanged() {
            if (pull.list.dragging && pull.distance >= pull.threshold)
                pull.armed = true
        }
        function onDraggingChanged() {
            if (!pull.list.dragging && pull.armed) {
                pull.armed = false
                pull.reload()
            }
        }
    }
}
