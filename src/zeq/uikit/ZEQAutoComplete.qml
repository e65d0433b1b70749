// A search box with suggestions: at least minimumChars typed, after a delay, from a source that
// compares folded Turkish text. Picking a suggestion empties the box without searching again; the
// screen handles the pick through picked(). With `external` the screen searches: it gets each edit
// through queried() and binds `suggestions` itself.
import QtQuick
import QtQuick.Controls
import Zeq

TextField {
    id: box
    property var source: []            // the names to suggest from
    property int minimumChars: 2
    property real delay: 0.25           // seconds
    property bool searching: true
    property var suggestions: []
    property bool external: false
    signal picked(int index, string name)
    signal queried(string text)

    function fold(text) { return AppInfo.trtoen(text).toLowerCase() }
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
        text = ""
        cursorPosition = 0
        if (!external)
            suggestions = []
        searching = was
        focus = false
        picked(i, name)
    }
    onTextEdited: external ? queried(text) : timer.restart()

    Timer {
        id: timer
        interval: box.delay * 1000
        onTriggered: box.search()
    }
    Popup {
        y: box.height
        width: box.width
        visible: box.suggestions.length > 0
        padding: 0
        // The list is the pop-up's content item, so it takes the pop-up's width (a plain child would stay 0 wide).
        contentItem: ListView {
            implicitHeight: Math.min(4, count) * Theme.gridSize
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: box.suggestions
            delegate: ItemDelegate {
                required property int index
                required property string modelData
                objectName: "suggestion" + index
                width: ListView.view.width
                height: Theme.gridSize
                text: modelData
                onClicked: box.pick(index) // qmllint disable unqualified
            }
        }
    }
}
