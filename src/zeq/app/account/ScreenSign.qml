// Sign-up: back arrow and publisher name, the scrolling form with the contract block, and
// "YENİ HESAP OLUŞTUR" at the bottom, on the accent gradient.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Account

AccentBackground {
    id: page
    objectName: "screenSign"
    required property ScreenSign screen

    Item {
        id: header
        width: parent.width
        y: Theme.statusBarPadding
        height: 50
        QuietButton {
            objectName: "signBack"
            Accessible.name: Texts.spokenBack
            implicitWidth: 50
            implicitHeight: 50
            contentItem: Item { ThemeImage { key: "arrow-back"; tint: Theme.white; anchors.centerIn: parent } }
            onClicked: page.screen.back()
        }
        Label {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: AppInfo.publisher
            color: Theme.white
        }
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.bottom: create.top
        width: parent.width
        contentHeight: form.implicitHeight + 16
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: form
            x: Math.max(8, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 16, Theme.maxWidth)
            spacing: 8
            Label {
                width: parent.width
                bottomPadding: 6
                text: Texts.signTitle
                font.pixelSize: 16
                color: Theme.white
                wrapMode: Text.WordWrap
            }
            IconInput {
                objectName: "signName"
                width: parent.width
                icon: "login-icon-name"
                placeholderText: Texts.namePrompt
                text: page.screen ? page.screen.name : ""
                onTextEdited: page.screen.name = text
            }
            IconInput {
                objectName: "signMail"
                width: parent.width
                icon: "login-icon-account"
                placeholderText: Texts.mailPrompt
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: page.screen ? page.screen.mail : ""
                onTextEdited: page.screen.mail = text
            }
            IconInput {
                objectName: "signPhone"
                width: parent.width
                icon: "login-icon-phone"
                placeholderText: Texts.phonePrompt
                maximumLength: 10
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,10}/ }
                text: page.screen ? page.screen.phone : ""
                onTextEdited: page.screen.phone = text
            }
            IconInput {
                objectName: "signPassword"
                width: parent.width
                icon: "login-icon-password"
                placeholderText: Texts.passwordPrompt
                echoMode: TextInput.Password
                text: page.screen ? page.screen.password : ""
                onTextEdited: page.screen.password = text
            }
            IconInput {
                objectName: "signPasswordAgain"
                width: parent.width
                icon: "login-icon-password"
                placeholderText: Texts.passwordAgainPrompt
                echoMode: TextInput.Password
                text: page.screen ? page.screen.passwordAgain : ""
                onTextEdited: page.screen.passwordAgain = text
            }
            Column {
                width: parent.width
                padding: 4
                Label {
                    width: parent.width - 8
                    text: Texts.signInfo
                    font.pixelSize: 12
                    color: Theme.whiteDark
                    wrapMode: Text.WordWrap
                }
                QuietButton {
                    objectName: "signContract"
                    padding: 0
                    leftPadding: 0
                    rightPadding: 0
                    implicitHeight: 30
                    text: Texts.contract
                    fontSize: 12
                    textColor: Theme.white
                    textAlign: Text.AlignLeft
                    onClicked: page.screen.openContract()
                }
                QuietButton {
                    objectName: "signKvkk"
                    padding: 0
                    leftPadding: 0
                    rightPadding: 0
                    implicitHeight: 30
                    text: Texts.kvkk
                    fontSize: 12
                    textColor: Theme.white
                    textAlign: Text.AlignLeft
                    onClicked: page.screen.openKvkk()
                }
            }
        }
    }

    QuietButton {
        id: create
        objectName: "signCreate"
        anchors.bottom: parent.bottom
        width: parent.width
        text: Texts.signButton
        bold: true
        textColor: Theme.white
        skinColor: Theme.whiteDark
        skinOpacity: 0.1
        onClicked: page.screen.create()
    }

    // Every check of the form points at the create button.
    function calloutOrigin(field: int, index: int): Item { return create }
}
