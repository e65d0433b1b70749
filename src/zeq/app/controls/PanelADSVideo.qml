// The video of an advertisement, fitted on the ad's black. A file of its own, loaded only for a video
// ad: the picture ad never imports Qt Multimedia.
import QtQuick
import QtMultimedia
import Zeq

Item {
    id: holder
    objectName: "adVideoHolder"
    required property PanelADS panel
    property alias player: player

    MediaPlayer {
        id: player
        source: holder.panel ? holder.panel.url : ""
        videoOutput: output
        audioOutput: AudioOutput {}
        // The video plays on its own once loaded: a play() made while it still loads is
        // dropped by the backend, so it is asked for again when loading ends.
        onMediaStatusChanged: {
            if (mediaStatus === MediaPlayer.LoadedMedia && playbackState !== MediaPlayer.PlayingState)
                play()
            else if (mediaStatus === MediaPlayer.EndOfMedia && holder.panel)
                holder.panel.videoComplete()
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
