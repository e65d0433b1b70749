#include "Main.h"

#include "app/Notices.h"
#include "app/controls/PanelADS.h"
#include "app/ScreenWiring.h"
#include "app/consts/Server.h"
#include "app/consts/ZEQEvent.h"
#include "app/screens/Screen.h"
#include "app/screens/ScreenNavigator.h"
#include "app/screens/ZEQWebview.h"
#include "app/theme/ZEQTheme.h"
#include "app/tools/SOData.h"
#include "device/AppPaths.h"
#include "system/Permissions.h"
#include "tools/Logger.h"
#include "tools/NativeEvents.h"
#include "tools/ZEQJSON.h"
#include "tools/ZEQStageOrientation.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

namespace zeq {

namespace {
Main *g_main = nullptr;
int g_noticeDelay = 3000;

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

// A fault of the wiring table stops a debug build at start-up; elsewhere it is logged.
void wiringError(const QString &what)
{
#ifdef QT_NO_DEBUG
    Logger::log("Main", "wiring:", what);
#else
    qFatal("[Main] wiring: %s", qPrintable(what));
#endif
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
    Main *m = create();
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

QObject *Main::navigatorObject() const
{
    return m_navigator;
}

void Main::startProgram()
{
    Logger::log(this, "startProgram");
    emit programStarting();
    platform::Permissions::initialize();
    NativeEvents::initialize();
    SOData::initialize();
    ZEQStageOrientation::initialize();
    resetDispatcher();
    // The navigator; the side drawer around it is the QML root's.
    delete m_navigator;
    m_navigator = new ScreenNavigator(this);

    const QUrl config =
        QUrl::fromLocalFile(platform::AppPaths::installFile(QStringLiteral("publisher.json")));
    auto *request = new ZEQJSON(config.toString(), true, this);
    connect(request, &ZEQJSON::complete, this, &Main::onPublisher);
    connect(request, &ZEQJSON::ioError, this, [this, config] {
        const QString reason =
            QStringLiteral("publisher.json missing, unreadable or not JSON: ") + config.toLocalFile();
        Logger::log(this, reason);
        emit configurationFailed(reason);
    });
    // The wrapper disposes itself after its signal; the object goes with the next event loop turn.
    connect(request, &ZEQJSON::complete, request, &QObject::deleteLater);
    connect(request, &ZEQJSON::ioError, request, &QObject::deleteLater);
    request->start();
}

void Main::onPublisher(const QJsonValue &value)
{
    if (!value.isObject()) {
        const QString reason = QStringLiteral("publisher.json is not a JSON object");
        Logger::log(this, reason);
        emit configurationFailed(reason);
        return;
    }
    Server::setPublisher(value.toObject());
    Logger::log(this, "BASE", Server::BASE);
    if (Server::BASE_WEBVIEW_EXAM != Server::NONE)
        ZEQWebview::initizlizeWebView([this] { setFirstScreen(); });
    else
        setFirstScreen();
}

void Main::setFirstScreen()
{
    if (m_firstScreenSet)
        return;
    Logger::log(this, "setFirstScreen");
    if (!m_navigator)
        m_navigator = new ScreenNavigator(this);
    const QList<ScreenWiring> table = screenWiring();
    QSet<QString> ids;
    for (const ScreenWiring &row : table)
        ids.insert(row.id);
    for (auto it = factories().cbegin(); it != factories().cend(); ++it)
        if (it.value() && !ids.contains(it.key()))
            wiringError(it.key() + QStringLiteral(" has a factory but no row"));
    for (const ScreenWiring &row : table) {
        const ScreenFactory factory = row.factory ? row.factory : factories().value(row.id);
        if (!factory) {
            Logger::log(this, row.id, "not in this build: its events lead nowhere");
            continue;
        }
        Screen *screen = factory(this);
        if (!screen) {
            wiringError(row.id + QStringLiteral(": the factory made nothing"));
            continue;
        }
        m_screens.insert(row.id, screen);
        ScreenNavigator::Item item;
        item.screen = screen;
        for (const auto &[event, target] : row.pushes) {
            if (!ids.contains(target))
                wiringError(row.id + QStringLiteral(": ") + event + QStringLiteral(" leads to no row: ") + target);
            item.pushEvents.insert(event, target);
        }
        for (const auto &[event, handler] : row.handlers) {
            if (!handler) {
                wiringError(row.id + QStringLiteral(": no handler for ") + event);
                continue;
            }
            item.handlers.insert(event, [this, handler](const QVariant &d) { (this->*handler)(d); });
        }
        if (row.id != SCREEN_INTRO)
            item.popEvent = ZEQEvent::COMPLETE;
        item.pushTransition = row.push;
        item.popTransition = row.pop;
        m_navigator->addScreen(row.id, item);
    }
    m_firstScreenSet = true;
    emit firstScreenSetChanged();
    m_navigator->setRootScreen(SCREEN_INTRO);
    QTimer::singleShot(g_noticeDelay, this, &Main::checkUpdateAndAds);
}

void Main::screen_test(const QVariant &data)
{
    if (!testFactory() || !m_navigator)
        return;
    if (m_testScreen)
        closeTestScreen();
    m_testScreen = testFactory()(data, this);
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
        m_testScreen = nullptr;
        screen->events().removeAllListeners(this);
        screen->deleteLater();
    }
    m_navigator->popScreen();
}

void Main::pushWithData(const QString &id, const QVariant &data)
{
    if (Screen *screen = m_screens.value(id)) {
        screen->receive(data);
        m_navigator->pushScreen(id);
    }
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
