/*
 * Tests the ViewSWF canvas as a player uses it: commands go in through newProcess(), time passes
 * through advanceAnimation(), and the results are read from the shapes' paths, the pen and the
 * pixels of renderImage(). The tests feed time by hand, so positions halfway through an animation
 * are exact. Paths are checked where the geometry matters, pixels where layers, erasers and the
 * movie combine. Points are given in stage units and probed through the scale of the rendered
 * image.
 */
#include "PixelCheck.h"
#include "TestMovie.h"
#include "ViewSWF.h"

#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using namespace zeq;
using Layer = ViewSWF::Layer;

namespace {

// Commands are built as named variables because newProcess() may write to the one it gets, as it
// does for a line of one point. A duration of 0 suits commands that are drawn at once.
DrawCommand line(QList<QPointF> points, qreal size = 2, double duration = 0, const QString &id = QString())
{
    DrawCommand c;
    c.type = QStringLiteral("line");
    c.id = id;
    c.points = std::move(points);
    c.size = size;
    c.duration = duration;
    c.color = 0x000000;
    return c;
}

DrawCommand command(const QString &type, QList<QPointF> points, qreal size = 2, double duration = 0)
{
    DrawCommand c = line(std::move(points), size, duration);
    c.type = type;
    return c;
}

// For kinds that carry no geometry: the objectID holds a shape's name for delete and add, and a
// packed text such as "sw1-3" for the movie commands.
DrawCommand argument(const QString &type, const QString &objectID)
{
    DrawCommand c;
    c.type = type;
    c.objectID = objectID;
    return c;
}

// Gives the straight strokes of a path. An element that only moves the pen starts a new piece and
// adds none itself, so the gaps between dashes do not show up as lines.
QList<QLineF> pieces(const QPainterPath &path)
{
    QList<QLineF> result;
    for (int i = 1; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.type == QPainterPath::LineToElement)
            result.append(QLineF(path.elementAt(i - 1), e));
    }
    return result;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Each test builds its own
// canvas, so none depends on what another has left behind.
class TestViewSWF : public QObject {
    Q_OBJECT

private slots:
    void infoFields();
    void dashes_data();
    void dashes();
    void hostileDashesStayBounded_data();
    void hostileDashesStayBounded();
    void thicknessCappedToStage_data();
    void thicknessCappedToStage();
    void arrowBarbs();
    void lineOfOnePointIsADot_data();
    void lineOfOnePointIsADot();
    void animatedLineEndsSmoothed();
    void firingDuringAnimationLeavesPartialLine();
    void pauseAndResume();
    void circleAtHalfItsDuration();
    void triangleChainReachesCorners();
    void eraserBeforeAndAfterLine();
    void eraserAndFigures_data();
    void eraserAndFigures();
    void eraserNeverTouchesMovie();
    void deleteRemovesFirstOfNamePerLayer();
    void addRedrawsAndDeleteFindsNewShape();
    void scaleAndSwitchMovie();
    void badMovieArgumentsIgnored();
    void clearAllShapesRestoresInitialMovie();
    void strokesStaySharpWhenScaled();
    void unknownKindDoesNothing();
    void backgroundRepaintShowsLastPictureUntilDone();
    void manyShapesDrawnAtOncePaintAlike();
    void fromQml();
};

void TestViewSWF::infoFields()
{
    ViewSWF four({}, {"800", "600", "0.5", "30"});
    QCOMPARE(four.rWidth(), 800.0);
    QCOMPARE(four.rHeight(), 600.0);
    QCOMPARE(four.movieScale(), 0.5);
    QCOMPARE(four.moviePosition(), QPointF(0, 0)); // position 4 missing: both 0
    QCOMPARE(four.movieIndex(), 0);
    // The third argument is the mobile flag. Left out it is true, so figures share the drawing
    // layer with lines in the tests that do not pass false.
    ViewSWF six({}, {"800", "600", "2", "30", "40", "1"}, false);
    QCOMPARE(six.moviePosition(), QPointF(30, 40));
    QCOMPARE(six.movieIndex(), 1);
    QVERIFY(!six.mobile());
    // The position needs both numbers. An empty x drops the valid y of 40 as well, and the empty
    // index falls back to 0.
    ViewSWF emptyFive({}, {"800", "600", "1", "", "40", ""});
    QCOMPARE(emptyFive.moviePosition(), QPointF(0, 0));
    QCOMPARE(emptyFive.movieIndex(), 0);
}

// At width 2 a dash is 3 units long and starts every 7 units. On 24 units the dashes start at 0,
// 7, 14 and 21, and the last ends exactly at 24. On 27 units the last one runs on to the end, 27 -
// 21 = 6, instead of leaving a gap behind it.
void TestViewSWF::dashes_data()
{
    QTest::addColumn<qreal>("length");
    QTest::addColumn<qreal>("lastPiece");
    QTest::newRow("24 units") << 24.0 << 3.0;
    QTest::newRow("27 units") << 27.0 << 6.0;
}

void TestViewSWF::dashes()
{
    QFETCH(qreal, length);
    QFETCH(qreal, lastPiece);
    ViewSWF canvas({}, {"40", "10", "1"});
    DrawCommand c = line({{2, 5}, {2 + length, 5}}, 2);
    c.dashed = QStringLiteral("true");
    canvas.newProcess(c, true);
    const auto drawn = pieces(canvas.shapes(Layer::Drawing).at(0)->path);
    QCOMPARE(drawn.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(drawn[i].p1().x(), 2 + 7.0 * i);
        QCOMPARE(drawn[i].length(), 3.0);
    }
    QCOMPARE(drawn[3].p1().x(), 23.0);
    QCOMPARE(drawn[3].length(), lastPiece);
    QCOMPARE(drawn[3].p2(), QPointF(2 + length, 5));

    // The line starts at x = 2, so the dashes cover 2 to 5, 9 to 12 and 16 to 19, and the last
    // starts at 23. The probes at 7, 14 and 21 lie in the middle of the gaps, clear of the caps on
    // both sides.
    const qreal s = 10;
    const QImage image = canvas.renderImage(s);
    for (qreal x : {3.5, 10.5, 17.5, 24.0})
        QVERIFY2(isInk(image, s, {x, 5}), qPrintable(QString::number(x)));
    // Gaps between the dashes (round caps reach 1 unit into them).
    for (qreal x : {7.0, 14.0, 21.0})
        QVERIFY2(!isInk(image, s, {x, 5}), qPrintable(QString::number(x)));
    // The 27-unit line's last piece covers the place of the fourth gap; the 24-unit one ends before it.
    QCOMPARE(isInk(image, s, {2 + 25.5, 5}), length > 24);
    // The end cap reaches 1 unit past the line's end, so 1.5 units past it must be blank.
    QVERIFY(!isInk(image, s, {2 + length + 1.5, 5}));
}

void TestViewSWF::hostileDashesStayBounded_data()
{
    QTest::addColumn<qreal>("size");
    QTest::addColumn<qreal>("length");
    QTest::addColumn<bool>("solid");
    // A dash is never shorter than MIN_DASH; past MAX_DASH_PIECES pieces the line draws solid.
    QTest::newRow("hair-thin across the stage") << 1e-7 << 1024.0 << false;
    QTest::newRow("hair-thin, far too long to dash") << 1e-7 << 1e6 << true;
    // This row and the next stand just on either side of the cap. A change to MIN_DASH or
    // MAX_DASH_PIECES moves that border, and their lengths then have to move with it.
    QTest::newRow("hair-thin, just under the piece cap") << 1e-7 << 2900.0 << false;
    QTest::newRow("hair-thin, just over the piece cap") << 1e-7 << 2920.0 << true;
}

// Dash lengths follow the stroke width, so a width near zero would split a line into an enormous
// number of pieces. The test holds both the number of pieces and their length within bounds.
void TestViewSWF::hostileDashesStayBounded()
{
    QFETCH(qreal, size);
    QFETCH(qreal, length);
    QFETCH(bool, solid);
    ViewSWF canvas({}, {"1024", "768", "1"});
    DrawCommand c = line({{0, 300}, {length, 300}}, size);
    c.dashed = QStringLiteral("true");
    // Both passes use the same canvas, and currentShape() gives the newest shape each time. The
    // second pass runs the one-second animation well past its end.
    for (const bool immediate : {true, false}) {
        c.duration = immediate ? 0 : 1;
        canvas.newProcess(c, immediate);
        canvas.advanceAnimation(2); // an animated line ends as the immediate one
        const auto drawn = pieces(canvas.currentShape()->path);
        QVERIFY(!drawn.isEmpty());
        QVERIFY(drawn.size() <= ReplayScene::MAX_DASH_PIECES + 1);
        // A solid line is a single piece from start to end.
        QCOMPARE(drawn.size() == 1, solid);
        // The last piece is left out, since it takes whatever length remains. The factor 0.999
        // allows for rounding when positions along the line are subtracted.
        for (qsizetype i = 0; i + 1 < drawn.size(); ++i)
            QVERIFY(drawn[i].length() >= ReplayScene::MIN_DASH * 0.999);
        QCOMPARE(drawn.last().p2(), QPointF(length, 300));
    }
    const QImage image = canvas.renderImage(1);
    QVERIFY(!image.isNull());
}

// The limit on thickness must hold for each of these kinds, because dashed lines, erasers and
// arrows derive more geometry from the width.
void TestViewSWF::thicknessCappedToStage_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("dashed");
    QTest::newRow("line") << "line" << "";
    QTest::newRow("dashed line") << "line" << "true";
    QTest::newRow("eraser") << "eraser" << "";
    QTest::newRow("arrow") << "arrow" << "";
}

