// Every small real SWF in ../shared/swf-fixtures loads (the malformed LZMA ones may also fail, with a reason),
// draws, and fails cleanly when cut short or corrupted.
#include "MovieLoader.h"
#include "MovieRender.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QtTest>

using namespace zeq::movie;

// Loads and draws each fixture whole, then tries forty damaged copies of it. Both tests take their
// rows from loads_data(), so initTestCase() has to set m_dir before the rows are built. A damaged
// copy may load or not: a failure needs a reason, and after a success the picture is thrown away,
// as it is enough that drawing returns.
class TestSwfFixtures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loads_data();
    void loads();
    void damaged_data() { loads_data(); }
    void damaged();

private:
    QString m_dir;
};

void TestSwfFixtures::initTestCase()
{
    m_dir = qEnvironmentVariable("ZEQ_SHARED_DIR", QStringLiteral(ZEQ_SHARED_DIR_DEFAULT)) + QStringLiteral("/swf-fixtures");
    if (!QDir(m_dir).exists())
        QSKIP("no ../shared/swf-fixtures here");
    // Damaged JPEGs make the image plugin complain at length; the failures themselves are checked.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
}

void TestSwfFixtures::loads_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &f : QDir(m_dir).entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(f)) << m_dir + u'/' + f;
}

void TestSwfFixtures::loads()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const LoadResult r = MovieLoader::load(f.readAll());
    // The words are looked for in the whole path, directory included. Such a file may fail, but if
    // it loads it has to pass the same drawing checks as the others.
    const bool malformed = path.contains(QLatin1String("malformed")) || path.contains(QLatin1String("too-large"));
    if (!r.ok()) {
        QVERIFY2(malformed, qPrintable(r.error));
        QVERIFY(!r.error.isEmpty());
        return;
    }
    QVERIFY(r.movie->stageSize().width() > 0);
    const QImage img = renderScaled(*r.movie, 0.5);
    QVERIFY(!img.isNull());
}

void TestSwfFixtures::damaged()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray full = f.readAll();
    // Seeded from the path, so a file in the same place gets the same damage on each run and a
    // failure can be repeated.
    QRandomGenerator rng(quint32(qHash(path)));
    for (int i = 0; i < 40; ++i) {
        QByteArray bytes = full;
        if (i % 2 == 0) {
            bytes.truncate(qsizetype(rng.bounded(quint32(full.size()))));
        } else {
            for (int k = 0; k < 4; ++k) {
                // The first 8 bytes, which hold signature, version and length, stay as they are.
                // With 100 bytes, bounded(92) gives 0 to 91 and so offsets 8 to 99. A file of 8
                // bytes or fewer gives offset 8, which the size check below drops.
                const qsizetype at = 8 + qsizetype(rng.bounded(quint32(std::max<qsizetype>(1, full.size() - 8))));
                if (at < bytes.size())
                    bytes[at] = char(rng.bounded(256));
            }
        }
        const LoadResult r = MovieLoader::load(bytes);
        if (r.ok())
            (void)renderScaled(*r.movie, 0.25);
        else
            QVERIFY(!r.error.isEmpty());
    }
}

QTEST_MAIN(TestSwfFixtures)
#include "tst_swf_fixtures.moc"
