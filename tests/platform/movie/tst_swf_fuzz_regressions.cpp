// Inputs the fuzzer found (fuzz-regressions/): each must load or fail with a reason, and draw in bounded time.
#include "MovieLoader.h"
#include "MovieRender.h"

#include <QDir>
#include <QtTest>

using namespace zeq::movie;

class TestSwfFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void inputs_data();
    void inputs();
};

void TestSwfFuzzRegressions::inputs_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(ZEQ_FUZZ_REGRESSIONS_DIR));
    for (const QString &f : dir.entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestSwfFuzzRegressions::inputs()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const LoadResult r = MovieLoader::load(f.readAll());
    if (!r.ok()) {
        QVERIFY(!r.error.isEmpty());
        return;
    }
    for (double scale : {0.1, 1.0, 2.0})
        (void)renderScaled(*r.movie, scale);
    // Hostile filter stacks once took minutes; the work per layer is bounded now, and a regression runs
    // into the test's time-out.
}

QTEST_MAIN(TestSwfFuzzRegressions)
#include "tst_swf_fuzz_regressions.moc"
