// An alert: title, message and one or two quiet buttons in a right-aligned row, at most 276 wide.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit

Item {
    id: alert
    property string title
    property string message
    property string acceptText: Texts.close
    property string rejectText: ""
    signal closed()
    signal rejected()
    // Takes every touch while shown, so a screen reader reaches only the alert.
    readonly property bool accessibleModal: true

    Rectangle {
        anchors.fill: parent
        color: Theme.dim
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        id: box
        anchors.centerIn: parent
        // Announced as an alert with its text; its buttons follow inside it.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.message
        Accessible.description: alert.title
        width: Math.min(276, alert.width - 28)
        height: column.implicitHeight
        radius: 4
        color: Theme.white
        Column {
            id: column
            width: parent.width
            Label {
                width: parent.width
                padding: 14
                text: alert.title
                visible: text.length > 0
                font.pixelSize: 16
                font.bold: true
                color: Theme.blackDark
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Label {
                objectName: "alertMessage"
                width: parent.width
                leftPadding: 12
                rightPadding: 12
                topPadding: 4
                bottomPadding: 4
                text: alert.message
                wrapMode: Text.WordWrap
            }
            Row {
                anchors.right: parent.right
                padding: 6
                spacing: 6
                Button {
                    objectName: "alertReject"
                    visible: alert.rejectText.length > 0
                    flat: true
                    text: alert.rejectText
                    onClicked: alert.rejected()
                }
                Button {
                    objectName: "alertButton"
                    flat: true
                    text: alert.acceptText
                    onClicked: alert.closed()
                }
            }
        }
    }
}
