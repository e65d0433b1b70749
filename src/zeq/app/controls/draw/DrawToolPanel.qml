import QtQuick
import Zeq.Draw

// The scratch tool bar: one row of buttons at a time, laid out over the whole panel.
Rectangle {
    id: root

    required property DrawToolPanelController controller
    // Turns an icon key and its tint (empty for untinted icons) into an image address; the theme sets it.
    property var iconSource: (key, tint) => ""

    objectName: "drawToolPanel"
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
                width: root.width / Math.max(1, root.controller.rowIcons.length)
                height: root.height
                color: closeButton || marked ? "#e0e0e0" : "#fafafa"

                Image {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, parent.height) * 0.6
                    height: width
                    fillMode: Image.PreserveAspectFit
                    source: root.iconSource(button.modelData,
                                            button.closeButton ? "#424242"
                                                               : button.colorIcon ? "" : root.controller.accentColor)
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
