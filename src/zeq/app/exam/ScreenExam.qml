// The exam list: header with back and refresh, the exam field and type pickers, the search box and
// the rows; scrolling to the end asks for the next page.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Exam

Item {
    id: page
    objectName: "screenExam"
    required property ScreenExam screen

    Rectangle { anchors.fill: parent; color: "#FAFAFA" }

    Rectangle {
        id: header
        width: parent.width
        height: Theme.statusBarPadding + Theme.gridSize
        color: AppInfo.accent
        Item {
            y: Theme.statusBarPadding
            width: parent.width
            height: Theme.gridSize
            QuietButton {
                objectName: "examBack"
                Accessible.name: Texts.spokenBack
                width: 44
                height: parent.height
                ThemeImage { key: "arrow-back"; tint: Theme.white; anchors.centerIn: parent }
                onClicked: page.screen.back()
            }
            Label {
                anchors.centerIn: parent
                text: Texts.examTitle
                font.pixelSize: 16
                font.bold: true
                color: Theme.white
            }
            QuietButton {
                objectName: "examRefresh"
                Accessible.name: Texts.spokenRefresh
                anchors.right: parent.right
                width: 44
                height: parent.height
                ThemeImage { key: "refresh"; tint: Theme.white; anchors.centerIn: parent }
                onClicked: page.screen.refresh()
            }
        }
    }

    Column {
        id: filters
        anchors.top: header.bottom
        anchors.topMargin: Theme.space0
        width: parent.width
        spacing: Theme.space0
        ZEQPickerList {
            objectName: "examBranch"
            width: parent.width
            prompt: Texts.branchPrompt
            model: page.screen.branches
            textRole: "name"
            onChanged: page.screen.chooseBranch(selectedIndex)
        }
        ZEQPickerList {
            objectName: "examType"
            width: parent.width
            prompt: Texts.typePrompt
            model: page.screen.types
            textRole: "name"
            onChanged: page.screen.chooseType(selectedIndex)
        }
        ZEQAutoComplete {
            objectName: "examSearch"
            width: parent.width
            placeholderText: Texts.searchPrompt
            external: true
            suggestions: page.screen.suggestions
            leftPadding: searchIcon.width + 2 * Theme.space0
            onQueried: text => page.screen.search(text)
            onPicked: (index, name) => page.screen.pickSuggestion(index)
            ThemeImage {
                id: searchIcon
                key: "search"
                tint: Theme.blackLight
                x: Theme.space0
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    PagedRecordList {
        id: list
        objectName: "examList"
        screen: page.screen
        anchors.top: filters.bottom
        anchors.topMargin: Theme.space0
        anchors.bottom: parent.bottom
        width: parent.width
        delegate: JynItemRenderer {
            x: Theme.space0
            width: ListView.view.width - 2 * Theme.space0
            onTapped: {
                page.screen.select(index) // qmllint disable unqualified
                ListView.view.currentIndex = -1
            }
        }
    }

    ScrollThumb { flickable: list; parent: list }
}
