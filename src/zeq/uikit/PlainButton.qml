// A button from Qt Quick primitives: a touch area with a pressed state and a click. The screens of
// the first frame use it, so they do not wait for the Controls module.
import QtQuick

Item {
    id: control
    property string text
    readonly property bool down: area.pressed
    property real padding: 0
    readonly property real availableWidth: width - 2 * padding
    signal clicked()
    activeFocusOnTab: true
    Keys.onSpacePressed: control.clicked()
    // A button to a screen reader, named by its text; an icon-only one is named where it is used.
    Accessible.role: Accessible.Button
    Accessible.name: control.text
    Accessible.focusable: true
    Accessible.onPressAction: if (control.enabled) control.clicked()

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: control.enabled
        onClicked: control.clicked()
    }
}
