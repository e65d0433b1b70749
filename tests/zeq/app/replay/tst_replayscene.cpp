/*
 * Checks ReplayScene and ReplayLayerCache directly, with LessonInfo giving the stage. Commands go
 * into the scene through newProcess(), which files shapes in layers and moves the pen; the cache
 * then paints the scene into an image whose pixels are probed. A layer's epoch links the two: it
 * tells whether a picture already baked can stay.
 */
#include "LessonInfo.h"
#include "PixelCheck.h"
#include "ReplayLayerCache.h"
#include "ReplayScene.h"

#include <QPainter>
#include <QTest>

using namespace zeq;
using Layer = ReplayScene::Layer;

namespace {

// Size 4 makes strokes wide enough to probe their middle without meeting a soft edge.
DrawCommand drawn(const QString &type, QList<QPointF> points, const QString &id = QString())
{
    DrawCommand c;
    c.type = type;
    c.id = id;
    c.points = std::move(points);
    c.size = 4;
    return c;
}

} // namespace

// The scene and its cache on their own, without Qt Quick or a window.
class TestReplayScene : public QObject {
    Q_OBJECT

private slots:
    void infoParsedOnce_data();
    void infoParsedOnce();
    void layersByKindAndPlatform_data();
    void layersByKindAndPlatform();
    void epochsFollowRemovalsNotAdditions();
    void cachePaintsAndForgetsRemovedShapes();
};

// Fields that are missing or unreadable fall back one by one: sizes to 0, the scale to 1, the
// index to 0. The position counts only as a pair, so an x of 30 without a y gives (0, 0).
void TestReplayScene::infoParsedOnce_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("movieScale");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<int>("movie");
    QTest::newRow("all six") << QStringList{"800", "600", "0,5", "30", "40", "2"} << QSizeF(800, 600) << 0.5
                             << QPointF(30, 40) << 2;
    QTest::newRow("position half given")
        << QStringList{"800", "600", "1", "30"} << QSizeF(800, 600) << 1.0 << QPointF() << 0;
    QTest::newRow("unreadable and negative")
        << QStringList{"-5", "abc", "x"} << QSizeF(0, 0) << 1.0 << QPointF() << 0;
    // The index is clamped while it is still a double, since converting 1e300 to int directly
    // would be undefined.
    QTest::newRow("huge movie index")
        << QStringList{"8", "6", "1", "", "", "1e300"} << QSizeF(8, 6) << 1.0 << QPointF() << 1000000000;
}

void TestReplayScene::infoParsedOnce()
{
    QFETCH(QStringList, fields);
    QFETCH(QSizeF, size);
    QFETCH(qreal, movieScale);
    QFETCH(QPointF, position);
    QFETCH(int, movie);
    const LessonInfo info = LessonInfo::parse(fields);
    QCOMPARE(QSizeF(info.width, info.height), size);
    QCOMPARE(info.movieScale, movieScale);
    QCOMPARE(info.moviePosition, position);
    QCOMPARE(info.movieIndex, movie);
}

// All rows get the same four points. An arrow uses the first two and leaves the pen at (60, 10);
// the others run on to the fourth at (10, 60).
void TestReplayScene::layersByKindAndPlatform_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<int>("layer");
    QTest::addColumn<QPointF>("pen"); // where the pen stops: the last point the kind uses
    QTest::newRow("line") << "line" << false << int(Layer::Drawing) << QPointF(10, 60);
    QTest::newRow("eraser") << "eraser" << false << int(Layer::Drawing) << QPointF(10, 60);
    QTest::newRow("arrow, desktop") << "arrow" << false << int(Layer::Graphics) << QPointF(60, 10);
    QTest::newRow("arrow, mobile") << "arrow" << true << int(Layer::Drawing) << QPointF(60, 10);
    QTest::newRow("triangle, desktop") << "triangle" << false << int(Layer::Graphics) << QPointF(10, 60);
}

void TestReplayScene::layersByKindAndPlatform()
{
    QFETCH(QString, type);
    QFETCH(bool, mobile);
    QFETCH(int, layer);
    QFETCH(QPointF, pen);
    ReplayScene scene;
    scene.setup({}, LessonInfo::parse({"100", "100", "1"}), mobile);
    DrawCommand c = drawn(type, {{10, 10}, {60, 10}, {60, 60}, {10, 60}});
    scene.newProcess(c, true);
    QCOMPARE(scene.shapes(Layer(layer)).size(), size_t(1));
    // The other layer is found as 1 - layer, which holds only while the two layers have the values
    // 0 and 1.
    QCOMPARE(scene.shapes(Layer(1 - layer)).size(), size_t(0));
    QVERIFY(!scene.currentShape()->path.isEmpty());
    QCOMPARE(scene.pen(), pen);
}

// An added shape can be painted on top of the baked picture, so the epoch stays. A removed one is
// already part of that picture, so the epoch must change to have it baked again.
void TestReplayScene::epochsFollowRemovalsNotAdditions()
{
    ReplayScene scene;
    int changes = 0;
    scene.setOnChange([&changes] { ++changes; });
    scene.setup({}, LessonInfo::parse({"100", "100", "1"}), true);
    const quint64 start = scene.epoch(Layer::Drawing);
    DrawCommand a = drawn(QStringLiteral("line"), {{10, 10}, {90, 10}}, QStringLiteral("a"));
    scene.newProcess(a, true);
    QCOMPARE(scene.epoch(Layer::Drawing), start); // added on top: the baked picture stays
    QVERIFY(changes > 0);
    DrawCommand remove;
    remove.type = QStringLiteral("delete");
    remove.objectID = QStringLiteral("a");
    scene.newProcess(remove, true);
    QVERIFY(scene.epoch(Layer::Drawing) != start);
    QVERIFY(scene.shapes(Layer::Drawing).empty());
}

void TestReplayScene::cachePaintsAndForgetsRemovedShapes()
{
    ReplayScene scene;
    scene.setup({}, LessonInfo::parse({"100", "50", "1"}), true);
    ReplayLayerCache cache(scene);
    DrawCommand a = drawn(QStringLiteral("line"), {{10, 25}, {90, 25}}, QStringLiteral("a"));
    scene.newProcess(a, true);
    const qreal s = 2;
    // At scale 2 the point (50, 25) is pixel (100, 50), in the middle of the line.
    QVERIFY(isInk(paint(cache, s, {200, 100}), s, {50, 25}));
    scene.clearAllShapes();
    const QImage cleared = paint(cache, s, {200, 100});
    QVERIFY(!isInk(cleared, s, {50, 25}));
    // An animated line joins the picture only as far as the pen has come.
    DrawCommand b = drawn(QStringLiteral("line"), {{10, 25}, {90, 25}});
    // Half of the one-second duration brings the pen from x = 10 to x = 50, so 30 is drawn and 80
    // is not.
    b.duration = 1;
    scene.newProcess(b, false);
    scene.advanceAnimation(0.5);
    const QImage half = paint(cache, s, {200, 100});
    QVERIFY(isInk(half, s, {30, 25}));
    QVERIFY(!isInk(half, s, {80, 25}));
}

// Painting goes into a QImage, so no display is needed.
QTEST_GUILESS_MAIN(TestReplayScene)
#include "tst_replayscene.moc"
