#include "LessonInfo.h"
#include "PixelCheck.h"
#include "ReplayLayerCache.h"
#include "ReplayScene.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using namespace zeq;
using Layer = ReplayScene::Layer;

namespace {

// More shapes than a layer keeps paths for: every kind drawn at once, an animated line run to its end
// near the bottom, erasers among them, each with an id to delete it by.
void drawBoard(ReplayScene &scene, int count)
{
    QRandomGenerator rng(11);
    for (int i = 0; i < count; ++i) {
        DrawCommand c;
        c.id = QStringLiteral("s%1").arg(i);
        c.color = rng.bounded(0xFFFFFFu);
        c.size = 1 + rng.bounded(4);
        const QPointF at(rng.bounded(180.0), rng.bounded(80.0));
        const int kind = i % 7;
        if (kind == 5) {
            c.type = QStringLiteral("circle");
            c.rectangle = QRectF(at, QSizeF(12, 8));
        } else if (kind == 6) {
            c.type = QStringLiteral("arrow");
            c.points = {at, at + QPointF(15, 6)};
        } else {
            c.type = kind == 4 ? QStringLiteral("eraser") : QStringLiteral("line");
            for (int p = 0; p < 8; ++p)
                c.points.append(at + QPointF(2.5 * p, rng.bounded(9.0)));
        }
        const bool animated = i == 3;
        c.duration = animated ? 1 : 0;
        scene.newProcess(c, !animated);
        if (animated)
            scene.advanceAnimation(2);
    }
}

} // namespace

// A long board's paths are dropped once baked and made again from their commands: what shows is the same.
class TestReplayPaths : public QObject {
    Q_OBJECT

private slots:
    void rebakeAfterDroppingPathsShowsTheSame_data();
    void rebakeAfterDroppingPathsShowsTheSame();
    void removalRebakesFromDroppedPaths();
};

void TestReplayPaths::rebakeAfterDroppingPathsShowsTheSame_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("on this thread") << false;
    QTest::newRow("on a worker") << true;
}

void TestReplayPaths::rebakeAfterDroppingPathsShowsTheSame()
{
    QFETCH(bool, background);
    const int count = int(ReplayLayerCache::KEPT_PATHS + ReplayLayerCache::BAKE_SLICE + 300);
    ReplayScene scene;
    scene.setup({}, LessonInfo::parse({"200", "100", "1"}), true);
    ReplayLayerCache cache(scene);
    cache.setBackgroundRepaint(background);
    drawBoard(scene, count);
    const auto &shapes = scene.rawShapes(Layer::Drawing);
    QCOMPARE(int(shapes.size()), count);

    // The first bake: paths made from the commands as the slices go.
    paint(cache, 1, {200, 100});
    cache.waitForRepaint();
    const QImage first = paint(cache, 1, {200, 100});
    QVERIFY(shapes.front()->pathMissing());
    QVERIFY(shapes[3]->pathMissing()); // the animated line, once done, too
    QVERIFY(!shapes.back()->pathMissing());

    // Another scale bakes everything again, from dropped paths; back at the first scale, once more.
    paint(cache, 2, {400, 200});
    cache.waitForRepaint();
    paint(cache, 1, {200, 100});
    cache.waitForRepaint();
    const QImage again = paint(cache, 1, {200, 100});
    QCOMPARE(again, first);

    // Reading the shapes gives their paths whole.
    const auto &read = scene.shapes(Layer::Drawing);
    QVERIFY(!read.front()->pathMissing());
    QVERIFY(read.front()->path.elementCount() > 2);
}

void TestReplayPaths::removalRebakesFromDroppedPaths()
{
    // A board with one shape deleted equals the same board drawn without that shape.
    const int count = int(ReplayLayerCache::KEPT_PATHS + 500);
    ReplayScene withDelete;
    withDelete.setup({}, LessonInfo::parse({"200", "100", "1"}), true);
    ReplayLayerCache deleted(withDelete);
    drawBoard(withDelete, count);
    paint(deleted, 1, {200, 100});
    DrawCommand remove;
    remove.type = QStringLiteral("delete");
    remove.objectID = QStringLiteral("s10");
    withDelete.newProcess(remove, true);
    const QImage afterDelete = paint(deleted, 1, {200, 100});

    ReplayScene without;
    without.setup({}, LessonInfo::parse({"200", "100", "1"}), true);
    ReplayLayerCache fresh(without);
    drawBoard(without, count);
    without.newProcess(remove, true); // before any bake: its paths are made once
    QCOMPARE(paint(fresh, 1, {200, 100}), afterDelete);
}

QTEST_GUILESS_MAIN(TestReplayPaths)
#include "tst_replaypaths.moc"
