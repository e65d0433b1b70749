// Progress bar: light track 162 x 18, dark fill.
import QtQuick
import QtQuick.Templates as T

T.ProgressBar {
    id: control
    implicitWidth: 162
    implicitHeight: 18
    contentItem: Item {
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: control.enabled ? "#424242" : "#9E9E9E"
        }
    }
    background: Rectangle {
        implicitWidth: 162
        implicitHeight: 18
        radius: 2
        color: "#E0E0E0"
    }
}
