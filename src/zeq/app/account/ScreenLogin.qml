// Login: logo band, title, mail and password inputs, "GİRİŞ YAP", "Şifremi Unuttum", the way to
// sign-up and "GERİ DÖN", on the accent gradient.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Account

AccentBackground {
    id: page
    objectName: "screenLogin"
    required property ScreenLogin screen
    readonly property real itemWidth: Math.min(width * 0.8, Theme.maxWidth)

    HeaderBand {
        id: band
        width: parent.width
    }

    Flickable {
        anchors.top: band.bottom
        anchors.bottom: signUp.top
        width: parent.width
        contentHeight: Math.max(height, column.implicitHeight)
        clip: true
        Column {
            id: column
            width: page.itemWidth
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(0, (parent.height - implicitHeight) / 2)
            spacing: 8
            Label {
                width: parent.width
                bottomPadding: 32
                text: Texts.loginTitle
                font.pixelSize: 20
                font.bold: true
                color: Theme.white
                horizontalAlignment: Text.AlignHCenter
            }
            IconInput {
                objectName: "loginMail"
                width: parent.width
                icon: "login-icon-account"
                placeholderText: Texts.mailPrompt
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: page.screen ? page.screen.mail : ""
                onTextEdited: page.screen.mail = text
            }
            IconInput {
                objectName: "loginPassword"
                width: parent.width
                icon: "login-icon-password"
                placeholderText: Texts.passwordPrompt
                echoMode: TextInput.Password
                text: page.screen ? page.screen.password : ""
                onTextEdited: page.screen.password = text
            }
            Column {
                width: parent.width
                QuietButton {
                    id: loginButton
                    objectName: "loginButton"
                    width: parent.width
                    text: Texts.loginButton
                    bold: true
                    textColor: Theme.white
                    skinColor: Theme.whiteDisabled
                    skinOpacity: 0.1
                    onClicked: page.screen.login()
                }
                QuietButton {
                    objectName: "forgotButton"
                    width: parent.width
                    text: Texts.forgotButton
                    textColor: Theme.whiteDark
                    onClicked: page.screen.forgotPassword()
                }
            }
        }
    }

    QuietButton {
        id: signUp
        objectName: "newAccountButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: back.top
        text: Texts.newAccountButton
        textColor: Theme.whiteDark
        onClicked: page.screen.signUp()
    }
    QuietButton {
        id: back
        objectName: "loginBack"
        anchors.bottom: parent.bottom
        width: parent.width
        text: Texts.backButton
        textColor: Theme.whiteDark
        skinColor: Theme.whiteDisabled
        skinOpacity: 0.1
        onClicked: page.screen.back()
    }

    // The login form's checks point at "GİRİŞ YAP"; the reset panel places its own.
    function calloutOrigin(field: int, index: int): Item {
        return field === ScreenLogin.Mail || field === ScreenLogin.Password ? loginButton : null
    }
}
