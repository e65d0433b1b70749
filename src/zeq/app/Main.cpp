#include "Main.h"

#include "app/consts/Server.h"
#include "app/consts/ZEQEvent.h"
#include "app/controls/PanelADS.h"
#include "app/screens/Screen.h"
#include "app/screens/ScreenEdit.h"
#include "app/screens/ScreenIntro.h"
#include "app/screens/ScreenLogin.h"
#include "app/screens/ScreenNavigator.h"
#include "app/screens/ScreenSign.h"
#include "app/screens/ScreenWebview.h"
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

// One row of the wiring table: a push event leads to a screen or runs a handler of Main.
struct Wiring {
    QString id;
    QList<QPair<QString, QString>> pushes;   // event -> screen
    QList<QPair<QString, QString>> handlers; // event -> handler name
    Transition push, pop;
};

const Transition DEFAULT_PUSH{QStringLiteral("default"), 250};
const Transition DEFAULT_POP{QStringLiteral("default"), 250};
const Transition COVER{QStringLiteral("cover"), 500};

QList<Wiring> wiringTable()
{
    using E = ZEQEvent;
    return {
        {Main::SCREEN_INTRO,
         {{E::PUSH_SCREEN_LOGIN, Main::SCREEN_LOGIN},
          {E::PUSH_SCREEN_EDIT, Main::SCREEN_EDIT},
          {E::PUSH_SCREEN_EXAM, Main::SCREEN_EXAM},
          {E::PUSH_SCREEN_RESULT, Main::SCREEN_RESULT},
          {E::PUSH_SCREEN_LIST, Main::SCREEN_LIST},
          {E::PUSH_SCREEN_CALCULATE, Main::SCREEN_CALCULATE},
          {E::PUSH_SCREEN_WEBVIEW, Main::SCREEN_WEBVIEW}},
         {},
         DEFAULT_PUSH,
         DEFAULT_POP},
        {Main::SCREEN_LOGIN, {{E::PUSH_SCREEN_SIGN, Main::SCREEN_SIGN}}, {}, {"iris", 300}, {"iris", 300}},
        {Main::SCREEN_SIGN, {}, {}, {"slide", 300}, {"slide", 300}},
        {Main::SCREEN_EDIT, {}, {}, DEFAULT_PUSH, DEFAULT_POP},
        {Main::SCREEN_EXAM, {}, {{E::PUSH_SCREEN_TEST, "screen_test"}}, DEFAULT_PUSH, DEFAULT_POP},
        {Main::SCREEN_RESULT,
         {{E::PUSH_SCREEN_CALCULATE, Main::SCREEN_CALCULATE}},
         {{E::PUSH_SCREEN_TEST, "screen_test"}},
         DEFAULT_PUSH,
         DEFAULT_POP},
        {Main::SCREEN_LIST, {}, {{E::PUSH_SCREEN_QUESTION_LIST, "openQuestions"}}, DEFAULT_PUSH, DEFAULT_POP},
        {Main::SCREEN_QUESTION,
         {},
         {{E::PUSH_SCREEN_SOLUTION, "screen_solution"}},
         DEFAULT_PUSH,
         DEFAULT_POP},
        {Main::SCREEN_SOLUTION, {}, {}, COVER, DEFAULT_POP},
        {Main::SCREEN_CALCULATE, {}, {}, COVER, DEFAULT_POP},
        {Main::SCREEN_WEBVIEW, {}, {}, COVER, DEFAULT_POP},
    };
}
} // namespace

