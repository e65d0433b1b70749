// A toast: light bordered box 276 wide, padding 18, dark regular text left and vertically centred,
// its actions pushed to the right (at least 14 away) with light captions that turn dark when pressed.
// Shown for a time at the bottom of the screen; toasts stack there with a padding and gap of 14.
import QtQuick
import QtQuick.Controls
import Zeq.Kit

Popup {
    id: toast
    property string message
    // Captions of the action buttons; actionTriggered gives the index of the one pressed.
    property var actions: []
    property real actionsWidth: 0
    property int timeout: 3000
    signal actionTriggered(int index)
    parent: Overlay.overlay
    width: Math.min(Kit.popUpFill, parent ? parent.width - 28 : Kit.popUpFill)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 14 : 0
    padding: 18
    closePolicy: Popup.NoAutoClose
    onOpened: if (timeout > 0) timer.restart()

    Timer { id: timer; interval: toast.timeout; onTriggered: toast.close() }
    background: Rectangle { color: Kit.white; border.color: Kit.whiteDisabled; radius: 4 }
    contentItem: Row { // qmllint disable deferred-property-id
        spacing: 14
        Accessible.role: Accessible.AlertMessage
        Accessible.name: toast.message
        Text {
            objectName: "toastText"
            width: toast.availableWidth - toast.actionsWidth - (toast.actionsWidth > 0 ? 14 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: toast.message
            font.family: "Quicksand"
            font.pixelSize: 14
            color: Kit.black
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }
        Row {
            // No id inside the deferred content: the row reports its width instead.
            onWidthChanged: toast.actionsWidth = width
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: toast.actions
                delegate: Button {
                    id: action
                    required property int index
                    required property string modelData
                    objectName: "toastAction" + index
                    flat: true
                    text: modelData
                    contentItem: Text {
                        text: action.text
                        font.family: "Quicksand"
                        font.pixelSize: 14
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        // Light, but still readable on the toast's white (5 : 1).
                        color: action.down ? Kit.black : Kit.blackLight
                    }
                    onClicked: {
                        toast.actionTriggered(index) // qmllint disable unqualified
                        toast.close() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
