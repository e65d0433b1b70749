// The HTTP surface of the demo server: media paths, malformed requests, pages, notices, and the executable.

#include "TestServer.h"

#include <httplib.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <filesystem>

using namespace zeq::server::test;

// Qt Test runs the private slots in the order they are declared and feeds each _data table to the
// slot of the same name. Nearly all tests share one server, and noticesFollowTheSettings leaves
// its changed settings behind, so a new test that needs the seeded settings belongs above it.
class TestServerHttp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_server.reset(); }

    void mediaIsServed_data();
    void mediaIsServed();
    void pathsOutsideTheMediaFolderAre404_data();
    void pathsOutsideTheMediaFolderAre404();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
    void textsAndSharePages_data();
    void textsAndSharePages();
    void webExamPageCallsTheApp();
    void seededVideoIsAWellFormedAvi();
    void noticesFollowTheSettings();
    void executableStartsSeedsAndStops();

private:
    // Null until initTestCase has run. The last test does not use it, since it starts a server
    // process of its own.
    std::unique_ptr<TestServer> m_server;
};

void TestServerHttp::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    // A secret beside the media folder and a link from inside the folder to it.
    QFile secret(QFileInfo(m_server->dbPath()).dir().filePath(QStringLiteral("secret.txt")));
    // The text written here is the word pathsOutsideTheMediaFolderAre404 searches for in replies,
    // so the two must change together.
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    // This overload throws when the link cannot be made, so the "link leading out" row can't pass
    // merely because the link is missing.
    std::filesystem::create_symlink(secret.fileName().toStdString(),
                                    (m_server->mediaPath() + QStringLiteral("/link.txt")).toStdString());
}

void TestServerHttp::mediaIsServed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    QTest::newRow("question movie, SVG") << "/media/questions/q101.svg"
                                         << "image/svg+xml";
    QTest::newRow("question movie, PNG") << "/media/questions/q301.png"
                                         << "image/png";
    QTest::newRow("lesson sound") << "/media/lessons/ders1.mp3"
                                  << "audio/mpeg";
    QTest::newRow("video") << "/media/video/cozum.avi"
                           << "video/x-msvideo";
    // %31%30%31 decodes to 101, so this names the same file as the first row and passes only if
    // the path is decoded before the lookup.
    QTest::newRow("encoded name") << "/media/questions/q%31%30%31.svg"
                                  << "image/svg+xml";
}

void TestServerHttp::mediaIsServed()
{
    QFETCH(QString, path);
    QFETCH(QString, type);
    const RawReply reply = m_server->get(path.toStdString());
    QCOMPARE(reply.status, 200);
    QCOMPARE(QString::fromStdString(reply.contentType), type);
    // A lower bound is enough to tell a real file from an empty or token reply, and it leaves the
    // seeded media free to change.
    QVERIFY(reply.body.size() > 100);
}

void TestServerHttp::pathsOutsideTheMediaFolderAre404_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("dot dot") << "/media/../demo.db";
    QTest::newRow("dot dot inside") << "/media/questions/../../demo.db";
    QTest::newRow("encoded dot dot") << "/media/%2e%2e/demo.db";
    // The slash is hidden as %2f, so a check for ".." made on the undecoded path segments would
    // not see a parent step here.
    QTest::newRow("encoded slash") << "/media/..%2fsecret.txt";
    // What follows "/media/" is itself the absolute path /etc/passwd. Joining an absolute path to
    // a folder with std::filesystem drops the folder, which is why this case has its own row.
    QTest::newRow("absolute") << "/media//etc/passwd";
    QTest::newRow("backslash") << "/media/..\\secret.txt";
    QTest::newRow("link leading out") << "/media/link.txt";
    // This folder exists, as the rows of mediaIsServed show, so the 404 has to come from its not
    // being a file.
    QTest::newRow("folder") << "/media/questions";
    QTest::newRow("missing file") << "/media/questions/q999.svg";
    // %00 decodes to a NUL byte. A C file call would stop reading the name there and open
    // q101.svg, which does exist.
    QTest::newRow("NUL") << "/media/questions/q101.svg%00.png";
}

void TestServerHttp::pathsOutsideTheMediaFolderAre404()
{
    QFETCH(QString, path);
    const RawReply reply = m_server->get(path.toStdString());
    QCOMPARE(reply.status, 404);
    // The status alone would not show a leak in the error body. "secret" is the planted file's
    // content, and "SQLite" is how an SQLite database file begins. The first check also means the
    // 404 page may not repeat the requested name.
    QVERIFY(reply.body.find("secret") == std::string::npos);
    QVERIFY(reply.body.find("SQLite") == std::string::npos);
}

