// Slider: a track of two light halves, 162 x 34, and a thumb drawn as a default-button skin without caption.
import QtQuick
import QtQuick.Templates as T

T.Slider {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(50, implicitBackgroundHeight + topInset + bottomInset, implicitHandleHeight + topPadding + bottomPadding)
    padding: 8

    handle: Rectangle {
        x: control.leftPadding + (control.horizontal ? control.visualPosition * (control.availableWidth - width) : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2 : control.visualPosition * (control.availableHeight - height))
        implicitWidth: 34
        implicitHeight: 34
        radius: 4
        color: !control.enabled ? "#9E9E9E" : control.pressed ? "#1B1B1B" : "#424242"
    }
    background: Item {
        implicitWidth: control.horizontal ? 162 : 34
        implicitHeight: control.horizontal ? 34 : 162
        x: control.leftPadding
        y: control.topPadding
        width: control.availableWidth
        height: control.availableHeight
        // The part before the thumb and the part after it, both light.
        Rectangle {
            x: control.horizontal ? 0 : (parent.width - width) / 2
            y: control.horizontal ? (parent.height - height) / 2 : 0
            width: control.horizontal ? control.handle.x - control.leftPadding : 6
            height: control.horizontal ? 6 : control.handle.y - control.topPadding
            radius: 3
            color: "#E0E0E0"
        }
        Rectangle {
            x: control.horizontal ? control.handle.x - control.leftPadding + control.handle.width : (parent.width - width) / 2
            y: control.horizontal ? (parent.height - height) / 2 : control.handle.y - control.topPadding + control.handle.height
            width: control.horizontal ? parent.width - x : 6
            height: control.horizontal ? 6 : parent.height - y
            radius: 3
            color: "#E0E0E0"
        }
    }
}