void TestViewSWF::thicknessCappedToStage()
{
    QFETCH(QString, type);
    QFETCH(QString, dashed);
    // A stage of 300 by 400 has a diagonal of 500, which makes the expected cap a round 1000.
    ViewSWF canvas({}, {"300", "400", "1"});
    DrawCommand c = command(type, {{0, 10}, {300, 10}}, 65535);
    c.dashed = dashed;
    canvas.newProcess(c, true);
    const ReplayShapePtr shape = canvas.currentShape();
    QVERIFY(shape);
    // Twice the diagonal: from any point of the stage the stroke already covers all of it.
    QCOMPARE(shape->width, 1000.0);
    const QImage image = canvas.renderImage(8);
    QCOMPARE(image.size(), QSize(2400, 3200));
    // Pixel (2399, 3199) is the corner farthest from the line. It is black only if the capped
    // stroke still covers the whole stage. An eraser on an empty canvas leaves no colour to look
    // for.
    if (type == u"line")
        QCOMPARE(QColor(image.pixel(2399, 3199)), QColor(Qt::black));
    // A normal width must pass through unchanged, so the cap is a limit and not a scaling.
    DrawCommand thin = command(type, {{0, 10}, {300, 10}}, 3);
    canvas.newProcess(thin, true);
    QCOMPARE(canvas.currentShape()->width, 3.0);
}

