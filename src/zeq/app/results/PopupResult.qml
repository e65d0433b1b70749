// The result of one exam over the whole stage: close button, the name band, dates, duration and net
// rule, then the rank, the counts and the top list as the result allows (a stripe before each), the
// download box while the review's movies load, and "SORULARI GÖR" at the bottom. Its texts are static
// texts to a screen reader (a plain Text is not exposed by itself).
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Exam
import Zeq.Results

Rectangle {
    id: popup
    objectName: "popupResult"
    required property PopupResult panel
    property real stageWidth: 360
    property real stageHeight: 640
    width: stageWidth
    height: stageHeight
    color: Qt.rgba(0x42 / 255, 0x42 / 255, 0x42 / 255, 0.95)

    // Opens from its centre outwards.
    transformOrigin: Item.Center
    NumberAnimation on scale { from: 0.2; to: 1; duration: 300; easing.type: Easing.OutCubic }
    MouseArea { anchors.fill: parent } // touches stay on the pop-up

    QuietButton {
        id: closeButton
        objectName: "resultClose"
        Accessible.name: Texts.spokenClose
        anchors.right: parent.right
        y: Theme.statusBarPadding
        implicitWidth: Theme.gridSize
        implicitHeight: Theme.gridSize
        contentItem: Item { ThemeImage { key: "close"; tint: Theme.white; anchors.centerIn: parent } }
        onClicked: popup.panel.close()
    }

    Rectangle {
        id: band
        anchors.top: closeButton.bottom
        width: parent.width
        height: bandRow.implicitHeight + 2 * Theme.space1
        color: Qt.rgba(0x42 / 255, 0x42 / 255, 0x42 / 255, 0.5)
        Row {
            id: bandRow
            x: Theme.space1
            y: Theme.space1
            width: parent.width - 2 * Theme.space1
            spacing: Theme.space1
            ThemeImage {
                id: bandIcon
                key: "result-item-icon"
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "resultName"
                width: bandRow.width - bandIcon.width - bandRow.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: popup.panel.name
                font.family: "Quicksand"
                font.pixelSize: 20
                color: Theme.white
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }

    // Between the band and "SORULARI GÖR": scrolls when the counts and the top list do not fit (a
    // phone in landscape), so nothing lies hidden behind the button.
    Flickable {
        id: body
        objectName: "resultBody"
        anchors.top: band.bottom
        anchors.bottom: review.top
        width: parent.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The top list keeps room for a few names; the rest of the height is its own.
        readonly property real needed: info.y + info.height + Theme.space1 + fixedSections.height
                                        + (popup.panel.showTop ? topTitle.height + 1 + 5 * 24 : 0)
        contentWidth: width
        contentHeight: Math.max(height, needed)
        Column {
            id: info
            y: Theme.space1
            x: Theme.space1
            width: parent.width - 2 * Theme.space1
            spacing: Theme.space0
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Texts.examDates
                font.family: "Quicksand"
                font.pixelSize: 14
                color: Theme.white
            }
            Row {
                width: parent.width
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "resultStart"
                    width: parent.width / 2
                    text: popup.panel.startText
                    font.family: "Quicksand"
                    font.pixelSize: 12
                    color: Theme.whiteDark
                    wrapMode: Text.WordWrap
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "resultEnd"
                    width: parent.width / 2
                    text: popup.panel.endText
                    font.family: "Quicksand"
                    font.pixelSize: 12
                    color: Theme.whiteDark
                    wrapMode: Text.WordWrap
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "resultInfo"
                width: parent.width
                text: popup.panel.infoText
                font.family: "Quicksand"
                font.pixelSize: 12
                color: Theme.whiteDark
                wrapMode: Text.WordWrap
            }
        }

        Item {
            id: results
            objectName: "resultSections"
            anchors.top: info.bottom
            anchors.topMargin: Theme.space1
            height: body.contentHeight - y
            width: parent.width
            visible: !popup.panel.downloading

            Column {
                id: fixedSections
                width: parent.width
                Column {
                    objectName: "resultRank"
                    width: parent.width
                    visible: popup.panel.showRank
                    bottomPadding: Theme.space1
                    Rectangle { objectName: "resultStripe"; width: parent.width; height: 1; color: AppInfo.accent; opacity: 0.3 }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        topPadding: Theme.space1
                        text: Texts.userOrder
                        font.family: "Quicksand"
                        font.pixelSize: 14
                        color: Theme.white
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "resultRankValue"
                        width: parent.width
                        text: popup.panel.rank
                        font.family: "Quicksand"
                        font.pixelSize: 20
                        font.bold: true
                        color: "#4CAF50"
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "resultTotal"
                        width: parent.width
                        text: popup.panel.totalText
                        font.family: "Quicksand"
                        font.pixelSize: 10
                        color: Theme.white
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
                Column {
                    objectName: "resultCounts"
                    width: parent.width
                    visible: popup.panel.showCounts
                    bottomPadding: Theme.space1
                    Rectangle { objectName: "resultStripe"; width: parent.width; height: 1; color: AppInfo.accent; opacity: 0.3 }
                    Row {
                        width: parent.width
                        topPadding: Theme.space1
                        Repeater {
                            model: popup.panel.countTexts
                            delegate: Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                required property int index
                                required property string modelData
                                objectName: "resultCount" + index
                                width: parent ? parent.width / 4 : 0
                                text: modelData
                                font.family: "Quicksand"
                                font.pixelSize: 14
                                color: Theme.white
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }
            }
            Item {
                objectName: "resultTop"
                anchors.top: fixedSections.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                visible: popup.panel.showTop
                Rectangle { id: topStripe; objectName: "resultStripe"; width: parent.width; height: 1; color: AppInfo.accent; opacity: 0.3 }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    id: topTitle
                    anchors.top: topStripe.bottom
                    width: parent.width
                    topPadding: Theme.space1
                    bottomPadding: Theme.space0
                    text: Texts.topTitle
                    font.family: "Quicksand"
                    font.pixelSize: 14
                    color: Theme.white
                    horizontalAlignment: Text.AlignHCenter
                }
                Rectangle {
                    anchors.top: topTitle.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    color: Qt.rgba(0, 0, 0, 0.25)
                    ListView {
                        objectName: "resultTopList"
                        anchors.fill: parent
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: popup.panel.topUsers
                        delegate: Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            required property string modelData
                            width: ListView.view.width - Theme.space3
                            x: Theme.space3
                            topPadding: Theme.space0
                            bottomPadding: Theme.space0
                            text: modelData
                            font.family: "Quicksand"
                            font.pixelSize: 14
                            color: Theme.white
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }

        Column {
            objectName: "resultDownload"
            anchors.top: info.bottom
            anchors.topMargin: Theme.space3
            x: Theme.space1
            width: parent.width - 2 * Theme.space1
            spacing: Theme.space0
            visible: popup.panel.downloading
            Item {
                width: parent.width
                height: loadingLabel.implicitHeight
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    id: loadingLabel
                    text: Texts.examLoadingQuestions
                    font.family: "Quicksand"
                    font.pixelSize: 14
                    color: Theme.white
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "resultPercent"
                    anchors.right: parent.right
                    text: popup.panel.percentText
                    font.family: "Quicksand"
                    font.pixelSize: 14
                    color: Theme.white
                }
            }
            ProgressBar {
                objectName: "resultProgress"
                Accessible.name: Texts.examLoadingQuestions
                width: parent.width
                height: 5
                from: 0
                to: 1
                value: popup.panel.progress
            }
        }
    }

    Button {
        id: review
        objectName: "resultReview"
        anchors.bottom: parent.bottom
        width: parent.width
        height: Theme.gridSize
        visible: !popup.panel.downloading
        text: Texts.reviewButton
        flat: true
        contentItem: Text {
            text: review.text
            font.family: "Quicksand"
            font.pixelSize: 14
            font.bold: true
            color: Theme.white
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: review.down ? Qt.darker(AppInfo.accent, 1.2) : AppInfo.accent }
        onClicked: popup.panel.review()
    }
}
