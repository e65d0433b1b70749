// Score calculation: the header with its close button, then the main menu, the new-calculation panel
// or the history panel, with "GERİ DÖN" under either panel. Panels slide in from the right.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Exam
import Zeq.Results

Rectangle {
    id: page
    objectName: "screenCalculate"
    required property ScreenCalculate screen
    readonly property int shown: screen ? screen.panel : ScreenCalculate.Menu
    color: Theme.whiteLight

    // A main menu button: the light icon above the label, on the faint skin.
    component MenuButton: PlainButton {
        id: button
        padding: Theme.space3
        height: content.implicitHeight + 2 * padding
        LineSkin {
            anchors.fill: parent
            key: "bg-intro-button"
            opacity: button.down ? 0.3 : 0.6
        }
        Column {
            id: content
            x: button.padding
            y: button.padding
            width: button.availableWidth
            spacing: Theme.space1
            ThemeImage { key: "intro-icon-button-2"; textureScale: 1.25; tint: "#E0E0E0" }
            Text {
                width: parent.width
                text: button.text
                font.family: "Quicksand"
                font.pixelSize: 16
                color: AppInfo.accent
                wrapMode: Text.WordWrap
            }
        }
    }
    // A wrapping line of explanation above a control.
    component Line: Label {
        leftPadding: Theme.space3
        rightPadding: Theme.space3
        topPadding: Theme.space2
        bottomPadding: Theme.space1
        wrapMode: Text.WordWrap
        color: Theme.black
    }
    // A full-width button on the accent colour.
    component AccentButton: QuietButton {
        implicitHeight: Theme.gridSize
        bold: true
        textColor: Theme.white
        skinColor: AppInfo.accent
    }

    ZEQHeader {
        id: header
        width: parent.width
        height: Theme.statusBarPadding + Theme.gridSize
        title: Texts.calculateTitle
        titleLabel.topPadding: Theme.statusBarPadding
        titleLabel.leftPadding: Theme.space2
        titleLabel.horizontalAlignment: Text.AlignLeft
        titleLabel.color: AppInfo.accent
        Item {
            width: header.width
            height: header.height
            QuietButton {
                objectName: "calculateClose"
                Accessible.name: Texts.spokenClose
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                implicitWidth: Theme.gridSize
                implicitHeight: Theme.gridSize
                contentItem: Item { ThemeImage { key: "close"; tint: AppInfo.accent; anchors.centerIn: parent } }
                onClicked: page.screen.back()
            }
        }
    }

    Item {
        id: body
        y: header.height
        width: parent.width
        height: (page.shown === ScreenCalculate.Menu ? parent.height : returnButton.y) - header.height
        clip: true

        // Main menu
        Column {
            objectName: "calculateMenu"
            visible: page.shown === ScreenCalculate.Menu
            width: parent.width
            topPadding: Theme.space2
            spacing: Theme.space2
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: Texts.calculateMenuLine
                color: Theme.black
            }
            MenuButton {
                objectName: "calculateNewButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(body.width * 0.85, 640)
                text: Texts.calculateNew
                onClicked: page.screen.openNew()
            }
            MenuButton {
                objectName: "calculateHistoryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(body.width * 0.85, 640)
                text: Texts.calculateHistory
                onClicked: page.screen.openHistory()
            }
        }

        // New calculation
        Item {
            id: newPanel
            objectName: "calculateNewPanel"
            visible: page.shown === ScreenCalculate.NewCalculation
            anchors.fill: parent
            Column {
                id: newTop
                width: parent.width
                Line { width: parent.width; text: Texts.calculateNewLine1 }
                ZEQPickerList {
                    id: newType
                    objectName: "calculateType"
                    x: Theme.space3
                    width: parent.width - 2 * Theme.space3
                    model: page.screen ? page.screen.systems : []
                    textRole: "name"
                    prompt: Texts.examTypePrompt
                    onChanged: page.screen.chooseSystem(selectedIndex)
                }
                // The pick the screen holds wins over the wheel's (a failed type is cleared).
                Binding {
                    target: newType
                    property: "selectedIndex"
                    value: page.screen ? page.screen.systemIndex : -1
                }
                Line { width: parent.width; text: Texts.calculateNewLine2 }
            }
            Rectangle {
                anchors.top: newTop.bottom
                anchors.bottom: calculate.top
                anchors.bottomMargin: Theme.space1
                width: parent.width
                color: "#FAFAFA"
                Flickable {
                    id: groupBox
                    objectName: "calculateGroups"
                    anchors.fill: parent
                    contentHeight: groupColumn.implicitHeight
                    clip: true
                    Column {
                        id: groupColumn
                        width: groupBox.width
                        spacing: Theme.space1
                        Repeater {
                            id: groupPickers
                            model: page.screen ? page.screen.groupObjects : []
                            delegate: ZEQPickerList {
                                id: groupPicker
                                required property ScoreGroup modelData
                                required property int index
                                objectName: "calculateGroup" + index
                                width: groupColumn.width // qmllint disable unqualified
                                model: modelData.exams
                                textRole: "name"
                                prompt: modelData.prompt
                                enabled: modelData.enabled
                                opacity: enabled ? 1 : 0.5
                                onChanged: modelData.selectedIndex = selectedIndex
                                Binding {
                                    target: groupPicker
                                    property: "selectedIndex"
                                    value: groupPicker.modelData.selectedIndex
                                }
                            }
                        }
                    }
                }
                ScrollThumb { flickable: groupBox; parent: groupBox }
            }
            AccentButton {
                id: calculate
                objectName: "calculateButton"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Theme.space1
                x: Theme.space4
                width: parent.width - 2 * Theme.space4
                text: Texts.calculateButton
                onClicked: page.screen.calculate()
            }
        }

        // Past scores
        Item {
            id: historyPanel
            objectName: "calculateHistoryPanel"
            visible: page.shown === ScreenCalculate.History
            anchors.fill: parent
            Column {
                id: historyTop
                width: parent.width
                Line { width: parent.width; text: Texts.calculateHistoryLine1 }
                ZEQPickerList {
                    id: historyType
                    objectName: "calculateHistoryType"
                    x: Theme.space3
                    width: parent.width - 2 * Theme.space3
                    model: page.screen ? page.screen.systems : []
                    textRole: "name"
                    prompt: Texts.examTypePrompt
                    onChanged: page.screen.chooseHistorySystem(selectedIndex)
                }
                Binding {
                    target: historyType
                    property: "selectedIndex"
                    value: page.screen ? page.screen.historySystemIndex : -1
                }
                Line { width: parent.width; text: Texts.calculateHistoryLine2 }
            }
            ListView {
                id: historyList
                objectName: "calculateHistoryList"
                anchors.top: historyTop.bottom
                anchors.bottom: show.top
                anchors.bottomMargin: Theme.space1
                width: parent.width
                clip: true
                model: page.screen ? page.screen.history : null
                delegate: CheckDelegate {
                    id: row
                    required property int index
                    required property string name
                    required property url cover
                    objectName: "calculateHistoryRow" + index
                    width: historyList.width // qmllint disable unqualified
                    text: name
                    // The screen holds the one chosen row; a touch does not toggle it.
                    checkable: false
                    checked: page.screen.historyIndex === index // qmllint disable unqualified
                    onClicked: page.screen.historyIndex = index // qmllint disable unqualified
                    contentItem: Row {
                        spacing: Theme.space1
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            source: row.cover
                            visible: status !== Image.Null
                            height: 40
                            width: visible ? 40 : 0
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: row.availableWidth - x
                            text: row.text
                            font: row.font
                            wrapMode: Text.WordWrap
                            color: row.checked ? AppInfo.accent : row.down ? "#1B1B1B" : "#424242"
                        }
                    }
                }
            }
            AccentButton {
                id: show
                objectName: "calculateShowButton"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Theme.space1
                x: Theme.space3
                width: parent.width - 2 * Theme.space3
                text: Texts.showPointButton
                onClicked: page.screen.showPoint()
            }
        }

        NumberAnimation {
            id: slideIn
            target: body
            property: "x"
            from: page.width
            to: 0
            duration: 250
            easing.type: Easing.OutCubic
        }
    }

    ZEQButtonBottom {
        id: returnButton
        objectName: "calculateReturn"
        visible: page.shown !== ScreenCalculate.Menu
        anchors.bottom: parent.bottom
        width: parent.width
        height: Theme.gridSize
        text: Texts.returnButton
        onClicked: page.screen.returnToMenu()
    }

    Connections {
        target: page.screen
        function onPanelChanged() {
            if (page.screen.panel !== ScreenCalculate.Menu) {
                slideIn.restart()
            } else {
                // A panel that goes (or the screen leaving) takes its open drawer with it.
                newType.close()
                historyType.close()
            }
        }
    }

    // A missing exam type points at the panel's button, a missing group pick at its picker.
    function calloutOrigin(field: int, index: int): Item {
        switch (field) {
        case ScreenCalculate.SystemPick: return calculate
        case ScreenCalculate.GroupPick: return groupPickers.itemAt(index)
        case ScreenCalculate.HistorySystemPick:
        case ScreenCalculate.HistoryPick: return show
        }
        return null
    }
}
