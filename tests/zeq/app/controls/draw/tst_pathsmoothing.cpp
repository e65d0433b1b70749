/*
 * Checks how a drawn line is thinned, turned into a smooth curve and painted. Points go through
 * `lang`, which drops those lying close to a straight run, and `catmullRom`, which samples a
 * spline through the kept ones; `simplify` is checked as the whole step from raw points to
 * samples. Small inputs are compared with exact results, large or extreme ones with size limits
 * and fixed end points. The last case paints one tangled line in two ways and compares the images.
 * The cases share no state, so each can run alone.
 */
#include "PathSmoothing.h"
#include "ShapeObject.h"
#include "StrokeRenderer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <QTest>

using namespace zeq;
using Points = QList<QPointF>;

class TestPathSmoothing : public QObject {
    Q_OBJECT

private slots:
    // Qt Test fills a table from the slot ending in `_data`, then runs the slot of the same name
    // once per row; the two names must stay in step.
    void shortListsUnchanged_data();
    void shortListsUnchanged();
    void lang_data();
    void lang();
    void catmullRomPoint();
    void samplesAboutOncePerUnit();
    void passesThroughKeptPoints();
    void longStrokeKeepsEnds();
    void distanceTwoPoints();
    void farApartPointsSampleBounded_data();
    void farApartPointsSampleBounded();
    void thinKeepsEndsAndCount();
    void tangledLineInRunsPaintsAlike();
};

void TestPathSmoothing::shortListsUnchanged_data()
{
    QTest::addColumn<Points>("points");
    QTest::newRow("none") << Points{};
    QTest::newRow("one") << Points{{3, 4}};
    QTest::newRow("two") << Points{{3, 4}, {30, 40}};
}

void TestPathSmoothing::shortListsUnchanged()
{
    QFETCH(Points, points);
    QCOMPARE(ShapeObject::simplify(points), points);
}

void TestPathSmoothing::lang_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<Points>("kept");
    QTest::newRow("straight: every second point dropped")
        << Points{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}} << Points{{0, 0}, {2, 0}, {4, 0}};
    // These two rows pin the tolerance at 2 with a strict comparison: the middle point lies 1.99
    // or exactly 2 from the chord between its neighbours, and only the first is dropped.
    QTest::newRow("just under the tolerance is dropped")
        << Points{{0, 0}, {5, 1.99}, {10, 0}} << Points{{0, 0}, {10, 0}};
    QTest::newRow("at the tolerance stays")
        << Points{{0, 0}, {5, 2}, {10, 0}} << Points{{0, 0}, {5, 2}, {10, 0}};
    QTest::newRow("zigzag keeps all")
        << Points{{0, 0}, {5, 10}, {10, 0}, {15, 10}} << Points{{0, 0}, {5, 10}, {10, 0}, {15, 10}};
    // At the end the look-ahead reaches only the last point, which always stays.
    QTest::newRow("end of a straight run")
        << Points{{0, 0}, {10, 0}, {20, 0}, {30, 0}} << Points{{0, 0}, {20, 0}, {30, 0}};
    // (10, 0) lies on the chord and goes, while (25, 10) is 10 away from the chord between (20, 0)
    // and (30, 0) and stays.
    QTest::newRow("bend before the end stays")
        << Points{{0, 0}, {10, 0}, {20, 0}, {25, 10}, {30, 0}} << Points{{0, 0}, {20, 0}, {25, 10}, {30, 0}};
    QTest::newRow("same point thrice") << Points{{5, 5}, {5, 5}, {5, 5}} << Points{{5, 5}, {5, 5}};
}

void TestPathSmoothing::lang()
{
    QFETCH(Points, points);
    QFETCH(Points, kept);
    QCOMPARE(PathSmoothing::lang(points), kept);
}

