// Device facts and their overrides, the reachability switch and the secure store's fallback file.
#include "device/AppPaths.h"
#include "device/DeviceInfo.h"
#include "net/Reachability.h"
#include "store/SecureStore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace zeq::platform;

// The tests share one process, and what they set is global to it: environment variables, forced
// facts, the data folder and the single SecureStore. Each test therefore puts back what it
// changed, so that the next does not start from its values.
class TstPlatform : public QObject {
    Q_OBJECT
private slots:
    void runtimeOsIsLowerCase()
    {
        const DeviceFacts f = DeviceInfo::runtimeFacts();
        QCOMPARE(f.os, f.os.toLower());
        // An empty name would pass the lower-case check above.
        QVERIFY(!f.os.isEmpty());
#ifdef Q_OS_LINUX
        QCOMPARE(f.os, QString("linux"));
#endif
    }

    void environmentOverrides()
    {
        qputenv("ZEQ_OS", "iOS");
        qputenv("ZEQ_MANUFACTURER", "Apple iOS");
        qputenv("ZEQ_SCREEN", "1125x2436");
        qputenv("ZEQ_DPI", "458");
        qputenv("ZEQ_SYSTEM_VERSION", "iOS 17.2");
        const DeviceFacts f = DeviceInfo::withEnvironment(DeviceInfo::runtimeFacts());
        // Only the os is lowered; the manufacturer and the system version keep their capitals.
        QCOMPARE(f.os, QString("ios"));
        QCOMPARE(f.manufacturer, QString("Apple iOS"));
        QCOMPARE(f.screen, QSize(1125, 2436));
        QCOMPARE(f.dpi, 458.0);
        QCOMPARE(f.systemVersion, QString("iOS 17.2"));
        qputenv("ZEQ_SCREEN", "big");
        qputenv("ZEQ_DPI", "-3");
        const DeviceFacts bad =
            DeviceInfo::withEnvironment(DeviceFacts{"linux", "x", QSize(10, 20), 96, "1"});
        QCOMPARE(bad.screen, QSize(10, 20)); // a size that does not parse is ignored
        // "-3" is a number, yet it is refused too: the 96 passed in stays.
        QCOMPARE(bad.dpi, 96.0);
        for (const char *name : {"ZEQ_OS", "ZEQ_MANUFACTURER", "ZEQ_SCREEN", "ZEQ_DPI", "ZEQ_SYSTEM_VERSION"})
            qunsetenv(name);
    }

    void testHookWins()
    {
        DeviceInfo::setFacts(DeviceFacts{"android", "samsung", QSize(1080, 2400), 420, "14"});
        QCOMPARE(DeviceInfo::os(), QString("android"));
        QCOMPARE(DeviceInfo::screen(), QSize(1080, 2400));
        DeviceInfo::resetFacts();
    }

    void reachability()
    {
        Reachability::setForced(false);
        QVERIFY(!Reachability::online());
        // With the forced answer withdrawn, the environment variable decides, which the next check
        // needs.
        Reachability::setForced(std::nullopt);
        qputenv("ZEQ_NETWORK", "offline");
        QVERIFY(!Reachability::online());
        qunsetenv("ZEQ_NETWORK");
        (void)Reachability::online(); // the probe answers without a backend too
    }

    void dataFolderOverride()
    {
        QTemporaryDir dir;
        // The subfolder does not exist yet, so finding it below shows that the app made it.
        AppPaths::setDataDir(dir.path() + "/sub");
        QVERIFY(AppPaths::dataDirOverridden());
        QVERIFY(QFileInfo(AppPaths::dataDir()).isDir());
        AppPaths::setDataDir({});
    }

    void dataFolderIsTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("existsOpen");
        QTest::newRow("made by the app") << false;
        QTest::newRow("left open by an earlier version") << true;
    }
    void dataFolderIsTheOwnersAlone()
    {
        QFETCH(bool, existsOpen);
        QTemporaryDir dir;
        const QString data = dir.path() + "/data";
        if (existsOpen) {
            QVERIFY(QDir().mkpath(data));
            // In Qt's flags each hex digit is one class: 7 for owner and current user, 5 (read and
            // enter) for group and others. The app must take those last two away from a folder
            // that already exists.
            QVERIFY(QFile::setPermissions(data, QFile::Permissions(0x7755)));
        }
        AppPaths::setDataDir(data);
        QCOMPARE(QFileInfo(AppPaths::dataDir()).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // Without the execute bit the owner could not enter the folder, so stripping every bit
        // would be wrong as well.
        QVERIFY(QFileInfo(data).permissions().testFlag(QFile::ExeOwner));
        AppPaths::setDataDir({});
    }

    void fallbackFileIsPrivate()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        auto &store = SecureStore::instance();
        // The store is a singleton that may already be open, so it is closed first and opened
        // again after the folder has changed.
        store.close();
        store.open();
        QCOMPARE(store.backend(), SecureStore::Backend::File); // tests never touch a real keychain
        QVERIFY(!store.read("k"));
        // The value holds a non-ASCII letter, so a lossy text conversion on the way to the file
        // and back would show.
        QVERIFY(store.write("k", "değer"));
        QFile file(store.filePath());
        // Qt reports the owner's rights a second time as the current user's, so both pairs are
        // masked out. Any other bit, execute included, fails.
        QCOMPARE(file.permissions() &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        // No open() follows, so the read has to find the stored value on a store that was just
        // closed.
        store.close();
        QCOMPARE(store.read("k").value_or(""), QString("değer"));
        QVERIFY(store.remove("k"));
        store.close();
        QVERIFY(!store.read("k"));
        store.close();
        AppPaths::setDataDir({});
    }
};

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
