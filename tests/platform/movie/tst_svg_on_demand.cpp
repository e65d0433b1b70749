// Qt Svg is mapped with the first SVG only: the movie renderer reaches it through the "svg" feature plugin,
// and the first SVGs are usually loaded on worker threads at once (a question list's pictures), which must
// share one plugin and each draw. Read from the process's /proc/self/maps.
#include "MovieLoader.h"
#include "MovieRender.h"
#include "plugins/FeaturePlugins.h"

#include <QFile>
#include <QFuture>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtTest>

#include <vector>

using namespace zeq::movie;
using zeq::platform::FeaturePlugins;

namespace {

bool svgLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression svg(QStringLiteral("/libQt6Svg\\.so[^/\\s]*$"));
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (svg.match(QString::fromUtf8(line)).hasMatch())
            return true;
    return false;
}

QByteArray squareSvg(const QColor &colour)
{
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)"
                          R"(<rect width="20" height="20" fill="%1"/></svg>)")
        .arg(colour.name())
        .toUtf8();
}

} // namespace

class TestSvgOnDemand : public QObject {
    Q_OBJECT
private slots:
    void notMappedUntilTheFirstSvg()
    {
        QVERIFY(!svgLibraryMapped());
        QVERIFY(!FeaturePlugins::loaded(QStringLiteral("svg")));
    }

    void firstSvgsOnWorkersShareOnePlugin()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(8);
        const std::vector<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow,
                                          Qt::cyan, Qt::magenta, Qt::gray, Qt::darkGreen};
        std::vector<QFuture<LoadResult>> loads;
        for (const QColor &colour : colours)
            loads.push_back(MovieLoader::loadAsync(squareSvg(colour), {}, &pool));
        for (size_t i = 0; i < loads.size(); ++i) {
            const LoadResult r = loads[i].result();
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(r.movie->stageSize(), QSizeF(20, 20));
            const QImage image = renderScaled(*r.movie, 1.0);
            QCOMPARE(QColor(image.pixel(10, 10)), colours[i]);
        }
        QVERIFY(FeaturePlugins::loaded(QStringLiteral("svg")));
        QVERIFY(svgLibraryMapped());
        // The entry was made on a worker; it lives on with the application, not with that thread.
        QCOMPARE(FeaturePlugins::entry(QStringLiteral("svg"))->thread(), QCoreApplication::instance()->thread());
    }
};

QTEST_MAIN(TestSvgOnDemand)
#include "tst_svg_on_demand.moc"
