// Check row: a list row without icon; when checked a check mark at the right, else a spacer of the
// same size; text first, then an accessory below it (detail, gap 14), then the mark.
import QtQuick
import QtQuick.Templates as T

T.CheckDelegate {
    id: control
    property string detail: ""
    implicitWidth: Math.max(50, implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(50, implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    topPadding: 14
    bottomPadding: 14
    leftPadding: 18
    rightPadding: 18 + 18 + 18
    font.family: "Quicksand"
    font.pixelSize: 16
    // The row's text and its detail, as a screen reader says the row.
    Accessible.name: detail.length > 0 ? text + ", " + detail : text

    contentItem: Column {
        spacing: 14
        Text {
            width: parent.width
            text: control.text
            font: control.font
            wrapMode: Text.WordWrap
            color: !control.enabled ? "#616161" : control.down || control.checked ? "#1B1B1B" : "#424242"
        }
        Text {
            width: parent.width
            visible: control.detail.length > 0
            text: control.detail
            font.family: "Quicksand"
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            color: "#6D6D6D"
        }
    }
    indicator: Text {
        objectName: "checkMark"
        x: control.width - width - 18
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        text: "\u2713"
        font.pixelSize: 18
        color: "#424242"
        opacity: control.checked ? 1 : 0 // an invisible spacer of the same size when not checked
    }
    background: Rectangle {
        implicitWidth: 50
        implicitHeight: 50
        color: control.down ? "#E0E0E0" : "#FAFAFA"
        Rectangle { width: parent.width; height: 1; anchors.bottom: parent.bottom; color: "#E0E0E0" }
    }
}
