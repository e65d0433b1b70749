// The entry steps and startProgram: device identifier, launch image, background handling,
// publisher.json applied or refused.
#include "AppStatics.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/tools/LocalStore.h"
#include "device/AppPaths.h"
#include "device/DeviceInfo.h"
#include "stage/NativeStage.h"
#include "system/AppState.h"
#include "tools/Logger.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zeq;

// Drives the start-up entry in process: each test sets up install and data folders and device
// facts, constructs a ZEQ, and lets the event loop do the rest. What follows is read back from
// three places: the ZEQ object, process-wide state such as Main, Server and NativeStage, and the
// captured log lines. That shared state outlives a test, so init and cleanup reset it around every
// test and data row. Work that start-up leaves to the event loop is awaited with the QTRY macros,
// while plain checks right after construction pin what the constructor has already done.
class TstStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_install, m_data;
    // Filled by the sink that init installs, in the order the lines are logged, so tests can check
    // both counts and sequence.
    QStringList m_log;

    // Call it before constructing ZEQ and after init, because the path comes from the install
    // folder set there. A failed QVERIFY returns only from this helper: the failure is recorded,
    // but the calling test runs on.
    void writeConfig(const QByteArray &text)
    {
        QFile f(platform::AppPaths::installFile("publisher.json"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void init()
    {
        m_install = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        platform::AppPaths::setInstallDir(m_install->path());
        platform::AppPaths::setDataDir(m_data->path());
        platform::DeviceFacts facts;
        facts.os = "android";
        facts.manufacturer = "Android Linux";
        facts.screen = QSize(1080, 1920);
        platform::DeviceInfo::setFacts(facts);
        // Statics such as Server::BASE and Main::instance() would otherwise carry over from the
        // previous test, and the checks that a refused configuration leaves BASE unset would
        // depend on test order.
        zeq::test::resetAppStatics();
        m_log.clear();
        Logger::setSink([this](const QString &l) { m_log << l; });
    }
    void cleanup()
    {
        // The sink captures this and writes to m_log, so it is removed before the resets that
        // follow and cannot outlast the test object.
        Logger::setSink({});
        zeq::test::resetAppStatics();
        platform::DeviceInfo::resetFacts();
        platform::AppPaths::setInstallDir({});
        platform::AppPaths::setDataDir({});
    }

    void deviceIdentifierCreatedOnce()
    {
        const QString first = ZEQ::ensureDeviceIdentifier();
        // The identifier is an MD5 digest in lower-case hex: 16 bytes, two digits each, 32
        // characters.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch());
        QCOMPARE(ZEQ::ensureDeviceIdentifier(), first);
        {
            ZEQ entry(ZEQ::Options{false});
        }
        QCOMPARE(LocalStore("id").value("id").toString(), first);
        // Two direct calls and one ZEQ have run by now; a single log line shows that the later
        // ones reused the stored value.
        QCOMPARE(m_log.filter("device identifier created").size(), 1);
        // The digest input is the three arguments joined without separators, the numbers in
        // decimal: "1700000000000ios1000".
        QCOMPARE(ZEQ::makeDeviceIdentifier(1700000000000, "ios", 1000),
                 QString::fromLatin1(
                     QCryptographicHash::hash("1700000000000ios1000", QCryptographicHash::Md5).toHex()));
    }

    void launchImageTable_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("file");
        // The number in a file name is the longer side divided by the scale: 2436 / 3 = 812 here,
        // 2388 / 2 = 1194 for the iPad rows.
        QTest::newRow("iPhone X") << QSize(1125, 2436) << "Default-812h@3x~iphone.png";
        QTest::newRow("iPad Pro 11 landscape") << QSize(2388, 1668) << "Default-Landscape-1194h@2x.png.png";
        QTest::newRow("iPad Pro 11 portrait") << QSize(1688, 2388) << "Default-Portrait-1194h@2x.png";
        // The same size that init gives its Android device.
        QTest::newRow("not in table") << QSize(1080, 1920) << "";
    }
    void launchImageTable()
    {
        QFETCH(QSize, size);
        QFETCH(QString, file);
        QCOMPARE(ZEQ::launchImageFile(size), file);
    }

    void launchImageShownUntilRootExists()
    {
        platform::DeviceFacts facts;
        facts.os = "ios";
        facts.manufacturer = "Apple iOS";
        facts.screen = QSize(1125, 2436);
        platform::DeviceInfo::setFacts(facts);
        // Much smaller than the screen, so the 30 x 60 size found on the stage below can only come
        // from this file.
        QImage image(30, 60, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(platform::AppPaths::installFile("Default-812h@3x~iphone.png")));
        auto &stage = platform::NativeStage::instance();
        // Starts from true so that the later check sees the entry switch it off while the image is
        // up.
        stage.setAutoOrients(true);

        ZEQ entry(ZEQ::Options{false});
        QVERIFY(entry.launchImageShown());
        QCOMPARE(stage.launchImage().size(), QSize(30, 60));
        QVERIFY(!stage.autoOrients());
        QTRY_VERIFY(!entry.launchImageShown()); // the root is created once the event loop runs
        QVERIFY(stage.launchImage().isNull());
        // The orientation service of startProgram then turns it off on its own; before that it is restored.
    }

    void noLaunchImageElsewhere()
    {
        QImage image(30, 60, QImage::Format_RGB32);
        // The file is in place, so its absence cannot be what keeps the image away in the first
        // case. Its pixels are never set, as only its presence counts.
        QVERIFY(image.save(platform::AppPaths::installFile("Default-812h@3x~iphone.png")));
        platform::DeviceFacts facts = platform::DeviceInfo::facts();
        facts.screen = QSize(1125, 2436); // an Android device of that size
        platform::DeviceInfo::setFacts(facts);
        ZEQ entry(ZEQ::Options{false});
        QVERIFY(!entry.launchImageShown());

        facts.manufacturer = "Apple iOS";
        facts.screen = QSize(828, 1792); // in the table, file missing
        platform::DeviceInfo::setFacts(facts);
        ZEQ entry2(ZEQ::Options{false});
        QVERIFY(!entry2.launchImageShown());
    }

    void backgroundSuspendsRendering()
    {
        writeConfig("{}");
        ZEQ entry(ZEQ::Options{false});
        // The first start needs the event loop, hence the wait. The checks after simulate() have
        // none, so a change of state must reach the layer within the call.
        QTRY_VERIFY(entry.layer().isRendering());
        QCOMPARE(entry.layer().startCount(), 1);
        auto &state = platform::AppState::instance();
        state.simulate(false);
        QVERIFY(!entry.layer().isRendering());
        state.simulate(true);
        QVERIFY(entry.layer().isRendering());
        // Only starts are counted, not stops: one at launch, one for this return to the
        // foreground, and a third after the next round trip.
        QCOMPARE(entry.layer().startCount(), 2);
        state.simulate(false);
        state.simulate(true);
        QCOMPARE(entry.layer().startCount(), 3); // once per activation
    }

    void configurationApplied_data()
    {
        QTest::addColumn<QString>("webview");
        QTest::newRow("web exams off") << "none";
        QTest::newRow("web exams on") << "https://web.example.com/exam";
    }
    void configurationApplied()
    {
        QFETCH(QString, webview);
        QJsonObject config{{"BASE", "https://api.example.com/api.php"},
                           {"COLOR", "0xF1623B"},
                           {"PUBLISHER", "Demo"},
                           {"APP", "a.b"},
                           {"PREFIX", "dm"},
                           {"VERSION", "1.0.4"},
                           {"INKREEL_APP_BUNDLE", "none"},
                           {"BASE_INKREEL_VIDEO", "none"},
                           {"BASE_WEBVIEW_EXAM", webview}};
        writeConfig(QJsonDocument(config).toJson());
        ZEQ entry(ZEQ::Options{false});
        // Main may not exist until the event loop has run, so the pointer is tested before it is
        // used.
        QTRY_VERIFY(Main::instance() && Main::instance()->firstScreenSet());
        QVERIFY(Main::instance()->windowShown());
        // The version from the file and the os from the device facts are appended to BASE as a
        // query.
        QCOMPARE(Server::BASE, QString("https://api.example.com/api.php?ver=1.0.4&os=android"));
        // 0xF1623B in decimal: 241 * 65536 + 98 * 256 + 59 = 15819323.
        QCOMPARE(Server::COLOR, 15819323u);
        QVERIFY(m_log.contains("[Main] BASE https://api.example.com/api.php?ver=1.0.4&os=android"));
        // The filter keeps log order and the whole list is compared, so a service that starts
        // twice, too late or unexpectedly fails the test. With web exams on, ZEQWebview must come
        // up before the first screen is set.
        const auto order = m_log.filter(QRegularExpression("initialize|setFirstScreen"));
        const QStringList expected =
            webview == "none" ? QStringList{"[NativeEvents] initialize", "[SOData] initialize",
                                            "[ZEQStageOrientation] initialize", "[Main] setFirstScreen"}
                              : QStringList{"[NativeEvents] initialize", "[SOData] initialize",
                                            "[ZEQStageOrientation] initialize", "[ZEQWebview] initialize",
                                            "[Main] setFirstScreen"};
        QCOMPARE(order, expected);
    }

    // The write column tells a missing file from an empty one, since both rows carry no bytes. In
    // the oversized row the padding alone is 1024 * 1024 = 1048576 bytes, so the JSON around it
    // takes the file over the cap.
    void badConfigurationStaysOnEmptyRoot_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("reason");
        // The reason column is used as a regular expression, so this one accepts either wording.
        const QString unread = QStringLiteral("publisher.json (missing|is not)");
        QTest::newRow("missing") << QByteArray() << false << unread;
        QTest::newRow("not json") << QByteArray("BASE=http://x") << true << unread;
        QTest::newRow("empty") << QByteArray() << true << unread;
        // Valid JSON, but the top level has to be an object.
        QTest::newRow("array") << QByteArray("[1,2]") << true << unread;
        // Valid JSON padded past the size cap is not read at all.
        QTest::newRow("over 1 MB") << QByteArray("{\"BASE\":\"https://api.example.com/api.php\",\"PAD\":\"") +
                                          QByteArray(1024 * 1024, 'x') + QByteArray("\"}")
                                   << true << QStringLiteral("publisher.json is larger than 1048576 bytes");
        QTest::newRow("BASE not an address")
            << QByteArray("{\"BASE\":\"javascript:alert(1)\",\"VERSION\":\"1\"}") << true
            << QStringLiteral("publisher.json BASE is not an http or https address");
        // An address of the wrong JSON type is refused with the same reason as a malformed one.
        QTest::newRow("BASE a number")
            << QByteArray("{\"BASE\":12}") << true
            << QStringLiteral("publisher.json BASE is not an http or https address");
    }
    void badConfigurationStaysOnEmptyRoot()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, write);
        QFETCH(QString, reason);
        if (write)
            writeConfig(text);
        ZEQ entry(ZEQ::Options{false});
        // Waits for the refusal and also requires it to be logged once, not repeated.
        QTRY_COMPARE(m_log.filter(QRegularExpression(reason)).size(), 1);
        // Keeps the event loop running a little longer, so that a first screen set late would
        // still be caught by the next check.
        QTest::qWait(50);
        // The pointer is used unchecked: Main has to exist even when the configuration is refused.
        QVERIFY(!Main::instance()->firstScreenSet());
        QCOMPARE(Server::BASE, QString());
        // Nothing more will come: the window shows (empty) rather than never.
        QVERIFY(Main::instance()->windowShown());
    }
};

// Creates a QGuiApplication, which the app's windows need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
