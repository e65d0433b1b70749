// Text input: inset background, dark regular text, grey prompt, text vertically centred.
import QtQuick
import QtQuick.Templates as T

T.TextField {
    id: control
    implicitWidth: Math.max(50, implicitBackgroundWidth + leftInset + rightInset, placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(50, implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    topPadding: 12
    bottomPadding: 12
    leftPadding: 14
    rightPadding: 14
    font.family: "Quicksand"
    font.pixelSize: 14
    color: "#424242"
    // The lightest grey of the palette that a prompt can be read in on white (5.2 : 1).
    placeholderTextColor: enabled ? "#6D6D6D" : "#E0E0E0"
    selectionColor: "#58A5F0"
    selectedTextColor: "#FFFFFF"
    verticalAlignment: TextInput.AlignVCenter
    // Its prompt names it to a screen reader, which keeps a password's letters to itself. The
    // accessibility layer gives a password input no name at all, so the prompt is its description too.
    Accessible.name: placeholderText
    Accessible.description: placeholderText
    Accessible.passwordEdit: echoMode === TextInput.Password || echoMode === TextInput.PasswordEchoOnEdit

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        elide: Text.ElideRight
        visible: !control.length && !control.preeditText
    }
    background: Rectangle {
        implicitWidth: 162
        implicitHeight: 34
        radius: 3
        color: "#FFFFFF"
        border.color: control.activeFocus ? "#0277BD" : "#BDBDBD"
    }
}
