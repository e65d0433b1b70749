pragma ComponentBehavior: Bound

import QtQuick
import Zeq.Draw

// The scratch tool bar: one row of buttons at a time, laid out over the whole panel.
Rectangle {
    id: root

    required property DrawToolPanelController controller
    // Where the theme serves icons by key, e.g. "image://theme/"; the tint follows as "?tint=rrggbb"
    // (no "#": in an image address it would start the fragment, and the icon would come untinted).
    // No icons are shown while it is empty.
    property string iconBase: ""
    // What a screen reader calls each button, by icon key; "size" and "color" name the two buttons of
    // the main row that open those rows (followed by the current choice).
    property var toolNames: ({})
    property string spokenName: ""
    // Under something that covers the bar: its buttons are kept from a screen reader.
    property bool covered: false

    // A size icon is spoken by its place (1 thinnest); the main row's colour says it opens the colours.
    function spokenButtonName(key: string): string {
        const names = root.toolNames
        if (key.startsWith("draw-size-"))
            return (names["size"] ?? "") + " " + (Number(key.substring(10)) + 1)
        if (key.startsWith("draw-color-") && root.controller.row === DrawToolPanelController.MainRow)
            return (names["color"] ?? "") + ": " + (names[key] ?? "")
        return names[key] ?? ""
    }

    objectName: "drawToolPanel"
    Accessible.role: Accessible.ToolBar
    Accessible.name: root.spokenName
    color: "#fafafa"
    implicitHeight: 44

    Row {
        objectName: "drawToolRow"
        anchors.fill: parent

        Repeater {
            model: root.controller.rowIcons

            delegate: Rectangle {
                id: button

                required property int index
                required property string modelData
                readonly property bool closeButton: root.controller.row !== DrawToolPanelController.MainRow
                                                    && index === 0
                readonly property bool marked: root.controller.row === DrawToolPanelController.MainRow
                                               && index === root.controller.markedButton
                readonly property bool colorIcon: modelData.startsWith("draw-color-")

                objectName: "drawToolButton" + index
                Accessible.role: Accessible.Button
                Accessible.ignored: root.covered
                Accessible.name: root.spokenButtonName(modelData)
                // The tool in use is the marked one.
                Accessible.selectable: root.controller.row === DrawToolPanelController.MainRow
                Accessible.selected: marked
                Accessible.onPressAction: root.controller.press(button.index)
                width: root.width / Math.max(1, root.controller.rowIcons.length)
                height: root.height
                color: closeButton || marked ? "#e0e0e0" : "#fafafa"

                Image {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, parent.height) * 0.6
                    height: width
                    fillMode: Image.PreserveAspectFit
                    readonly property string tint: button.closeButton ? "424242"
                                                   : button.colorIcon ? "" : String(root.controller.accentColor).replace("#", "")
                    source: root.iconBase === "" ? ""
                                                 : root.iconBase + button.modelData + (tint === "" ? "" : "?tint=" + tint)
                }

                MouseArea {
                    objectName: "drawToolButtonArea" + button.index
                    anchors.fill: parent
                    onClicked: root.controller.press(button.index)
                }
            }
        }
    }
}
