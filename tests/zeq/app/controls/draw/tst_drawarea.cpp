/*
 * Drives a drawing surface through touch-down, move and release, then reads back its strokes, its
 * undo list and its painted picture. Most cases share one surface, which init() rebuilds with a
 * 200 by 100 viewport and a red pencil, so ids start at "0" and coordinates can be checked by
 * hand. The helpers feed it: tool() builds the record that selects a tool, stroke() plays a whole
 * gesture, and alphaAt() samples the picture rendered at a chosen scale. Order matters in what is
 * painted, since an eraser stroke removes only what was drawn before it. The last two cases put a
 * surface of their own in a window, for the scene's scale and for mouse events.
 */
#include "DrawArea.h"
#include "Tool.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QQuickWindow>
#include <QTest>
#include <QtMath>

using namespace zeq;
using Points = QList<QPointF>;

namespace {

// Fills both name fields with the same tool and derives the two flags from it: only the marker
// highlights, only the eraser blends. The default colour is plain red without alpha bits.
ToolData tool(const QString &name, qreal size = 4, quint32 color = 0xFF0000)
{
    ToolData d;
    d.type = d.tool = name;
    d.size = size;
    d.color = color;
    d.highlight = name == Tool::MARKER;
    d.blend = name == Tool::ERASER;
    return d;
}

// Touch-down at the first point, a move to each point in between, release at the last one.
void stroke(DrawArea &area, const Points &points)
{
    // Needs at least one point. The last point goes only to the release, so two points send no
    // move at all; the shape tests therefore give the end point twice, which makes a move reach it
    // before the release.
    area.touchDown(points.first());
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        area.touchMove(points[i]);
    area.touchUp(points.last());
}

// Alpha of the drawing layer at a point of the surface.
int alphaAt(const QImage &layer, qreal scale, QPointF p)
{
    // Surface coordinates are scaled and then truncated to a pixel: (50.5, 50.5) at scale 4 reads
    // pixel (202, 202). The scale must be the one the layer was rendered with.
    return layer.pixelColor(int(p.x() * scale), int(p.y() * scale)).alpha();
}

} // namespace

class TestDrawArea : public QObject {
    Q_OBJECT

private slots:
    void init();
    void strictViewportTest_data();
    void strictViewportTest();
    void pinchDrawsNothing();
    void secondTouchDownRefused();
    void tapWithPenLeavesDot();
    void tapWithShapeToolsLeavesNothing_data();
    void tapWithShapeToolsLeavesNothing();
    void rectangleUpAndLeft();
    void lineKeepsTwoPoints();
    void triangleBase_data();
    void triangleBase();
    void triangleKeepsLastFit();
    void circleRecordsDrawnBounds();
    void circleWithoutExtentDiscarded();
    void strokeLeavingAndComingBack();
    void smoothingOnlyAboveThreePoints();
    void markerAtHalfOpacity();
    void undoAndIds();
    void undoOnEmptyAndAfterClear();
    void dataHandsOverLiveObjects();
    void dataRestoreRenumbers();
    void clearKeepsSavedBoardDrawings();
    void eraserLeavesQuestionUnderneath();
    void eraserOverEmptyPaper();
    void undoEraserBringsBackStroke();
    void undoPictureEqualsRepaint();
    void strokesStaySharpWhenScaled();
    void zoomStretchesUntilTheScaleRests();
    void releaseOutsideSurfaceEndsStroke();

private:
    std::unique_ptr<DrawArea> m_area;
};

// Qt Test calls this before each test function and again before each data row, so no strokes, ids
// or tool carry over from one to the next.
void TestDrawArea::init()
{
    m_area = std::make_unique<DrawArea>();
    m_area->setViewport(QRectF(0, 0, 200, 100));
    m_area->setToolData(tool(Tool::PENCIL));
}

// The viewport spans 0 to 200 across and 0 to 100 down, and a point exactly on a border counts as
// outside.
void TestDrawArea::strictViewportTest_data()
{
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("inside") << QPointF(100, 50) << true;
    QTest::newRow("just inside") << QPointF(0.5, 99.5) << true;
    QTest::newRow("left edge") << QPointF(0, 50) << false;
    QTest::newRow("right edge") << QPointF(200, 50) << false;
    QTest::newRow("top edge") << QPointF(100, 0) << false;
    QTest::newRow("bottom edge") << QPointF(100, 100) << false;
    QTest::newRow("outside") << QPointF(-5, 150) << false;
}

