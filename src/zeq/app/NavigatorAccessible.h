#pragma once

namespace zeq {

// The screen stack (NavigatorView, objectName "navigator") as a screen reader sees it: a group whose
// screens it reaches only while no overlay of the root lies over them (an alert, the spinner, the bottom
// pop-up or a pop-up: Overlays::anyPopUpOpen). Covered, the group is shown as invisible and without
// children, so a screen reader does not wander onto what a finger cannot reach; the overlays' own
// controls stay. The same while an item marked `accessibleModal` (a picker's drawer) is shown outside the
// screens; one shown inside them (a screen's own confirmation) leaves only itself to reach. Qt's
// accessibility layer has no rule for "covered" of its own.
class NavigatorAccessible {
public:
    // Installs the interface factory (once; safe to call again) and follows the overlays, telling the
    // layer when the screens are hidden or shown again.
    static void install();
};

} // namespace zeq