// The arrow is one path: the shaft, then two barbs that each start again at the tip. At width 4 a
// barb is 10 units long.
void TestViewSWF::arrowBarbs()
{
    ViewSWF canvas({}, {"100", "100", "1"}, false);
    DrawCommand c = command(QStringLiteral("arrow"), {{10, 50}, {60, 50}}, 4);
    canvas.newProcess(c, true);
    QVERIFY(canvas.shapes(Layer::Drawing).empty());
    const auto drawn = pieces(canvas.shapes(Layer::Graphics).at(0)->path);
    QCOMPARE(drawn.size(), 3);
    QCOMPARE(drawn[0], QLineF(10, 50, 60, 50));
    for (int i = 1; i <= 2; ++i) {
        QCOMPARE(drawn[i].p1(), QPointF(60, 50));
        QVERIFY(qAbs(drawn[i].length() - 10) < 1e-9);
        // The angle is measured against the shaft running back from the tip. Qt gives angles from
        // 0 to 360, so a barb on the other side reads 315 and not -45.
        const qreal angle = drawn[i].angleTo(QLineF(60, 50, 10, 50));
        QVERIFY2(qAbs(angle - 45) < 1e-6 || qAbs(angle - 315) < 1e-6, qPrintable(QString::number(angle)));
    }
    // Both barbs could pass the angle check on the same side; different heights show that they
    // spread to both sides.
    QVERIFY(drawn[1].p2().y() != drawn[2].p2().y());
}

void TestViewSWF::lineOfOnePointIsADot_data()
{
    QTest::addColumn<bool>("immediate");
    QTest::newRow("at once") << true;
    QTest::newRow("meant to be animated") << false;
}

// A single point gives no stroke to animate, so even with a duration of 2 seconds the dot is there
// at once. newProcess() rewrites the command's points to the centre and its four neighbours one
// unit away. With half the width of 4 added, the ink reaches 3 units from the centre: 11.5 is
// covered and 14 is not.
void TestViewSWF::lineOfOnePointIsADot()
{
    QFETCH(bool, immediate);
    ViewSWF canvas({}, {"20", "20", "1"});
    DrawCommand c = line({{10, 10}}, 4, 2.0);
    canvas.newProcess(c, immediate);
    QVERIFY(!canvas.hasAnimation());
    QCOMPARE(c.points, (QList<QPointF>{{10, 10}, {9, 10}, {10, 9}, {11, 10}, {10, 11}}));
    const QImage image = canvas.renderImage(4);
    QVERIFY(isInk(image, 4, {10, 10}));
    QVERIFY(isInk(image, 4, {11.5, 10}));
    QVERIFY(!isInk(image, 4, {14, 10}));
    // A replay finds five points and draws the same dot.
    canvas.clearAllShapes();
    canvas.newProcess(c, true);
    QCOMPARE(c.points.size(), 5);
}

// The two steps add up to 1.1 seconds for a one-second line, so the last frame overshoots and must
// still land exactly on the final point.
void TestViewSWF::animatedLineEndsSmoothed()
{
    ViewSWF canvas({}, {"100", "100", "1"});
    DrawCommand c = line({{10, 10}, {30, 40}, {50, 10}, {70, 40}}, 2, 1.0);
    canvas.newProcess(c, false);
    QVERIFY(canvas.hasAnimation());
    canvas.advanceAnimation(0.5);
    QVERIFY(canvas.hasAnimation());
    canvas.advanceAnimation(0.6);
    QVERIFY(!canvas.hasAnimation());
    QCOMPARE(canvas.pen(), QPointF(70, 40));
    const QPainterPath &path = canvas.currentShape()->path;
    // The final drawing is the polyline through the smoothed points, from the first to the last point.
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(10, 10));
    QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)), QPointF(70, 40));
    // Four points alone would make four elements, so a path of more than 60 shows that the
    // smoothed curve has replaced the straight pieces drawn during the animation.
    QVERIFY(path.elementCount() > 60);
}

