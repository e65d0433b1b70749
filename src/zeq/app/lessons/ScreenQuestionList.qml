// The contents of one lesson source: header with the back arrow and the source's name, the rows with
// pull to refresh.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Lessons

Rectangle {
    id: page
    objectName: "screenQuestionList"
    required property ScreenQuestionList screen
    color: "#FFFFFF"

    ZEQHeader {
        id: header
        width: parent.width
        height: Math.max(Theme.gridSize, title.implicitHeight + Theme.space1) + Theme.statusBarPadding
        titleLabel.visible: false
        QuietButton {
            id: back
            objectName: "questionListBack"
            Accessible.name: Texts.spokenBack
            y: Theme.statusBarPadding
            implicitWidth: Theme.gridSize
            implicitHeight: Theme.gridSize
            contentItem: Item { ThemeImage { key: "arrow-back"; tint: AppInfo.accent; anchors.centerIn: parent } }
            onClicked: page.screen.leave()
        }
    }
    Label {
        id: title
        x: Theme.gridSize
        y: Theme.statusBarPadding
        width: parent.width - x - Theme.space1
        height: header.height - Theme.statusBarPadding
        verticalAlignment: Text.AlignVCenter
        text: page.screen ? page.screen.title : ""
        color: Theme.black
        font.pixelSize: 16
        wrapMode: Text.WordWrap
    }

    ListView {
        id: list
        objectName: "questionRows"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: page.screen ? page.screen.rows : null
        delegate: LessonRow {
            objectName: "contentRow" + index
            width: ListView.view.width
            onTapped: (row) => page.screen.select(row) // qmllint disable unqualified
        }
        ScrollBar.vertical: ScrollBar {}
    }
    PullRefresh {
        anchors.top: list.top
        list: list
        running: page.screen ? page.screen.refreshing : false
        onReload: page.screen.refresh()
    }
}
