// The thin scroll bar of a flickable from Qt Quick primitives: a thumb 2 points from the edge,
// shown while the content moves.
import QtQuick
import Zeq.Kit

Rectangle {
    property Flickable flickable
    readonly property real ratio: flickable && flickable.contentHeight > 0
                                  ? Math.min(1, flickable.height / flickable.contentHeight) : 1
    visible: ratio < 1
    x: flickable ? flickable.width - width - 2 : 0
    y: flickable ? 2 + (flickable.height - 4 - height)
                   * Math.max(0, Math.min(1, flickable.contentY / Math.max(1, flickable.contentHeight - flickable.height))) : 0
    width: 4
    height: flickable ? Math.max(18, (flickable.height - 4) * ratio) : 0
    radius: 2
    color: Kit.black
    opacity: flickable && flickable.moving ? 0.5 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }
}
