// Profile edit: back arrow and publisher name, the form (mail shown, not editable) and "GÜNCELLE".
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Account

AccentBackground {
    id: page
    objectName: "screenEdit"
    required property ScreenEdit screen

    QuietButton {
        id: back
        objectName: "editBack"
        Accessible.name: Texts.spokenBack
        y: Theme.statusBarPadding
        implicitWidth: 50
        implicitHeight: 50
        contentItem: Item { ThemeImage { key: "arrow-back"; tint: Theme.white; anchors.centerIn: parent } }
        onClicked: page.screen.back()
    }
    Label {
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: Theme.statusBarPadding + 8
        text: AppInfo.publisher
        color: Theme.white
    }

    Flickable {
        id: scroller
        anchors.top: back.bottom
        anchors.bottom: update.top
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
                text: Texts.editTitle
                font.pixelSize: 20
                color: Theme.white
                wrapMode: Text.WordWrap
            }
            IconInput {
                objectName: "editName"
                width: parent.width
                icon: "login-icon-name"
                placeholderText: Texts.namePrompt
                text: page.screen ? page.screen.name : ""
                onTextEdited: page.screen.name = text
            }
            IconInput {
                objectName: "editMail"
                width: parent.width
                icon: "login-icon-account"
                placeholderText: Texts.mailPrompt
                enabled: false
                activeFocusOnPress: false
                activeFocusOnTab: false
                opacity: 0.4
                color: Theme.whiteDark
                text: page.screen ? page.screen.mail : ""
            }
            IconInput {
                objectName: "editPhone"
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
                objectName: "editPassword"
                width: parent.width
                icon: "login-icon-password"
                placeholderText: Texts.newPasswordPrompt
                echoMode: TextInput.Password
                text: page.screen ? page.screen.password : ""
                onTextEdited: page.screen.password = text
            }
            IconInput {
                objectName: "editPasswordAgain"
                width: parent.width
                icon: "login-icon-password"
                placeholderText: Texts.newPasswordAgainPrompt
                echoMode: TextInput.Password
                text: page.screen ? page.screen.passwordAgain : ""
                onTextEdited: page.screen.passwordAgain = text
            }
        }
    }

    QuietButton {
        id: update
        objectName: "editUpdate"
        anchors.bottom: parent.bottom
        width: parent.width
        text: Texts.editButton
        bold: true
        textColor: Theme.white
        skinColor: Theme.whiteDark
        skinOpacity: 0.1
        onClicked: page.screen.update()
    }

    // Every check of the form points at the update button.
    function calloutOrigin(field: int, index: int): Item { return update }
}
