// The scaled-painting base in a real (offscreen) Qt Quick window, its scale rule on its own, and the two
// helpers that make items follow changes instead of frames: the scene follower and the frame driver.
#include "ScaledPaintedItem.h"
#include "SceneScale.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace zeq::paint;

namespace {

// Paints nothing; counts the scale changes it is told of.
class ScaledProbe : public ScaledPaintedItem {
    Q_OBJECT

public:
    using ScaledPaintedItem::ScaledPaintedItem;
    // The override has to exist for the class to be instantiable, but the tests look only at the
    // scale and the texture size, never at pixels.
    void paint(QPainter *) override {}
    int changes = 0;

protected:
    // The count lets followsAncestorZoom show that the item was told of a new scale, not merely
    // that sceneScale() reads differently afterwards.
    void sceneScaleChange() override
    {
        ++changes;
        update();
    }
};

} // namespace

// Each test function with a _data partner runs once per row of that partner. The rule is checked
// as plain arithmetic, without a window. The zoom and frame tests need a window that is exposed,
// while the follower test works on bare items in a window that is never shown, because it listens
// for signals and not for frames.
class TestScaledPaintedItem : public QObject {
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void followsAncestorZoom_data();
    void followsAncestorZoom();
    void followerHearsTheChain_data();
    void followerHearsTheChain();
    void frameDriverAsksForFramesOnlyWhileRunning();
};

// unitX and unitY are where the points (1, 0) and (0, 1) land in the scene. The expected scale is
// the square root of the area they span, times the density, held between MIN and MAX. For "uniform
// 3, density 2" that is sqrt(3 * 3) * 2 = 6.
void TestScaledPaintedItem::rule_data()
{
    QTest::addColumn<QPointF>("unitX");
    QTest::addColumn<QPointF>("unitY");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<double>("expected");
    const double r = std::sqrt(2.0);
    QTest::newRow("identity") << QPointF(1, 0) << QPointF(0, 1) << 1.0 << 1.0;
    QTest::newRow("uniform 3, density 2") << QPointF(3, 0) << QPointF(0, 3) << 2.0 << 6.0;
    // Uneven axes give one scale for both: sqrt(4 * 1) = 2, not the larger side, 4.
    QTest::newRow("4 by 1: geometric mean") << QPointF(4, 0) << QPointF(0, 1) << 1.0 << 2.0;
    // Each vector has length sqrt(2 + 2) = 2 and they stand at right angles, so the area is 4 and
    // the scale 2. Reading only the x of unitX would give 1.41.
    QTest::newRow("rotated 45 degrees, scale 2") << QPointF(r, r) << QPointF(-r, r) << 1.0 << 2.0;
    QTest::newRow("too large: clamped") << QPointF(1000, 0) << QPointF(0, 1000) << 1.0 << SceneScale::MAX;
    QTest::newRow("collapsed: clamped") << QPointF(0, 0) << QPointF(0, 0) << 1.0 << SceneScale::MIN;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN fails every ordered comparison, so clamping alone cannot be relied on to bring it into
    // range; the rule answers 1 instead.
    QTest::newRow("not a number: 1") << QPointF(nan, 0) << QPointF(0, 1) << 1.0 << 1.0;
}

void TestScaledPaintedItem::rule()
{
    QFETCH(QPointF, unitX);
    QFETCH(QPointF, unitY);
    QFETCH(double, dpr);
    QFETCH(double, expected);
    // The origin maps to (0, 0), so the two points are also the axis vectors. QCOMPARE compares
    // doubles with a relative tolerance, which absorbs the rounding of the square roots.
    QCOMPARE(SceneScale::of({0, 0}, unitX, unitY, dpr), expected);
}

void TestScaledPaintedItem::followsAncestorZoom_data()
{
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("3x") << 3.0 << 3.0;
    QTest::newRow("half") << 0.5 << 0.5;
    // The expected value is the limit itself; the test multiplies it by the screen's density and
    // cuts it to MAX again, so the row holds on dense screens too.
    QTest::newRow("100x: clamped") << 100.0 << qreal(SceneScale::MAX);
}

