/*
 * Takes the root from start-up to the first screen, then runs the test screen's life. createRoot
 * waits for the theme's complete signal, startProgram starts the services and a StartUp object,
 * and that object's ready signal leads to setFirstScreen, which has the screens built and
 * schedules the notices. Screen factories and the notice delay are kept outside the root object,
 * so they can be set before it exists and they outlast destroy.
 */
#include "Main.h"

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

// Built on the first call, so a registration made during static initialisation already finds the
// table.
QHash<QString, Main::ScreenFactory> &factories()
{
    static QHash<QString, Main::ScreenFactory> f;
    return f;
}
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

Main *Main::create()
{
    if (!g_main)
        g_main = new Main;
    return g_main;
}

Main *Main::create(QQmlEngine *, QJSEngine *)
{
    Main *m = create();
    // Keeps the QML engine from deleting the singleton, since destroy deletes it.
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void Main::destroy()
{
    delete g_main;
    g_main = nullptr;
    // The overlays go last: an overlay call made while the root's children are being destroyed
    // would otherwise create them anew.
    Overlays::destroy();
}

Main *Main::createRoot()
{
    Main *m = create();
    // A second call returns the same root without a second theme, so startProgram is not connected
    // twice.
    if (!m->m_theme) {
        m->m_theme = new ZEQTheme({}, m);
        // Nothing of the root starts before the theme's assets are loaded.
        connect(m->m_theme, &ZEQTheme::complete, m, &Main::startProgram);
    }
    return m;
}

void Main::registerScreen(const QString &id, ScreenFactory factory)
{
    factories().insert(id, std::move(factory));
}

void Main::registerTestScreen(TestScreenFactory factory)
{
    testFactory() = std::move(factory);
}

void Main::setNoticeDelay(int ms)
{
    g_noticeDelay = ms;
}

void Main::startProgram()
{
    Logger::log(this, "startProgram");
    emit programStarting();
    StartUp::startServices();
    resetDispatcher();
    // The navigator; the side drawer around it is the QML root's.
    delete m_navigator;
    m_navigator = new ScreenNavigator(this);
    auto *startUp = new StartUp(this);
    // All four connections stand before readPublisher, so a signal sent during that call is not
    // missed. deleteLater lets the StartUp object finish sending before it goes.
    connect(startUp, &StartUp::ready, this, &Main::setFirstScreen);
    connect(startUp, &StartUp::failed, this, &Main::configurationFailed);
    connect(startUp, &StartUp::ready, startUp, &QObject::deleteLater);
    connect(startUp, &StartUp::failed, startUp, &QObject::deleteLater);
    startUp->readPublisher();
}

void Main::setFirstScreen()
{
    // A second call must not build the screens again.
    if (m_firstScreenSet)
        return;
    Logger::log(this, "setFirstScreen");
    if (!m_navigator)
        m_navigator = new ScreenNavigator(this);
    m_screens = installScreens(this, m_navigator, factories());
    m_firstScreenSet = true;
    emit firstScreenSetChanged();
    m_navigator->setRootScreen(SCREEN_INTRO);
    // The delay is read here, so setNoticeDelay has no effect on the checks after this point. With
    // this as context, the timer's call is dropped if the root is destroyed first.
    QTimer::singleShot(g_noticeDelay, this, &Main::checkUpdateAndAds);
}

void Main::screen_test(const QVariant &data)
{
    if (!m_navigator)
        return;
    // Test screens share one identifier, so the earlier one is closed before the next is made.
    if (m_testScreen)
        closeTestScreen();
    m_testScreen = testFactory() ? testFactory()(data, this) : makeTestScreen(data, this);
    if (!m_testScreen) {
        showAlert(Texts::ALERT_ERROR);
        return;
    }
    m_testScreen->events().addEventListener(
        ZEQEvent::CLOSE, [this](const QVariant &) { closeTestScreen(); }, this);
    ScreenNavigator::Item item;
    item.screen = m_testScreen;
    item.handlers.insert(ZEQEvent::PUSH_SCREEN_SOLUTION, [this](const QVariant &d) { screen_solution(d); });
    item.pushEvents.insert(ZEQEvent::PUSH_SCREEN_LIST, SCREEN_LIST);
    m_navigator->addScreen(SCREEN_TEST, item);
    m_navigator->pushScreen(SCREEN_TEST);
}

void Main::closeTestScreen()
{
    if (!m_navigator)
        return;
    m_navigator->removeScreen(SCREEN_TEST);
    if (Screen *screen = m_testScreen) {
        // Emptied first, so testScreen() gives null from here on. The close can come from the
        // screen's own CLOSE event, hence deleteLater and not delete.
        m_testScreen = nullptr;
        screen->events().removeAllListeners(this);
        screen->deleteLater();
    }
    m_navigator->popScreen();
}

void Main::pushWithData(const QString &id, const QVariant &data)
{
    // m_screens is filled only after a navigator exists, so a known id also means the navigator
    // can be used. An id without a screen is ignored.
    if (m_screens.contains(id))
        m_navigator->pushScreen(id, data);
}

void Main::screen_solution(const QVariant &data)
{
    pushWithData(SCREEN_SOLUTION, data);
}

void Main::openQuestions(const QVariant &data)
{
    pushWithData(SCREEN_QUESTION, data);
}

bool Main::handleBackKey()
{
    // False tells the caller the key was not used: there is no navigator yet, the active screen is
    // no Screen, or it has no back action.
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
