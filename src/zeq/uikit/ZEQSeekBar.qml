// Seek bar: a split track without thumb, the played part dark and the rest light, 50 high to touch.
// position is 0..1; moved gives the position the user asked for.
import QtQuick
import Zeq.Kit

Item {
    id: bar
    property real position: 0
    // What a screen reader says after the name: the position as the screen shows it (a time).
    property string positionText: ""
    property string spokenName: ""
    signal moved(real position)
    implicitWidth: 162
    implicitHeight: 50
    // The value the accessibility layer reads for a slider.
    readonly property real value: position
    Accessible.role: Accessible.Slider
    Accessible.name: positionText.length > 0 ? spokenName + ": " + positionText : spokenName

    Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 6
        radius: 3
        color: Kit.whiteDark
        Rectangle {
            objectName: "seekPlayed"
            width: Math.max(0, Math.min(1, bar.position)) * parent.width
            height: parent.height
            radius: 3
            color: Kit.black
        }
    }
    MouseArea {
        objectName: "seekArea"
        anchors.fill: parent
        function ask(x) { bar.moved(Math.max(0, Math.min(1, x / Math.max(1, width)))) }
        onPressed: mouse => ask(mouse.x)
        onPositionChanged: mouse => { if (pressed) ask(mouse.x) }
    }
}
