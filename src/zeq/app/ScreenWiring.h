#pragma once

#include "app/Main.h"
#include "app/screens/ScreenNavigator.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace zeq {

// One row of the root's wiring table: a screen, how it is made, where its push events lead (another
// screen, or a handler of Main with the event's data) and its transitions.
struct ScreenWiring {
    using Handler = void (Main::*)(const QVariant &data);
    QString id;
    // Empty: the screen is not in this build yet and may come through Main::registerScreen.
    Main::ScreenFactory factory;
    QList<QPair<QString, QString>> pushes;   // event -> screen
    QList<QPair<QString, Handler>> handlers; // event -> handler
    Transition push, pop;
};

template <typename T> Screen *makeScreen(QObject *parent)
{
    return new T(parent);
}

// The test screen, made for each exam or review from the pushed test data.
[[nodiscard]] Screen *makeTestScreen(const QVariant &data, QObject *parent);

// The table, home first. Adding a screen: its row here (with makeScreen<ScreenX>) and its view's
// line in ScreenViews; a screen raising an event that another screen answers names it in pushes.
[[nodiscard]] QList<ScreenWiring> screenWiring();

// Makes each screen of the table (the registered factory, else its own) and adds it to the
// navigator with its events. A fault of the table (a factory without a row, a push to no row, a
// missing handler, a factory that makes nothing) stops a debug build and is logged otherwise.
QHash<QString, Screen *> installScreens(Main *root, ScreenNavigator *navigator,
                                        const QHash<QString, Main::ScreenFactory> &registered);

} // namespace zeq