// Two frames of 0.25 seconds take the pen to x = 50 and leave a path of three elements: the start
// and one line for each frame. A new command then ends the animation where it stands.
void TestViewSWF::firingDuringAnimationLeavesPartialLine()
{
    ViewSWF canvas({}, {"100", "100", "1"});
    DrawCommand first = line({{0, 50}, {100, 50}}, 2, 1.0, QStringLiteral("a"));
    canvas.newProcess(first, false);
    canvas.advanceAnimation(0.25);
    canvas.advanceAnimation(0.25);
    // The pointer is kept because currentShape() gives the newer shape once the second command has
    // been fired.
    const ReplayShapePtr shape = canvas.currentShape();
    DrawCommand second = line({{0, 90}}, 2);
    canvas.newProcess(second, true);
    // Left where the pen had come, one piece per frame, not smoothed again.
    QCOMPARE(shape->path.elementCount(), 3);
    QCOMPARE(QPointF(shape->path.elementAt(2)), QPointF(50, 50));
    // Time that passes afterwards must not extend the abandoned line.
    canvas.advanceAnimation(1.0);
    QCOMPARE(shape->path.elementCount(), 3);
    const QImage image = canvas.renderImage(2);
    QVERIFY(isInk(image, 2, {40, 50}));
    QVERIFY(!isInk(image, 2, {60, 50}));
}

void TestViewSWF::pauseAndResume()
{
    ViewSWF canvas({}, {"100", "100", "1"});
    DrawCommand c = line({{0, 50}, {100, 50}}, 2, 1.0);
    canvas.newProcess(c, false);
    canvas.advanceAnimation(0.2);
    canvas.pauseTween();
    QVERIFY(canvas.isAnimationPaused());
    canvas.advanceAnimation(0.5);
    QCOMPARE(canvas.pen(), QPointF(20, 50));
    canvas.playTween();
    canvas.advanceAnimation(0.3);
    QCOMPARE(canvas.pen(), QPointF(50, 50));
}

// A circle grows from the top left corner of its box and not from its centre. After 1 of 2 seconds
// the 60 by 40 box is 30 by 20, still at (10, 20), so its centre is (25, 30).
void TestViewSWF::circleAtHalfItsDuration()
{
    ViewSWF canvas({}, {"100", "100", "1"});
    DrawCommand c;
    c.type = QStringLiteral("circle");
    c.rectangle = QRectF(10, 20, 60, 40);
    c.duration = 2.0;
    c.fill = QStringLiteral("true");
    c.color = 0x0000FF;
    canvas.newProcess(c, false);
    canvas.advanceAnimation(1.0);
    QCOMPARE(canvas.currentShape()->path.boundingRect(), QRectF(10, 20, 30, 20));
    const qreal s = 4;
    const QImage half = canvas.renderImage(s);
    QVERIFY(isInk(half, s, {25, 30}));  // the half-size ellipse's centre
    QVERIFY(!isInk(half, s, {40, 40})); // the full ellipse's centre is not reached yet
    QVERIFY(!isInk(half, s, {25, 45}));
    QVERIFY(!isInk(half, s, {11, 21})); // corner of the box stays outside an ellipse
    canvas.advanceAnimation(1.0);
    QVERIFY(!canvas.hasAnimation());
    const QImage full = canvas.renderImage(s);
    QVERIFY(isInk(full, s, {40, 40}));
    QVERIFY(isInk(full, s, {68, 40}));
}

void TestViewSWF::triangleChainReachesCorners()
{
    ViewSWF canvas({}, {"100", "100", "1"});
    DrawCommand c = command(QStringLiteral("triangle"), {{10, 10}, {90, 10}, {50, 80}, {10, 10}}, 2, 3.0);
    canvas.newProcess(c, false);
    QCOMPARE(canvas.shapes(Layer::Drawing).size(),
             size_t(1)); // the mobile flag puts figures in the drawing layer
    canvas.advanceAnimation(0.5);
    QCOMPARE(canvas.pen(), QPointF(50, 10));
    // A frame that passes a corner still draws through that corner.
    canvas.advanceAnimation(1.0);
    // At 1.5 seconds the frame has jumped from the first side into the second. The corner (90, 10)
    // must be an element of the path, or the drawn line would cut across it.
    const QPainterPath &path = canvas.currentShape()->path;
    bool corner = false;
    for (int i = 0; i < path.elementCount(); ++i)
        corner = corner || QPointF(path.elementAt(i)) == QPointF(90, 10);
    QVERIFY(corner);
    canvas.advanceAnimation(2.0);
    QVERIFY(!canvas.hasAnimation());
    QCOMPARE(canvas.pen(), QPointF(10, 10));
}

