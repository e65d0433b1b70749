#pragma once

#include <QString>

namespace zeq {

// What the lesson list shows next: its title, the list address and the content address. The
// raising screen fills it before "PUSH_SCREEN_LIST".
struct ListSettings {
    QString title;
    QString url;
    QString videoURL;
};

// The lesson source list's shared settings (the screen itself comes with the lesson lists).
class ScreenList {
public:
    static inline ListSettings typeObject;
};

} // namespace zeq
