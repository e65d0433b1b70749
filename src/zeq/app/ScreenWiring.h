#pragma once

#include "app/Main.h"
#include "app/screens/ScreenNavigator.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace zeq {

// One row of the app's screen table: a screen, how it is made, the view that draws it, where its push
// events lead (another screen, or a handler of Main with the event's data) and its transitions.
// The table itself is the app's (AppScreens), given to the root with Main::setScreenTable, so that the
// root knows no feature.
struct ScreenWiring {
    using Handler = void (Main::*)(const QVariant &data);
    ScreenId id;
    // Made once at setFirstScreen. Empty: not in this build; it may come through Main::registerScreen.
    Main::ScreenFactory factory;
    QUrl view;
    QList<QPair<QString, ScreenId>> pushes;  // event -> screen
    QList<QPair<QString, Handler>> handlers; // event -> handler
    Transition push, pop;
    // Set instead of factory for a screen made anew for each push from the pushed data (the test screen).
    Main::TestScreenFactory perPush = {};
};

template <typename T> Screen *makeScreen(QObject *parent)
{
    return new T(parent);
}

// Makes each screen of the table (the registered factory, else its own) and adds it to the
// navigator with its events. A fault of the table (a factory without a row, a push to no row, a
// missing handler, a factory that makes nothing) stops a debug build and is logged otherwise.
QHash<ScreenId, Screen *> installScreens(Main *root, ScreenNavigator *navigator, const QList<ScreenWiring> &table,
                                         const QHash<ScreenId, Main::ScreenFactory> &registered);
// The row of `id` in the table; a row with only its id set when the table has none.
[[nodiscard]] ScreenWiring screenRow(const QList<ScreenWiring> &table, ScreenId id);
// The navigator's entry of a row: its events and transitions, for the screen made from it.
[[nodiscard]] ScreenNavigator::Item navigatorItem(Main *root, const ScreenWiring &row, Screen *screen);

} // namespace zeq
