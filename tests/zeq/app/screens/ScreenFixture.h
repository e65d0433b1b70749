/*
 * Points the app's process-wide state at a private world for one test, then records what the app
 * shows in response. setUp swaps in a temporary data directory and a scripted server, creates
 * Main, and hooks the overlays and the browser so that their activity lands in plain lists a test
 * can compare. watch adds a screen's events to the same kind of record. Because the state is
 * shared by the whole process, setUp has to run before the other helpers, and tearDown has to
 * follow to undo the overrides. The hooks capture the fixture's address, so it must not move in
 * between.
 */
#pragma once

#include "AppStatics.h"
#include "ScriptedServer.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/screens/Screen.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"
#include "store/SecureStore.h"
#include "system/ExternalBrowser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zeq::test {

// A fresh run for each screen test: private stores, the scripted server as the publisher's API,
// online, nobody signed in; records the events a screen raises, the alerts and callouts shown and
// the addresses opened in the browser.
struct ScreenFixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedServer> server;
    QStringList events;
    QStringList alerts;
    QStringList callouts;
    QList<Callout> calloutsShown;
    QList<QUrl> opened;

    void setUp(const QJsonObject &extra = {})
    {
        dir = std::make_unique<QTemporaryDir>();
        platform::AppPaths::setDataDir(dir->path());
        platform::SecureStore::instance().close();
        // Created before the config, since BASE takes its address from this instance.
        server = std::make_unique<ScriptedServer>();
        QJsonObject config{{"BASE", server->url("/api.php")},
                           {"VERSION", "1.0.4"},
                           {"COLOR", "0x325E81"},
                           {"PUBLISHER", "Demo"},
                           {"APP", "com.example.demo"},
                           {"PREFIX", "demo"},
                           {"INKREEL_APP_BUNDLE", "none"},
                           {"BASE_INKREEL_VIDEO", "none"},
                           {"BASE_WEBVIEW_EXAM", "none"}};
        // Insert replaces an existing key, so extra both adds entries and overrides defaults:
        // {"VERSION", "2.0"} wins over "1.0.4".
        for (auto it = extra.begin(); it != extra.end(); ++it)
            config.insert(it.key(), it.value());
        resetAppStatics();
        Server::setPublisher(config);
        platform::Reachability::setForced(true);
        events.clear();
        alerts.clear();
        callouts.clear();
        calloutsShown.clear();
        opened.clear();
        platform::ExternalBrowser::setHandler([this](const QUrl &url) { opened.append(url); });
        Main::create();
        Overlays *m = Overlays::instance();
        // The signal reports any change, so the visibility check keeps a closing alert from being
        // logged as another message.
        QObject::connect(m, &Overlays::alertChanged, m, [this, m] {
            if (m->alertVisible())
                alerts.append(m->alertMessage());
        });
        QObject::connect(m, &Overlays::calloutChanged, m, [this, m] {
            if (m->calloutVisible()) {
                callouts.append(m->calloutMessage());
                calloutsShown.append(m->callout());
            }
        });
    }

    // The fields the callouts shown named, in order.
    [[nodiscard]] QList<int> calloutFields() const
    {
        QList<int> out;
        for (const Callout &c : calloutsShown)
            out.append(c.field);
        return out;
    }

    // Statics are reset first, and the store is closed before its directory setting is cleared.
    void tearDown()
    {
        resetAppStatics();
        platform::ExternalBrowser::setHandler({});
        platform::Reachability::setForced(std::nullopt);
        platform::SecureStore::instance().close();
        platform::AppPaths::setDataDir({});
    }

    [[nodiscard]] static ScriptedServer::Reply reply(const QJsonObject &body, int delayMs = 0)
    {
        return ScriptedServer::json(QJsonDocument(body).toJson(QJsonDocument::Compact), delayMs);
    }

    // Records every one of the names the screen raises.
    void watch(Screen *screen, const QStringList &names)
    {
        // The name is captured by value because the listener outlives the loop; the event's
        // argument is dropped.
        for (const QString &name : names)
            screen->events().addEventListener(name, [this, name](const QVariant &) { events.append(name); });
    }

    // A saved login as a successful login leaves it.
    void saveLogin(const QString &mail, const QString &digest)
    {
        // saveloginData takes no credentials, so they pass through User's statics, which are
        // cleared afterwards to leave only the saved copy.
        User::mail = mail;
        User::password = digest;
        SOData::saveloginData(true);
        User::mail.clear();
        User::password.clear();
    }
};

} // namespace zeq::test
