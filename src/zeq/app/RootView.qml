// The root: the navigator inside the side drawer, the overlays above it, and the back key. The
// overlays (Controls pieces) are built in the background once the first frame is drawn; they draw
// the root's overlay state, which lives in C++, so nothing is lost while they are built.
import QtQuick
import Zeq
import Zeq.Kit

Item {
    id: view
    // Set by the window once it has drawn its first frame with this root.
    property bool warm: false
    focus: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)
            event.accepted = Root.handleBackKey()
    }
    // A focused control that goes away (a button hidden with its panel, a closed pop-up) takes the
    // focus with it; the focus comes back here so that the back key still reaches the root.
    Connections {
        target: view.Window.window
        function onActiveFocusItemChanged() {
            const item = view.Window.activeFocusItem
            if (!item || item === view.Window.window.contentItem)
                view.forceActiveFocus()
        }
    }

    ScreenDrawer {
        anchors.fill: parent
        NavigatorView {
            id: navigator
            anchors.fill: parent
        }
    }
    Loader {
        objectName: "overlayLoader"
        anchors.fill: parent
        active: view.warm
        asynchronous: true
        source: "overlays/OverlayLayer.qml"
        // The screens' views place the callouts of their screens.
        onLoaded: item.navigator = navigator
    }
}
