/*
 * Turns the screen table into live screens known to the navigator. The ids, push targets and
 * handlers of the whole table are checked before the first factory runs, so a debug build stops on
 * such a fault with no screen made, while a release build logs it and goes on. Each row is then
 * translated into a navigator entry that carries its events and transitions.
 */
#include "ScreenWiring.h"

#include "app/consts/ZEQEvent.h"
#include "tools/Logger.h"

#include <QSet>

namespace zeq {

namespace {
void wiringError(const QString &what)
{
#ifdef QT_NO_DEBUG
    Logger::log("Main", "wiring:", what);
#else
    qFatal("[Main] wiring: %s", qPrintable(what));
#endif
}
} // namespace


ScreenWiring screenRow(const QList<ScreenWiring> &table, ScreenId id)
{
    for (const ScreenWiring &row : table)
        if (row.id == id)
            return row;
    // The id matches the one asked for even on a miss, so a caller has to look at the factories or
    // the view to tell an empty row from a real one.
    ScreenWiring none;
    none.id = id;
    return none;
}

ScreenNavigator::Item navigatorItem(Main *root, const ScreenWiring &row, Screen *screen)
{
    ScreenNavigator::Item item;
    item.screen = screen;
    for (const auto &[event, target] : row.pushes)
        item.pushEvents.insert(event, target);
    for (const auto &[event, handler] : row.handlers)
        if (handler)
            item.handlers.insert(event, [root, handler](const QVariant &d) { (root->*handler)(d); });
    // COMPLETE takes a screen off the stack; the intro is given no pop event.
    if (row.id != ScreenId::SCREEN_INTRO)
        item.popEvent = ZEQEvent::COMPLETE;
    item.pushTransition = row.push;
    item.popTransition = row.pop;
    return item;
}

QHash<ScreenId, Screen *> installScreens(Main *root, ScreenNavigator *navigator, const QList<ScreenWiring> &table,
                                         const QHash<ScreenId, Main::ScreenFactory> &registered)
{
    QSet<ScreenId> ids;
    for (const ScreenWiring &row : table) {
        if (ids.contains(row.id))
            wiringError(ScreenIds::name(row.id) + QStringLiteral(" has two rows"));
        ids.insert(row.id);
    }
    // A registered entry with an empty factory is no fault: the row's own factory is used for it
    // below.
    for (auto it = registered.cbegin(); it != registered.cend(); ++it)
        if (it.value() && !ids.contains(it.key()))
            wiringError(ScreenIds::name(it.key()) + QStringLiteral(" has a factory but no row"));
    // This needs a pass of its own, since a push may lead to a row further down, whose id must
    // already be in the set.
    for (const ScreenWiring &row : table) {
        const QString name = ScreenIds::name(row.id);
        for (const auto &[event, target] : row.pushes)
            if (!ids.contains(target))
                wiringError(name + QStringLiteral(": ") + event + QStringLiteral(" leads to no row ") +
                            ScreenIds::name(target));
        for (const auto &[event, handler] : row.handlers)
            if (!handler)
                wiringError(name + QStringLiteral(": no handler for ") + event);
    }
    QHash<ScreenId, Screen *> screens;
    for (const ScreenWiring &row : table) {
        // Such rows have passed the checks above like the others, but are absent from the returned
        // hash.
        if (row.perPush)
            continue; // made for each push
        // A registered factory stands in for the row's own (tests put probes in place of screens).
        const Main::ScreenFactory own = registered.value(row.id);
        const Main::ScreenFactory factory = own ? own : row.factory;
        // Having no factory is allowed, so it is logged in debug builds too and does not stop
        // them.
        if (!factory) {
            Logger::log("Main", ScreenIds::name(row.id), "not in this build: its push events lead nowhere");
            continue;
        }
        Screen *screen = factory(root);
        if (!screen) {
            wiringError(ScreenIds::name(row.id) + QStringLiteral(": the factory made nothing"));
            continue;
        }
        // A view that the screen already has wins over the row's.
        if (screen->view().isEmpty())
            screen->setView(row.view);
        screens.insert(row.id, screen);
        navigator->addScreen(row.id, navigatorItem(root, row, screen));
    }
    return screens;
}

} // namespace zeq