// An eraser acts only on what was drawn before it in its layer, so the same two commands give
// opposite results in the two orders. Each block has a fresh canvas.
void TestViewSWF::eraserBeforeAndAfterLine()
{
    const qreal s = 4;
    DrawCommand eraser = command(QStringLiteral("eraser"), {{0, 20}, {40, 20}}, 6);
    DrawCommand vertical = line({{20, 0}, {20, 40}}, 4);
    {
        ViewSWF canvas({}, {"40", "40", "1"});
        canvas.newProcess(eraser, true);
        canvas.newProcess(vertical, true);
        QVERIFY(isInk(canvas.renderImage(s), s, {20, 20}));
    }
    {
        ViewSWF canvas({}, {"40", "40", "1"});
        canvas.newProcess(vertical, true);
        canvas.newProcess(eraser, true);
        const QImage image = canvas.renderImage(s);
        QVERIFY(!isInk(image, s, {20, 20}));
        // The eraser is 6 wide and clears y from 17 to 23, so the vertical line is still there at
        // y = 10.
        QVERIFY(isInk(image, s, {20, 10}));
        QCOMPARE(pixelAt(image, s, {20, 20}), QColor(Qt::white)); // the page shows through
    }
    {
        // While animated, the eraser cuts as far as it has come.
        ViewSWF canvas({}, {"40", "40", "1"});
        DrawCommand horizontal = line({{0, 20}, {40, 20}}, 4);
        canvas.newProcess(horizontal, true);
        DrawCommand slow = command(QStringLiteral("eraser"), {{0, 20}, {40, 20}}, 6, 1.0);
        canvas.newProcess(slow, false);
        // At half time the eraser has come to x = 20, and its round end reaches about 23. The line
        // is gone at 10 and whole at 30.
        canvas.advanceAnimation(0.5);
        const QImage image = canvas.renderImage(s);
        QVERIFY(!isInk(image, s, {10, 20}));
        QVERIFY(isInk(image, s, {30, 20}));
    }
}

// On mobile, figures lie in the same layer as the eraser and are cut by it; on desktop they have a
// layer of their own that it does not reach. Each figure kind is tried on both.
void TestViewSWF::eraserAndFigures_data()
{
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<QString>("kind");
    for (const bool mobile : {false, true}) {
        for (const char *kind : {"arrow", "triangle", "rectangle", "circle"})
            QTest::addRow("%s %s", mobile ? "mobile" : "desktop", kind)
                << mobile << QString::fromLatin1(kind);
    }
}

void TestViewSWF::eraserAndFigures()
{
    QFETCH(bool, mobile);
    QFETCH(QString, kind);
    ViewSWF canvas({}, {"40", "40", "1"}, mobile);
    DrawCommand figure;
    figure.type = kind;
    figure.size = 4;
    figure.color = 0xFF0000;
    if (kind == u"arrow")
        figure.points = {{0, 20}, {40, 20}};
    else if (kind == u"circle")
        figure.rectangle = QRectF(0, 0, 40, 40);
    else
        figure.points = {{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}};
    canvas.newProcess(figure, true);
    DrawCommand eraser = command(QStringLiteral("eraser"), {{20, 0}, {20, 40}}, 6);
    canvas.newProcess(eraser, true);
    // The probe must lie on the figure's outline and under the eraser, which covers x from 17 to
    // 23. The circle's outline passes there at the top of its box; the arrow's shaft and the upper
    // side of the other figures pass at y = 20.
    const QPointF probe = kind == u"circle" ? QPointF(21, 1) : QPointF(21, 20);
    QCOMPARE(isInk(canvas.renderImage(4), 4, probe), !mobile);
    // Lines are drawn over figures.
    DrawCommand over = line({{0, 30}, {40, 30}}, 2);
    over.color = 0x00FF00;
    canvas.newProcess(over, true);
    // The probe at x = 38 is clear of the eraser, so only the order of line and figure decides its
    // colour.
    QCOMPARE(pixelAt(canvas.renderImage(4), 4, {38, 30}), QColor(0x00FF00));
}

// Erasing makes the drawing layer transparent and puts no white over it. Where the two strokes
// cross, the blue movie below must show, while the red line stays where the eraser did not pass.
void TestViewSWF::eraserNeverTouchesMovie()
{
    auto movie = std::make_shared<TestMovie>(QRectF(0, 0, 40, 40), QColor(0x0000FF));
    ViewSWF canvas({{QStringLiteral("m0"), movie}}, {"40", "40", "1"});
    DrawCommand l = line({{0, 20}, {40, 20}}, 4);
    l.color = 0xFF0000;
    canvas.newProcess(l, true);
    DrawCommand eraser = command(QStringLiteral("eraser"), {{20, 0}, {20, 40}}, 6);
    canvas.newProcess(eraser, true);
    const QImage image = canvas.renderImage(4);
    QCOMPARE(pixelAt(image, 4, {20, 20}), QColor(0x0000FF));
    QCOMPARE(pixelAt(image, 4, {5, 20}), QColor(0xFF0000));
}

