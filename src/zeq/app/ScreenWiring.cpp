/*
 * Holds the table of screens and turns it into live screens known to the navigator. installScreens
 * first checks the registered factories against the rows, then for each row chooses a factory,
 * makes the screen with the root as parent argument, and fills a navigator item with its events
 * and transitions. The test screen has no row: rows reach it through the handler
 * Main::screen_test, which may call makeTestScreen with the event's data.
 */
#include "ScreenWiring.h"

#include "app/consts/ZEQEvent.h"
#include "app/screens/ScreenCalculate.h"
#include "app/screens/ScreenEdit.h"
#include "app/screens/ScreenExam.h"
#include "app/screens/ScreenIntro.h"
#include "app/screens/ScreenList.h"
#include "app/screens/ScreenLogin.h"
#include "app/screens/ScreenQuestionList.h"
#include "app/screens/ScreenResult.h"
#include "app/screens/ScreenSign.h"
#include "app/screens/ScreenSolution.h"
#include "app/screens/ScreenTest.h"
#include "app/screens/ScreenWebview.h"
#include "tools/Logger.h"

#include <QSet>

namespace zeq {

namespace {
// With QT_NO_DEBUG defined this returns, so a caller must still skip what it cannot use; otherwise
// qFatal ends the program at the first fault.
void wiringError(const QString &what)
{
#ifdef QT_NO_DEBUG
    Logger::log("Main", "wiring:", what);
#else
    qFatal("[Main] wiring: %s", qPrintable(what));
#endif
}
} // namespace

Screen *makeTestScreen(const QVariant &data, QObject *parent)
{
    return ScreenTest::create(data, parent);
}

QList<ScreenWiring> screenWiring()
{
    using E = ZEQEvent;
    using M = Main;
    // Shared by the rows below. iris and slide serve both directions, while a screen that opens
    // with cover leaves with pop: SCREEN_SOLUTION comes in with cover at 500 and goes with default
    // at 250.
    const Transition push{QStringLiteral("default"), 250};
    const Transition pop{QStringLiteral("default"), 250};
    const Transition cover{QStringLiteral("cover"), 500};
    const Transition iris{QStringLiteral("iris"), 300};
    const Transition slide{QStringLiteral("slide"), 300};
    // A pushes entry leads to a screen that already exists; a handlers entry calls Main with the
    // event's data. Exam and result need the second kind for PUSH_SCREEN_TEST, because the test
    // screen is made anew from that data.
    return {
        {M::SCREEN_INTRO,
         makeScreen<ScreenIntro>,
         {{E::PUSH_SCREEN_LOGIN, M::SCREEN_LOGIN},
          {E::PUSH_SCREEN_EDIT, M::SCREEN_EDIT},
          {E::PUSH_SCREEN_EXAM, M::SCREEN_EXAM},
          {E::PUSH_SCREEN_RESULT, M::SCREEN_RESULT},
          {E::PUSH_SCREEN_LIST, M::SCREEN_LIST},
          {E::PUSH_SCREEN_CALCULATE, M::SCREEN_CALCULATE},
          {E::PUSH_SCREEN_WEBVIEW, M::SCREEN_WEBVIEW}},
         {},
         push,
         pop},
        {M::SCREEN_LOGIN, makeScreen<ScreenLogin>, {{E::PUSH_SCREEN_SIGN, M::SCREEN_SIGN}}, {}, iris, iris},
        {M::SCREEN_SIGN, makeScreen<ScreenSign>, {}, {}, slide, slide},
        {M::SCREEN_EDIT, makeScreen<ScreenEdit>, {}, {}, push, pop},
        // The screens below come with the exam, result, lesson and web parts of the app.
        {M::SCREEN_EXAM, makeScreen<ScreenExam>, {}, {{E::PUSH_SCREEN_TEST, &M::screen_test}}, push, pop},
        {M::SCREEN_RESULT,
         makeScreen<ScreenResult>,
         {{E::PUSH_SCREEN_CALCULATE, M::SCREEN_CALCULATE}},
         {{E::PUSH_SCREEN_TEST, &M::screen_test}},
         push,
         pop},
        {M::SCREEN_LIST,
         makeScreen<ScreenList>,
         {},
         {{E::PUSH_SCREEN_QUESTION_LIST, &M::openQuestions}},
         push,
         pop},
        {M::SCREEN_QUESTION,
         makeScreen<ScreenQuestionList>,
         {},
         {{E::PUSH_SCREEN_SOLUTION, &M::screen_solution}},
         push,
         pop},
        {M::SCREEN_SOLUTION, makeScreen<ScreenSolution>, {}, {}, cover, pop},
        {M::SCREEN_CALCULATE, makeScreen<ScreenCalculate>, {}, {}, cover, pop},
        {M::SCREEN_WEBVIEW, makeScreen<ScreenWebview>, {}, {}, cover, pop},
    };
}

} // namespace zeq

namespace zeq {

QHash<QString, Screen *> installScreens(Main *root, ScreenNavigator *navigator,
                                        const QHash<QString, Main::ScreenFactory> &registered)
{
    const QList<ScreenWiring> table = screenWiring();
    // Collected before any screen is made, so a row may lead to a later one: the intro row comes
    // first and already names SCREEN_LOGIN.
    QSet<QString> ids;
    for (const ScreenWiring &row : table)
        ids.insert(row.id);
    // An empty registered factory is passed over, as it would replace nothing.
    for (auto it = registered.cbegin(); it != registered.cend(); ++it)
        if (it.value() && !ids.contains(it.key()))
            wiringError(it.key() + QStringLiteral(" has a factory but no row"));
    QHash<QString, Screen *> screens;
    for (const ScreenWiring &row : table) {
        // A registered factory stands in for the row's own (tests put probes in place of screens).
        const Main::ScreenFactory own = registered.value(row.id);
        // value() gives an empty function for an id that was not registered, and the row's own
        // factory is then used.
        const Main::ScreenFactory factory = own ? own : row.factory;
        // A row without a factory is allowed and only logged. Its id stays in ids, so pushes that
        // lead to it are not reported as faults.
        if (!factory) {
            Logger::log("Main", row.id, "not in this build: its push events lead nowhere");
            continue;
        }
        Screen *screen = factory(root);
        if (!screen) {
            wiringError(row.id + QStringLiteral(": the factory made nothing"));
            continue;
        }
        // Only screens really made get in. Main::pushWithData relies on this to ignore the others.
        screens.insert(row.id, screen);
        ScreenNavigator::Item item;
        item.screen = screen;
        for (const auto &[event, target] : row.pushes) {
            if (!ids.contains(target))
                wiringError(row.id + QStringLiteral(": ") + event + QStringLiteral(" leads to no row ") +
                            target);
            item.pushEvents.insert(event, target);
        }
        for (const auto &[event, handler] : row.handlers) {
            if (!handler) {
                wiringError(row.id + QStringLiteral(": no handler for ") + event);
                continue;
            }
            // The member pointer is copied into the lambda because the table is gone once this
            // function returns. The root is held as a plain pointer, so it must outlive the item;
            // Main makes the navigator its own child.
            item.handlers.insert(event, [root, handler](const QVariant &d) { (root->*handler)(d); });
        }
        // The intro is the root screen and gets no pop event; the other rows' screens are popped
        // by COMPLETE.
        if (row.id != Main::SCREEN_INTRO)
            item.popEvent = ZEQEvent::COMPLETE;
        item.pushTransition = row.push;
        item.popTransition = row.pop;
        navigator->addScreen(row.id, item);
    }
    return screens;
}

} // namespace zeq
