// The stack of screens, following the root's navigator with each screen's transition. Built from
// Qt Quick primitives only, so the first frame does not wait for the Controls module.
import QtQuick
import Zeq
import Zeq.Kit

Item {
    id: stack
    objectName: "navigator"
    // In the accessibility tree as the group of the screens, which it hides while an overlay covers
    // them (NavigatorAccessible).
    Accessible.role: Accessible.Grouping
    property string kind: "default"
    property int duration: 250
    // The views, bottom first; each one holds its screen object.
    property var views: []
    readonly property Item currentItem: views.length > 0 ? views[views.length - 1] : null
    readonly property int depth: views.length
    readonly property bool busy: enter.running || leave.running
    // What the running transition leaves to do when it ends: hide or destroy the view it moved away.
    property var pendingEnd: null
    clip: true

    // The view of the screen with this identifier, if it is on the stack.
    function viewOf(screenId: string): Item {
        for (const view of views)
            if (view.screen && view.screen.screenId === screenId)
                return view
        return null
    }
    function create(screen) {
        const component = Qt.createComponent(screen.view)
        if (component.status !== Component.Ready) {
            console.warn("navigator:", component.errorString())
            return null
        }
        const view = component.createObject(stack, { screen: screen })
        view.width = Qt.binding(() => stack.width)
        view.height = Qt.binding(() => stack.height)
        return view
    }
    function finishTransition() {
        enter.complete()
        leave.complete()
        const end = pendingEnd
        pendingEnd = null
        if (end)
            end()
    }
    // The top view takes the keyboard focus, as the view that was there may be gone; keys it does
    // not take go on up to the root (the back key).
    function focusTop() {
        if (currentItem)
            currentItem.forceActiveFocus()
    }
    // One animation moves the view that comes, the other the view that goes.
    function run(animation, view, from, to) {
        animation.target = view
        animation.xFrom = from.x; animation.xTo = to.x
        animation.yFrom = from.y; animation.yTo = to.y
        animation.scaleFrom = from.scale; animation.scaleTo = to.scale
        animation.opacityFrom = from.opacity; animation.opacityTo = to.opacity
        animation.restart()
    }
    function place(view, p) {
        view.x = p.x; view.y = p.y; view.scale = p.scale; view.opacity = p.opacity
    }
    function still() { return { x: 0, y: 0, scale: 1, opacity: 1 } }

    function setRoot(screen) {
        finishTransition()
        for (const view of views)
            view.destroy()
        const view = create(screen)
        views = view ? [view] : []
        focusTop()
    }
    function push(screen, transition) {
        finishTransition()
        kind = transition.kind
        duration = transition.duration
        const below = currentItem
        const view = create(screen)
        if (!view)
            return
        view.z = views.length
        views = views.concat([view])
        focusTop()
        // Push: default covers from the right; iris opens from the centre; slide moves both; cover comes up.
        const from = still()
        if (kind === "default" || kind === "slide") from.x = stack.width
        if (kind === "cover") from.y = stack.height
        if (kind === "iris") from.scale = 0.05
        const exitTo = still()
        if (kind === "slide") exitTo.x = -stack.width
        // A view that goes takes no touches from the start of its transition: they belong to the
        // view that comes (or, on a pop, to the one it reveals).
        if (below)
            below.enabled = false
        pendingEnd = () => { if (below) { below.visible = false; place(below, still()) } }
        if (duration <= 0 || kind === "none") {
            place(view, still())
            finishTransition()
            return
        }
        run(enter, view, from, still())
        if (below)
            run(leave, below, still(), exitTo)
    }
    function pop(transition) {
        finishTransition()
        if (views.length === 0)
            return
        kind = transition.kind
        duration = transition.duration
        const top = views[views.length - 1]
        views = views.slice(0, views.length - 1)
        const below = currentItem
        top.enabled = false
        if (below) {
            below.visible = true
            below.enabled = true
            focusTop()
        }
        const enterFrom = still()
        if (kind === "slide") enterFrom.x = -stack.width
        const exitTo = still()
        if (kind === "slide") exitTo.x = stack.width
        if (kind === "default") exitTo.opacity = 0
        if (kind === "iris") exitTo.scale = 0.05
        pendingEnd = () => top.destroy()
        if (duration <= 0 || kind === "none") {
            finishTransition()
            return
        }
        run(leave, top, still(), exitTo)
        if (below)
            run(enter, below, enterFrom, still())
    }

    component Move: ParallelAnimation {
        id: move
        property Item target
        property real xFrom; property real xTo
        property real yFrom; property real yTo
        property real scaleFrom; property real scaleTo
        property real opacityFrom; property real opacityTo
        property int duration
        NumberAnimation { target: move.target; property: "x"; from: move.xFrom; to: move.xTo; duration: move.duration; easing.type: Easing.OutCubic }
        NumberAnimation { target: move.target; property: "y"; from: move.yFrom; to: move.yTo; duration: move.duration; easing.type: Easing.OutCubic }
        NumberAnimation { target: move.target; property: "scale"; from: move.scaleFrom; to: move.scaleTo; duration: move.duration; easing.type: Easing.OutCubic }
        NumberAnimation { target: move.target; property: "opacity"; from: move.opacityFrom; to: move.opacityTo; duration: move.duration; easing.type: Easing.OutCubic }
    }
    Move {
        id: enter
        duration: stack.duration
        onFinished: if (!leave.running) stack.finishTransition()
    }
    Move {
        id: leave
        duration: stack.duration
        onFinished: if (!enter.running) stack.finishTransition()
    }

    Connections {
        target: Root.navigator
        function onRootSet(screen) { stack.setRoot(screen) }
        function onPushed(screen, transition) { stack.push(screen, transition) }
        function onPopped(transition) { stack.pop(transition) }
    }
    Component.onCompleted: {
        if (Root.navigator && Root.navigator.activeScreen)
            setRoot(Root.navigator.activeScreen)
    }
}
