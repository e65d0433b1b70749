// A theme texture by key, sized in points by its density and a scale (as getTexture gives it),
// optionally tinted.
import QtQuick
import Zeq.Kit

Image {
    property string key
    property real textureScale: -1
    property color tint: "transparent"
    readonly property size pointSize: key ? Kit.textureSize(key, textureScale) : Qt.size(0, 0)

    source: key ? Kit.source(key, tint.a > 0 ? tint : undefined) : ""
    width: pointSize.width
    height: pointSize.height
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
}
