// The feature plugin loader: a plugin found on disk and used through its interface with the host's
// symbols, a linked entry taking the place of the disk, a missing plugin reported as missing.
#include "ProbeFeature.h"
#include "net/SafeUrl.h"
#include "plugins/FeaturePlugins.h"

#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TestFeaturePlugins)
#include "tst_feature_plugins.moc"
