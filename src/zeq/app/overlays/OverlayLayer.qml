// Draws the root's overlays from its state: pop-ups, the bottom pop-up, the alert, the spinner and
// the callout. Each one comes above those shown before it.
import QtQuick
import Zeq
import Zeq.Kit

Item {
    id: overlays
    property int order: 0
    function next() { return ++order }

    Repeater {
        model: Overlays.popUps
        delegate: PopUpHost {
            required property var modelData
            panel: modelData
            modal: Overlays.popUpModal(modelData)
            centred: Overlays.popUpCentred(modelData)
        }
        onItemAdded: (index, item) => {
            item.width = Qt.binding(() => overlays.width)
            item.height = Qt.binding(() => overlays.height)
            item.z = overlays.next()
        }
    }

    BottomPopupPanel {
        id: bottom
        objectName: "bottomPopup"
        anchors.fill: parent
        panel: Overlays.bottomPopup
        onShownChanged: if (shown) z = overlays.next()
    }

    AlertBox {
        objectName: "alert"
        anchors.fill: parent
        visible: Overlays.alertVisible
        title: Overlays.alertTitle
        message: Overlays.alertMessage
        onVisibleChanged: if (visible) z = overlays.next()
        onClosed: Overlays.closeAlertByButton()
    }

    // The loading spinner: a modal, centred pop-up.
    Rectangle {
        objectName: "loading"
        anchors.fill: parent
        visible: Overlays.loading
        color: Theme.dim
        onVisibleChanged: if (visible) z = overlays.next()
        MouseArea { anchors.fill: parent }
        Loader {
            anchors.centerIn: parent
            active: Overlays.loading
            sourceComponent: MaterialDesignSpinner { color: Theme.whiteLight; width: 48; height: 48 }
        }
    }

    CalloutBox {
        objectName: "callout"
        anchors.fill: parent
        z: 1000000 // not modal: always above, closing on a touch outside
        visible: Overlays.calloutVisible
        message: Overlays.calloutMessage
        origin: Overlays.calloutOrigin
    }
}
