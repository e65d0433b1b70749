// The home menu: logo band with the share button, the feature buttons, the footer image and the
// bottom button (login, or the greeting that opens the bottom panel). Qt Quick primitives only: the
// first frame of the app shows this screen.
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Account

Item {
    id: page
    objectName: "screenIntro"
    required property ScreenIntro screen

    Rectangle { anchors.fill: parent; color: Theme.whiteLight }

    HeaderBand {
        id: band
        width: parent.width
        PlainButton {
            id: shareButton
            objectName: "shareButton"
            Accessible.name: Texts.spokenShare
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: band.logo.verticalCenter
            width: 44
            height: 44
            scale: down ? 0.8 : 1
            ThemeImage { key: "share"; tint: AppInfo.accent; anchors.centerIn: parent }
            onClicked: page.screen.share()
        }
    }

    Flickable {
        id: list
        objectName: "introList"
        anchors.top: band.bottom
        anchors.bottom: footer.top
        anchors.bottomMargin: 8
        width: parent.width
        contentHeight: column.height + 28
        clip: true

        Column {
            id: column
            y: 14
            width: list.width
            spacing: 2
            Text {
                width: parent.width * 0.85
                anchors.horizontalCenter: parent.horizontalCenter
                bottomPadding: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Texts.introLine
                font.family: "Quicksand"
                font.pixelSize: 12
                color: Theme.blackLight
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: page.screen ? page.screen.buttons : []
                delegate: IntroMenuButton {
                    required property var modelData
                    objectName: "introButton" + modelData.id
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(column.width * 0.85, Theme.maxWidth) // qmllint disable unqualified
                    text: modelData.label
                    iconKey: modelData.icon
                    onClicked: page.screen.activate(modelData.id) // qmllint disable unqualified
                }
            }
        }
    }

    ScrollThumb { flickable: list; parent: list }

    ThemeImage {
        id: footer
        objectName: "footerImage"
        key: "velmor"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: bottomButton.top
        anchors.bottomMargin: 8
    }

    PlainButton {
        id: bottomButton
        objectName: "bottomButton"
        Accessible.name: label.text
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.max(50, label.implicitHeight + 24)
        Rectangle { anchors.fill: parent; color: AppInfo.accent; opacity: bottomButton.down ? 0.85 : 1 }
        Text {
            id: label
            anchors.fill: parent
            leftPadding: 12
            rightPadding: 12
            text: page.screen ? page.screen.bottomLabel : ""
            font.family: "Quicksand"
            font.pixelSize: 14
            font.bold: true
            color: Theme.white
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
        }
        onClicked: page.screen.bottomAction()
    }

    // Built when asked for: the confirmation is a Controls piece the first frame does not need.
    Loader {
        anchors.fill: parent
        active: page.screen ? page.screen.confirmingLogout : false
        source: "qrc:/Zeq/app/controls/ConfirmAlert.qml"
        onLoaded: {
            item.objectName = "logoutConfirm"
            item.message = Texts.logoutQuestion
            item.answered.connect(yes => page.screen.answerLogout(yes))
        }
    }

    // The saved login that could not be used is told at the bottom button.
    function calloutOrigin(field: int, index: int): Item {
        return field === ScreenIntro.SavedLogin ? bottomButton : null
    }
}