// One delete searches both layers and takes the first shape of that name from each. All four
// shapes are called "x", and the desktop flag puts the rectangles in the other layer. Comparing
// the pointers shows that the earlier shape went and the later one stayed; equal sizes alone would
// not tell.
void TestViewSWF::deleteRemovesFirstOfNamePerLayer()
{
    ViewSWF canvas({}, {"100", "100", "1"}, false);
    DrawCommand a = line({{1, 1}, {2, 2}}, 2, 0, QStringLiteral("x"));
    DrawCommand b = line({{3, 3}, {4, 4}}, 2, 0, QStringLiteral("x"));
    DrawCommand r = command(QStringLiteral("rectangle"), {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}});
    r.id = QStringLiteral("x");
    DrawCommand r2 = r;
    canvas.newProcess(a, true);
    canvas.newProcess(r, true);
    canvas.newProcess(b, true);
    canvas.newProcess(r2, true);
    const ReplayShapePtr second = canvas.shapes(Layer::Drawing).at(1);
    const ReplayShapePtr secondFigure = canvas.shapes(Layer::Graphics).at(1);
    DrawCommand del = argument(QStringLiteral("delete"), QStringLiteral("x"));
    canvas.newProcess(del, true);
    QCOMPARE(canvas.shapes(Layer::Drawing).size(), size_t(1));
    QCOMPARE(canvas.shapes(Layer::Drawing).at(0), second);
    QCOMPARE(canvas.shapes(Layer::Graphics).size(), size_t(1));
    QCOMPARE(canvas.shapes(Layer::Graphics).at(0), secondFigure);
    // A name that matches no shape must leave the layers as they are.
    DrawCommand missing = argument(QStringLiteral("delete"), QStringLiteral("nobody"));
    canvas.newProcess(missing, true);
    QCOMPARE(canvas.shapes(Layer::Drawing).size(), size_t(1));
}

void TestViewSWF::addRedrawsAndDeleteFindsNewShape()
{
    ViewSWF canvas({}, {"100", "100", "1"});
    DrawCommand shape = line({{10, 10}, {90, 10}}, 4, 0, QStringLiteral("s"));
    canvas.newProcess(shape, true);
    DrawCommand del = argument(QStringLiteral("delete"), QStringLiteral("s"));
    canvas.newProcess(del, true);
    QVERIFY(canvas.shapes(Layer::Drawing).empty());
    DrawCommand add = argument(QStringLiteral("add"), QStringLiteral("s"));
    // The add command carries only a name, so the caller passes the command to draw again as the
    // third argument.
    canvas.newProcess(add, true, &shape);
    QCOMPARE(canvas.shapes(Layer::Drawing).size(), size_t(1));
    QVERIFY(isInk(canvas.renderImage(1), 1, {50, 10}));
    canvas.newProcess(add, true, &shape); // a new shape even when one of that name exists
    QCOMPARE(canvas.shapes(Layer::Drawing).size(), size_t(2));
    // Each delete takes away one shape, so two shapes of the same name need two deletes.
    canvas.newProcess(del, true);
    canvas.newProcess(del, true);
    QVERIFY(canvas.shapes(Layer::Drawing).empty());
    QVERIFY(!isInk(canvas.renderImage(1), 1, {50, 10}));
    // An add without a target draws nothing.
    canvas.newProcess(add, true, nullptr);
    QVERIFY(canvas.shapes(Layer::Drawing).empty());
}

// The 10-unit movie sits at (20, 20) and grows from there: at scale 1 it ends at 30, at 2.5 at 45
// and at 3 at 50. The probes at 35, 40 and 48 are chosen to tell these sizes apart.
void TestViewSWF::scaleAndSwitchMovie()
{
    auto red = std::make_shared<TestMovie>(QRectF(0, 0, 10, 10), QColor(0xFF0000));
    auto green = std::make_shared<TestMovie>(QRectF(0, 0, 10, 10), QColor(0x00FF00));
    ViewSWF canvas({{"a", red}, {"b", green}}, {"100", "100", "1", "20", "20", "0"});
    QCOMPARE(pixelAt(canvas.renderImage(1), 1, {25, 25}), QColor(0xFF0000));
    QCOMPARE(pixelAt(canvas.renderImage(1), 1, {35, 35}), QColor(Qt::white));
    DrawCommand scale = argument(QStringLiteral("scale"), QStringLiteral("sc2.5"));
    canvas.newProcess(scale, true);
    QCOMPARE(canvas.movieScale(), 2.5);
    QCOMPARE(pixelAt(canvas.renderImage(1), 1, {40, 40}), QColor(0xFF0000));
    // The number after "sw" is the movie's index and the one after the dash its scale, so this
    // switches to the second movie at scale 3 in one command.
    DrawCommand swf = argument(QStringLiteral("swf"), QStringLiteral("sw1-3"));
    canvas.newProcess(swf, true);
    QCOMPARE(canvas.movieIndex(), 1);
    QCOMPARE(canvas.movieScale(), 3.0);
    QCOMPARE(pixelAt(canvas.renderImage(1), 1, {48, 48}), QColor(0x00FF00));
    QCOMPARE(canvas.moviePosition(), QPointF(20, 20));
}

