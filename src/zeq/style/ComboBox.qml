// Drop-down list: the picker's own button is a default button with the picker arrow at its right
// edge; its pop-up list has rows on the row skin, stretched across, at most 4 visible.
import QtQuick
import QtQuick.Templates as T

T.ComboBox {
    id: control
    implicitWidth: Math.max(162, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 50
    leftPadding: 18
    rightPadding: 18 + 18 + 12
    font.family: "Quicksand"
    font.pixelSize: 14
    Accessible.name: displayText

    delegate: ItemDelegate {
        required property var model
        required property int index
        width: ListView.view ? ListView.view.width : 0
        text: model[control.textRole] !== undefined ? model[control.textRole] : model.modelData // qmllint disable unqualified
        highlighted: ListView.isCurrentItem // the list's current row follows highlightedIndex
        font.pixelSize: 14
    }
    indicator: Text {
        x: control.width - width - 18
        y: (control.height - height) / 2
        text: "\u25BE"
        font.pixelSize: 18
        color: control.enabled ? "#FAFAFA" : "#BDBDBD"
    }
    contentItem: Text {
        text: control.displayText
        font: control.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: control.enabled ? "#FAFAFA" : "#BDBDBD"
    }
    background: Rectangle {
        implicitWidth: 162
        implicitHeight: 50
        radius: 4
        color: !control.enabled ? "#9E9E9E" : control.down ? "#1B1B1B" : "#424242"
    }
    popup: T.Popup {
        y: control.height
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight, 4 * 50)
        padding: 0
        contentItem: ListView {
            objectName: "dropDownList"
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
        }
        background: Rectangle { color: "#FAFAFA"; border.color: "#E0E0E0" }
    }
}