void TestServerHttp::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("body");
    // Neither escape has two hex digits after the percent sign: "%4&" runs into the separator and
    // "%zz" has none.
    QTest::newRow("broken escape in body") << "/api.php?process=user_login"
                                           << "mail=a%4&password=%zz";
    // C3 opens a two-byte UTF-8 sequence, but 28 is a plain "(" and no continuation byte. The
    // escapes themselves are valid, so only a check of the decoded bytes can refuse this.
    QTest::newRow("invalid UTF-8 in body") << "/api.php?process=user_create"
                                           << "name=%C3%28&mail=a@b&phone=1&password=x";
    QTest::newRow("broken escape in query") << "/api.php?process=exam_data&x=%G1"
                                            << "";
    QTest::newRow("no process") << "/api.php"
                                << "";
    // The escapes here are correct and decode to "DROP TABLE users", so the refusal has to come
    // from the process name being unknown.
    QTest::newRow("unknown process") << "/api.php?process=DROP%20TABLE%20users"
                                     << "";
    QTest::newRow("unknown action") << "/inkreel.php?action=everything"
                                    << "";
}

void TestServerHttp::malformedRequestsAreRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, body);
    // Counted before the request and compared after it, so a refused user_create that still stored
    // a row would fail the test.
    const QString users = m_server->scalar(QStringLiteral("SELECT count(*) FROM users"));
    const RawReply reply = m_server->post(target.toStdString(), body.toStdString());
    // These endpoints report a refusal inside the JSON, with HTTP status 200, unlike the media
    // paths, which answer 404.
    QCOMPARE(reply.status, 200);
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    // The default of true makes a missing or non-boolean status fail. A body that is not JSON
    // parses to an empty object and fails the same way.
    QCOMPARE(json.value(QStringLiteral("status")).toBool(true), false);
    QVERIFY(!json.value(QStringLiteral("error_message")).toString().isEmpty());
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM users")), users);
}

void TestServerHttp::textsAndSharePages_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contains");
    QTest::newRow("contract") << "/api.php?ver=1.0.0&os=ios&process=text_contract" << 200
                              << "Üyelik Sözleşmesi";
    QTest::newRow("personal data") << "/api.php?ver=1.0.0&os=ios&process=text_kvkk" << 200
                                   << "Kişisel Verilerin";
    QTest::newRow("companion app link")
        << "/demoinkreelvideo/share.php?action=open_inkreel_video_app&p=demo&app=com.demoyayinlari.cozum"
        << 200 << "com.demoyayinlari.cozum";
    QTest::newRow("store link")
        << "/demoquizdesk/share.php?action=open_quiz_desk_app&p=demo&app=com.demoyayinlari.sinav" << 200
        << "com.demoyayinlari.sinav";
    // Differs from the row above only in using xyz for demo, in both the path and p. The expected
    // text stays empty because it is compared only for status 200.
    QTest::newRow("store link, other prefix")
        << "/xyzquizdesk/share.php?action=open_quiz_desk_app&p=xyz&app=com.demoyayinlari.sinav" << 404 << "";
    QTest::newRow("store link, wrong action")
        << "/demoquizdesk/share.php?action=open_inkreel_video_app&p=demo&app=x" << 404 << "";
    // The app value decodes to a script tag, and the page must show it in escaped form.
    QTest::newRow("markup in app is escaped")
        << "/demoquizdesk/share.php?action=open_quiz_desk_app&p=demo&app=%3Cscript%3E" << 200
        << "&lt;script&gt;";
}

void TestServerHttp::textsAndSharePages()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, contains);
    const RawReply reply = m_server->get(target.toStdString());
    QCOMPARE(reply.status, status);
    if (status == 200) {
        QVERIFY(QString::fromStdString(reply.contentType).startsWith(QStringLiteral("text/html")));
        QVERIFY2(QString::fromStdString(reply.body).contains(contains), reply.body.c_str());
        // The raw tag is forbidden only for rows whose expected text holds "&lt;". Other pages may
        // carry a script of their own, and for them the second condition is already true.
        QVERIFY(reply.body.find("<script>") == std::string::npos ||
                !contains.contains(QStringLiteral("&lt;")));
    }
}

void TestServerHttp::webExamPageCallsTheApp()
{
    const RawReply reply = m_server->get("/webexam.php?ref=mobile&p=demo&ver=1.0.0&os=android");
    QCOMPARE(reply.status, 200);
    const QString page = QString::fromStdString(reply.body);
    // "button_back()" is not a part of "button_go_back()", so neither of these two checks can be
    // met by the other's text.
    QVERIFY(page.contains(QStringLiteral("button_back()")));
    QVERIFY(page.contains(QStringLiteral("button_go_back()")));
    QVERIFY(page.contains(QStringLiteral("function onResize(")));
    QVERIFY(page.contains(QStringLiteral("sayfa=2")));
    QCOMPARE(m_server->get("/webexam.php?ref=mobile&p=demo&sayfa=2").status, 200);
    // Its trial pages: one that cannot load, one on a second origin (the same server as localhost).
    QVERIFY(page.contains(QStringLiteral("/webexam-hata.php")));
    QVERIFY(page.contains(QStringLiteral("http://localhost:")));
    // Comparing with 302 relies on get() handing back the redirect itself instead of following it.
    QCOMPARE(m_server->get("/webexam-hata.php").status, 302);
    const RawReply other = m_server->get("/webexam-dis.php");
    QCOMPARE(other.status, 200);
    QVERIFY(QString::fromStdString(other.body).contains(QStringLiteral("'button_back()', 'button_go_back()'")));
}