void TestDrawArea::strictViewportTest()
{
    QFETCH(QPointF, p);
    QFETCH(bool, accepted);
    QCOMPARE(m_area->touchDown(p), accepted);
    QCOMPARE(m_area->isDrawing(), accepted);
    // The release is sent after a refused touch-down too, and must then add nothing. For an
    // accepted point it completes a tap, which the pencil keeps as one stroke.
    m_area->touchUp(p);
    QCOMPARE(m_area->strokeCount(), accepted ? 1 : 0);
}

void TestDrawArea::pinchDrawsNothing()
{
    m_area->setToolData(tool(Tool::PINCH));
    QVERIFY(!m_area->touchDown({50, 50}));
    // With the touch-down refused there is no stroke in progress, so the move and the release have
    // to pass without effect.
    m_area->touchMove({60, 60});
    m_area->touchUp({70, 70});
    QCOMPARE(m_area->strokeCount(), 0);
    QVERIFY(m_area->layer().empty());
}

void TestDrawArea::secondTouchDownRefused()
{
    QVERIFY(m_area->touchDown({50, 50}));
    // The refusal must leave the first stroke running: the release below ends that one, and only
    // then is a new touch-down taken.
    QVERIFY(!m_area->touchDown({60, 60}));
    m_area->touchUp({70, 70});
    QCOMPARE(m_area->strokeCount(), 1);
    QVERIFY(m_area->touchDown({60, 60}));
}

void TestDrawArea::tapWithPenLeavesDot()
{
    stroke(*m_area, {{50, 50}, {50, 50}});
    QCOMPARE(m_area->strokeCount(), 1);
    const ShapePtr dot = m_area->data()->shapes.value("0");
    QVERIFY(dot);
    // A tap has no length, so the stroke gets a second point one unit right and down, which gives
    // the pen a short segment to paint.
    QCOMPARE(dot->points, (Points{{50, 50}, {51, 51}}));
    const QImage layer = m_area->renderImage(4);
    QVERIFY(alphaAt(layer, 4, {50.5, 50.5}) > 200);
    // The pen is 4 wide, so its round end reaches 2 units from (50, 50); this sample is about 1.1
    // away. The next one, (56, 56), is about 7 units from the segment's end and stays empty.
    QVERIFY(alphaAt(layer, 4, {49, 50.5}) > 100); // round: the dot spreads beyond the segment
    QCOMPARE(alphaAt(layer, 4, {56, 56}), 0);
}

void TestDrawArea::tapWithShapeToolsLeavesNothing_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : {Tool::LINE, Tool::RECTANGLE, Tool::TRIANGLE, Tool::CIRCLE})
        QTest::newRow(qPrintable(name)) << name;
}

void TestDrawArea::tapWithShapeToolsLeavesNothing()
{
    QFETCH(QString, name);
    m_area->setToolData(tool(name));
    stroke(*m_area, {{50, 50}, {50, 50}});
    QCOMPARE(m_area->strokeCount(), 0);
    // A discarded shape uses up no id, so the next stroke that is kept still gets "0".
    QCOMPARE(m_area->idCounter(), 0);
    QVERIFY(m_area->layer().empty());
    QVERIFY(!m_area->isDrawing());
}

void TestDrawArea::rectangleUpAndLeft()
{
    m_area->setToolData(tool(Tool::RECTANGLE, 2));
    stroke(*m_area, {{150, 80}, {100, 60}, {50, 20}, {50, 20}});
    QCOMPARE(m_area->strokeCount(), 1);
    const ShapePtr r = m_area->data()->shapes.value("0");
    // The outline starts at the touch-down corner, runs across first and closes on its start. The
    // corners are not sorted, so dragging up and left gives a path that begins at the bottom
    // right.
    QCOMPARE(r->points, (Points{{150, 80}, {50, 80}, {50, 20}, {150, 20}, {150, 80}}));
    const QImage layer = m_area->renderImage(2);
    // Samples the top edge, the left edge and the middle: the outline is painted and the inside
    // stays transparent.
    QVERIFY(alphaAt(layer, 2, {100, 20}) > 200);
    QVERIFY(alphaAt(layer, 2, {50, 50}) > 200);
    QCOMPARE(alphaAt(layer, 2, {100, 50}), 0);
}

