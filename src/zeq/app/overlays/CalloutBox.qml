// A callout pointing at its origin item: a word-wrapped label at most 90% of the stage wide, below
// the origin when there is room, else above it. A touch outside closes it and still reaches the
// controls under it.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit

Item {
    id: callout
    property string message
    // The control it points at, as the screen's view places it.
    property Item origin
    readonly property real margin: 14
    readonly property rect target: {
        if (!visible || !origin || !origin.mapToItem)
            return Qt.rect(width / 2, height / 2, 0, 0)
        const p = origin.mapToItem(callout, 0, 0)
        return Qt.rect(p.x, p.y, origin.width, origin.height)
    }
    readonly property bool below: target.y + target.height + body.height + 12 <= height - margin

    MouseArea {
        anchors.fill: parent
        onPressed: mouse => {
            Overlays.dismissCallout()
            mouse.accepted = false
        }
    }
    Rectangle {
        id: body
        objectName: "calloutBody"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: callout.message
        width: Math.min(label.implicitWidth, callout.width * 0.9)
        height: label.implicitHeight
        x: Math.max(callout.margin, Math.min(callout.width - width - callout.margin,
                                             callout.target.x + callout.target.width / 2 - width / 2))
        y: callout.below ? callout.target.y + callout.target.height + 10
                         : callout.target.y - height - 10
        radius: 4
        color: Theme.white
        border.color: Theme.whiteDisabled
        Label {
            id: label
            objectName: "calloutLabel"
            width: Math.min(implicitWidth, callout.width * 0.9)
            padding: 14
            text: callout.message
            wrapMode: Text.WordWrap
        }
    }
    // The arrow on the side facing the origin, overlapping the body by 2.
    Canvas {
        objectName: "calloutArrow"
        width: 16
        height: 12
        x: Math.max(body.x + 4, Math.min(body.x + body.width - 20, callout.target.x + callout.target.width / 2 - 8))
        y: callout.below ? body.y - height + 2 : body.y + body.height - 2
        onYChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = Theme.white
            ctx.strokeStyle = Theme.whiteDisabled
            ctx.beginPath()
            if (callout.below) {
                ctx.moveTo(0, height); ctx.lineTo(width / 2, 0); ctx.lineTo(width, height)
            } else {
                ctx.moveTo(0, 0); ctx.lineTo(width / 2, height); ctx.lineTo(width, 0)
            }
            ctx.fill()
            ctx.stroke()
        }
    }
}
