// The password reset panel: title, explanation, mail input, "SIFIRLA" and a red "KAPAT".
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Account

Rectangle {
    id: box
    objectName: "resetPanel"
    required property PanelReset panel
    property real stageWidth: 360
    property real stageHeight: 640
    width: stageWidth * 0.85
    height: column.implicitHeight + 8
    radius: 4
    color: Theme.white

    Column {
        id: column
        width: parent.width
        spacing: 4
        Label {
            width: parent.width
            padding: 14
            text: Texts.resetTitle
            font.pixelSize: 16
            font.bold: true
            color: Theme.blackDark
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            width: parent.width
            leftPadding: 14
            rightPadding: 14
            text: Texts.resetInfo
            wrapMode: Text.WordWrap
        }
        TextField {
            objectName: "resetMail"
            x: 14
            width: parent.width - 28
            placeholderText: Texts.mailPrompt
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: box.panel ? box.panel.mail : ""
            onTextEdited: box.panel.mail = text
        }
        // No gap before the last button.
        Column {
            width: parent.width
            QuietButton {
                id: send
                objectName: "resetSend"
                width: parent.width
                text: Texts.resetButton
                bold: true
                onClicked: box.panel.send()
            }
            QuietButton {
                objectName: "resetClose"
                width: parent.width
                text: Texts.close
                textColor: Theme.red
                onClicked: box.panel.close()
            }
        }
    }
    // Its mail's checks point at "SIFIRLA".
    function calloutOrigin(field: int, index: int): Item {
        return field === ScreenLogin.ResetMail ? send : null
    }
}
