// The test screen: header band (title, time or close, list button, number, finish), progress bar,
// scratch tool bar, the question area, the answer row between the arrows, the review bar, and the
// question list over everything below the header.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Exam
import Zeq.Draw

Rectangle {
    id: page
    objectName: "screenTest"
    required property ScreenTest screen
    color: Theme.whiteLight

    Rectangle {
        id: band
        objectName: "testHeader"
        width: parent.width
        height: titleBox.height + controls.height
        color: "#e0e0e0"

        Rectangle {
            id: titleBox
            width: parent.width
            height: Math.max(titleLabel.implicitHeight, page.screen.review ? closeButton.height + Theme.statusBarPadding : 0)
            color: AppInfo.accent
            Label {
                id: titleLabel
                objectName: "testTitle"
                width: page.screen.review ? parent.width - closeButton.width : parent.width / 2
                padding: 10
                topPadding: 10 + Theme.statusBarPadding
                text: page.screen.title
                color: "#fafafa"
                font.pixelSize: 10
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                objectName: "testRemaining"
                visible: !page.screen.review
                x: parent.width / 2
                width: parent.width / 2
                height: parent.height
                padding: 10
                topPadding: 10 + Theme.statusBarPadding
                text: page.screen.remainingLabel
                color: "#fafafa"
                font.pixelSize: 12
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
            }
            QuietButton {
                id: closeButton
                objectName: "testClose"
                Accessible.name: Texts.spokenClose
                visible: page.screen.review
                anchors.right: parent.right
                y: Theme.statusBarPadding
                implicitWidth: 44
                implicitHeight: 44
                contentItem: Item { ThemeImage { key: "close"; tint: "#fafafa"; anchors.centerIn: parent } }
                onClicked: page.screen.closeReview()
            }
        }

        Item {
            id: controls
            y: titleBox.height
            width: parent.width
            height: Math.max(listButton.implicitHeight, number.height) + 8
            QuietButton {
                id: listButton
                objectName: "testListButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.questionListButton
                onClicked: page.screen.toggleList()
            }
            Label {
                id: number
                objectName: "testNumber"
                visible: !page.screen.listOpen
                anchors.centerIn: parent
                text: page.screen.numberLabel
                color: "#424242"
                font.pixelSize: 20
                topPadding: 5
                bottomPadding: 5
                leftPadding: Theme.space1
                rightPadding: Theme.space1
                horizontalAlignment: Text.AlignHCenter
                background: Rectangle { color: "#bdbdbd" }
            }
            // Quiet: only while an answer waits for the server, gone once all are confirmed.
            Label {
                objectName: "testSaving"
                visible: page.screen.saving && number.visible
                // Between the number and the finish button; a phone leaves just room for it.
                anchors.left: number.right
                anchors.leftMargin: 4
                width: Math.min(implicitWidth, (finish.visible ? finish.x : parent.width) - x - 4)
                elide: Text.ElideRight
                anchors.verticalCenter: number.verticalCenter
                text: Texts.savingMark
                color: "#616161" // quiet, yet readable on the band's grey (4.7 : 1)
                font.pixelSize: 10
            }
            QuietButton {
                id: finish
                objectName: "testFinish"
                visible: page.screen.finishShown
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.finishButton
                onClicked: page.screen.askFinish()
            }
        }
    }

    Rectangle {
        id: progress
        objectName: "testProgress"
        anchors.top: band.bottom
        width: parent.width
        height: 3
        color: "#bdbdbd"
        Rectangle {
            height: parent.height
            width: page.screen.questionCount > 1 ? parent.width * page.screen.current / (page.screen.questionCount - 1) : 0
            color: AppInfo.accent
        }
    }

    DrawToolPanel {
        id: toolBar
        anchors.top: progress.bottom
        width: parent.width
        controller: page.screen.tools
        iconBase: "image://theme/"
        toolNames: Texts.drawToolNames
        spokenName: Texts.spokenDrawTools
        covered: page.screen.listOpen
    }

    QuestionSWF {
        id: question
        objectName: "questionView"
        // A picture to a screen reader, named by its number as the question list names it and described by
        // the stem and options out of its movie; kept from the tree while the movie is hidden under something.
        Accessible.role: Accessible.Graphic
        Accessible.name: page.screen.numberLabel + Texts.questionRow
        Accessible.description: question.movieText
        Accessible.ignored: page.screen.listOpen || !question.shown
        anchors.top: toolBar.bottom
        anchors.bottom: footer.top
        anchors.bottomMargin: Theme.space0
        width: parent.width
        Component.onCompleted: page.screen.questionView = question
    }

    Row {
        id: footer
        objectName: "testFooter"
        anchors.bottom: reviewBar.visible ? reviewBar.top : parent.bottom
        width: parent.width
        height: 52
        QuietButton {
            id: previous
            objectName: "testPrevious"
            Accessible.name: Texts.spokenPrevious
            Accessible.ignored: page.screen.listOpen
            width: 44
            height: parent.height
            opacity: page.screen.previousOpacity
            contentItem: Item { ThemeImage { key: "navigate-previous"; tint: "#424242"; anchors.centerIn: parent } }
            onClicked: page.screen.previous()
        }
        Repeater {
            model: page.screen.options
            delegate: Button {
                id: answer
                required property int index
                required property string modelData
                readonly property bool chosen: page.screen.selectedIndex === index
                readonly property color ground: page.screen.review ? (page.screen.answerColors[answer.index] ?? "#e0e0e0")
                                                                   : answer.down ? "#80e27e" : answer.chosen ? "#4caf50" : "#e0e0e0"
                objectName: "answerButton" + index
                width: (footer.width - 88) / Math.max(1, page.screen.options.length)
                height: footer.height
                enabled: !page.screen.review
                text: modelData
                // Checked while chosen, so a screen reader says which one is; a tap asks the screen,
                // whose choice the binding then follows again.
                checkable: true
                checked: answer.chosen
                Accessible.name: page.screen.answerNames[answer.index] ?? answer.modelData
                Accessible.ignored: page.screen.listOpen
                contentItem: Text {
                    text: answer.text
                    // Dark on the light grounds and the green, light on review's red and blue.
                    color: Theme.textOn(answer.ground)
                    font.pixelSize: 20
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    anchors.fill: parent
                    anchors.margins: 2
                    color: answer.ground
                }
                onClicked: {
                    page.screen.tapAnswer(index)
                    checked = Qt.binding(() => answer.chosen)
                }
            }
        }
        QuietButton {
            objectName: "testNext"
            Accessible.name: Texts.spokenNext
            Accessible.ignored: page.screen.listOpen
            width: 44
            height: parent.height
            opacity: page.screen.nextOpacity
            contentItem: Item { ThemeImage { key: "navigate-next"; tint: "#424242"; anchors.centerIn: parent } }
            onClicked: page.screen.next()
        }
    }

    Row {
        id: reviewBar
        objectName: "testReviewBar"
        visible: page.screen.review
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? 48 : 0
        readonly property int shownCount: (page.screen.solutionShown ? 1 : 0) + (page.screen.subjectShown ? 1 : 0)
        ZEQButtonBottom {
            objectName: "testSolution"
            visible: page.screen.solutionShown
            width: parent.width / Math.max(1, reviewBar.shownCount)
            height: parent.height
            iconKey: "video"
            text: Texts.solutionButton
            onClicked: page.screen.showSolution()
        }
        ZEQButtonBottom {
            objectName: "testSubject"
            visible: page.screen.subjectShown
            width: parent.width / Math.max(1, reviewBar.shownCount)
            height: parent.height
            iconKey: "short-text"
            text: Texts.subjectButton
            onClicked: page.screen.showSubjects()
        }
    }

    Rectangle {
        objectName: "testQuestionList"
        visible: page.screen.listOpen
        anchors.top: band.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        color: "#fafafa"
        ListView {
            id: rows
            anchors.top: parent.top
            anchors.bottom: listClose.top
            width: parent.width
            clip: true
            model: page.screen.listOpen ? page.screen.listRows : []
            delegate: ItemDelegate {
                id: row
                required property int index
                required property var modelData
                objectName: "testListRow" + index
                width: rows.width
                text: modelData.label
                Accessible.name: modelData.label + ", " + modelData.answer
                onClicked: page.screen.chooseFromList(index)
                Label {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.answer
                    color: AppInfo.accent
                    font.pixelSize: 12
                }
            }
        }
        Button {
            id: listClose
            objectName: "testListClose"
            anchors.bottom: parent.bottom
            width: parent.width
            text: Texts.close
            onClicked: page.screen.closeList()
        }
    }

    Loader {
        anchors.fill: parent
        active: page.screen.confirmingFinish
        source: "qrc:/Zeq/app/controls/ConfirmAlert.qml"
        onLoaded: {
            item.objectName = "finishConfirm"
            item.message = Texts.finishQuestion
            item.answered.connect(yes => page.screen.answerFinish(yes))
        }
    }
}
