// A row of the lesson lists in the drill-down style: the cover 40 points high, the name wrapping
// (darker while pressed), and an optional shop button at the side.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Lessons

ItemDelegate {
    id: row
    required property int index
    required property string nm
    required property string cover
    property string buyUrl: ""
    readonly property real iconWidth: cover ? 40 : 0
    readonly property real shopWidth: buyUrl !== "" ? 72 : 0
    signal tapped(int row)
    signal buy(int row)

    padding: Theme.space2
    Accessible.name: row.nm
    onClicked: row.tapped(row.index)
    highlighted: false
    background: Rectangle {
        color: row.down ? "#E0E0E0" : "#FFFFFF"
        Rectangle { width: parent.width; height: 1; anchors.bottom: parent.bottom; color: "#E0E0E0" }
    }
    contentItem: Row {
        spacing: Theme.space2
        Image {
            anchors.verticalCenter: parent.verticalCenter
            height: 40
            width: row.iconWidth
            fillMode: Image.PreserveAspectFit
            source: row.cover
            asynchronous: true
            smooth: true
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - row.iconWidth - (row.shopWidth > 0 ? row.shopWidth + Theme.space2 : 0)
                   - Theme.space2
            text: row.nm
            wrapMode: Text.WordWrap
            color: row.down ? "#1B1B1B" : "#424242"
        }
        QuietButton {
            objectName: "buyButton" + row.index
            anchors.verticalCenter: parent.verticalCenter
            width: row.shopWidth
            visible: row.shopWidth > 0
            text: Texts.buy
            bold: true
            fontSize: 12
            padding: Theme.space1
            textColor: "#1B1B1B"
            pressedTextColor: "#FAFAFA"
            skinColor: "#E0E0E0"
            onClicked: row.buy(row.index)
        }
    }
}
