#pragma once

#include "TestServer.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"

#include <QJsonObject>

namespace zeq::bench {

// Points the app at the demo server on loopback with its data in `dataDir`, signed in as the student who has
// taken nothing yet, the root made: what the exam benchmarks start from.
inline server::test::Session useDemoServer(server::test::TestServer &server, const QString &dataDir)
{
    platform::AppPaths::setDataDir(dataDir);
    const server::test::Session session =
        server.login(QStringLiteral("ogrenci@ornek.com"), QStringLiteral("ogrenci1234"));
    Server::setPublisher(QJsonObject{{"BASE", QStringLiteral("http://127.0.0.1:%1/api.php").arg(server.port())},
                                     {"VERSION", "1.0.0"},
                                     {"COLOR", "0x325E81"},
                                     {"PUBLISHER", "Demo"},
                                     {"APP", "com.example.demo"},
                                     {"PREFIX", "demo"},
                                     {"INKREEL_APP_BUNDLE", "none"},
                                     {"BASE_INKREEL_VIDEO", "none"},
                                     {"BASE_WEBVIEW_EXAM", "none"}});
    platform::Reachability::setForced(true);
    User::id = session.id;
    User::token = session.token;
    Main::create();
    return session;
}

} // namespace zeq::bench
