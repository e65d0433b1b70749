// The advertisement over the whole stage: the image or the playing video, a link on touch, and the
// close button at the top right (just below the status bar) when the ad allows it.
import QtQuick
import QtQuick.Controls
import QtMultimedia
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
    Loader {
        anchors.fill: parent
        active: ad.panel && ad.panel.video && !ad.panel.cleared
        sourceComponent: Item {
            objectName: "adVideoHolder"
            property alias player: player
            MediaPlayer {
                id: player
                source: ad.panel ? ad.panel.url : "" // qmllint disable unqualified
                videoOutput: output
                audioOutput: AudioOutput {}
                // The video plays on its own once loaded: a play() made while it still loads is
                // dropped by the backend, so it is asked for again when loading ends.
                onMediaStatusChanged: {
                    if (mediaStatus === MediaPlayer.LoadedMedia && playbackState !== MediaPlayer.PlayingState)
                        play()
                    else if (mediaStatus === MediaPlayer.EndOfMedia && ad.panel) // qmllint disable unqualified
                        ad.panel.videoComplete()
                }
                Component.onCompleted: play()
            }
            VideoOutput {
                id: output
                objectName: "adVideo"
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectFit
            }
        }
    }
    MouseArea {
        objectName: "adLink"
        anchors.fill: parent
        enabled: ad.panel && ad.panel.linked
        onClicked: ad.panel.openLink()
    }
    Button {
        objectName: "adClose"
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