void TestServerHttp::seededVideoIsAWellFormedAvi()
{
    const RawReply reply = m_server->get("/media/video/cozum.avi");
    QCOMPARE(reply.status, 200);
    const QByteArray avi = QByteArray::fromStdString(reply.body);
    // Reads a little-endian 32-bit number at any offset, aligned or not. It does no bounds check,
    // so the caller must know that four bytes are there.
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(avi.constData() + at); };
    QCOMPARE(avi.left(4), QByteArray("RIFF"));
    // The RIFF size field counts what follows it, so the eight bytes of tag and size are added to
    // reach the file length.
    QCOMPARE(qsizetype(u32(4)) + 8, avi.size());
    QCOMPARE(avi.mid(8, 4), QByteArray("AVI "));
    // Walk the top-level chunks: the header list, the frame list and the index.
    quint32 declaredFrames = 0;
    // Will hold the position of the word "movi", from which the index offsets are counted, not the
    // start of its LIST chunk.
    qsizetype moviType = -1;
    QList<qsizetype> frameChunks;
    QList<QPair<quint32, quint32>> index;
    // The first chunk follows the 12 bytes of "RIFF", size and "AVI ". The condition keeps room
    // for a chunk's id and size before they are read.
    for (qsizetype at = 12; at + 8 <= avi.size();) {
        const QByteArray id = avi.mid(at, 4);
        const quint32 size = u32(at + 4);
        QVERIFY(at + 8 + size <= avi.size());
        if (id == "LIST" && avi.mid(at + 8, 4) == "hdrl") {
            QCOMPARE(avi.mid(at + 12, 4), QByteArray("avih"));
            // LIST, its size, "hdrl", "avih" and its size take 20 bytes. The total frame count is
            // the fifth 32-bit field of the header after that, at offset 16.
            declaredFrames = u32(at + 20 + 16);
            // The stream type and its codec code are neighbours in the stream header, so one
            // search covers both.
            QVERIFY(avi.mid(at, size).contains("vidsMJPG"));
        } else if (id == "LIST" && avi.mid(at + 8, 4) == "movi") {
            moviType = at + 8;
            // The list's size is counted from at + 8 and includes the word "movi", so the frames
            // start four bytes later but the end is still at + 8 + size.
            for (qsizetype c = at + 12; c < at + 8 + size;) {
                QCOMPARE(avi.mid(c, 4), QByteArray("00dc"));
                QCOMPARE(avi.mid(c + 8, 2), QByteArray("\xFF\xD8")); // a JPEG picture
                frameChunks.append(c);
                // Chunks are padded to an even length, but the size field leaves the pad byte out.
                // A size of 5 steps 8 + 6 = 14 bytes, and a size of 6 also steps 14.
                c += 8 + ((u32(c + 4) + 1) & ~1u);
            }
        } else if (id == "idx1") {
            // An index entry is 16 bytes: id, flags, offset and length. Only the last two are
            // kept.
            for (quint32 e = 0; e < size / 16; ++e)
                index.append({u32(at + 8 + e * 16 + 8), u32(at + 8 + e * 16 + 12)});
        }
        at += 8 + ((size + 1) & ~1u);
    }
    QCOMPARE(declaredFrames, quint32(30)); // 3 s at 10 pictures a second
    QCOMPARE(frameChunks.size(), qsizetype(declaredFrames));
    QCOMPARE(index.size(), frameChunks.size());
    for (qsizetype i = 0; i < index.size(); ++i) {
        // Offsets count from the word "movi", so the first entry must be 4. A player that seeks by
        // the index would land off the frames if this base were wrong.
        QCOMPARE(moviType + qsizetype(index[i].first), frameChunks[i]);
        QCOMPARE(index[i].second, u32(frameChunks[i] + 4));
    }
}

