// The root: the navigator inside the side drawer, the overlays above it, and the back key.
import QtQuick
import Zeq

Item {
    id: view
    focus: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)
            event.accepted = Root.handleBackKey()
    }

    ScreenDrawer {
        anchors.fill: parent
        NavigatorView {
            anchors.fill: parent
        }
    }
    OverlayLayer {
        anchors.fill: parent
    }
}