Main::Main(QObject *parent) : QObject(parent) {}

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
    // The screens this build has; the others register theirs before set-up.
    registerScreen(SCREEN_INTRO, [](QObject *p) { return new ScreenIntro(p); });
    registerScreen(SCREEN_LOGIN, [](QObject *p) { return new ScreenLogin(p); });
    registerScreen(SCREEN_SIGN, [](QObject *p) { return new ScreenSign(p); });
    registerScreen(SCREEN_EDIT, [](QObject *p) { return new ScreenEdit(p); });
    registerScreen(SCREEN_WEBVIEW, [](QObject *p) { return new ScreenWebview(p); });
    const QHash<QString, std::function<void(const QVariant &)>> handlers = {
        {"screen_test", [this](const QVariant &d) { screen_test(d); }},
        {"screen_solution", [this](const QVariant &d) { screen_solution(d); }},
        {"openQuestions", [this](const QVariant &d) { openQuestions(d); }},
    };
    for (const Wiring &row : wiringTable()) {
        const auto factory = factories().value(row.id);
        if (!factory)
            continue;
        Screen *screen = factory(this);
        m_screens.insert(row.id, screen);
        ScreenNavigator::Item item;
        item.screen = screen;
        for (const auto &p : row.pushes)
            item.pushEvents.insert(p.first, p.second);
        for (const auto &h : row.handlers)
            item.handlers.insert(h.first, handlers.value(h.second));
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

void Main::screen_solution(const QVariant &data)
{
    if (Screen *screen = m_screens.value(SCREEN_SOLUTION)) {
        screen->setProperty("data", data);
        m_navigator->pushScreen(SCREEN_SOLUTION);
    }
}

void Main::openQuestions(const QVariant &data)
{
    if (Screen *screen = m_screens.value(SCREEN_QUESTION)) {
        screen->setProperty("data", data);
        m_navigator->pushScreen(SCREEN_QUESTION);
    }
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
    if (m_noticesChecked)
        return;
    m_noticesChecked = true;
    auto *update = new ZEQJSON(Server::CHECK_VERSION_UPDATE, true, this);
    connect(update, &ZEQJSON::complete, this, [](const QJsonValue &reply) {
        const QJsonObject o = reply.toObject();
        if (o.value("status").toBool())
            showAlert(o.value("info").toString());
    });
    auto *ads = new ZEQJSON(Server::CHECK_ADS, true, this);
    connect(ads, &ZEQJSON::complete, this, [this](const QJsonValue &reply) {
        const QJsonObject o = reply.toObject();
        if (!o.value("status").toBool())
            return;
        m_adRecord = o.toVariantMap();
        showADS();
    });
    for (ZEQJSON *r : {update, ads}) {
        connect(r, &ZEQJSON::complete, r, &QObject::deleteLater);
        connect(r, &ZEQJSON::ioError, r, &QObject::deleteLater);
        r->start();
    }
}

void Main::showADS()
{
    if (m_adPanel || m_adRecord.isEmpty())
        return;
    m_adPanel = new PanelADS(
        m_adRecord, [this] { skipAds(); }, this);
    showPopUp(m_adPanel, true, true);
}

void Main::skipAds()
{
    m_adRecord.clear();
    PanelADS *panel = m_adPanel;
    m_adPanel = nullptr;
    if (!panel)
        return;
    hidePopUp(panel, false);
    panel->clear();
    panel->deleteLater();
}

void Main::showLoading()
{
    Main *m = create();
    if (m->m_loading)
        return;
    m->m_loading = true;
    emit m->loadingChanged();
    raise(true);
}

void Main::hideLoading()
{
    Main *m = create();
    if (m->m_loading) {
        m->m_loading = false;
        emit m->loadingChanged();
    }
    raise(false);
}

void Main::showAlert(const QString &message)
{
    Main *m = create();
    if (m->m_alertEverShown)
        hideAlert();
    m->m_alertEverShown = true;
    m->m_alertVisible = true;
    m->m_alertTitle = Server::PUBLISHER;
    m->m_alertMessage = message;
    emit m->alertChanged();
    raise(true);
}

void Main::hideAlert()
{
    Main *m = create();
    if (m->m_alertVisible) {
        m->m_alertVisible = false;
        emit m->alertChanged();
    }
    raise(false);
}

void Main::closeAlertByButton()
{
    if (m_alertVisible)
        hideAlert();
}

void Main::showCallout(const QString &message, QObject *origin, QObject *factory)
{
    Main *m = create();
    hideCallout();
    m->m_calloutVisible = true;
    m->m_calloutMessage = message;
    m->m_calloutOrigin = origin;
    m->m_calloutFactory = factory;
    emit m->calloutChanged();
    raise(true);
}

void Main::hideCallout()
{
    create()->clearCallout();
    raise(false);
}

void Main::dismissCallout()
{
    clearCallout();
}

void Main::clearCallout()
{
    if (!m_calloutVisible)
        return;
    m_calloutVisible = false;
    m_calloutOrigin = nullptr;
    m_calloutFactory = nullptr;
    emit calloutChanged();
}

void Main::showBottomPopup(QObject *content)
{
    Main *m = create();
    if (m->m_bottomPopup && m->m_bottomPopup != content)
        m->m_bottomPopup->deleteLater();
    m->m_bottomPopup = content;
    emit m->bottomPopupChanged();
    raise(true);
}

void Main::hideBottomPopup()
{
    create()->clearBottomPopup();
    raise(false);
}

void Main::closeBottomPopupByButton()
{
    clearBottomPopup();
}

void Main::clearBottomPopup()
{
    if (QObject *content = m_bottomPopup) {
        m_bottomPopup = nullptr;
        emit bottomPopupChanged();
        content->deleteLater();
    }
}

void Main::showPopUp(QObject *object, bool modal, bool centred)
{
    Main *m = create();
    if (object && !isPopUp(object)) {
        m->m_popUps.append(PopUp{object, modal, centred});
        emit m->popUpsChanged();
    }
    raise(true);
}

void Main::hidePopUp(QObject *object, bool destroy)
{
    Main *m = create();
    const auto before = m->m_popUps.size();
    m->m_popUps.removeIf([object](const PopUp &p) { return !p.object || p.object == object; });
    if (m->m_popUps.size() != before) {
        emit m->popUpsChanged();
        if (destroy && object)
            object->deleteLater();
    }
    raise(false);
}

bool Main::isPopUp(const QObject *object)
{
    const Main *m = g_main;
    if (!m || !object)
        return false;
    return std::any_of(m->m_popUps.begin(), m->m_popUps.end(),
                       [object](const PopUp &p) { return p.object == object; });
}

bool Main::popUpModal(QObject *object) const
{
    for (const PopUp &p : m_popUps)
        if (p.object == object)
            return p.modal;
    return false;
}

bool Main::popUpCentred(QObject *object) const
{
    for (const PopUp &p : m_popUps)
        if (p.object == object)
            return p.centred;
    return false;
}

QList<QObject *> Main::popUps() const
{
    QList<QObject *> out;
    for (const PopUp &p : m_popUps)
        if (p.object)
            out.append(p.object);
    return out;
}

bool Main::anyPopUpOpen() const
{
    return m_loading || m_alertVisible || m_bottomPopup || !popUps().isEmpty();
}

void Main::checkNativeStage(bool status)
{
    raise(status);
}

} // namespace zeq
