// Play/pause, full-screen and mute buttons: a transparent 34 x 34 skin with a two-state icon (the
// theme's keys, or a drawn glyph where the theme has none), toggling on a tap.
import QtQuick
import Zeq.Kit

PlainButton {
    id: control
    property bool checked: false
    // Theme keys of the two states; empty keys fall back to the glyphs. (A property named on… would
    // read as a signal handler where the button is used, so the checked state's names say "checked".)
    property string offKey
    property string checkedKey
    property string offGlyph
    property string checkedGlyph
    property color tint: Kit.black
    signal toggled()
    width: 50
    height: 50
    // Checkable where the state is the button's meaning (full screen); a button whose name says what
    // a tap does (play or pause) sets checkable false.
    Accessible.checkable: true
    Accessible.checked: control.checked
    onClicked: {
        checked = !checked
        toggled()
    }

    Rectangle {
        anchors.centerIn: parent
        width: 34
        height: 34
        radius: 4
        color: control.down ? Qt.rgba(0, 0, 0, 0.15) : "transparent"
    }
    ThemeImage {
        anchors.centerIn: parent
        visible: key.length > 0
        key: control.checked ? control.checkedKey : control.offKey
        tint: control.tint
    }
    Text {
        anchors.centerIn: parent
        visible: (control.checked ? control.checkedKey : control.offKey).length === 0
        text: control.checked ? control.checkedGlyph : control.offGlyph
        font.pixelSize: 20
        color: control.tint
    }
}
