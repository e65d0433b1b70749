// The scaled-painting base in a real (offscreen) Qt Quick window, and its scale rule on its own.
#include "ScaledPaintedItem.h"
#include "SceneScale.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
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
    // Must exist because the base class leaves painting to its subclasses; the tests look only at
    // scale and texture size.
    void paint(QPainter *) override {}
    int changes = 0;

protected:
    // Called by the base class when the scale changes. The count lets a test tell that it was
    // notified, not merely that the value is different.
    void sceneScaleChange() override
    {
        ++changes;
        update();
    }
};

} // namespace

// Tests the scale in two steps: first the arithmetic alone, with points given by hand, then the
// same rule at work in a live scene where a parent item is zoomed.
class TestScaledPaintedItem : public QObject {
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void followsAncestorZoom_data();
    void followsAncestorZoom();
};

// unitX and unitY are where the local points (1, 0) and (0, 1) land in the scene. The expected
// scale is the geometric mean of the two stretches times the pixel density, held between MIN and
// MAX.
void TestScaledPaintedItem::rule_data()
{
    QTest::addColumn<QPointF>("unitX");
    QTest::addColumn<QPointF>("unitY");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<double>("expected");
    // The vector (r, r) has length sqrt(2 + 2) = 2, so the rotated row describes a pure scale of 2
    // turned by 45 degrees.
    const double r = std::sqrt(2.0);
    QTest::newRow("identity") << QPointF(1, 0) << QPointF(0, 1) << 1.0 << 1.0;
    // sqrt(3 * 3) * 2 = 6.
    QTest::newRow("uniform 3, density 2") << QPointF(3, 0) << QPointF(0, 3) << 2.0 << 6.0;
    // sqrt(4 * 1) = 2, where a plain average would give 2.5.
    QTest::newRow("4 by 1: geometric mean") << QPointF(4, 0) << QPointF(0, 1) << 1.0 << 2.0;
    QTest::newRow("rotated 45 degrees, scale 2") << QPointF(r, r) << QPointF(-r, r) << 1.0 << 2.0;
    QTest::newRow("too large: clamped") << QPointF(1000, 0) << QPointF(0, 1000) << 1.0 << SceneScale::MAX;
    QTest::newRow("collapsed: clamped") << QPointF(0, 0) << QPointF(0, 0) << 1.0 << SceneScale::MIN;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares false with everything and could slip through a clamp, so it has to end at the
    // neutral scale 1.
    QTest::newRow("not a number: 1") << QPointF(nan, 0) << QPointF(0, 1) << 1.0 << 1.0;
}

void TestScaledPaintedItem::rule()
{
    QFETCH(QPointF, unitX);
    QFETCH(QPointF, unitY);
    QFETCH(double, dpr);
    QFETCH(double, expected);
    // With the origin at (0, 0) the two points are also the edge vectors.
    QCOMPARE(SceneScale::of({0, 0}, unitX, unitY, dpr), expected);
}

void TestScaledPaintedItem::followsAncestorZoom_data()
{
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("3x") << 3.0 << 3.0;
    QTest::newRow("half") << 0.5 << 0.5;
    QTest::newRow("100x: clamped") << 100.0 << qreal(SceneScale::MAX);
}

void TestScaledPaintedItem::followsAncestorZoom()
{
    QFETCH(qreal, zoom);
    QFETCH(qreal, expected);
    // The type must be registered before the QML below is compiled, since that text imports
    // Test.Paint.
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
    // A null root means the QML did not compile or load; the error text then shows up in the test
    // result.
    QVERIFY2(root, qPrintable(c.errorString()));
    view.setContent(QUrl(), &c, root);
    auto *probe = root->findChild<ScaledProbe *>(QStringLiteral("probe"));
    auto *zoomItem = root->findChild<QQuickItem *>(QStringLiteral("zoom"));
    QVERIFY(probe && zoomItem);
    view.show();
    // The item notices scale changes on rendered frames, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const qreal dpr = view.effectiveDevicePixelRatio();
    // Lets the starting scale settle. Otherwise that first change could be counted after the
    // baseline is taken and pass for a reaction to the zoom.
    QTRY_COMPARE(probe->sceneScale(), std::min<qreal>(dpr, SceneScale::MAX));
    const int before = probe->changes;
    // The ancestor's scale is not signalled to the item: it sees it on the next frame.
    zoomItem->setScale(zoom);
    // The screen's density multiplies the zoom, and the product is capped again: at density 2, 3x
    // becomes 6, limited to MAX.
    const qreal want = std::min<qreal>(expected * dpr, SceneScale::MAX);
    QTRY_COMPARE(probe->sceneScale(), want);
    QVERIFY(probe->changes > before);
    // The texture follows the scale, rounded up so that no edge is cut: 40 by 20 at scale 3 gives
    // 120 by 60, at 0.5 it gives 20 by 10.
    const QSize texture(static_cast<int>(std::ceil(40 * want)), static_cast<int>(std::ceil(20 * want)));
    QCOMPARE(probe->textureSize(), texture);
}

QTEST_MAIN(TestScaledPaintedItem)
#include "tst_scaled_painted_item.moc"
