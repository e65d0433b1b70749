// The home menu: logo band with the share button, the feature buttons, the footer image and the
// bottom button (login, or the greeting that opens the bottom panel).
import QtQuick
import QtQuick.Controls
import Zeq

Item {
    id: page
    objectName: "screenIntro"
    property ScreenIntro screen

    Rectangle { anchors.fill: parent; color: "#FFFFFF" }

    HeaderBand {
        id: band
        width: parent.width
        AbstractButton {
            id: shareButton
            objectName: "shareButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: band.logo.verticalCenter
            implicitWidth: 44
            implicitHeight: 44
            scale: down ? 0.8 : 1
            contentItem: Item {
                ThemeImage { key: "share"; tint: AppInfo.accent; anchors.centerIn: parent }
            }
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
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 14
            width: list.width
            spacing: 2
            Label {
                width: parent.width * 0.85
                anchors.horizontalCenter: parent.horizontalCenter
                bottomPadding: 12
                text: AppInfo.texts.introLine
                font.pixelSize: 12
                color: "#6D6D6D"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: page.screen ? page.screen.buttons : []
                delegate: IntroMenuButton {
                    required property var modelData
                    objectName: "introButton" + modelData.id
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(column.width * 0.85, Theme.maxWidth)
                    text: modelData.label
                    iconKey: modelData.icon
                    onClicked: page.screen.activate(modelData.id)
                }
            }
        }
    }

    ThemeImage {
        id: footer
        objectName: "footerImage"
        key: "velmor"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: bottomButton.top
        anchors.bottomMargin: 8
    }

    AbstractButton {
        id: bottomButton
        objectName: "bottomButton"
        anchors.bottom: parent.bottom
        width: parent.width
        implicitHeight: Math.max(50, label.implicitHeight + 24)
        background: Rectangle { color: AppInfo.accent; opacity: bottomButton.down ? 0.85 : 1 }
        contentItem: Text {
            id: label
            text: page.screen ? page.screen.bottomLabel : ""
            font.family: "Quicksand"
            font.pixelSize: 14
            font.bold: true
            color: "#FAFAFA"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
        }
        onClicked: page.screen.bottomAction()
    }

    ConfirmAlert {
        objectName: "logoutConfirm"
        anchors.fill: parent
        visible: page.screen ? page.screen.confirmingLogout : false
        message: AppInfo.texts.logoutQuestion
        onAnswered: yes => page.screen.answerLogout(yes)
    }

    Component.onCompleted: if (screen) screen.bottomButton = bottomButton
}
