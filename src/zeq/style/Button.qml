// Default button: dark skin, light centred caption. flat: the quiet button (transparent when up).
import QtQuick
import QtQuick.Templates as T

T.Button {
    id: control
    implicitWidth: Math.max(50, implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(50, implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    topPadding: 12
    bottomPadding: 12
    leftPadding: flat ? 14 : 18
    rightPadding: flat ? 14 : 18
    spacing: 12
    font.family: "Quicksand"
    font.pixelSize: 14
    // The accessibility layer does not take the caption as the name by itself here; an icon-only
    // button names itself where it is used.
    Accessible.name: text

    contentItem: Text {
        text: control.text
        font: control.font
        elide: Text.ElideRight
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.flat ? (!control.enabled ? "#616161" : control.down ? "#FAFAFA" : "#424242")
                            : (!control.enabled ? "#BDBDBD" : "#FAFAFA")
    }
    background: Rectangle {
        implicitWidth: 34
        implicitHeight: 34
        radius: 4
        visible: !control.flat || control.down || !control.enabled
        color: !control.enabled ? "#9E9E9E" : control.down ? "#1B1B1B" : "#424242"
    }
}
