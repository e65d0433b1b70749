// The launch image of an iPhone, drawn above everything offscreen while the app starts, gone once
// the root view exists, with auto-orientation off meanwhile and restored afterwards. Without a launch
// image, the window shows only once the home screen is built: its first frame is the home screen.
#include "UiHarness.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "uikit/theme/AssetStore.h"
#include "device/AppPaths.h"
#include "device/DeviceInfo.h"
#include "net/Reachability.h"
#include "stage/NativeStage.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

using namespace zeq;
using test::UiHarness;

class TstLaunchImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UiHarness::installWarningHandler();
        platform::Reachability::setForced(false);
    }
    void cleanupTestCase()
    {
        UiHarness::resetStatics();
        platform::DeviceInfo::resetFacts();
        UiHarness::restoreEnvironment();
    }

    void withoutLaunchImageTheFirstFrameIsTheHomeScreen()
    {
        UiHarness harness(UiHarness::publisherJson("http://127.0.0.1:9/api.php"));
        QTemporaryDir data;
        platform::AppPaths::setInstallDir(harness.installDir());
        platform::AppPaths::setDataDir(data.path());
        platform::DeviceInfo::resetFacts();
        // Holding the asset threads keeps the root from being built while the window exists.
        QThreadPool *pool = &AssetStore::pool();
        const int threads = pool->maxThreadCount();
        QSemaphore release;
        for (int i = 0; i < threads; ++i)
            pool->start([&release] { release.acquire(); });

        auto entry = std::make_unique<ZEQ>();
        QVERIFY(!entry->launchImageShown());
        QTRY_VERIFY(entry->layer().window());
        QQuickWindow *window = entry->layer().window();
        bool homeInFirstFrame = false;
        int frames = 0;
        connect(window, &QQuickWindow::frameSwapped, this, [&] {
            if (frames++ == 0) {
                QQuickItem *home = UiHarness::find(window, "screenIntro");
                homeInFirstFrame = home && home->isVisible();
            }
        });
        QTest::qWait(100);
        QVERIFY(!window->isVisible());
        QCOMPARE(frames, 0);

        release.release(threads);
        QTRY_VERIFY_WITH_TIMEOUT(frames > 0, 10000);
        QVERIFY(window->isVisible());
        QVERIFY(homeInFirstFrame);

        entry.reset();
        UiHarness::resetStatics();
        UiHarness::verifyNoQmlWarnings();
    }

    void shownAboveEverythingUntilTheRootExists_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("file");
        QTest::newRow("iPhone X") << QSize(1125, 2436) << "Default-812h@3x~iphone.png";
        QTest::newRow("iPhone 6") << QSize(750, 1334) << "Default-375w-667h@2x~iphone.png";
    }
    void shownAboveEverythingUntilTheRootExists()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, file);
        UiHarness harness(UiHarness::publisherJson("http://127.0.0.1:9/api.php"));
        QTemporaryDir data;
        platform::AppPaths::setInstallDir(harness.installDir());
        platform::AppPaths::setDataDir(data.path());
        QVERIFY(QFile::exists(platform::AppPaths::installFile(file)));
        platform::DeviceFacts facts = platform::DeviceInfo::runtimeFacts();
        facts.manufacturer = "Apple iOS";
        facts.screen = screen;
        platform::DeviceInfo::setFacts(facts);
        auto &stage = platform::NativeStage::instance();
        stage.setAutoOrients(true);

        // Holding the asset threads keeps the root from being built while the launch image is
        // looked at.
        QThreadPool *pool = &AssetStore::pool();
        const int threads = pool->maxThreadCount();
        QSemaphore release;
        for (int i = 0; i < threads; ++i)
            pool->start([&release] { release.acquire(); });

        // Each change of the auto-orientation flag, with whether the launch image was up then.
        QList<QPair<bool, bool>> flags;
        auto watch = connect(&stage, &platform::NativeStage::autoOrientsChanged, this, [&] {
            flags.append({stage.autoOrients(), !stage.launchImage().isNull()});
        });
        auto entry = std::make_unique<ZEQ>();
        QVERIFY(entry->launchImageShown());
        QVERIFY(!stage.autoOrients());
        QTRY_VERIFY(entry->layer().window());
        QQuickWindow *window = entry->layer().window();
        QQuickItem *launch = UiHarness::find(window, "launchImage");
        QVERIFY(launch);
        QVERIFY(launch->isVisible());
        QVERIFY(launch->z() > UiHarness::find(window, "nativeLayer")->z());
        QVERIFY(!UiHarness::find(window, "screenIntro"));
        // What is drawn is the launch image: the white stage with the mark in the middle.
        QImage shot = window->grabWindow();
        QVERIFY(UiHarness::save(window, "launch-image-" + QString::number(screen.width())));
        // The mark is a third of the shorter side; a point left of its middle is on its square.
        const int side = std::min(shot.width(), shot.height()) / 3;
        const QColor mark = shot.pixelColor(shot.width() / 2 - side / 4, shot.height() / 2);
        QCOMPARE(mark.name(), QColor(0x32, 0x5E, 0x81).name());
        QCOMPARE(shot.pixelColor(2, 2).name(), QColor(Qt::white).name());

        release.release(threads);
        QTRY_VERIFY_WITH_TIMEOUT(UiHarness::find(window, "screenIntro") &&
                                     UiHarness::find(window, "screenIntro")->isVisible(),
                                 10000);
        QTRY_VERIFY(!entry->launchImageShown());
        QVERIFY(stage.launchImage().isNull());
        QVERIFY(!launch->isVisible());
        // Off while the image is up, restored before the app's services start (the orientation
        // service then turns it off on its own).
        const QList<QPair<bool, bool>> expected = {{false, true}, {true, true}, {false, true}};
        QCOMPARE(flags, expected);
        // The home screen is what shows now, not the mark.
        shot = window->grabWindow();
        QVERIFY(shot.pixelColor(shot.width() / 2 - side / 4, shot.height() / 2).name() != mark.name());
        disconnect(watch);

        entry.reset();
        UiHarness::resetStatics();
        UiHarness::verifyNoQmlWarnings();
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstLaunchImage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launch_image.moc"
