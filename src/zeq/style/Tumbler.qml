// Spinning wheel list: dark bordered background with a selection band; rows with a transparent
// 50 x 50 skin and dark regular text, padding 14 top and bottom, 18 left and right.
import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T

T.Tumbler {
    id: control
    implicitWidth: 162
    implicitHeight: 50 * visibleItemCount
    visibleItemCount: 3

    background: Rectangle {
        color: "#FAFAFA"
        border.color: "#424242"
        border.width: 1
        Rectangle {
            objectName: "wheelBand"
            width: parent.width
            height: 50
            anchors.verticalCenter: parent.verticalCenter
            color: "#E0E0E0"
        }
    }
    delegate: Text {
        required property var modelData
        required property int index
        text: modelData
        leftPadding: 18
        rightPadding: 18
        topPadding: 14
        bottomPadding: 14
        font.family: "Quicksand"
        font.pixelSize: 14
        color: "#424242"
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: 1 - Math.abs(T.Tumbler.displacement) / (T.Tumbler.tumbler.visibleItemCount / 2)
    }
    contentItem: TumblerView {
        implicitWidth: 162
        implicitHeight: 150
        model: control.model
        delegate: control.delegate
        path: Path {
            startX: control.contentItem.width / 2
            startY: -(control.availableHeight / control.visibleItemCount) / 2
            PathLine {
                x: control.contentItem.width / 2
                y: (control.visibleItemCount + 1) * (control.availableHeight / control.visibleItemCount) - (control.availableHeight / control.visibleItemCount) / 2
            }
        }
        property real delegateHeight: control.availableHeight / control.visibleItemCount
    }
}
