// The rows of a paged record list: the screen's record model in a list that stops at its bounds;
// reaching the end of a scrolling list asks the screen for the next page, a list that does not
// scroll asks for none. The screen's view gives the row delegate.
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Exam

ListView {
    required property PagedListScreen screen

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    spacing: Theme.space0
    topMargin: Theme.space0
    bottomMargin: Theme.space0
    currentIndex: -1
    model: screen.rows
    onAtYEndChanged: if (atYEnd && contentHeight > height) screen.scrolledToEnd()
}