void TestDrawArea::lineKeepsTwoPoints()
{
    m_area->setToolData(tool(Tool::LINE));
    stroke(*m_area, {{10, 10}, {40, 40}, {90, 20}, {90, 20}});
    const ShapePtr l = m_area->data()->shapes.value("0");
    // Each move replaces the end point, so the intermediate (40, 40) leaves no trace.
    QCOMPARE(l->points, (Points{{10, 10}, {90, 20}}));
    QCOMPARE(l->drawing.elementCount(), 2);
}

// The touch-down point (100, 50) is the apex and the finger is the middle of the base, which
// extends h to either side, h being half the distance between them. For (100, 90) the distance is
// 40 and h is 20, so the base runs from x 80 to 120 at y 90.
void TestDrawArea::triangleBase_data()
{
    QTest::addColumn<QPointF>("q");
    QTest::addColumn<Points>("points");
    // Distance 40, h = 20: a vertical base when the finger moved more across than down.
    QTest::newRow("vertical base") << QPointF(140, 50) << Points{{100, 50}, {140, 30}, {140, 70}, {100, 50}};
    QTest::newRow("horizontal base") << QPointF(100, 90) << Points{{100, 50}, {80, 90}, {120, 90}, {100, 50}};
    // Moves of 30 across and 30 down tie, and the tie goes to the vertical base. The distance is
    // 42.43, so h is 21.21 and the lower corner lands at y 101.21.
    QTest::newRow("diagonal counts as vertical")
        << QPointF(130, 80)
        << Points{{100, 50}, {130, 80 - 21.213203435596427}, {130, 80 + 21.213203435596427}, {100, 50}};
}

