// The feature plugin loader: a plugin found on disk and used through its interface with the host's
// symbols, a linked entry taking the place of the disk, a missing plugin reported as missing, a first use
// from several threads at once.
#include "ProbeFeature.h"
#include "net/SafeUrl.h"
#include "plugins/FeaturePlugins.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using zeq::platform::FeaturePlugins;
using zeq::platform::SafeUrl;

ProbeFeature::~ProbeFeature() = default;

namespace {
class LinkedEntry : public QObject, public ProbeFeature {
public:
    QString describe(const QString &) const override { return QStringLiteral("linked"); }
};
QObject *linkedEntry()
{
    static LinkedEntry entry;
    return &entry;
}

// Makes a new entry on every call, slowly, so that callers racing to the first use would each get one.
std::atomic<int> slowEntriesMade{0};
std::mutex slowEntriesMutex;
std::vector<std::unique_ptr<QObject>> slowEntries; // an entry lives until exit
QObject *slowEntry()
{
    ++slowEntriesMade;
    QThread::msleep(50);
    auto entry = std::make_unique<LinkedEntry>();
    QObject *made = entry.get();
    const std::lock_guard lock(slowEntriesMutex);
    slowEntries.push_back(std::move(entry));
    return made;
}
} // namespace

class TestFeaturePlugins : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("ZEQ_PLUGIN_DIR", PROBE_PLUGIN_DIR); }

    void loadsFromDiskOnFirstUse()
    {
        QVERIFY(!FeaturePlugins::loaded(QStringLiteral("probe")));
        auto *probe = FeaturePlugins::find<ProbeFeature>(QStringLiteral("probe"));
        QVERIFY(probe);
        QVERIFY(FeaturePlugins::loaded(QStringLiteral("probe")));
        // The plugin answers through the executable's SafeUrl; the executable must hold what its
        // plugins use, as this test does by using it too.
        for (const QString address : {QStringLiteral("https://example.invalid/a"), QStringLiteral("file:///etc/passwd")})
            QCOMPARE(probe->describe(address),
                     SafeUrl::isSafe(QUrl(address)) ? QStringLiteral("safe") : QStringLiteral("refused"));
        // One entry for the run.
        QCOMPARE(FeaturePlugins::find<ProbeFeature>(QStringLiteral("probe")), probe);
    }

    void linkedEntryNeedsNoFile()
    {
        FeaturePlugins::registerLinked(QStringLiteral("linkedprobe"), &linkedEntry);
        auto *probe = FeaturePlugins::find<ProbeFeature>(QStringLiteral("linkedprobe"));
        QVERIFY(probe);
        QCOMPARE(probe->describe({}), QStringLiteral("linked"));
    }

    void missingPluginIsNull()
    {
        QVERIFY(!FeaturePlugins::entry(QStringLiteral("absent")));
        QVERIFY(!FeaturePlugins::loaded(QStringLiteral("absent")));
        // An entry of another interface is not taken for this one.
        FeaturePlugins::registerLinked(QStringLiteral("plain"), [] { return static_cast<QObject *>(QCoreApplication::instance()); });
        QVERIFY(FeaturePlugins::entry(QStringLiteral("plain")));
        QVERIFY(!FeaturePlugins::find<ProbeFeature>(QStringLiteral("plain")));
    }

    void firstUseFromThreadsMakesOneEntry()
    {
        FeaturePlugins::registerLinked(QStringLiteral("slowprobe"), &slowEntry);
        constexpr int callers = 6;
        std::vector<QObject *> found(callers, nullptr);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < callers; ++i)
            threads.emplace_back([&, i] {
                ++ready;
                while (ready < callers) {
                }
                found[i] = FeaturePlugins::entry(QStringLiteral("slowprobe"));
            });
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(slowEntriesMade.load(), 1);
        QVERIFY(found[0]);
        for (QObject *entry : found)
            QCOMPARE(entry, found[0]);
        // Made on one of those threads, now gone: the entry belongs to the application's thread.
        QCOMPARE(found[0]->thread(), QCoreApplication::instance()->thread());
        QVERIFY(FeaturePlugins::loaded(QStringLiteral("slowprobe")));
    }
};

QTEST_GUILESS_MAIN(TestFeaturePlugins)
#include "tst_feature_plugins.moc"
