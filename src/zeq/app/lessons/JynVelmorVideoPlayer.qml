// The drawn-lesson viewer in the overlay layer: the download box while the package arrives, then the
// player: the lesson on black above the control bar (play/pause, seek bar, elapsed time, full screen).
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Lessons

Item {
    id: view
    objectName: "lessonPlayer"
    required property JynVelmorVideoPlayer viewer
    readonly property PanelVelmorVideo panel: viewer.panel

    Rectangle {
        objectName: "lessonDownloadBox"
        anchors.fill: parent
        visible: view.panel === null
        color: "#FFFFFF"
        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * 14
            spacing: 14
            Text {
                width: parent.width
                text: view.viewer.downloadText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                horizontalAlignment: Text.AlignHCenter
                color: "#424242"
                font.pixelSize: 14
            }
            MaterialDesignSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 40
                color: "#424242"
            }
            Rectangle {
                objectName: "lessonDownloadProgress"
                anchors.horizontalCenter: parent.horizontalCenter
                width: view.width * 0.8
                height: 6
                radius: 3
                color: "#E0E0E0"
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, view.viewer.progress))
                    height: parent.height
                    radius: 3
                    color: AppInfo.accent
                }
            }
        }
    }

    // The canvas is put into it from C++, fitted above the bar.
    Rectangle {
        objectName: "lessonStage"
        anchors.fill: parent
        visible: view.panel !== null
        color: "#000000"
        MouseArea {
            objectName: "lessonTapArea"
            anchors.fill: parent
            onClicked: if (view.panel) view.panel.tapLesson()
        }
    }

    Rectangle {
        id: bar
        objectName: "lessonControlBar"
        visible: view.panel !== null && view.panel.controlBarShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 50
        color: "#FAFAFA"

        MediaToggleButton {
            id: playPause
            objectName: "lessonPlayPause"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            // Selected means paused: the icon then offers play.
            checked: view.panel !== null && view.panel.paused
            offKey: "pause"
            checkedKey: "play"
            tint: AppInfo.accent
            // Named by what a tap does: the state is in the name.
            Accessible.name: checked ? Texts.spokenPlay : Texts.spokenPause
            Accessible.checkable: false
            // A tap flips "checked" and so ends its binding: bound again, it follows the lesson.
            onToggled: {
                if (view.panel)
                    view.panel.togglePaused()
                checked = Qt.binding(() => view.panel !== null && view.panel.paused)
            }
        }
        Item {
            id: seek
            objectName: "lessonSeekBar"
            // A slider whose position a screen reader says as the time label shows it.
            readonly property real value: view.panel ? view.panel.progress : 0
            Accessible.role: Accessible.Slider
            Accessible.name: Texts.spokenSeek + ": " + timeLabel.text
            anchors.left: playPause.right
            // Ends before the time label: a label over the played part could not be read near the end.
            anchors.right: timeLabel.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            height: bar.height / 2
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 6
                radius: 3
                color: "#E0E0E0"
                Rectangle {
                    objectName: "lessonPlayed"
                    width: parent.width * (view.panel ? view.panel.progress : 0)
                    height: parent.height
                    radius: 3
                    color: AppInfo.accent
                }
            }
            // Only where the touch ends counts.
            MouseArea {
                anchors.fill: parent
                onReleased: mouse => { if (view.panel) view.panel.seekAt(mouse.x, width) }
            }
        }
        Text {
            id: timeLabel
            objectName: "lessonTime"
            anchors.right: fullScreen.left
            anchors.verticalCenter: parent.verticalCenter
            text: view.panel ? view.panel.timeText : "00:00"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: "#424242"
            font.pixelSize: 12
        }
        // Last, as it sits at the right: a screen reader goes through the bar from left to right.
        MediaToggleButton {
            id: fullScreen
            objectName: "lessonFullScreen"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: view.panel !== null && view.panel.fullScreen
            offKey: "fullscreen-off"
            checkedKey: "fullscreen-on"
            tint: AppInfo.accent
            Accessible.name: Texts.spokenFullScreen
            // Bound again after a tap, so that leaving full screen any way (the back key) unselects it.
            onToggled: {
                view.viewer.toggleFullScreen()
                checked = Qt.binding(() => view.panel !== null && view.panel.fullScreen)
            }
        }
    }
}
