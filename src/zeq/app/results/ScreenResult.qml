// The results list: header with back and refresh on the accent colour, the exam field and type
// pickers, the search box, the rows and "PUAN HESAPLAMA" at the bottom.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Exam
import Zeq.Results

Rectangle {
    id: page
    objectName: "screenResult"
    required property ScreenResult screen
    color: Theme.white

    Rectangle {
        id: header
        width: parent.width
        height: Theme.statusBarPadding + Theme.gridSize
        color: AppInfo.accent
        QuietButton {
            objectName: "resultBack"
            Accessible.name: Texts.spokenBack
            y: Theme.statusBarPadding
            implicitWidth: Theme.gridSize
            implicitHeight: Theme.gridSize
            contentItem: Item { ThemeImage { key: "arrow-back"; tint: Theme.white; anchors.centerIn: parent } }
            onClicked: page.screen.back()
        }
        Label {
            y: Theme.statusBarPadding
            width: parent.width
            height: Theme.gridSize
            text: Texts.resultTitle
            color: Theme.white
            font.pixelSize: 16
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        QuietButton {
            objectName: "resultRefresh"
            Accessible.name: Texts.spokenRefresh
            anchors.right: parent.right
            y: Theme.statusBarPadding
            implicitWidth: Theme.gridSize
            implicitHeight: Theme.gridSize
            contentItem: Item { ThemeImage { key: "refresh"; tint: Theme.white; anchors.centerIn: parent } }
            onClicked: page.screen.refresh()
        }
    }

    Column {
        id: filters
        anchors.top: header.bottom
        anchors.topMargin: Theme.space0
        width: parent.width
        spacing: Theme.space0
        ZEQPickerList {
            objectName: "resultBranch"
            width: parent.width
            prompt: Texts.branchPrompt
            textRole: "name"
            model: page.screen.branches
            selectedIndex: page.screen.branchIndex
            enabled: page.screen.branches.length > 0
            onChanged: page.screen.chooseBranch(selectedIndex)
        }
        ZEQPickerList {
            objectName: "resultType"
            width: parent.width
            prompt: Texts.typePrompt
            textRole: "name"
            model: page.screen.types
            selectedIndex: page.screen.typeIndex
            enabled: page.screen.types.length > 0
            onChanged: page.screen.chooseType(selectedIndex)
        }
        ZEQAutoComplete {
            id: search
            objectName: "resultSearch"
            width: parent.width
            placeholderText: Texts.searchPrompt
            // The screen searches the loaded rows, as the exam list does: a page adds only its own rows.
            external: true
            suggestions: page.screen.suggestions
            leftPadding: searchIcon.width + 2 * Theme.space0
            onQueried: text => page.screen.search(text)
            onPicked: (index, name) => {
                search.focus = false
                page.screen.pickSuggestion(name)
            }
            // The same box as the exam list's: the magnifier before the prompt.
            ThemeImage {
                id: searchIcon
                objectName: "resultSearchIcon"
                key: "search"
                tint: Theme.blackLight
                x: Theme.space0
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    PagedRecordList {
        id: list
        objectName: "resultList"
        screen: page.screen
        anchors.top: filters.bottom
        anchors.topMargin: Theme.space0
        anchors.bottom: calculate.top
        width: parent.width
        delegate: JynItemRendererResult {
            width: ListView.view.width - 2 * Theme.space0
            x: Theme.space0
            onTapped: (index) => page.screen.selectedRow = index
        }
    }

    Button {
        id: calculate
        objectName: "resultCalculate"
        anchors.bottom: parent.bottom
        width: parent.width
        height: Theme.gridSize
        text: Texts.calculatePoint
        flat: true
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: Theme.space1
                ThemeImage { key: "point"; tint: Theme.white; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: calculate.text
                    font.family: "Quicksand"
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.white
                }
            }
        }
        background: Rectangle { color: calculate.down ? Qt.darker(AppInfo.accent, 1.2) : AppInfo.accent }
        onClicked: page.screen.calculate()
    }
}
