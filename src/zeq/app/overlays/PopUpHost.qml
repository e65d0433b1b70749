// One pop-up of the root: its view loaded for the pop-up object, on a dimming layer when modal,
// in the middle of the stage when centred.
import QtQuick
import Zeq
import Zeq.Kit

Item {
    id: host
    required property var panel
    property bool modal: true
    property bool centred: true
    // The panel's view, once loaded.
    readonly property Item view: loader.item as Item

    Rectangle {
        anchors.fill: parent
        visible: host.modal
        color: Theme.dim
        MouseArea { anchors.fill: parent }
    }
    Loader {
        id: loader
        x: host.centred && item ? (host.width - (item as Item).width) / 2 : 0
        y: host.centred && item ? (host.height - (item as Item).height) / 2 : 0
        onLoaded: {
            item.stageWidth = Qt.binding(() => host.width)
            item.stageHeight = Qt.binding(() => host.height)
        }
    }
    // The panel's view takes its panel object at creation.
    Component.onCompleted: if (panel && panel.view) loader.setSource(panel.view, { panel: panel })
}
