// A line skin image nine-sliced with its one-point centre at (w / f, w / f): w the image's width in
// points, f the theme's displaySizeFactor (the width serves for the vertical position too).
import QtQuick
import Zeq.Kit

Item {
    id: skin
    property string key
    readonly property real f: Kit.factor
    readonly property size points: Kit.textureSize(key)
    readonly property real c: points.width / Kit.displaySizeFactor

    BorderImage {
        source: Kit.source(skin.key)
        width: skin.width * skin.f
        height: skin.height * skin.f
        scale: 1 / skin.f
        transformOrigin: Item.TopLeft
        border.left: skin.c * skin.f
        border.top: skin.c * skin.f
        border.right: Math.max(0, (skin.points.width - skin.c - 1) * skin.f)
        border.bottom: Math.max(0, (skin.points.height - skin.c - 1) * skin.f)
    }
}
