// The stack of screens, following the root's navigator with each screen's transition.
import QtQuick
import QtQuick.Controls
import Zeq

StackView {
    id: stack
    objectName: "navigator"
    property string kind: "default"
    property int duration: 250
    clip: true

    function viewOf(screen) { return screen.view }
    function use(transition) {
        kind = transition.kind
        duration = transition.duration
    }
    Connections {
        target: Root.navigator
        function onRootSet(screen) {
            stack.use({ kind: "none", duration: 0 })
            stack.clear(StackView.Immediate)
            stack.push(stack.viewOf(screen), { screen: screen }, StackView.Immediate)
        }
        function onPushed(screen, transition) {
            stack.use(transition)
            stack.push(stack.viewOf(screen), { screen: screen })
        }
        function onPopped(transition) {
            stack.use(transition)
            stack.pop()
        }
    }
    Component.onCompleted: {
        if (Root.navigator && Root.navigator.activeScreen)
            push(viewOf(Root.navigator.activeScreen), { screen: Root.navigator.activeScreen }, StackView.Immediate)
    }

    // Push: default covers from the right; iris opens from the centre; slide moves both; cover comes up.
    pushEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: stack.kind === "default" || stack.kind === "slide" ? stack.width : 0; to: 0; duration: stack.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "y"; from: stack.kind === "cover" ? stack.height : 0; to: 0; duration: stack.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: stack.kind === "iris" ? 0.05 : 1; to: 1; duration: stack.duration; easing.type: Easing.OutCubic }
        }
    }
    pushExit: Transition {
        NumberAnimation { property: "x"; from: 0; to: stack.kind === "slide" ? -stack.width : 0; duration: stack.duration; easing.type: Easing.OutCubic }
    }
    popEnter: Transition {
        NumberAnimation { property: "x"; from: stack.kind === "slide" ? -stack.width : 0; to: 0; duration: stack.duration; easing.type: Easing.OutCubic }
    }
    popExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: stack.kind === "slide" ? stack.width : 0; duration: stack.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: stack.kind === "default" ? 0 : 1; duration: stack.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 1; to: stack.kind === "iris" ? 0.05 : 1; duration: stack.duration; easing.type: Easing.OutCubic }
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit
}
