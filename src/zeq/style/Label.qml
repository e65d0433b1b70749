// Label: dark regular running text.
import QtQuick
import QtQuick.Templates as T

T.Label {
    color: enabled ? "#424242" : "#616161"
    font.family: "Quicksand"
    font.pixelSize: 14
    linkColor: "#0277BD"
}
