// A search box with suggestions: at least minimumChars typed, after a delay, from a source that
// compares folded Turkish text. Picking a suggestion empties the box without searching again; the
// screen handles the pick through picked(). With `external` the screen searches: it gets each edit
// through queried() and binds `suggestions` itself. With fillOnPick the pick stays in the box instead;
// listClosed() tells when the suggestion list went away (a pick, Enter, a tap elsewhere).
import QtQuick
import QtQuick.Controls
import Zeq.Kit

TextField {
    id: box
    property var source: []            // the names to suggest from
    property int minimumChars: 2
    property real delay: 0.25           // seconds
    property bool searching: true
    property var suggestions: []
    property bool external: false
    property bool fillOnPick: false
    // The suggestion list's look: its colour, the text colour and the inner margin of a suggestion.
    property color listColor: "#FFFFFF"
    property color listTextColor: "#424242"
    property int listPadding: 18
    signal picked(int index, string name)
    signal queried(string text)
    signal listClosed()

    function fold(text) { return Kit.trtoen(text).toLowerCase() }
    function search() {
        if (!searching || text.length < minimumChars) {
            suggestions = []
            return
        }
        const q = fold(text)
        suggestions = source.filter(name => fold(name).indexOf(q) >= 0)
    }
    function pick(i) {
        const name = suggestions[i]
        const was = searching
        searching = false
        text = fillOnPick ? name : ""
        cursorPosition = text.length
        if (!external)
            suggestions = []
        searching = was
        focus = false
        picked(i, name)
    }
    onTextEdited: external ? queried(text) : timer.restart()
    // The list stands in the window's overlay, above every screen: it goes when the box is hidden (its
    // screen covered by the next), so it stays neither over that screen nor in its accessibility tree.
    onVisibleChanged: if (!visible && list.visible) list.close()
    onAccepted: {
        if (list.visible && !external)
            suggestions = []
        else
            listClosed()
    }

    Timer {
        id: timer
        interval: box.delay * 1000
        onTriggered: box.search()
    }
    Popup {
        id: list
        y: box.height
        width: box.width
        visible: box.suggestions.length > 0
        padding: 0
        onClosed: {
            if (!box.external && box.suggestions.length > 0)
                box.suggestions = []
            box.listClosed()
        }
        // Filling the pop-up's content area gives the list its width; a list with ids in its delegate
        // cannot be the deferred content item itself.
        ListView {
            anchors.fill: parent
            implicitHeight: Math.min(4, count) * Kit.gridSize
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: box.suggestions
            delegate: ItemDelegate {
                id: suggestion
                required property int index
                required property string modelData
                objectName: "suggestion" + index
                width: ListView.view.width
                height: Kit.gridSize
                leftPadding: box.listPadding // qmllint disable unqualified
                rightPadding: box.listPadding // qmllint disable unqualified
                text: modelData
                contentItem: Text {
                    text: suggestion.text
                    font: suggestion.font
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    color: box.listTextColor // qmllint disable unqualified
                }
                background: Rectangle {
                    color: suggestion.down ? Qt.darker(box.listColor, 1.1) : box.listColor // qmllint disable unqualified
                }
                onClicked: box.pick(index) // qmllint disable unqualified
            }
        }
    }
}
