// The exam pop-up over the whole stage: heading with the state icon and name, the dates, the
// duration, the net rule, result policy and participation, the download box and the join button.
// Opens from the middle outwards. Its texts are static texts to a screen reader (a plain Text is not
// exposed by itself), in reading order.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Exam

Item {
    id: view
    objectName: "popupExam"
    required property PopupExam panel
    property real stageWidth: 360
    property real stageHeight: 640
    width: stageWidth
    height: stageHeight

    // Opens from the middle of the stage outwards.
    Item {
        anchors.fill: parent
        NumberAnimation on scale { from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0x42 / 255, 0x42 / 255, 0x42 / 255, 0.95)
            MouseArea { anchors.fill: parent } // the list below takes no touch through the pop-up

            QuietButton {
                id: closeButton
                objectName: "popupExamClose"
                Accessible.name: Texts.spokenClose
                anchors.right: parent.right
                y: Theme.statusBarPadding
                width: 44
                height: 44
                ThemeImage { key: "close"; tint: Theme.whiteLight; anchors.centerIn: parent }
                onClicked: view.panel.close()
            }

            Flickable {
                anchors.top: closeButton.bottom
                anchors.bottom: joinButton.top
                width: parent.width
                contentHeight: column.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: column
                    width: parent.width
                    spacing: Theme.space1

                    Rectangle {
                        width: parent.width
                        height: heading.implicitHeight + 2 * Theme.space1
                        color: Qt.rgba(0x42 / 255, 0x42 / 255, 0x42 / 255, 0.5)
                        Row {
                            id: heading
                            x: Theme.space1
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Theme.space1
                            Rectangle {
                                id: stateIcon
                                width: 40
                                height: 40
                                radius: 20
                                color: view.panel.stateColor
                                anchors.verticalCenter: parent.verticalCenter
                                ThemeImage {
                                    key: view.panel.stateIcon
                                    textureScale: 1.5
                                    width: 36
                                    height: 36
                                    anchors.centerIn: parent
                                }
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "popupExamName"
                                width: column.width - stateIcon.width - 3 * Theme.space1
                                anchors.verticalCenter: parent.verticalCenter
                                text: view.panel.name
                                font.family: "Quicksand"
                                font.pixelSize: 22
                                font.bold: true
                                color: "#FAFAFA"
                                wrapMode: Text.WordWrap
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }

                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        text: Texts.examDates
                        font.family: "Quicksand"
                        font.pixelSize: 14
                        color: "#FAFAFA"
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Row {
                        width: parent.width
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            objectName: "popupExamStart"
                            width: parent.width / 2
                            text: view.panel.startLabel
                            font.family: "Quicksand"
                            font.pixelSize: 12
                            color: "#E0E0E0"
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            objectName: "popupExamEnd"
                            width: parent.width / 2
                            text: view.panel.endLabel
                            font.family: "Quicksand"
                            font.pixelSize: 12
                            color: "#E0E0E0"
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                    Rectangle { width: parent.width; height: 2; color: view.panel.stateColor; opacity: 0.3 }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: Theme.space1
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            objectName: "popupExamDuration"
                            anchors.verticalCenter: parent.verticalCenter
                            text: view.panel.durationText
                            font.family: "Quicksand"
                            font.pixelSize: 18
                            color: "#E0E0E0"
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.examDuration
                            font.family: "Quicksand"
                            font.pixelSize: 14
                            color: "#FAFAFA"
                        }
                    }
                    Rectangle { width: parent.width; height: 2; color: view.panel.stateColor; opacity: 0.3 }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "popupExamInfo"
                        x: Theme.space1
                        width: parent.width - 2 * Theme.space1
                        text: view.panel.infoText
                        font.family: "Quicksand"
                        font.pixelSize: 12
                        color: "#FAFAFA"
                        wrapMode: Text.WordWrap
                        lineHeight: 1.3
                    }

                    Column {
                        id: downloadBox
                        objectName: "popupExamDownload"
                        x: Theme.space1
                        width: parent.width - 2 * Theme.space1
                        visible: view.panel.downloadShown
                        spacing: Theme.space0
                        Item {
                            width: parent.width
                            height: Math.max(loadingTitle.implicitHeight, percent.implicitHeight)
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                id: loadingTitle
                                text: Texts.examLoadingQuestions
                                font.family: "Quicksand"
                                font.pixelSize: 14
                                color: "#FAFAFA"
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                id: percent
                                objectName: "popupExamPercent"
                                anchors.right: parent.right
                                text: view.panel.percentLabel
                                font.family: "Quicksand"
                                font.pixelSize: 14
                                color: "#FAFAFA"
                            }
                        }
                        ProgressBar {
                            objectName: "popupExamProgress"
                Accessible.name: Texts.examLoadingQuestions
                            width: parent.width
                            height: 5
                            from: 0
                            to: 1
                            value: view.panel.progress
                        }
                    }
                }
            }

            Button {
                id: joinButton
                objectName: "popupExamJoin"
                anchors.bottom: parent.bottom
                width: parent.width
                height: Math.max(50, implicitHeight)
                text: view.panel.joinText
                enabled: view.panel.joinEnabled
                opacity: view.panel.joinOpacity
                background: Rectangle {
                    color: view.panel.status === 1 ? AppInfo.accent : Qt.rgba(0x42 / 255, 0x42 / 255, 0x42 / 255, 0.5)
                }
                contentItem: Text {
                    text: joinButton.text
                    font.family: "Quicksand"
                    font.pixelSize: 16
                    font.bold: true
                    color: joinButton.enabled || view.panel.status !== 1 ? Theme.white : Theme.whiteDark
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: view.panel.join()
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: view.panel.confirming
        source: "qrc:/Zeq/app/controls/ConfirmAlert.qml"
        onLoaded: {
            item.objectName = "examConfirm"
            item.message = Texts.examConfirm
            item.answered.connect(yes => view.panel.answerConfirm(yes))
        }
    }
}