void TestDrawArea::triangleBase()
{
    QFETCH(QPointF, q);
    QFETCH(Points, points);
    m_area->setToolData(tool(Tool::TRIANGLE));
    m_area->touchDown({100, 50});
    m_area->touchMove(q);
    // Only the diagonal row comes here: its corner at y 101.21 lies below the viewport's 100, so
    // the fit is refused and the stroke still holds just its apex.
    if (points[2].y() >= 100) {
        QVERIFY(m_area->strokeInProgress()->points.size() == 1);
        return;
    }
    const Points got = m_area->strokeInProgress()->points;
    QCOMPARE(got.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(QLineF(got[i], points[i]).length() < 1e-9, qPrintable(QString::number(i)));
}

void TestDrawArea::triangleKeepsLastFit()
{
    m_area->setToolData(tool(Tool::TRIANGLE));
    m_area->touchDown({100, 30});
    m_area->touchMove({100, 30}); // onto the apex itself: skipped
    QCOMPARE(m_area->strokeInProgress()->points.size(), 1);
    m_area->touchMove({140, 30}); // h = 20: base from y 10 to 50
    const Points fitted = m_area->strokeInProgress()->points;
    QCOMPARE(fitted.size(), 4);
    m_area->touchMove({180, 30}); // h = 40: the base would reach above the top
    QCOMPARE(m_area->strokeInProgress()->points, fitted);
    // The release is at the refused position as well, so what gets stored is the last triangle
    // that did fit.
    m_area->touchUp({180, 30});
    QCOMPARE(m_area->strokeCount(), 1);
    QCOMPARE(m_area->data()->shapes.value("0")->points, fitted);
}

void TestDrawArea::circleRecordsDrawnBounds()
{
    m_area->setToolData(tool(Tool::CIRCLE, 4));
    stroke(*m_area, {{20, 20}, {60, 50}, {60, 50}});
    QCOMPARE(m_area->strokeCount(), 1);
    // The two recorded "points" are a position and a size, not two corners: (20 - 2, 20 - 2) and
    // (40 + 4, 30 + 4).
    const ShapePtr c = m_area->data()->shapes.value("0");
    // The ellipse's box (20, 20, 40, 30) grown by half the thickness on every side.
    QCOMPARE(c->points, (Points{{18, 18}, {44, 34}}));
}

void TestDrawArea::circleWithoutExtentDiscarded()
{
    m_area->setToolData(tool(Tool::CIRCLE, 4));
    // The circle first grows to 40 by 30 and then shrinks back to its start. What counts is the
    // extent at the end, not the largest one reached.
    stroke(*m_area, {{20, 20}, {60, 50}, {20, 20}, {20, 20}});
    QCOMPARE(m_area->strokeCount(), 0);
    QVERIFY(m_area->layer().empty());
}

void TestDrawArea::strokeLeavingAndComingBack()
{
    m_area->setToolData(tool(Tool::PENCIL, 2));
    m_area->touchDown({50, 20});
    m_area->touchMove({150, 20});
    m_area->touchMove({250, 20}); // outside: skipped
    m_area->touchMove({210, 120});
    m_area->touchUp({150, 80});
    const ShapePtr s = m_area->data()->shapes.value("0");
    QCOMPARE(s->points, (Points{{50, 20}, {150, 20}, {150, 80}}));
    const QImage layer = m_area->renderImage(2);
    // The segment runs from (150, 20) to (150, 80), so (150, 50) is on it. The sample near the
    // right border shows that nothing was painted towards the skipped points.
    QVERIFY(alphaAt(layer, 2, {150, 50}) >
            200); // straight from the last point inside to the first back inside
    QCOMPARE(alphaAt(layer, 2, {199, 20}), 0);
}

void TestDrawArea::smoothingOnlyAboveThreePoints()
{
    stroke(*m_area, {{10, 10}, {50, 40}, {90, 10}});
    const ShapePtr three = m_area->data()->shapes.value("0");
    QCOMPARE(three->points.size(), 3);
    QCOMPARE(three->drawing.elementCount(), 3); // drawn as captured
    stroke(*m_area, {{10, 10}, {50, 40}, {90, 10}, {130, 40}});
    const ShapePtr four = m_area->data()->shapes.value("1");
    QCOMPARE(four->points, (Points{{10, 10}, {50, 40}, {90, 10}, {130, 40}})); // raw points kept
    // Smoothing changes only the painted path, which becomes a curve of many short pieces. The
    // recorded points stay as captured, and the curve still ends exactly on the last one.
    QVERIFY(four->drawing.elementCount() > 100);
    QCOMPARE(QPointF(four->drawing.elementAt(four->drawing.elementCount() - 1)), QPointF(130, 40));
}

void TestDrawArea::markerAtHalfOpacity()
{
    m_area->setToolData(tool(Tool::MARKER, 17));
    // Crossing itself: one path, so the crossing is no darker than the rest.
    stroke(*m_area, {{20, 20}, {100, 80}, {100, 20}, {20, 80}});
    const QImage layer = m_area->renderImage(1);
    // (30, 28) lies on the first leg alone, while (60, 50) is where the two diagonals meet. Half
    // of 255 is about 128; painting the legs one over the other would give about 191 at the
    // crossing.
    const int plain = alphaAt(layer, 1, {30, 28});
    const int crossing = alphaAt(layer, 1, {60, 50});
    QVERIFY2(qAbs(plain - 128) <= 2, qPrintable(QString::number(plain)));
    QVERIFY2(qAbs(crossing - 128) <= 2, qPrintable(QString::number(crossing)));
}

void TestDrawArea::undoAndIds()
{
    for (int i = 0; i < 5; ++i)
        stroke(*m_area, {{10.0 + i * 10, 10}, {10.0 + i * 10, 90}});
    // Held here so that the stroke can still be inspected after undo has taken it off the board.
    const ShapePtr last = m_area->data()->shapes.value("4");
    m_area->undo();
    m_area->undo();
    QCOMPARE(m_area->strokeCount(), 3);
    QVERIFY(last->drawing.isEmpty()); // its drawing is erased
    QCOMPARE(m_area->layer().size(), size_t(3));
    stroke(*m_area, {{150, 10}, {150, 90}});
    // Undo does not give ids back: "3" and "4" were removed, yet the new stroke gets "5".
    QCOMPARE(m_area->data()->cache, (QStringList{"0", "1", "2", "5"}));
}

void TestDrawArea::undoOnEmptyAndAfterClear()
{
    m_area->undo();
    QCOMPARE(m_area->strokeCount(), 0);
    stroke(*m_area, {{10, 10}, {90, 90}});
    m_area->clearBoard();
    // A clear cannot be undone: there is nothing left to take back, and the id counter starts
    // again at 0, unlike after an undo.
    m_area->undo();
    QCOMPARE(m_area->strokeCount(), 0);
    QCOMPARE(m_area->idCounter(), 0);
    QVERIFY(m_area->layer().empty());
}

void TestDrawArea::dataHandsOverLiveObjects()
{
    // Taken before the stroke on purpose: the board must show strokes added later, and it shares
    // the stroke object itself with the layer.
    const BoardPtr board = m_area->data();
    stroke(*m_area, {{10, 10}, {90, 90}});
    QCOMPARE(board->shapes.size(), 1);
    QCOMPARE(board->shapes.value("0"), m_area->layer().front());
}

void TestDrawArea::dataRestoreRenumbers()
{
    for (int i = 0; i < 12; ++i)
        stroke(*m_area, {{10.0 + i * 10, 10}, {10.0 + i * 10, 90}});
    const BoardPtr saved = m_area->data();
    // The surface moves on to another board here, so `saved` keeps its twelve strokes for the
    // comparisons below.
    m_area->clearBoard();
    // A board of three strokes with gaps in their ids and a shuffled undo list that must not be read.
    auto given = std::make_shared<BoardData>();
    given->shapes.insert("10", saved->shapes.value("10"));
    given->shapes.insert("2", saved->shapes.value("2"));
    given->shapes.insert("9", saved->shapes.value("9"));
    given->cache = {"9", "10", "2"};
    m_area->setData(given);
    // Strokes are taken in the numeric order of their old ids, 2, 9, 10, and renumbered from 0.
    // Sorting the ids as text would put "10" first, and following the given undo list would put
    // "9" first.
    QCOMPARE(m_area->data()->cache, (QStringList{"0", "1", "2"}));
    QCOMPARE(m_area->data()->shapes.value("0"), saved->shapes.value("2"));
    QCOMPARE(m_area->data()->shapes.value("1"), saved->shapes.value("9"));
    QCOMPARE(m_area->data()->shapes.value("2"), saved->shapes.value("10"));
    QCOMPARE(m_area->layer().back(), saved->shapes.value("10"));
    QVERIFY(!saved->shapes.value("10")->drawing.isEmpty()); // handed over with its drawing
    stroke(*m_area, {{150, 10}, {150, 90}});
    QCOMPARE(m_area->data()->cache.last(), QStringLiteral("3"));
    // Writing the surface's own board back keeps every stroke.
    m_area->setData(m_area->data());
    // The board written back is the very object the surface already holds, so emptying its own
    // board before reading the given one would lose all four strokes.
    QCOMPARE(m_area->strokeCount(), 4);
}

void TestDrawArea::clearKeepsSavedBoardDrawings()
{
    stroke(*m_area, {{10, 10}, {90, 90}});
    const BoardPtr saved = m_area->data();
    m_area->clearBoard();
    // Clearing swaps in a new board instead of emptying the old one. Unlike undo, it must not
    // erase the strokes' paths, or the saved board would come back blank.
    QVERIFY(m_area->data() != saved);
    QVERIFY(!saved->shapes.value("0")->drawing.isEmpty());
    m_area->setData(saved);
    QVERIFY(alphaAt(m_area->renderImage(1), 1, {50, 50}) > 200);
}

void TestDrawArea::eraserLeavesQuestionUnderneath()
{
    // The question under the surface: a blue picture the layer is composed onto.
    QImage question(200, 100, QImage::Format_ARGB32_Premultiplied);
    question.fill(QColor(0x0000FF));
    auto compose = [&question](const QImage &layer) {
        QImage out = question;
        QPainter p(&out);
        p.drawImage(0, 0, layer);
        return out;
    };
    // The first eraser stroke comes before the line, so it has nothing to remove and must not cut
    // the line drawn later.
    m_area->setToolData(tool(Tool::ERASER, 17));
    stroke(*m_area, {{100, 5}, {100, 95}});
    m_area->setToolData(tool(Tool::PENCIL, 4));
    stroke(*m_area, {{10, 50}, {190, 50}});
    QCOMPARE(compose(m_area->renderImage(1)).pixelColor(100, 50),
             QColor(0xFF0000)); // eraser before: line stays
    m_area->setToolData(tool(Tool::ERASER, 17));
    stroke(*m_area, {{100, 5}, {100, 95}});
    const QImage after = compose(m_area->renderImage(1));
    // The eraser makes the layer transparent instead of painting a paper colour, so the blue shows
    // through. Its 17 units cover about x 91.5 to 108.5, which leaves the line at x 30 red.
    QCOMPARE(after.pixelColor(100, 50), QColor(0x0000FF)); // erased down to the question
    QCOMPARE(after.pixelColor(30, 50), QColor(0xFF0000));
    // A later stroke paints over the erased place.
    m_area->setToolData(tool(Tool::PENCIL, 4, 0x00FF00));
    stroke(*m_area, {{100, 10}, {100, 90}});
    QCOMPARE(compose(m_area->renderImage(1)).pixelColor(100, 50), QColor(0x00FF00));
}

void TestDrawArea::eraserOverEmptyPaper()
{
    m_area->setToolData(tool(Tool::ERASER, 17));
    stroke(*m_area, {{20, 20}, {180, 80}});
    // An eraser stroke counts and can be undone even when it changes no pixel.
    QCOMPARE(m_area->strokeCount(), 1);
    QImage empty(200, 100, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    // QImage equality also needs equal size and format, so this pins the layer to 200 by 100
    // premultiplied ARGB at scale 1.
    QCOMPARE(m_area->renderImage(1), empty);
    m_area->undo();
    QCOMPARE(m_area->strokeCount(), 0);
    QCOMPARE(m_area->renderImage(1), empty);
}

void TestDrawArea::undoEraserBringsBackStroke()
{
    stroke(*m_area, {{10, 50}, {190, 50}});
    m_area->setToolData(tool(Tool::ERASER, 17));
    // The stroke in progress already erases.
    m_area->touchDown({100, 5});
    m_area->touchMove({100, 95});
    QCOMPARE(alphaAt(m_area->renderImage(1), 1, {100, 50}), 0);
    m_area->touchUp({100, 95});
    QCOMPARE(alphaAt(m_area->renderImage(1), 1, {100, 50}), 0);
    m_area->undo();
    QCOMPARE(alphaAt(m_area->renderImage(1), 1, {100, 50}), 255);
}

void TestDrawArea::undoPictureEqualsRepaint()
{
    // A second surface that never receives the stroke to be undone. Its picture is the reference,
    // and undo has to match it pixel for pixel, whether it restores a kept picture or repaints.
    DrawArea fresh;
    fresh.setViewport(QRectF(0, 0, 200, 100));
    fresh.setToolData(tool(Tool::PENCIL));
    const QList<Points> strokes{{{10, 10}, {60, 80}, {120, 20}, {190, 90}}, {{20, 90}, {180, 10}}};
    for (const Points &s : strokes) {
        stroke(*m_area, s);
        stroke(fresh, s);
    }
    (void)m_area->renderImage(2);
    // Rendering both before and after this stroke gives the surface a picture from before it, at
    // the same scale, to return to on undo.
    stroke(*m_area, {{30, 50}, {170, 50}});
    (void)m_area->renderImage(2);
    m_area->undo();
    QCOMPARE(m_area->renderImage(2), fresh.renderImage(2));
    // A second undo has no kept picture: the board is repainted.
    m_area->undo();
    fresh.undo();
    QCOMPARE(m_area->renderImage(2), fresh.renderImage(2));
    // A kept picture at another scale is not used.
    stroke(*m_area, {{30, 50}, {170, 50}});
    (void)m_area->renderImage(1);
    (void)m_area->renderImage(3);
    // The scale went from 1 to 3 between the renderings, so a picture kept at scale 1 would have
    // the wrong size for the comparison at 3.
    m_area->undo();
    QCOMPARE(m_area->renderImage(3), fresh.renderImage(3));
}

void TestDrawArea::strokesStaySharpWhenScaled()
{
    m_area->setToolData(tool(Tool::LINE, 2));
    stroke(*m_area, {{10, 50}, {190, 50}, {190, 50}});
    const QImage layer = m_area->renderImage(8);
    int solid = 0;
    int soft = 0;
    for (int y = 0; y < layer.height(); ++y) {
        // Column 800 is x 100 at scale 8, halfway along the line. Its 2 units of thickness become
        // 16 solid rows, with at most one soft row at each edge; a stretched picture would show a
        // wider blur.
        const int a = layer.pixelColor(800, y).alpha();
        solid += a > 250;
        soft += a > 5 && a <= 250;
    }
    QCOMPARE(solid, 16);
    QVERIFY(soft <= 2);
}

void TestDrawArea::zoomStretchesUntilTheScaleRests()
{
    QQuickWindow window;
    window.resize(400, 300);
    auto *holder = new QQuickItem(window.contentItem());
    holder->setTransformOrigin(QQuickItem::TopLeft);
    auto *area = new DrawArea;
    area->setParent(holder); // owned by the holder: a visual parent alone does not delete it
    area->setParentItem(holder); // after construction, so that it hears it enter the window
    area->setViewport(QRectF(0, 0, 200, 100));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const qreal dpr = window.effectiveDevicePixelRatio();
    // The scene scale combines the parents' scaling with the device pixel ratio, so with the
    // holder at 1 it is the ratio alone.
    QTRY_COMPARE(area->sceneScale(), dpr);
    const QSize rested = area->textureSize();
    // A pinch in: the texture keeps its size while the scale moves, and grows once it rests.
    for (qreal s : {1.5, 2.0, 2.5, 3.0}) {
        QElapsedTimer step;
        step.start();
        holder->setScale(s);
        // Short enough that the scale normally keeps moving between steps; a step that took 50 ms
        // or more proves nothing and is not compared.
        QTest::qWait(5);
        if (step.elapsed() < 50) // a loaded machine may let the scale rest in between
            QCOMPARE(area->textureSize(), rested);
    }
    QTRY_COMPARE(area->textureSize(), QSize(qCeil(200 * 3 * dpr), qCeil(100 * 3 * dpr)));
    // Back out: the smaller texture at once.
    holder->setScale(1);
    QTRY_COMPARE(area->sceneScale(), dpr);
    // No waiting here: once the scale has dropped, the texture must already have its former size.
    QCOMPARE(area->textureSize(), rested);
}

void TestDrawArea::releaseOutsideSurfaceEndsStroke()
{
    QQuickWindow window;
    window.resize(400, 300);
    auto *area = new DrawArea(window.contentItem());
    area->setPosition({20, 20});
    area->setViewport(QRectF(0, 0, 200, 100));
    area->setToolData(tool(Tool::PENCIL, 4));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The surface sits at (20, 20) in the window, so this press is (50, 50) on it and the next
    // move is (100, 50).
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(70, 70));
    QTest::mouseMove(&window, QPoint(120, 70));
    QTest::mouseMove(&window, QPoint(300, 200)); // off the surface, still followed
    QVERIFY(area->isDrawing());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(320, 250));
    QVERIFY(!area->isDrawing());
    QCOMPARE(area->strokeCount(), 1);
    // The move to (280, 180) and the release at (300, 230), in the surface's coordinates, are both
    // outside: the release ends the stroke but adds no point.
    QCOMPARE(area->data()->shapes.value("0")->points, (Points{{50, 50}, {100, 50}}));
    // A touch that begins outside the viewport is not taken.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(300, 200));
    QVERIFY(!area->isDrawing());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(area->strokeCount(), 1);
}

// The test class is defined in this source file, so the moc output included below has to come
// after it.
QTEST_MAIN(TestDrawArea)
#include "tst_drawarea.moc"