void TestServerHttp::noticesFollowTheSettings()
{
    // Both helpers send a new request on each call, so they show the settings as they are at that
    // moment.
    auto notice = [&] { return m_server->api(QStringLiteral("check_version_update"), {}, false); };
    auto ads = [&] { return m_server->api(QStringLiteral("check_ads"), {}, false); };
    QVERIFY(notice().value(QStringLiteral("status")).toBool());
    QVERIFY(!notice().value(QStringLiteral("info")).toString().isEmpty());
    const QJsonObject image = ads();
    QVERIFY(image.value(QStringLiteral("status")).toBool());
    QCOMPARE(image.value(QStringLiteral("type")).toString(), QStringLiteral("image"));
    QCOMPARE(image.value(QStringLiteral("time")).toInt(), 5);
    // get() takes a path on the test server, so only the path of the advertised URL is used. The
    // advertised media must really be there.
    QCOMPARE(m_server->get(QUrl(image.value(QStringLiteral("url")).toString()).path().toStdString()).status,
             200);

    // The rows are changed while the server is running, so the next replies are right only if it
    // picks up new settings without a restart.
    m_server->exec(QStringLiteral("UPDATE settings SET value = 'video' WHERE key = 'ads'; "
                                  "UPDATE settings SET value = 'off' WHERE key = 'notice'"));
    const QJsonObject video = ads();
    QCOMPARE(video.value(QStringLiteral("type")).toString(), QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("pass")).toBool(), true);
    QCOMPARE(m_server->get(QUrl(video.value(QStringLiteral("url")).toString()).path().toStdString()).status,
             200);
    QCOMPARE(notice().value(QStringLiteral("status")).toBool(true), false);
    m_server->exec(QStringLiteral("UPDATE settings SET value = 'off' WHERE key = 'ads'"));
    QCOMPARE(ads().value(QStringLiteral("status")).toBool(true), false);
}

void TestServerHttp::executableStartsSeedsAndStops()
{
    // Declared before the process, so it is destroyed after it: the folder is removed only once
    // QProcess has ended its child.
    QTemporaryDir dir;
    QProcess process;
    const QString json = dir.filePath(QStringLiteral("publisher.json"));
    // Port 0 lets the system choose a free port, so the real one must be read from the output. The
    // db and media folders do not exist yet, and the program has to create them.
    process.start(QStringLiteral(ZEQ_DEMO_SERVER_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                   dir.filePath(QStringLiteral("db/demo.db")), QStringLiteral("--media"),
                   dir.filePath(QStringLiteral("media")), QStringLiteral("--publisher-json"), json,
                   QStringLiteral("--ads"), QStringLiteral("off")});
    QVERIFY(process.waitForStarted(10000));
    QString line;
    QElapsedTimer clock;
    clock.start();
    // Output may arrive in pieces, so it is gathered until the line appears or two minutes have
    // passed. The state check inside ends the wait early if the program exits, and shows its error
    // output.
    while (!line.contains(QStringLiteral("listening on")) && clock.elapsed() < 120000) {
        process.waitForReadyRead(1000);
        line += QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(process.state() == QProcess::Running, process.readAllStandardError().constData());
    }
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    const int port = match.captured(1).toInt();

    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QCOMPARE(config.value(QStringLiteral("BASE")).toString(), base + QStringLiteral("/api.php"));
    QCOMPARE(config.value(QStringLiteral("REDIRECT_SITE")).toString(), base);
    // A missing key is not a string and fails the first check. The second rejects the word "none"
    // as a value.
    for (const char *key : {"COLOR", "PUBLISHER", "APP", "PREFIX", "VERSION", "INKREEL_APP_BUNDLE",
                            "BASE_INKREEL_VIDEO", "BASE_WEBVIEW_EXAM"}) {
        QVERIFY2(config.value(QLatin1String(key)).isString(), key);
        QVERIFY2(config.value(QLatin1String(key)).toString() != QLatin1String("none"), key);
    }

    httplib::Client client("127.0.0.1", port);
    const auto login = client.Post(
        "/api.php?ver=1.0.0&os=android&process=user_login",
        TestServer::encode({{QStringLiteral("mail"), QStringLiteral("demo@ornek.com")},
                            {QStringLiteral("password"), TestServer::digest(QStringLiteral("demo1234"))}}),
        "application/x-www-form-urlencoded");
    // The result is empty when no reply came back, so it has to be tested before login->body is
    // read.
    QVERIFY(login);
    QVERIFY(QJsonDocument::fromJson(QByteArray::fromStdString(login->body))
                .object()
                .value(QStringLiteral("status"))
                .toBool());
    // Shows that "--ads off" reached the settings: the status must be present and false, as a
    // missing one would read as true.
    const auto ads = client.Get("/api.php?ver=1.0.0&os=android&process=check_ads");
    QVERIFY(ads);
    QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(ads->body))
                 .object()
                 .value(QStringLiteral("status"))
                 .toBool(true),
             false);

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20000));
    // A process that SIGTERM kills by its default action counts as a crash exit, so this passes
    // only if the program handles the signal and returns by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

QTEST_MAIN(TestServerHttp)
#include "tst_server_http.moc"
