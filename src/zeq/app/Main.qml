// The window: a phone-sized stage on desktops. The root is built only once the theme's assets are
// loaded, and the window shows once its first screen is built; the native overlay layer lies above
// everything.
import QtQuick
import Zeq
import Zeq.Kit

Window {
    id: window
    width: 360
    height: 640
    // Shown with its first screen already built (the first frame is the home screen's), or at once
    // when it is to draw the launch image.
    visible: Root.windowShown
    color: Theme.whiteLight
    title: AppInfo.publisher

    // Becomes true at the first frame drawn with the root; what is not on that frame follows.
    property bool firstFrameDrawn: false
    Connections {
        target: window
        enabled: root.status === Loader.Ready && !window.firstFrameDrawn
        function onFrameSwapped() { window.firstFrameDrawn = true }
    }

    // Compiled with the window, while the assets load; built only once they are loaded.
    Component {
        id: rootView
        RootView {}
    }
    Loader {
        id: root
        objectName: "rootLoader"
        anchors.fill: parent
        active: Theme.complete && Root.firstScreenSet
        sourceComponent: rootView
        focus: true
        onLoaded: Root.reportRootCreated()
    }

    Binding {
        target: root.item
        property: "warm"
        value: window.firstFrameDrawn
        when: root.status === Loader.Ready
    }

    NativeOverlayLayer {
        objectName: "nativeLayer"
    }

    // The launch image of iOS devices, top-most until the root view exists.
    LaunchImageView {
        objectName: "launchImage"
        anchors.fill: parent
    }
}
