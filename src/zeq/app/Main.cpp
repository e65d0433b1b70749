#include "Main.h"

#include "app/consts/Server.h"
#include "app/screens/ZEQWebview.h"
#include "app/tools/SOData.h"
#include "device/AppPaths.h"
#include "system/Permissions.h"
#include "tools/Logger.h"
#include "tools/NativeEvents.h"
#include "tools/ZEQJSON.h"
#include "tools/ZEQStageOrientation.h"

#include <QJsonObject>
#include <QUrl>

namespace zeq {

namespace {
Main *g_main = nullptr;
}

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

void Main::destroy()
{
    delete g_main;
    g_main = nullptr;
}

void Main::startProgram()
{
    Logger::log(this, "startProgram");
    platform::Permissions::initialize();
    NativeEvents::initialize();
    SOData::initialize();
    ZEQStageOrientation::initialize();
    resetDispatcher();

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
    m_firstScreenSet = true;
    emit firstScreenSetChanged();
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
