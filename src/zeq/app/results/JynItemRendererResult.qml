// One row of the results list: the result icon, the name in the accent colour with the grey lines
// under it, and the result box ("Sonuçlar açıklandı" in green, "Sonuçlar bekleniyor" in the accent
// colour) on the row skin, faint while pressed. A tap asks the list to select it.
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Exam
import Zeq.Results

Item {
    id: row
    required property int index
    required property string name
    required property string details
    required property bool announced
    required property string resultText
    signal tapped(int index)
    Accessible.role: Accessible.ListItem
    // The name, the grey lines and the result box, as one line.
    Accessible.name: (row.name + ", " + row.details + ", " + row.resultText).replace(/\n/g, " ")
    Accessible.onPressAction: row.tapped(row.index)
    implicitHeight: Math.max(icon.height, texts.implicitHeight, box.height) + 2 * Theme.space1

    // The skin nine-sliced around its one-point centre at half its size.
    Item {
        anchors.fill: parent
        opacity: area.pressed ? 0.3 : 1
        BorderImage {
            readonly property real f: Theme.factor
            readonly property size points: Theme.textureSize("jyn-item-renderer-up-skin")
            source: Theme.source("jyn-item-renderer-up-skin")
            width: parent.width * f
            height: parent.height * f
            scale: 1 / f
            transformOrigin: Item.TopLeft
            border.left: Math.floor(points.width / 2) * f
            border.top: Math.floor(points.height / 2) * f
            border.right: Math.max(0, points.width - Math.floor(points.width / 2) - 1) * f
            border.bottom: Math.max(0, points.height - Math.floor(points.height / 2) - 1) * f
        }
    }
    // White artwork on a near-white row: drawn in the accent colour, its bars left open.
    ThemeImage {
        id: icon
        objectName: "resultRowIcon"
        x: Theme.space1
        y: Theme.space1
        key: "result-item-icon"
        textureScale: 1.5
        tint: AppInfo.accent
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: Theme.space1
        anchors.right: box.left
        anchors.rightMargin: Theme.space1
        y: Theme.space1
        spacing: 2
        Text {
            objectName: "resultRowName"
            width: parent.width
            text: row.name
            font.family: "Quicksand"
            font.pixelSize: 14
            color: AppInfo.accent
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "resultRowDetails"
            width: parent.width
            text: row.details
            font.family: "Quicksand"
            font.pixelSize: 12
            color: Theme.blackLight
            wrapMode: Text.WordWrap
        }
    }
    Rectangle {
        id: box
        anchors.right: parent.right
        anchors.rightMargin: Theme.space1
        anchors.verticalCenter: parent.verticalCenter
        width: label.implicitWidth + 2 * Theme.space1
        height: label.implicitHeight + 2 * Theme.space1
        color: Theme.white
        Text {
            id: label
            objectName: "resultRowStatus"
            anchors.centerIn: parent
            text: row.resultText
            font.family: "Quicksand"
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            // The palette's dark green: its plain green cannot be read on white (2.6 : 1).
            color: row.announced ? "#087F23" : AppInfo.accent
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: row.tapped(row.index)
    }
}
