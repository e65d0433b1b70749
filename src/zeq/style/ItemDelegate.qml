// List row: the row skin (selected and pressed share one), dark large left text, padding 14 top and
// bottom and 18 left and right, icon left, at least 50 x 50. A drill-down row shows the arrow at the
// far right (drillDown), at least 18 away from the text.
import QtQuick
import QtQuick.Templates as T

T.ItemDelegate {
    id: control
    property bool drillDown: false
    implicitWidth: Math.max(50, implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(50, implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    topPadding: 14
    bottomPadding: 14
    leftPadding: 18
    rightPadding: drillDown ? 18 + 18 + 12 : 18
    spacing: 18
    font.family: "Quicksand"
    font.pixelSize: 16
    // The row's text is its name to a screen reader (the layer does not take it by itself).
    Accessible.name: text

    contentItem: Text {
        text: control.text
        font: control.font
        elide: Text.ElideRight
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
        color: !control.enabled ? "#616161" : control.down || control.highlighted ? "#1B1B1B" : "#424242"
    }
    background: Rectangle {
        implicitWidth: 50
        implicitHeight: 50
        color: control.down || control.highlighted ? "#E0E0E0" : "#FAFAFA"
        Rectangle { width: parent.width; height: 1; anchors.bottom: parent.bottom; color: "#E0E0E0" }
        // The drill-down arrow, drawn as a chevron.
        Text {
            objectName: "drillDownArrow"
            visible: control.drillDown
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            text: "\u203A"
            font.pixelSize: 24
            color: control.down || control.highlighted ? "#1B1B1B" : "#6D6D6D"
        }
    }
}
