#pragma once

#include <QString>

namespace zeq {

// What the lesson list shows next: its title, the list address and the content address.
struct ListSettings {
    QString title;
    QString url;
    QString videoURL;
};

// The lesson list's settings (`typeObject` of ScreenList), here so that the screens raising
// "PUSH_SCREEN_LIST" fill it before they raise it without knowing the list.
inline ListSettings listTypeObject;

} // namespace zeq