void TestScaledPaintedItem::followsAncestorZoom()
{
    QFETCH(qreal, zoom);
    QFETCH(qreal, expected);
    // The registration must come before the component is created, or the import of Test.Paint in
    // the QML below fails.
    qmlRegisterType<ScaledProbe>("Test.Paint", 1, 0, "ScaledProbe");
    QQuickView view;
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    QQmlComponent c(view.engine());
    c.setData(R"(
        import QtQuick
        import Test.Paint
        Item {
            width: 100; height: 100
            Item {
                objectName: "zoom"
                width: 100; height: 100
                transformOrigin: Item.TopLeft
                ScaledProbe { objectName: "probe"; width: 40; height: 20 }
            }
        })",
              QUrl(QStringLiteral("qrc:/probe.qml")));
    QObject *root = c.create();
    QVERIFY2(root, qPrintable(c.errorString()));
    view.setContent(QUrl(), &c, root);
    auto *probe = root->findChild<ScaledProbe *>(QStringLiteral("probe"));
    auto *zoomItem = root->findChild<QQuickItem *>(QStringLiteral("zoom"));
    QVERIFY(probe && zoomItem);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const qreal dpr = view.effectiveDevicePixelRatio();
    // With no zoom yet, the scale is the density alone. It is polled, since the item may settle on
    // it only some time after the window is exposed.
    QTRY_COMPARE(probe->sceneScale(), std::min<qreal>(dpr, SceneScale::MAX));
    const int before = probe->changes;
    // The ancestor's scale is not signalled to the item itself: its follower hears it at once.
    zoomItem->setScale(zoom);
    // Zoom and density multiply before the limit applies: zoom 3 at density 2 wants 6, provided
    // MAX allows it.
    const qreal want = std::min<qreal>(expected * dpr, SceneScale::MAX);
    QCOMPARE(probe->sceneScale(), want);
    QVERIFY(probe->changes > before);
    // The texture is rounded up so that no part of a pixel is lost: the 40 by 20 item at scale 3
    // needs 120 by 60, and at 0.5 it needs 20 by 10.
    const QSize texture(static_cast<int>(std::ceil(40 * want)), static_cast<int>(std::ceil(20 * want)));
    QCOMPARE(probe->textureSize(), texture);
}

// A chain root > stack > screen > area, and a sibling of the screen: what the follower of `area` hears.
void TestScaledPaintedItem::followerHearsTheChain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("heard");
    QTest::newRow("the item moves") << "area.x" << true;
    QTest::newRow("the item is resized") << "area.height" << true;
    QTest::newRow("its screen slides") << "screen.x" << true;
    QTest::newRow("its stack zooms") << "stack.scale" << true;
    QTest::newRow("its stack turns") << "stack.rotation" << true;
    QTest::newRow("its screen's transform origin") << "screen.transformOrigin" << true;
    QTest::newRow("its stack is hidden") << "stack.visible" << true;
    // The sibling shares the stack with the screen but is no ancestor of the area, so its moves
    // leave the area where it is in the scene.
    QTest::newRow("a sibling screen moves") << "sibling.x" << false;
    QTest::newRow("a sibling screen's child moves") << "cousin.y" << false;
    QTest::newRow("moved under the sibling") << "reparent" << true;
    // Together with the next row this shows that a reparent both drops the old chain and takes up
    // the new one, without another call to follow().
    QTest::newRow("the old screen moves after that") << "reparent, screen.x" << false;
    QTest::newRow("the new screen moves after that") << "reparent, sibling.x" << true;
    QTest::newRow("taken out of the window") << "unparent" << true;
}

