// One pop-up of the root: its view loaded for the pop-up object, on a dimming layer when modal,
// in the middle of the stage when centred.
import QtQuick
import Zeq

Item {
    id: host
    property var panel
    property bool modal: true
    property bool centred: true

    Rectangle {
        anchors.fill: parent
        visible: host.modal
        color: Theme.dim
        MouseArea { anchors.fill: parent }
    }
    Loader {
        id: loader
        source: host.panel && host.panel.view ? host.panel.view : ""
        x: host.centred && item ? (host.width - item.width) / 2 : 0
        y: host.centred && item ? (host.height - item.height) / 2 : 0
        onLoaded: {
            item.panel = host.panel
            item.stageWidth = Qt.binding(() => host.width)
            item.stageHeight = Qt.binding(() => host.height)
        }
    }
}
