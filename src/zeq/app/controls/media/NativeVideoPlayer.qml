// The full-screen video of a solution: the stream fitted on black, the close button at the top right.
import QtQuick
import QtMultimedia
import Zeq
import Zeq.Kit
import Zeq.Media

Rectangle {
    id: view
    objectName: "solutionVideo"
    required property NativeVideoPlayer viewer
    color: "#000000"
    property alias player: player

    MediaPlayer {
        id: player
        objectName: "solutionVideoPlayer"
        source: view.viewer ? view.viewer.source : ""
        videoOutput: output
        audioOutput: AudioOutput {}
        // A play() made while the stream still loads is dropped by the backend: asked again once loaded.
        onMediaStatusChanged: {
            if (!view.viewer)
                return
            if (mediaStatus === MediaPlayer.LoadedMedia || mediaStatus === MediaPlayer.BufferedMedia)
                view.viewer.mediaLoaded()
            if (mediaStatus === MediaPlayer.LoadedMedia && playbackState !== MediaPlayer.PlayingState)
                play()
            else if (mediaStatus === MediaPlayer.InvalidMedia)
                view.viewer.mediaError("invalid media")
        }
        onErrorOccurred: (error, errorString) => { if (view.viewer) view.viewer.mediaError(errorString) }
        Component.onCompleted: play()
    }
    VideoOutput {
        id: output
        objectName: "solutionVideoOutput"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }
    PlainButton {
        objectName: "solutionVideoClose"
        Accessible.name: Texts.spokenClose
        anchors.right: parent.right
        y: Theme.statusBarPadding
        width: 50
        height: 50
        onClicked: if (view.viewer) view.viewer.close()
        Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.5 }
        ThemeImage { key: "close"; anchors.centerIn: parent }
    }
}