void TestPathSmoothing::catmullRomPoint()
{
    QCOMPARE(PathSmoothing::catmullRomPoint({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0.5), QPointF(1.5, 0));
    // Halfway along, the four control points weigh -1/16, 9/16, 9/16 and -1/16, so x = (90 - 20) /
    // 16 = 4.375 and y = 90 / 16 = 5.625. Parameters 0 and 1 must give the second and third
    // control points.
    QCOMPARE(PathSmoothing::catmullRomPoint({0, 0}, {0, 0}, {10, 10}, {20, 0}, 0.5), QPointF(4.375, 5.625));
    QCOMPARE(PathSmoothing::catmullRomPoint({0, 0}, {0, 0}, {10, 10}, {20, 0}, 0.0), QPointF(0, 0));
    QCOMPARE(PathSmoothing::catmullRomPoint({0, 0}, {0, 0}, {10, 10}, {20, 0}, 1.0), QPointF(10, 10));
}

void TestPathSmoothing::samplesAboutOncePerUnit()
{
    const Points samples = PathSmoothing::catmullRom({{0, 0}, {100, 0}});
    // L = 100: parameters 0, 1/100, ... 99/100, the last one set onto the end point. With doubled end
    // controls the curve starts and ends slowly, so the samples lie between half a unit and 1.5 apart.
    QCOMPARE(samples.size(), 100);
    QCOMPARE(samples.first(), QPointF(0, 0));
    QCOMPARE(samples.last(), QPointF(100, 0));
    // The loop leaves out the last gap, which spans two parameter steps because the final sample
    // is moved onto the end point.
    for (qsizetype i = 1; i + 1 < samples.size(); ++i) {
        const qreal gap = PathSmoothing::distance(samples[i - 1], samples[i]);
        QVERIFY2(gap > 0.49 && gap < 1.51, qPrintable(QString::number(gap)));
    }
}

void TestPathSmoothing::passesThroughKeptPoints()
{
    // Three legs of length 50 each, so the chords alone add up to 150 and the curve must be
    // longer.
    const Points kept{{0, 0}, {40, 30}, {80, 0}, {120, 30}};
    const Points samples = PathSmoothing::catmullRom(kept);
    for (qsizetype k = 0; k < kept.size(); ++k)
        QVERIFY2(samples.contains(kept[k]), qPrintable(QString::number(k)));
    QCOMPARE(samples.last(), kept.last());
    // About one sample per unit of length (the curve is a little over 150 units long).
    QVERIFY2(samples.size() > 150 && samples.size() < 200, qPrintable(QString::number(samples.size())));
}

void TestPathSmoothing::longStrokeKeepsEnds()
{
    Points raw;
    for (int i = 0; i < 1000; ++i)
        raw.append({i * 0.7, 50 + 20 * std::sin(i / 30.0)});
    const Points smoothed = ShapeObject::simplify(raw);
    QCOMPARE(smoothed.first(), raw.first());
    QCOMPARE(smoothed.last(), raw.last());
    // Holding neighbours under 3 units apart shows that dropping raw points leaves no visible gaps
    // in the result.
    for (qsizetype i = 1; i < smoothed.size(); ++i)
        QVERIFY(PathSmoothing::distance(smoothed[i - 1], smoothed[i]) < 3.0);
}

void TestPathSmoothing::distanceTwoPoints()
{
    QCOMPARE(ShapeObject::distanceTwoPoints(1, 2, 4, 6), 5.0);
}

// No GUI application is needed, since the painting case draws only into a QImage.
QTEST_GUILESS_MAIN(TestPathSmoothing)
void TestPathSmoothing::farApartPointsSampleBounded_data()
{
    QTest::addColumn<Points>("points");
    QTest::newRow("a point three billion units away") << Points{{0, 0}, {3e9, 10}, {20, 30}};
    QTest::newRow("both ways far off") << Points{{0, 0}, {3e9, -3e9}, {-3e9, 3e9}, {5, 5}};
    Points random;
    // The fixed seed and the wrap-around of 32-bit unsigned arithmetic give the same points on
    // each run. The first step turns 7 into 1025555898, which yields the point (442, 11).
    quint32 seed = 7;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        random.append(QPointF(seed % 1024, (seed >> 12) % 768));
    }
    QTest::newRow("100,000 random points") << random;
}

void TestPathSmoothing::farApartPointsSampleBounded()
{
    QFETCH(Points, points);
    const Points samples = PathSmoothing::simplify(points);
    QVERIFY(samples.size() >= 2);
    QVERIFY(samples.size() <= PathSmoothing::MAX_LINE_SAMPLES + 1);
    QCOMPARE(samples.first(), points.first());
    QCOMPARE(samples.last(), points.last());
    // Reads as an implication: if `lang` leaves more than MAX_LINE_POINTS, the result must keep to
    // MAX_LINE_SAMPLES without the one extra sample allowed above.
    QVERIFY(PathSmoothing::lang(points).size() <= PathSmoothing::MAX_LINE_POINTS ||
            samples.size() <= PathSmoothing::MAX_LINE_SAMPLES);
    // Three points make two spline pieces, hence twice the limit for one piece.
    const Points spline = PathSmoothing::catmullRom(points.mid(0, 3));
    QVERIFY(spline.size() <= 2 * PathSmoothing::MAX_PIECE_SAMPLES);
}

void TestPathSmoothing::thinKeepsEndsAndCount()
{
    Points line;
    for (int i = 0; i < 1000; ++i)
        line.append(QPointF(i, i % 7));
    const Points kept = PathSmoothing::thin(line, 10);
    QCOMPARE(kept.size(), 10);
    QCOMPARE(kept.first(), line.first());
    QCOMPARE(kept.last(), line.last());
    // A limit above the list's size must return the list as it is.
    QCOMPARE(PathSmoothing::thin(line, 5000), line);
}

void TestPathSmoothing::tangledLineInRunsPaintsAlike()
{
    // Far past the outline limit, so the line is stroked in runs; the picture is the one-go picture.
    QPolygonF tangled;
    quint32 seed = 11;
    for (int i = 0; i < 6000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        tangled.append(QPointF(seed % 200, (seed >> 12) % 200));
    }
    QPainterPath path;
    path.addPolygon(tangled);
    const qreal scale = 4;
    // Guards the premise: 6000 * 200 * 4 = 4,800,000 has to exceed the limit, or the case would no
    // longer test stroking in runs.
    QVERIFY(tangled.size() * 200 * scale > StrokeRenderer::MAX_OUTLINE_WORK);
    auto draw = [&](bool inRuns) {
        QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(QPen(Qt::black, 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (inRuns)
            StrokeRenderer::strokePath(p, path);
        else
            p.drawPolyline(tangled);
        return image;
    };
    const QImage runs = draw(true);
    const QImage whole = draw(false);
    qint64 differing = 0;
    for (int y = 0; y < 800; ++y) {
        // Black on a transparent image leaves the whole picture in the alpha channel. Antialiased
        // edges can add up differently where separate runs overlap, so only differences above 96
        // of 255 count.
        for (int x = 0; x < 800; ++x)
            differing += std::abs(qAlpha(runs.pixel(x, y)) - qAlpha(whole.pixel(x, y))) > 96;
    }
    // 800 * 8 = 6,400 pixels is one percent of the 640,000 in the image.
    QVERIFY2(differing < 800 * 8, qPrintable(QString::number(differing)));
}

#include "tst_pathsmoothing.moc"
