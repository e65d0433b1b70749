// A home menu button: the tinted icon at 1.25 and the label in the accent colour on the faint skin.
import QtQuick
import Zeq.Kit

PlainButton {
    id: control
    property string iconKey
    property font font
    padding: 8
    readonly property real spacing: 14
    height: Math.max(50, content.implicitHeight + 2 * padding)
    font.family: "Quicksand"
    font.pixelSize: 16

    // The skin image nine-sliced with its one-point centre at (w / f, w / f), drawn at the
    // texture's density and scaled back to points.
    Item {
        anchors.fill: parent
        opacity: control.down ? 0.3 : 0.6
        BorderImage {
            readonly property real f: Kit.factor
            readonly property real c: Kit.textureSize("bg-intro-button").width / Kit.displaySizeFactor
            source: Kit.source("bg-intro-button")
            width: parent.width * f
            height: parent.height * f
            scale: 1 / f
            transformOrigin: Item.TopLeft
            border.left: c * f
            border.top: c * f
            border.right: (Kit.textureSize("bg-intro-button").width - c - 1) * f
            border.bottom: (Kit.textureSize("bg-intro-button").height - c - 1) * f
        }
    }
    Row {
        id: content
        x: control.padding
        y: control.padding
        width: control.availableWidth
        height: control.height - 2 * control.padding
        spacing: control.spacing
        ThemeImage {
            id: image
            key: control.iconKey
            textureScale: 1.25
            tint: Kit.accent
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            width: control.availableWidth - image.width - control.spacing
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: Kit.accent
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignTop
        }
    }
}
