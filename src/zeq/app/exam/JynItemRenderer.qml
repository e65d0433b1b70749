// One exam row: the state icon with the tick below it when the user has taken part, the name and the
// description lines, the duration, and the state stripe along the right edge, on the row skin.
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Exam

Item {
    id: row
    required property int index
    required property string name
    required property string description
    required property string duration
    required property string icon
    required property color stateColor
    required property bool user_status
    // The name, the state in words, the dates and the duration, as a screen reader says the row.
    required property string spoken
    readonly property bool down: area.pressed
    signal tapped()
    Accessible.role: Accessible.ListItem
    Accessible.name: row.spoken
    Accessible.onPressAction: row.tapped()
    implicitHeight: Math.max(icons.height, texts.implicitHeight, durationLabel.implicitHeight) + 2 * Theme.space1

    // The row skin nine-sliced around a one-point centre at half its width and height.
    Item {
        anchors.fill: parent
        opacity: row.down ? 0.3 : 1
        BorderImage {
            readonly property real f: Theme.factor
            readonly property size points: Theme.textureSize("jyn-item-renderer-up-skin")
            readonly property real cx: Math.floor(points.width / 2)
            readonly property real cy: Math.floor(points.height / 2)
            source: Theme.source("jyn-item-renderer-up-skin")
            width: parent.width * f
            height: parent.height * f
            scale: 1 / f
            transformOrigin: Item.TopLeft
            border.left: cx * f
            border.top: cy * f
            border.right: Math.max(0, points.width - cx - 1) * f
            border.bottom: Math.max(0, points.height - cy - 1) * f
        }
    }

    // The icons are white marks drawn for a coloured ground: the state icon sits on a disc of the
    // state colour, the tick is drawn in green.
    Column {
        id: icons
        objectName: "rowIcons"
        x: Theme.space1
        width: 36
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space0
        Rectangle {
            width: 36
            height: 36
            radius: 18
            color: row.stateColor
            ThemeImage {
                objectName: "rowStateIcon"
                key: row.icon
                textureScale: 1.5
                width: 32
                height: 32
                anchors.centerIn: parent
            }
        }
        ThemeImage {
            objectName: "rowTick"
            key: "tick"
            tint: "#4CAF50"
            visible: row.user_status
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    Column {
        id: texts
        anchors.left: icons.right
        anchors.leftMargin: Theme.space1
        anchors.right: durationLabel.left
        anchors.rightMargin: Theme.space0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "rowName"
            width: parent.width
            text: row.name
            font.family: "Quicksand"
            font.pixelSize: 14
            font.bold: true
            color: AppInfo.accent
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "rowDescription"
            width: parent.width
            text: row.description
            font.family: "Quicksand"
            font.pixelSize: 11
            color: "#6D6D6D"
            wrapMode: Text.WordWrap
        }
    }

    Rectangle {
        anchors.fill: durationLabel
        anchors.margins: -4
        color: "#FAFAFA"
        radius: 3
    }
    Text {
        id: durationLabel
        objectName: "rowDuration"
        anchors.right: stripe.left
        anchors.rightMargin: Theme.space1
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, row.width * 0.3)
        text: row.duration
        font.family: "Quicksand"
        font.pixelSize: 14
        color: "#6D6D6D"
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }

    Rectangle {
        id: stripe
        objectName: "rowStripe"
        anchors.right: parent.right
        width: 6
        height: parent.height
        color: row.stateColor
        opacity: 0.4
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
