// A header on the theme's "bg-line-down" image (nine-sliced, its one-point centre at (w/2, w/2)),
// no padding, title dark large centred; the screen sets the items beside the title.
import QtQuick
import QtQuick.Controls
import Zeq.Kit

Item {
    id: header
    property alias title: titleLabel.text
    property alias titleLabel: titleLabel
    default property alias items: row.data
    implicitHeight: Math.max(Kit.gridSize, titleLabel.implicitHeight)

    LineSkin {
        anchors.fill: parent
        key: "bg-line-down"
    }
    Label {
        id: titleLabel
        anchors.fill: parent
        font.pixelSize: 16
        color: Kit.black
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    Row {
        id: row
        anchors.fill: parent
    }
}