// The rows name a movie that does not exist, leave out the scale, or give an index that is not a
// number or is negative. Index and scale are checked together, because a bad argument must not be
// applied by half.
void TestViewSWF::badMovieArgumentsIgnored()
{
    auto red = std::make_shared<TestMovie>(QRectF(0, 0, 10, 10), QColor(0xFF0000));
    ViewSWF canvas({{"a", red}}, {"100", "100", "1"});
    for (const char *arg : {"sw5-1", "sw1", "swx-1", "sw-1-1", ""}) {
        DrawCommand swf = argument(QStringLiteral("swf"), QString::fromLatin1(arg));
        canvas.newProcess(swf, true);
        QCOMPARE(canvas.movieIndex(), 0);
        QCOMPARE(canvas.movieScale(), 1.0);
    }
    DrawCommand scale = argument(QStringLiteral("scale"), QStringLiteral("scbig"));
    canvas.newProcess(scale, true);
    QCOMPARE(canvas.movieScale(), 1.0);
}

// Changes the movie's index and scale and adds shapes to both layers, so that the clear has
// something to undo in each of them.
void TestViewSWF::clearAllShapesRestoresInitialMovie()
{
    auto red = std::make_shared<TestMovie>(QRectF(0, 0, 10, 10), QColor(0xFF0000));
    auto green = std::make_shared<TestMovie>(QRectF(0, 0, 10, 10), QColor(0x00FF00));
    ViewSWF canvas({{"a", red}, {"b", green}}, {"100", "100", "2"}, false);
    DrawCommand swf = argument(QStringLiteral("swf"), QStringLiteral("sw1-1"));
    canvas.newProcess(swf, true);
    DrawCommand l = line({{50, 50}, {90, 90}}, 2, 1.0);
    canvas.newProcess(l, false);
    DrawCommand r = command(QStringLiteral("rectangle"), {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}});
    canvas.newProcess(r, true);
    canvas.clearAllShapes();
    QVERIFY(!canvas.hasAnimation());
    QVERIFY(canvas.shapes(Layer::Drawing).empty());
    QVERIFY(canvas.shapes(Layer::Graphics).empty());
    QCOMPARE(canvas.movieIndex(), 0);
    QCOMPARE(canvas.movieScale(), 2.0);
    // At the initial scale of 2 the red movie reaches 20, so (15, 15) lies inside it; at the scale
    // of 1 set by the swf command it would be blank.
    QCOMPARE(pixelAt(canvas.renderImage(1), 1, {15, 15}), QColor(0xFF0000));
}

void TestViewSWF::strokesStaySharpWhenScaled()
{
    ViewSWF canvas({}, {"20", "20", "1"});
    DrawCommand l = line({{0, 10}, {20, 10}}, 2);
    canvas.newProcess(l, true);
    // At 8 pixels a unit, the 2-unit stroke covers 16 solid rows, with at most one soft row per edge.
    const QImage image = canvas.renderImage(8);
    int solid = 0;
    int soft = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Column 80 is the middle of the 160-pixel picture, away from the line's ends. The limits
        // 10 and 245 sort the rows into black, blended and white.
        const int v = image.pixelColor(80, y).red();
        if (v < 10)
            ++solid;
        else if (v < 245)
            ++soft;
    }
    QCOMPARE(solid, 16);
    QVERIFY(soft <= 2);
}

// A kind without a drawing must neither add a shape nor start an animation, even when it is fired
// as an animated command with points.
void TestViewSWF::unknownKindDoesNothing()
{
    ViewSWF canvas({}, {"100", "100", "1"});
    DrawCommand c = command(QStringLiteral("wave"), {{1, 1}, {5, 5}});
    canvas.newProcess(c, false);
    QVERIFY(canvas.shapes(Layer::Drawing).empty());
    QVERIFY(!canvas.hasAnimation());
}