void TestScaledPaintedItem::followerHearsTheChain()
{
    QFETCH(QString, change);
    QFETCH(bool, heard);
    QQuickWindow window;
    auto *stack = new QQuickItem(window.contentItem());
    auto *screen = new QQuickItem(stack);
    auto *sibling = new QQuickItem(stack);
    auto *cousin = new QQuickItem(sibling);
    auto *area = new QQuickItem(screen);
    SceneFollower follower;
    follower.follow(area);
    QCOMPARE(follower.item(), area);
    QSignalSpy moved(&follower, &SceneFollower::moved);
    // A row may hold several steps. The spy is cleared before each, so only the last step decides:
    // in "reparent, screen.x" the signal from the reparent itself does not count. A step name
    // missing from the branches fails the test.
    for (const QString &step : change.split(QStringLiteral(", "))) {
        moved.clear();
        if (step == "area.x")
            area->setX(10);
        else if (step == "area.height")
            area->setHeight(50);
        else if (step == "screen.x")
            screen->setX(200);
        else if (step == "stack.scale")
            stack->setScale(0.5);
        else if (step == "stack.rotation")
            stack->setRotation(90);
        else if (step == "screen.transformOrigin")
            screen->setTransformOrigin(QQuickItem::TopLeft);
        else if (step == "stack.visible")
            stack->setVisible(false);
        else if (step == "sibling.x")
            sibling->setX(30);
        else if (step == "cousin.y")
            cousin->setY(30);
        else if (step == "reparent")
            area->setParentItem(sibling);
        else if (step == "unparent")
            area->setParentItem(nullptr);
        else
            QFAIL(qPrintable(step));
    }
    QCOMPARE(moved.count() > 0, heard);
    // After this the follower must be silent. The x of 99 differs from any value set above, so the
    // item does emit its own change and a connection left behind would show.
    follower.follow(nullptr);
    moved.clear();
    area->setX(99);
    QCOMPARE(moved.count(), 0);
    delete area;
}

void TestScaledPaintedItem::frameDriverAsksForFramesOnlyWhileRunning()
{
    QQuickWindow window;
    window.resize(50, 50);
    auto *item = new QQuickItem(window.contentItem());
    window.show();
    // A window that is not exposed renders nothing, so the driver could get no frames before this.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FrameDriver driver;
    driver.setItem(item);
    QSignalSpy steps(&driver, &FrameDriver::frame);
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    // Nothing changes in the window: every frame is one the driver asked for, one step each.
    driver.setRunning(true);
    QTRY_VERIFY(steps.count() >= 10);
    // The latest step may be counted before its frame is swapped, hence the allowance of one: 10
    // steps need at least 9 swaps.
    QVERIFY(frames.count() >= steps.count() - 1);
    driver.setRunning(false);
    QTest::qWait(100); // a frame asked for before the stop may still come
    steps.clear();
    frames.clear();
    QTest::qWait(300);
    QCOMPARE(frames.count(), 0);
    QCOMPARE(steps.count(), 0);
    // A step that stops the driver is the last one.
    connect(&driver, &FrameDriver::frame, &driver, [&driver] { driver.setRunning(false); });
    driver.setRunning(true);
    // The spy was connected before the stopping lambda, and direct connections run in that order,
    // so the stopping step is itself counted. The wait that follows gives a second step time to
    // appear.
    QTRY_COMPARE(steps.count(), 1);
    QTest::qWait(300);
    QCOMPARE(steps.count(), 1);
    // Out of the window it asks for nothing; back in one, it goes on there.
    disconnect(&driver, &FrameDriver::frame, &driver, nullptr);
    item->setParentItem(nullptr);
    // The driver is started while its item has no window. Nothing starts it again below, so the
    // steps after the item's return show that it kept its running state and found the window by
    // itself.
    driver.setRunning(true);
    steps.clear();
    QTest::qWait(200);
    QCOMPARE(steps.count(), 0);
    item->setParentItem(window.contentItem());
    QTRY_VERIFY(steps.count() >= 3);
    // The driver is still running and outlives its item here.
    delete item;
}

// The windows need a GUI application object, which the guiless variant of this macro would not
// create.
QTEST_MAIN(TestScaledPaintedItem)
#include "tst_scaled_painted_item.moc"
