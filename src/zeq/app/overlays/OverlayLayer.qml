// Draws the root's overlays from its state: pop-ups, the bottom pop-up, the alert, the spinner and
// the callout. Each one comes above those shown before it.
import QtQuick
import Zeq
import Zeq.Kit

Item {
    id: overlays
    property int order: 0
    function next() { return ++order }
    // The stack of screen views (NavigatorView), set by the root.
    property NavigatorView navigator: null

    // The control the callout points at. The state names the screen and the field; the views of
    // that screen map the field to a control with calloutOrigin(field, index): its open pop-ups
    // first, top-most first, then the screen's own view. Null (the callout in the middle) when none does.
    function calloutOrigin(): Item {
        if (!Overlays.calloutVisible)
            return null
        const screen = Overlays.calloutScreen
        const views = []
        for (let i = popUpHosts.count - 1; i >= 0; --i) {
            const host = popUpHosts.itemAt(i) as PopUpHost
            if (host && host.panel && host.panel.screenId === screen)
                views.push(host.view)
        }
        if (navigator)
            views.push(navigator.viewOf(screen))
        for (const view of views) {
            if (view && typeof view.calloutOrigin === "function") {
                const origin = view.calloutOrigin(Overlays.calloutField, Overlays.calloutIndex)
                if (origin)
                    return origin
            }
        }
        return null
    }

    Repeater {
        id: popUpHosts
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
        Accessible.role: Accessible.Animation
        Accessible.name: Texts.spokenLoading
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
        origin: overlays.calloutOrigin()
    }
}
