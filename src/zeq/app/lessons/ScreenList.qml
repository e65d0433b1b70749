// The lesson source list: accent header with back and title, the search box (with the up-one-level
// button below a folder), and the rows with pull to refresh.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Lessons

Rectangle {
    id: page
    objectName: "screenList"
    required property ScreenList screen
    color: "#FFFFFF"

    Rectangle {
        id: header
        width: parent.width
        height: Theme.gridSize + Theme.statusBarPadding
        color: AppInfo.accent
        QuietButton {
            id: back
            objectName: "listBack"
            Accessible.name: Texts.spokenBack
            y: Theme.statusBarPadding
            implicitWidth: Theme.gridSize
            implicitHeight: Theme.gridSize
            contentItem: Item { ThemeImage { key: "arrow-back"; tint: Theme.white; anchors.centerIn: parent } }
            onClicked: page.screen.close()
        }
        Label {
            anchors.left: back.right
            anchors.right: parent.right
            anchors.rightMargin: Theme.space1
            y: Theme.statusBarPadding
            height: Theme.gridSize
            verticalAlignment: Text.AlignVCenter
            text: page.screen ? page.screen.title : ""
            color: Theme.white
            font.pixelSize: 18
            elide: Text.ElideRight
        }
    }

    Item {
        id: searchRow
        anchors.top: header.bottom
        width: parent.width
        height: Theme.gridSize
        QuietButton {
            id: up
            objectName: "listUp"
            Accessible.name: Texts.spokenUp
            visible: page.screen ? page.screen.upVisible : false
            implicitWidth: Theme.gridSize
            implicitHeight: Theme.gridSize
            contentItem: Item { ThemeImage { key: "arrow-back"; tint: "#424242"; anchors.centerIn: parent } }
            onClicked: page.screen.goUp()
        }
        ZEQAutoComplete {
            id: search
            objectName: "listSearch"
            anchors.left: up.visible ? up.right : parent.left
            anchors.right: parent.right
            height: parent.height
            leftPadding: Theme.space1 + 24
            placeholderText: Texts.listSearchPrompt
            fillOnPick: true
            listColor: "#E0E0E0"
            listPadding: Theme.space1
            source: page.screen ? page.screen.names : []
            onTextChanged: if (page.screen) page.screen.searchText = text
            // Not a binding of "text": the box writes its own text (a pick fills it), which would end
            // one, and a folder's rows arriving must still empty it.
            readonly property string screenText: page.screen ? page.screen.searchText : ""
            onScreenTextChanged: if (search.text !== search.screenText) search.text = search.screenText
            Component.onCompleted: search.text = search.screenText
            onListClosed: {
                search.focus = false
                page.screen.searchClosed(search.text)
            }
        }
    }

    ThemeImage {
        key: "search"
        tint: "#424242"
        opacity: 0.3
        x: search.x + Theme.space1
        anchors.verticalCenter: searchRow.verticalCenter
        width: 18
        height: 18
    }

    ListView {
        id: list
        objectName: "listRows"
        anchors.top: searchRow.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: page.screen ? page.screen.rows : null
        delegate: LessonRow {
            objectName: "sourceRow" + index
            required property string buy_url
            width: ListView.view.width
            buyUrl: buy_url
            onTapped: (row) => page.screen.select(row) // qmllint disable unqualified
            onBuy: (row) => page.screen.buy(row) // qmllint disable unqualified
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
