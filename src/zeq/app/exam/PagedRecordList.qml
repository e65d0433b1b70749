// The rows of a paged record list: the screen's record model in a list that stops at its bounds;
// reaching the end of a scrolling list asks the screen for the next page. A page that leaves the
// list short of its height asks for the next one at once (it cannot be scrolled to), until a page
// comes back empty. The screen's view gives the row delegate.
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Exam

ListView {
    id: list
    required property PagedListScreen screen

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    spacing: Theme.space0
    topMargin: Theme.space0
    bottomMargin: Theme.space0
    currentIndex: -1
    model: screen.rows
    onAtYEndChanged: if (atYEnd && contentHeight > height) screen.scrolledToEnd()

    // The rows' height is known once they are laid out, which a view does once per frame.
    function fillHeight() {
        list.forceLayout()
        if (list.screen.mayHaveMore && list.screen.listening && list.count > 0 && list.contentHeight <= list.height)
            list.screen.scrolledToEnd()
    }
    Timer {
        id: afterLayout
        interval: 0
        onTriggered: list.fillHeight()
    }
    Connections {
        target: list.screen
        function onPageArrived() { afterLayout.restart() }
    }
}
