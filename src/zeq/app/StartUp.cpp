/*
 * Brings the app to the point where the first screen can open. startServices() sets up the
 * platform services, and readPublisher() checks the file's size and starts a read whose signals
 * lead to onPublisher() or fail(). onPublisher() hands the object to Server, whose static fields
 * decide whether the web view is prepared. The outcome leaves as ready() or failed().
 */
#include "StartUp.h"

#include "app/consts/PublisherConfig.h"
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
#include <QPointer>
#include <QUrl>

namespace zeq {

void StartUp::startServices()
{
    platform::Permissions::initialize();
    NativeEvents::initialize();
    SOData::initialize();
    ZEQStageOrientation::initialize();
}

void StartUp::readPublisher()
{
    const QUrl config =
        QUrl::fromLocalFile(platform::AppPaths::installFile(QStringLiteral("publisher.json")));
    if (const QString reason = PublisherConfig::checkFile(config.toLocalFile()); !reason.isEmpty()) {
        fail(reason);
        return;
    }
    auto *request = new ZEQJSON(config.toString(), true, this);
    connect(request, &ZEQJSON::complete, this, &StartUp::onPublisher);
    connect(request, &ZEQJSON::ioError, this, [this, config] {
        fail(QStringLiteral("publisher.json missing, unreadable or not JSON: ") + config.toLocalFile());
    });
    // The wrapper disposes itself after its signal; the object goes with the next event loop turn.
    connect(request, &ZEQJSON::complete, request, &QObject::deleteLater);
    connect(request, &ZEQJSON::ioError, request, &QObject::deleteLater);
    // Started only after the connections are made, so a signal sent during start() is not lost.
    request->start();
}

void StartUp::fail(const QString &reason)
{
    Logger::log("Main", reason);
    emit failed(reason);
}

void StartUp::onPublisher(const QJsonValue &value)
{
    if (!value.isObject()) {
        fail(QStringLiteral("publisher.json is not a JSON object"));
        return;
    }
    if (!Server::setPublisher(value.toObject())) {
        // setPublisher() has already logged the exact reason, so only the signal is sent; fail()
        // would log a second line.
        emit failed(QStringLiteral("publisher.json has an address that is not http or https"));
        return;
    }
    Logger::log("Main", "BASE", Server::BASE);
    if (Server::BASE_WEBVIEW_EXAM != Server::NONE)
        ZEQWebview::initizlizeWebView([self = QPointer<StartUp>(this)] {
            // The callback may outlive this object; QPointer turns null on destruction, and then
            // nothing is emitted.
            if (self)
                emit self->ready();
        });
    else
        emit ready();
}

} // namespace zeq
