#pragma once

#include <QStringList>

class QQuickWindow;

namespace zeq {

// What a screen reader would miss on a window: walks its accessibility tree from the window down
// (switching the accessibility layer on first, as a screen reader does) and names, top to bottom,
// every shown control it can reach that fails one of these rules:
//  - a button, check box, radio button, slider, combo box, text input, link or list row has a name
//    (a password input, which the layer leaves nameless, a description);
//  - an item that says whether it is `chosen` (an answer) is checkable, and checked exactly then.
// Hidden items (and what lies inside them) and items kept from the tree (Accessible.ignored) are not
// looked at. Empty when nothing is missing.
[[nodiscard]] QStringList auditAccessibility(QQuickWindow *window);

} // namespace zeq
