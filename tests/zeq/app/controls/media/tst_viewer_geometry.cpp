// The arithmetic of the viewers: the fit of a movie into its area, the magnification by the fingers,
// and the drawn lesson's time label.
#include "PanelSWF.h"
#include "app/lessons/PanelVelmorVideo.h"
#include "ZoomTransform.h"

#include <QTest>

#include <limits>

using namespace zeq;

// Checks the viewers' arithmetic on plain numbers, with no server, audio or window. Qt Test runs
// each function ending in _data first, then calls its partner once per row, so a column's name and
// type must match the QFETCH that reads it. The cases go from the static fit, through a panel that
// holds an area and a movie size, to a zoom laid over that placement, and end with the time label.
// Each case builds its own objects, so no order between them matters.
class TstViewerGeometry : public QObject {
    Q_OBJECT
private slots:
    void fit_data()
    {
        QTest::addColumn<QSizeF>("bounds");
        QTest::addColumn<QSizeF>("movie");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("position");
        // The smaller of the two ratios wins: 300/600 = 0.5 against 400/200 = 2. The movie becomes
        // 300 x 100, and half of the 300 left over gives y = 150.
        QTest::newRow("wider than the area: fitted to the width, centred vertically")
            << QSizeF(300, 400) << QSizeF(600, 200) << 0.5 << QPointF(0, 150);
        QTest::newRow("taller than the area: fitted to the height, centred across")
            << QSizeF(300, 400) << QSizeF(100, 800) << 0.5 << QPointF(125, 0);
        QTest::newRow("same proportions: no margin")
            << QSizeF(360, 540) << QSizeF(720, 1080) << 0.5 << QPointF(0, 0);
        // Enlarging follows the same rule: 4 across against 8 down gives 4, so the movie is 400 x
        // 200 with 100 above it.
        QTest::newRow("smaller than the area: grown")
            << QSizeF(400, 400) << QSizeF(100, 50) << 4.0 << QPointF(0, 100);
    }
    void fit()
    {
        QFETCH(QSizeF, bounds);
        QFETCH(QSizeF, movie);
        QFETCH(double, scale);
        QFETCH(QPointF, position);
        const auto fit = PanelSWF::fit(bounds, movie);
        QVERIFY(fit);
        QCOMPARE(fit->scale, scale);
        QCOMPARE(fit->position, position);
    }

    void noFitWithoutSizes_data()
    {
        QTest::addColumn<QSizeF>("bounds");
        QTest::addColumn<QSizeF>("movie");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("movie without a size") << QSizeF(300, 400) << QSizeF(0, 0);
        QTest::newRow("movie without a height") << QSizeF(300, 400) << QSizeF(100, 0);
        QTest::newRow("negative size") << QSizeF(300, 400) << QSizeF(-5, 10);
        // NaN needs its own row because every ordered comparison with it is false, so a plain
        // "width <= 0" test would let it through.
        QTest::newRow("not a number") << QSizeF(300, 400) << QSizeF(nan, 10);
        QTest::newRow("area without a height") << QSizeF(300, 0) << QSizeF(100, 100);
    }
    void noFitWithoutSizes()
    {
        QFETCH(QSizeF, bounds);
        QFETCH(QSizeF, movie);
        QVERIFY(!PanelSWF::fit(bounds, movie));
        PanelSWF panel;
        panel.resize(QRectF(QPointF(), bounds));
        panel.setContentSize(movie);
        QVERIFY(!panel.placement());
        QCOMPARE(panel.map(QPointF(1, 1)), QPointF()); // nothing is placed, nothing divides by zero
    }

    // A pinch about a point keeps that point under the fingers; moves add up; lifting keeps it all.
    void pinchKeepsThePointUnderTheFingers_data()
    {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("factor");
        QTest::newRow("grow about the middle") << QPointF(150, 200) << 2.0;
        QTest::newRow("grow about a corner") << QPointF(0, 0) << 3.0;
        QTest::newRow("shrink about a side") << QPointF(300, 120) << 0.5;
    }
    void pinchKeepsThePointUnderTheFingers()
    {
        QFETCH(QPointF, centre);
        QFETCH(double, factor);
        PanelSWF panel;
        panel.resize(QRectF(0, 0, 300, 400));
        QVERIFY(panel.setContentSize(QSizeF(600, 200)));
        ZoomTransform zoom;
        zoom.apply(QPointF(10, -20), 1, {});                           // a one-finger move first
        // Undoes the zoom by hand. After the move, the centre (150, 200) shows (140, 220);
        // doubling about it must therefore leave the offset at (-130, -240).
        const QPointF under = (centre - zoom.offset()) / zoom.scale(); // the point shown at the centre
        zoom.apply({}, factor, centre);
        QCOMPARE(zoom.map(under), centre);
        QCOMPARE(zoom.scale(), factor);
        panel.changeMatrix(zoom);
        const QPointF moviePoint(300, 100); // the movie's middle
        // The fit comes first and the zoom second: at scale 0.5 and position (0, 150) the movie's
        // middle lands on (150, 200), which the zoom then maps.
        QCOMPARE(panel.map(moviePoint), zoom.map(QPointF(150, 200)));
    }

    void magnificationHasNoLimitsAndSkipsBrokenReports()
    {
        ZoomTransform zoom;
        for (int i = 0; i < 40; ++i)
            zoom.apply({}, 2, {});
        QCOMPARE(zoom.scale(), std::pow(2.0, 40));
        for (int i = 0; i < 80; ++i)
            zoom.apply({}, 0.5, {});
        // Eighty halvings from 2^40 end at 2^-40. Powers of two are exact in a double, so no
        // rounding builds up.
        QCOMPARE(zoom.scale(), std::pow(2.0, -40));
        const ZoomTransform before = zoom;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Each of these four reports must be dropped whole, since one NaN or zero taken in would
        // spoil every later product.
        zoom.apply(QPointF(nan, 0), 1, {});
        zoom.apply({}, 0, {});
        zoom.apply({}, -2, {});
        zoom.apply({}, std::numeric_limits<double>::infinity(), {});
        QCOMPARE(zoom.scale(), before.scale());
        QCOMPARE(zoom.offset(), before.offset());
        zoom.reset();
        QVERIFY(zoom.isIdentity());
    }

    void convertTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << "00:00";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "00:00";
        QTest::newRow("negative") << -3.0 << "00:00";
        QTest::newRow("under a second") << 0.9 << "00:00";
        QTest::newRow("5.7 s") << 5.7 << "00:05";
        QTest::newRow("754 s") << 754.0 << "12:34";
        // Fractions are cut, not rounded; rounding 3599.9 would already show the hours field,
        // which starts at 3600.
        QTest::newRow("59:59") << 3599.9 << "59:59";
        QTest::newRow("one hour") << 3600.0 << "01:00:00";
        QTest::newRow("1 h 2 min 5 s") << 3725.0 << "01:02:05";
        QTest::newRow("eleven hours") << 39600.0 << "11:00:00";
    }
    void convertTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(PanelVelmorVideo::convertTime(seconds), text);
    }
};

// Runs on a QCoreApplication, so nothing here may need a window or a screen.
QTEST_GUILESS_MAIN(TstViewerGeometry)
#include "tst_viewer_geometry.moc"
