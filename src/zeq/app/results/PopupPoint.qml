// The score over the whole stage: a band with the icon and the headline, then the main text and the
// second text between thin accent rules; the close button at the top right. Opens like an iris. Its
// texts are static texts to a screen reader (a plain Text is not exposed by itself).
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Exam
import Zeq.Results

Item {
    id: box
    objectName: "popupPoint"
    required property PopupPoint panel
    property real stageWidth: 360
    property real stageHeight: 640
    width: stageWidth
    height: stageHeight
    transformOrigin: Item.Center

    Rectangle {
        anchors.fill: parent
        color: "#424242"
        opacity: 0.95
    }
    // The layer takes every touch: nothing under it reacts while the score shows.
    MouseArea { anchors.fill: parent }

    Rectangle {
        id: band
        y: Theme.statusBarPadding
        width: parent.width
        height: bandColumn.implicitHeight
        color: Qt.rgba(0x42 / 255, 0x42 / 255, 0x42 / 255, 0.5)
        Column {
            id: bandColumn
            width: parent.width
            padding: Theme.space2
            spacing: Theme.space1
            ThemeImage {
                key: "result-item-icon"
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "popupPointName"
                width: parent.width - 2 * parent.padding - 2 * Theme.gridSize
                anchors.horizontalCenter: parent.horizontalCenter
                text: box.panel.name
                font.family: "Quicksand"
                font.pixelSize: 20
                color: "#FAFAFA"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }

    Flickable {
        anchors.top: band.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: texts.implicitHeight
        clip: true
        Column {
            id: texts
            width: parent.width
            padding: Theme.space2
            spacing: Theme.space2
            Rectangle { width: parent.width - 2 * parent.padding; height: 2; color: AppInfo.accent; opacity: 0.3 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "popupPointText1"
                width: parent.width - 2 * parent.padding
                text: box.panel.text1
                font.family: "Quicksand"
                font.pixelSize: 14
                color: "#FAFAFA"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Rectangle { width: parent.width - 2 * parent.padding; height: 2; color: AppInfo.accent; opacity: 0.3 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "popupPointText2"
                width: parent.width - 2 * parent.padding
                text: box.panel.text2
                font.family: "Quicksand"
                font.pixelSize: 12
                color: "#FAFAFA"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }

    QuietButton {
        objectName: "popupPointClose"
        Accessible.name: Texts.spokenClose
        anchors.right: parent.right
        y: Theme.statusBarPadding
        implicitWidth: Theme.gridSize
        implicitHeight: Theme.gridSize
        contentItem: Item { ThemeImage { key: "close"; anchors.centerIn: parent } }
        onClicked: box.panel.close()
    }

    ParallelAnimation {
        running: true
        NumberAnimation { target: box; property: "scale"; from: 0.2; to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: box; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }
}
