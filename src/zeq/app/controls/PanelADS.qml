// The advertisement over the whole stage: the image or the playing video, a link on touch, and the
// close button at the top right (just below the status bar) when the ad allows it.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit

Rectangle {
    id: ad
    objectName: "panelAds"
    required property PanelADS panel
    property real stageWidth: 360
    property real stageHeight: 640
    width: stageWidth
    height: stageHeight
    color: "#000000"

    Image {
        id: picture
        objectName: "adImage"
        anchors.fill: parent
        visible: ad.panel && !ad.panel.video
        source: ad.panel && !ad.panel.video && !ad.panel.cleared ? ad.panel.url : ""
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
    // The video part comes in a file of its own, loaded only when the ad is a video.
    Loader {
        anchors.fill: parent
        active: ad.panel && ad.panel.video && !ad.panel.cleared
        Component.onCompleted: setSource(Qt.resolvedUrl("PanelADSVideo.qml"), { panel: ad.panel })
    }
    MouseArea {
        objectName: "adLink"
        anchors.fill: parent
        enabled: ad.panel && ad.panel.linked
        onClicked: ad.panel.openLink()
    }
    Button {
        objectName: "adClose"
        Accessible.name: Texts.spokenClose
        visible: ad.panel && ad.panel.closable
        flat: true
        anchors.right: parent.right
        y: Theme.statusBarPadding
        padding: 0
        implicitWidth: 50
        implicitHeight: 50
        background: Rectangle { color: "#000000"; opacity: 0.5 }
        contentItem: Item { ThemeImage { key: "close"; anchors.centerIn: parent } }
        onClicked: ad.panel.closeByButton()
    }
}
