// A toast: light bordered box 276 wide, padding 18, dark regular text left and vertically centred,
// its actions pushed to the right (at least 14 away) with light captions that turn dark when pressed.
// Shown for a time at the bottom of the screen; toasts stack there with a padding and gap of 14.
import QtQuick
import QtQuick.Controls
import Zeq

Popup {
    id: toast
    property string message
    // Captions of the action buttons; actionTriggered gives the index of the one pressed.
    property var actions: []
    property int timeout: 3000
    signal actionTriggered(int index)
    parent: Overlay.overlay
    width: Math.min(Theme.popUpFill, parent ? parent.width - 28 : Theme.popUpFill)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 14 : 0
    padding: 18
    closePolicy: Popup.NoAutoClose
    onOpened: if (timeout > 0) timer.restart()

    Timer { id: timer; interval: toast.timeout; onTriggered: toast.close() }
    background: Rectangle { color: Theme.white; border.color: Theme.whiteDisabled; radius: 4 }
    contentItem: Row {
        spacing: 14
        Text {
            objectName: "toastText"
            width: toast.availableWidth - actionRow.width - (actionRow.width > 0 ? 14 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: toast.message
            font.family: "Quicksand"
            font.pixelSize: 14
            color: Theme.black
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }
        Row {
            id: actionRow
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: toast.actions
                delegate: Button {
                    required property int index
                    required property string modelData
                    objectName: "toastAction" + index
                    flat: true
                    text: modelData
                    contentItem: Text {
                        text: parent.text
                        font.family: "Quicksand"
                        font.pixelSize: 14
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: parent.down ? Theme.black : Theme.whiteDisabled
                    }
                    onClicked: {
                        toast.actionTriggered(index)
                        toast.close()
                    }
                }
            }
        }
    }
}
