/*
 * Drives the app from theme loading to its first screen and then handles pushes that carry data.
 * The theme's "complete" runs startProgram, whose StartUp object leads to setFirstScreen on
 * success, or to a shown window without screens on failure. The screen table, registered factories
 * and notice delay are kept outside the Main object, so they can be set before it exists and stay
 * set after destroy().
 */
#include "Main.h"

#include "app/NavigatorAccessible.h"
#include "app/Notices.h"
#include "app/ScreenWiring.h"
#include "app/StartUp.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/controls/PanelADS.h"
#include "app/screens/Screen.h"
#include "app/screens/ScreenNavigator.h"
#include "app/theme/ZEQTheme.h"
#include "tools/Logger.h"

#include <QJSEngine>
#include <QTimer>

namespace zeq {

namespace {
Main *g_main = nullptr;
int g_noticeDelay = 3000;

// A function-local static is built on first use, so a factory can be registered from another
// file's static initialiser.
QHash<ScreenId, Main::ScreenFactory> &factories()
{
    static QHash<ScreenId, Main::ScreenFactory> f;
    return f;
}
Main::ScreenTable g_table = nullptr;
Main::TestScreenFactory &testFactory()
{
    static Main::TestScreenFactory f;
    return f;
}

} // namespace

Main::Main(QObject *parent) : QObject(parent), m_notices(new Notices(this)) {}

Main *Main::instance()
{
    return g_main;
}

// Returns the existing root if there is one, so repeated calls are harmless.
Main *Main::create()
{
    if (!g_main)
        g_main = new Main;
    // The overlays' stage status reaches the root's listeners as "NATIVE_STAGE_STATUS".
    static QPointer<Overlays> relayed;
    // The relay is connected once per Overlays object: the QPointer turns null when that object is
    // deleted, and the next create() connects its successor.
    if (relayed != Overlays::instance()) {
        relayed = Overlays::instance();
        connect(relayed, &Overlays::nativeStageStatus, relayed,
                [](bool status) { dispatchEvent(NATIVE_STAGE_STATUS, status); });
    }
    return g_main;
}

Main *Main::create(QQmlEngine *, QJSEngine *)
{
    Main *m = create();
    // destroy() deletes the root, so the QML engine must not own it; otherwise it could be deleted
    // twice.
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void Main::destroy()
{
    delete g_main;
    g_main = nullptr;
    Overlays::destroy();
}

Main *Main::createRoot()
{
    // The screens under an overlay are kept from a screen reader.
    NavigatorAccessible::install();
    Main *m = create();
    // The theme doubles as the guard against a second connection, which would run startProgram
    // twice on one "complete".
    if (!m->m_theme) {
        m->m_theme = new ZEQTheme({}, m);
        // Nothing of the root starts before the theme's assets are loaded.
        connect(m->m_theme, &ZEQTheme::complete, m, &Main::startProgram);
    }
    return m;
}

void Main::setScreenTable(ScreenTable table)
{
    g_table = table;
}

void Main::registerScreen(ScreenId id, ScreenFactory factory)
{
    factories().insert(id, std::move(factory));
}

void Main::registerTestScreen(TestScreenFactory factory)
{
    testFactory() = std::move(factory);
}

// Takes effect only before setFirstScreen; a timer already started keeps its delay.
void Main::setNoticeDelay(int ms)
{
    g_noticeDelay = ms;
}

void Main::makeNavigator()
{
    if (m_navigator)
        return;
    m_navigator = new ScreenNavigator(this);
    // The navigator is the sender, so this connection ends with it and the captured pointer cannot
    // outlive it. An empty stack has no last screen to follow.
    connect(m_navigator, &ScreenNavigator::stackChanged, this, [navigator = m_navigator] {
        if (!navigator->stack().isEmpty())
            Overlays::instance()->followActiveScreen(navigator->stack().last());
    });
}

void Main::startProgram()
{
    Logger::log(this, "startProgram");
    emit programStarting();
    StartUp::startServices();
    resetDispatcher();
    // The navigator; the side drawer around it is the QML root's.
    delete m_navigator;
    // makeNavigator returns early on a non-null pointer, so it must be cleared after the delete.
    m_navigator = nullptr;
    makeNavigator();
    auto *startUp = new StartUp(this);
    // All connections are made before readPublisher, so a result emitted during that call is not
    // missed. Slots run in connection order: the result is handled first, then deleteLater frees
    // the StartUp once its signal has returned.
    connect(startUp, &StartUp::ready, this, &Main::setFirstScreen);
    connect(startUp, &StartUp::failed, this, &Main::configurationFailed);
    connect(startUp, &StartUp::failed, this, &Main::showWindow);
    connect(startUp, &StartUp::ready, startUp, &QObject::deleteLater);
    connect(startUp, &StartUp::failed, startUp, &QObject::deleteLater);
    startUp->readPublisher();
}

void Main::setFirstScreen()
{
    if (m_firstScreenSet)
        return;
    Logger::log(this, "setFirstScreen");
    makeNavigator();
    if (!g_table)
        Logger::log(this, "no screen table: no screens");
    // Without a table the list is empty, which still lets the root screen call and the window
    // follow.
    m_screens = installScreens(this, m_navigator, g_table ? g_table() : QList<ScreenWiring>{}, factories());
    m_firstScreenSet = true;
    emit firstScreenSetChanged();
    m_navigator->setRootScreen(ScreenId::SCREEN_INTRO);
    showWindow();
    // With this as context, the timer does nothing if the root is deleted before the delay ends.
    QTimer::singleShot(g_noticeDelay, this, &Main::checkUpdateAndAds);
}

void Main::showWindow()
{
    if (m_windowShown)
        return;
    m_windowShown = true;
    emit windowShownChanged();
}

// Opens a new test screen for each push; one still open is closed first, so at most one exists.
void Main::screen_test(const QVariant &data)
{
    if (!m_navigator)
        return;
    if (m_testScreen)
        closeTestScreen();
    const ScreenWiring row = screenRow(g_table ? g_table() : QList<ScreenWiring>{}, ScreenId::SCREEN_TEST);
    // A registered factory wins over the row's. If neither exists, or the chosen one returns null,
    // the user gets an alert and nothing is pushed.
    const TestScreenFactory factory = testFactory() ? testFactory() : row.perPush;
    m_testScreen = factory ? factory(data, this) : nullptr;
    if (!m_testScreen) {
        showAlert(Texts::ALERT_ERROR);
        return;
    }
    // A view set by the factory is kept; the row's is only the fallback.
    if (m_testScreen->view().isEmpty())
        m_testScreen->setView(row.view);
    // Registered under this as owner, which lets closeTestScreen remove it with
    // removeAllListeners(this).
    m_testScreen->events().addEventListener(
        ZEQEvent::CLOSE, [this](const QVariant &) { closeTestScreen(); }, this);
    ScreenNavigator::Item item = navigatorItem(this, row, m_testScreen);
    item.popEvent.clear(); // the test screen leaves by its "close"
    m_navigator->addScreen(ScreenId::SCREEN_TEST, item);
    m_navigator->pushScreen(ScreenId::SCREEN_TEST);
}

void Main::closeTestScreen()
{
    if (!m_navigator)
        return;
    m_navigator->removeScreen(ScreenId::SCREEN_TEST);
    if (Screen *screen = m_testScreen) {
        // Cleared before the clean-up, so testScreen() is already null when testScreenClosed is
        // emitted.
        m_testScreen = nullptr;
        screen->events().removeAllListeners(this);
        // This usually runs inside the screen's own "close" event, so deleting it at once would
        // destroy the dispatcher still in use.
        screen->deleteLater();
    }
    m_navigator->popScreen();
    emit testScreenClosed();
}

void Main::pushWithData(ScreenId id, const QVariant &data)
{
    // m_screens is filled only after the navigator exists, so this check also covers a push before
    // set-up; such a push, or one to a screen not installed, is ignored.
    if (m_screens.contains(id))
        m_navigator->pushScreen(id, data);
}

void Main::screen_solution(const QVariant &data)
{
    pushWithData(ScreenId::SCREEN_SOLUTION, data);
}

void Main::openQuestions(const QVariant &data)
{
    pushWithData(ScreenId::SCREEN_QUESTION, data);
}

// Returns false when nothing handled the key, so the caller can apply its own default.
bool Main::handleBackKey()
{
    if (!m_navigator)
        return false;
    auto *screen = qobject_cast<Screen *>(m_navigator->activeScreen());
    if (!screen || !screen->hasBackAction())
        return false;
    screen->back();
    return true;
}

void Main::checkUpdateAndAds()
{
    m_notices->check();
}

void Main::showADS()
{
    m_notices->showADS();
}

void Main::skipAds()
{
    m_notices->skipAds();
}

PanelADS *Main::adPanel() const
{
    return m_notices->adPanel();
}

} // namespace zeq
