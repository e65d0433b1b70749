// One solution: the header with its name and the close button, and the body that the viewer covers,
// or the "İZLE" button for a video or an address opened outside the app.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Exam
import Zeq.Results

Rectangle {
    id: page
    objectName: "screenSolution"
    required property ScreenSolution screen
    color: "#FFFFFF"

    ZEQHeader {
        id: header
        width: parent.width
        height: Theme.gridSize + Theme.statusBarPadding
        titleLabel.visible: false
    }
    Label {
        objectName: "solutionTitle"
        x: Theme.space1
        y: Theme.statusBarPadding
        width: close.x - x
        height: Theme.gridSize
        verticalAlignment: Text.AlignVCenter
        text: page.screen ? page.screen.title : ""
        color: "#424242"
        font.pixelSize: 18
        elide: Text.ElideRight
    }
    QuietButton {
        id: close
        objectName: "solutionClose"
        Accessible.name: Texts.spokenClose
        anchors.right: parent.right
        y: Theme.statusBarPadding
        implicitWidth: Theme.gridSize
        implicitHeight: Theme.gridSize
        contentItem: Item { ThemeImage { key: "close"; tint: AppInfo.accent; anchors.centerIn: parent } }
        onClicked: page.screen.back()
    }

    // What the viewer covers, told to the screen in stage coordinates.
    Item {
        id: body
        objectName: "solutionBody"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        function report() {
            if (!page.screen)
                return
            const p = body.mapToItem(null, 0, 0)
            page.screen.bodyArea = Qt.rect(p.x, p.y, body.width, body.height)
        }
        onWidthChanged: report()
        onHeightChanged: report()
        Component.onCompleted: report()

        QuietButton {
            objectName: "solutionPlay"
            visible: page.screen ? page.screen.playVisible : false
            width: parent.width
            height: 110
            text: Texts.watch
            // A darker cyan than the bright one, which cannot be read on white (2.6 : 1; this 4.6 : 1).
            textColor: "#00809A"
            pressedTextColor: "#00809A"
            contentItem: Column {
                spacing: Theme.space0
                ThemeImage { key: "play-circle"; tint: "#00809A"; anchors.horizontalCenter: parent.horizontalCenter }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Texts.watch
                    color: "#00809A"
                    font.bold: true
                }
            }
            onClicked: page.screen.play()
        }
    }
    // The stack moves the page while it slides in; the area is stage coordinates once it rests.
    Connections {
        target: page
        function onXChanged() { body.report() }
        function onYChanged() { body.report() }
    }
}
