// The top band of the home and login screens: the publisher logo centred below the status bar on a
// light translucent background.
import QtQuick
import Zeq.Kit

Rectangle {
    id: band
    property alias logo: logo
    color: Qt.rgba(0xE0 / 255, 0xE0 / 255, 0xE0 / 255, 0.3)
    implicitHeight: Kit.statusBarPadding + 14 + logo.height + 14

    ThemeImage {
        id: logo
        objectName: "logo"
        key: "logo"
        textureScale: 2
        anchors.horizontalCenter: parent.horizontalCenter
        y: Kit.statusBarPadding + 14
    }
}
