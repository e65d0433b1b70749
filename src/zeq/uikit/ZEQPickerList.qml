// A picker whose choices are a spinning wheel in a drawer sliding up from the bottom, closed by
// "SEÇ" (0.25 s). The row under the band is chosen when the wheel comes to rest or at "SEÇ".
// The back key and a tap outside close the drawer too, choosing nothing; the tap goes no further,
// and the screen's own back rule runs only when no drawer is open.
// timeout is that duration in seconds (0 when the choices open another way); callers that clear the
// selection after it closes wait timeout * 1000 ms.
import QtQuick
import QtQuick.Controls
import Zeq.Kit

Item {
    id: picker
    property var model: []
    property string textRole: ""
    property int selectedIndex: -1
    property string prompt: ""
    property bool bottomDrawer: true
    readonly property real timeout: bottomDrawer ? 0.25 : 0
    readonly property alias opened: drawer.opened
    signal changed()
    implicitWidth: 162
    implicitHeight: Kit.gridSize

    function itemText(i) {
        if (i < 0 || !model || i >= (model.length !== undefined ? model.length : model.count))
            return prompt
        const item = model[i] !== undefined ? model[i] : model.get(i)
        return textRole ? item[textRole] : String(item)
    }
    function open() {
        wheel.currentIndex = Math.max(0, picker.selectedIndex)
        drawer.open()
    }
    function close() { drawer.close() }
    function choose() {
        if (!drawer.opened || wheel.count === 0 || wheel.currentIndex === picker.selectedIndex)
            return
        picker.selectedIndex = wheel.currentIndex
        picker.changed()
    }

    Button {
        id: pickerButton
        objectName: "pickerButton"
        anchors.fill: parent
        flat: true
        text: picker.itemText(picker.selectedIndex)
        // The prompt, then the choice once one is made.
        Accessible.name: picker.selectedIndex < 0 || text === picker.prompt ? picker.prompt
                                                                              : picker.prompt + ": " + text
        background: Rectangle { color: Kit.white }
        contentItem: Text {
            text: pickerButton.text
            font.family: "Quicksand"
            font.pixelSize: 14
            color: Kit.black
            wrapMode: Text.WordWrap
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: picker.open()
    }

    // Over the whole window below the open drawer: a tap outside closes it and reaches nothing else.
    MouseArea {
        objectName: "pickerOutside"
        parent: Overlay.overlay
        anchors.fill: parent
        z: -1
        visible: drawer.visible
        onPressed: drawer.close()
    }

    Drawer {
        id: drawer
        objectName: "pickerDrawer"
        edge: Qt.BottomEdge
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: Math.min(column.implicitHeight, parent ? parent.height * 0.6 : 0)
        // Not dragged open from the screen's edge, nor closed by a drag (the wheel spins vertically);
        // a drawer that is not interactive closes on no tap outside: "pickerOutside" takes those, so
        // the drawer is not modal (a modal one keeps them from it) but keeps the shade.
        interactive: false
        modal: false
        dim: true
        // Takes the keys while open, so that the back key reaches it before the screen.
        focus: true
        padding: 0
        enter: Transition { NumberAnimation { property: "position"; to: 1; duration: picker.timeout * 1000; easing.type: Easing.OutCubic } }
        exit: Transition { NumberAnimation { property: "position"; to: 0; duration: picker.timeout * 1000; easing.type: Easing.OutCubic } }
        Column {
            id: column
            // While open the drawer takes every touch: a screen reader reaches only it.
            readonly property bool accessibleModal: true
            width: parent.width
            focus: true
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
                    drawer.close()
                    event.accepted = true
                }
            }
            Rectangle {
                width: parent.width
                height: Kit.gridSize
                color: Kit.whiteDark
                Label {
                    anchors.fill: parent
                    leftPadding: Kit.space1
                    text: picker.prompt
                    wrapMode: Text.WordWrap
                    verticalAlignment: Text.AlignVCenter
                }
                Button {
                    objectName: "pickerSelect"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    flat: true
                    text: Kit.selectText
                    onClicked: {
                        picker.choose()
                        drawer.close()
                    }
                }
            }
            Tumbler {
                id: wheel
                objectName: "pickerWheel"
                Accessible.name: picker.prompt
                width: column.width
                // The rows as texts, so the wheel needs no role of its own.
                model: {
                    const n = picker.model ? (picker.model.length !== undefined ? picker.model.length : picker.model.count) : 0
                    const texts = []
                    for (let i = 0; i < n; ++i)
                        texts.push(picker.itemText(i))
                    return texts
                }
                onMovingChanged: if (!moving) picker.choose()
            }
        }
    }
}
