// Compares the first frame of every reference sample in ../shared/swf-samples with its picture.
// A sample matches when at most 2% of the pixels differ by more than 24 in some RGB channel. The test prints
// how many match and fails when a sample on the committed known-matching list stops matching.
#include "MovieLoader.h"
#include "MovieRender.h"
#include "SampleCompare.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtTest>

using namespace zeq::movie;

// Draws each sample movie and measures how far the result lies from the stored picture.
// initTestCase() finds the sample directory and reads the known list, samples_data() makes a row
// per folder, and samples() loads, draws, compares and files the name under matching or failing.
// cleanupTestCase() sums up those two lists, so it has to run after the rows. A mismatch fails the
// test just for names on the known list, while a movie that does not load or a missing reference
// picture fails it for any sample.
class TestSamples : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void samples_data();
    void samples();
    void cleanupTestCase();

private:
    QString m_root;
    QSet<QString> m_known;
    QStringList m_matching;
    QStringList m_failing;
    QString m_dump;  // ZEQ_SAMPLES_OUT: where renders and difference pictures go, for looking at
};

void TestSamples::initTestCase()
{
    const QString shared = qEnvironmentVariable("ZEQ_SHARED_DIR", QStringLiteral(ZEQ_SHARED_DIR_DEFAULT));
    m_root = shared + QStringLiteral("/swf-samples");
    if (!QDir(m_root).exists())
        QSKIP("no ../shared/swf-samples here");
    QFile known(QStringLiteral(ZEQ_KNOWN_MATCHING_FILE));
    QVERIFY2(known.open(QIODevice::ReadOnly), "the known-matching list is missing");
    // One sample name per line; blank lines and lines starting with # are skipped. The names have
    // to equal sample.name, which samples() looks up, and not the directory name used as the row's
    // tag.
    for (const QByteArray &line : known.readAll().split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith('#'))
            m_known.insert(QString::fromUtf8(t));
    }
    m_dump = qEnvironmentVariable("ZEQ_SAMPLES_OUT");
    if (!m_dump.isEmpty())
        QDir().mkpath(m_dump);
}

void TestSamples::samples_data()
{
    QTest::addColumn<QString>("dir");
    const QStringList dirs = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A folder without test.swf gets no row, so it counts neither as matching nor as failing.
    for (const QString &d : dirs)
        if (QFile::exists(m_root + u'/' + d + QStringLiteral("/test.swf")))
            QTest::newRow(qPrintable(d)) << (m_root + u'/' + d);
}

void TestSamples::samples()
{
    QFETCH(QString, dir);
    const test::SampleInfo sample = test::readSample(dir);
    QFile f(dir + QStringLiteral("/test.swf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const LoadResult res = MovieLoader::load(f.readAll());
    QVERIFY2(res.ok(), qPrintable(res.error));
    RenderOptions opts;
    opts.antialias = !sample.lowQuality;
    opts.smoothBitmaps = !sample.lowQuality;
    const QImage mine = sample.viewport.isValid() ? renderFitted(*res.movie, sample.viewport, opts)
                                                : renderScaled(*res.movie, 1.0, opts);
    const QImage ref(sample.reference);
    QVERIFY2(!ref.isNull(), "reference picture missing");
    QImage diff;
    const test::CompareResult cmp =
        test::compareImages(mine, ref, 24, res.movie->backgroundColor(), m_dump.isEmpty() ? nullptr : &diff);
    // The limit is inclusive, so a fraction of exactly 0.02 still matches. The name is filed
    // before the check at the end, which returns on failure, so a sample that stopped matching
    // still shows up in the summary.
    const bool match = cmp.fraction() <= 0.02;
    (match ? m_matching : m_failing) << sample.name;
    qInfo("%s %-70s %6.2f%% differ", match ? "MATCH" : "DIFF ", qPrintable(sample.name), cmp.fraction() * 100);
    if (!m_dump.isEmpty()) {
        // Mine, the reference and the differences side by side.
        const int w = diff.width(), h = diff.height();
        // Three panels with two gaps of 4 px: for a width of 550 the sheet is 1658 wide and the
        // panels start at 0, 554 and 1108. The stage colour goes under both pictures so that
        // transparent parts show it and not the grey.
        QImage sheet(w * 3 + 8, h, QImage::Format_RGB32);
        sheet.fill(Qt::darkGray);
        QPainter p(&sheet);
        p.fillRect(QRect(0, 0, w, h), res.movie->backgroundColor());
        p.drawImage(0, 0, mine);
        p.fillRect(QRect(w + 4, 0, w, h), res.movie->backgroundColor());
        p.drawImage(w + 4, 0, ref);
        p.drawImage(2 * w + 8, 0, diff);
        p.end();
        sheet.save(m_dump + u'/' + sample.name + QStringLiteral(".png"));
    }
    if (m_known.contains(sample.name))
        QVERIFY2(match, qPrintable(QStringLiteral("%1 matched before and now differs in %2% of its pixels")
                                       .arg(sample.name)
                                       .arg(cmp.fraction() * 100, 0, 'f', 2)));
}

void TestSamples::cleanupTestCase()
{
    const qsizetype total = m_matching.size() + m_failing.size();
    if (total == 0)
        return;
    qInfo("samples matching: %lld of %lld", static_cast<long long>(m_matching.size()), static_cast<long long>(total));
    for (const QString &s : std::as_const(m_failing))
        qInfo("  not matching: %s", qPrintable(s));
    // Until such a name is added to the list, a later mismatch of that sample does not fail the
    // test.
    for (const QString &s : std::as_const(m_matching))
        if (!m_known.contains(s))
            qInfo("  matching but not on the known list yet: %s", qPrintable(s));
}

QTEST_MAIN(TestSamples)
#include "tst_samples.moc"