// The lines first fill x from 10 to 40 in the upper half and are then moved 50 units right and
// down. The two probes therefore tell the old picture from the new one.
void TestViewSWF::backgroundRepaintShowsLastPictureUntilDone()
{
    ViewSWF canvas({}, {"100", "100", "1"});
    canvas.setBackgroundRepaint(true);
    std::vector<DrawCommand> commands;
    for (int i = 0; i < 300; ++i)
        commands.push_back(line({{10, 10 + i * 0.1}, {40, 10 + i * 0.1}}, 1));
    for (DrawCommand &c : commands)
        canvas.newProcess(c, true);
    // The first picture must be there at once even with background repaint on, as there is no
    // earlier one to show meanwhile.
    QVERIFY(isInk(canvas.renderImage(1), 1, {20, 20}));
    // A seek-like clear and redraw elsewhere: the next frame still shows the last picture.
    canvas.clearAllShapes();
    for (DrawCommand &c : commands) {
        c.points = {{60, c.points[0].y() + 50}, {90, c.points[0].y() + 50}};
        canvas.newProcess(c, true);
    }
    QImage image = canvas.renderImage(1);
    // The worker may already have finished on a fast machine, so either state passes. Asking for
    // the old picture here would make the test depend on timing.
    QVERIFY(canvas.isRepainting() || isInk(image, 1, {75, 70}));
    canvas.waitForRepaint();
    image = canvas.renderImage(1);
    QVERIFY(!isInk(image, 1, {20, 20}));
    QVERIFY(isInk(image, 1, {75, 70}));
    // Shapes added after the hand-over join the new picture.
    DrawCommand late = line({{10, 90}, {40, 90}}, 2);
    canvas.newProcess(late, true);
    // No wait comes before this: one more shape on top must not need another background repaint.
    QVERIFY(isInk(canvas.renderImage(1), 1, {25, 90}));
}

void TestViewSWF::manyShapesDrawnAtOncePaintAlike()
{
    // Hundreds of smoothed lines and erasers drawn at once, as a seek draws them: read back, painted
    // in the foreground or painted by the background worker, they are the same paths and pictures.
    auto draw = [](ViewSWF &canvas) {
        for (int i = 0; i < 400; ++i) {
            // The heights repeat after 90 shapes, so the 400 lines and erasers overlap and a wrong
            // painting order would change the picture.
            const qreal y = 5 + (i % 90);
            DrawCommand c =
                i % 7 == 3 ? command(QStringLiteral("eraser"), {{30, y}, {45, y + 3}, {60, y}}, 3)
                           : line({{5, y}, {20.0 + i % 13, y + 4}, {40, y - 2}, {70, y + 5}, {95, y}}, 2);
            canvas.newProcess(c, true);
        }
    };
    ViewSWF front({}, {"100", "100", "1"});
    draw(front);
    ViewSWF back({}, {"100", "100", "1"});
    back.setBackgroundRepaint(true);
    QImage picture = back.renderImage(2);
    back.clearAllShapes(); // as a seek does: the next frame hands the repaint to the worker
    draw(back);
    picture = back.renderImage(2);
    const auto &shapes = back.shapes(Layer::Drawing); // waits for their paths
    QCOMPARE(shapes.size(), front.shapes(Layer::Drawing).size());
    for (size_t i = 0; i < shapes.size(); ++i)
        QCOMPARE(shapes[i]->path, front.shapes(Layer::Drawing)[i]->path);
    // Equal paths would prove little if they were all empty. More than 60 elements from five
    // points show that the smoothing really took place.
    QVERIFY(shapes[0]->path.elementCount() > 60);
    // Without the wait the next render might still return the previous picture, which was painted
    // while the canvas was empty.
    back.waitForRepaint();
    QCOMPARE(back.renderImage(2), front.renderImage(2));
}

// Creates the canvas by its QML name, which needs the type to be registered in its module and to
// be constructible without arguments. The movies and info fields come afterwards through setup().
void TestViewSWF::fromQml()
{
    QQmlEngine engine;
    QList<QQmlError> warnings;
    engine.setOutputWarningsToStandardError(false);
    // Connected before the component is loaded, so that warnings from the import and the creation
    // are caught as well. They are collected for the check at the end instead of being printed.
    connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &w) { warnings += w; });
    QQmlComponent component(&engine);
    // The URL serves only as the base for the inline source; no such file is read.
    component.setData("import QtQuick\nimport Zeq.Replay\nViewSWF { }",
                      QUrl::fromLocalFile(QStringLiteral("/nonexistent/Host.qml")));
    // create() hands the object to the caller. Declared after the engine and the component, it is
    // destroyed before them.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *canvas = qobject_cast<ViewSWF *>(object.get());
    QVERIFY(canvas);
    canvas->setup({}, {"640", "480", "1"});
    QCOMPARE(object->property("rWidth").toReal(), 640.0);
    // The stage width also becomes the item's implicit width, so a layout can size the canvas
    // without being told.
    QCOMPARE(canvas->implicitWidth(), 640.0);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
}

// The canvas is a Qt Quick item, so this test runs with the full application and not the guiless
// one.
QTEST_MAIN(TestViewSWF)
#include "tst_viewswf.moc"
