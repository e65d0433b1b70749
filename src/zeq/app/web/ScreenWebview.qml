// The web exam: a slim header (a step back when the page has one, close at the right), the area the
// native web view covers, and the loading group until the first page shows.
import QtQuick
import QtQuick.Controls
import Zeq
import Zeq.Kit
import Zeq.Web

Item {
    id: page
    objectName: "screenWebview"
    required property ScreenWebview screen

    Rectangle { anchors.fill: parent; color: "#FFFFFF" }

    ZEQHeader {
        id: header
        objectName: "webviewHeader"
        width: parent.width
        height: Theme.gridSize + Theme.statusBarPadding
        QuietButton {
            objectName: "webviewBack"
            Accessible.name: Texts.spokenBack
            y: Theme.statusBarPadding
            implicitWidth: Theme.gridSize
            implicitHeight: Theme.gridSize
            visible: page.screen ? page.screen.canGoBack : false
            contentItem: Item { ThemeImage { key: "arrow-back"; tint: AppInfo.accent; anchors.centerIn: parent } }
            onClicked: page.screen.goBack()
        }
    }
    QuietButton {
        objectName: "webviewClose"
        Accessible.name: Texts.spokenClose
        anchors.right: parent.right
        y: Theme.statusBarPadding
        implicitWidth: Theme.gridSize
        implicitHeight: Theme.gridSize
        contentItem: Item { ThemeImage { key: "close"; tint: AppInfo.accent; anchors.centerIn: parent } }
        onClicked: page.screen.close()
    }

    // What the web view covers, told to the screen in stage coordinates.
    Item {
        id: content
        objectName: "webviewContent"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        function report() {
            if (!page.screen)
                return
            const p = content.mapToItem(null, 0, 0)
            page.screen.contentArea = Qt.rect(p.x, p.y, content.width, content.height)
        }
        onWidthChanged: report()
        onHeightChanged: report()
        onXChanged: report()
        onYChanged: report()
        Component.onCompleted: report()
    }
    // The stack moves the page while it slides in; the area is stage coordinates once it rests.
    Connections {
        target: page
        function onXChanged() { content.report() }
        function onYChanged() { content.report() }
    }

    Column {
        objectName: "webviewLoading"
        visible: page.screen ? page.screen.loading : false
        anchors.centerIn: parent
        width: parent.width - 28
        spacing: 14
        Label {
            width: parent.width
            text: Texts.downloading
            horizontalAlignment: Text.AlignHCenter
            color: "#424242"
        }
        MaterialDesignSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            color: AppInfo.accent
        }
    }
}
