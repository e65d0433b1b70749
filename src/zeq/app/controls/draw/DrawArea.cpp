/*
 * Turns the press, move and release of one pointer into vector shapes and paints them. touchDown()
 * starts m_current and puts it on m_layer, moveShape() reshapes it, and finishStroke() either
 * drops it or records it in m_board, whose id list drives undo(). renderLayer() draws the finished
 * shapes from the bitmap m_cache and the current one on top, so a move need not repaint older
 * strokes. Code that changes finished shapes has to invalidate that bitmap or update it in step.
 */
#include "DrawArea.h"

#include "BandPainter.h"
#include "PathSmoothing.h"
#include "Tool.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace zeq {

DrawArea::DrawArea(QQuickItem *parent) : ScaledPaintedItem(parent), m_board(std::make_shared<BoardData>())
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setFillColor(Qt::transparent);
    setAntialiasing(true);
    // touchDown() refuses the pinch tool, so nothing can be drawn until setToolData() selects
    // another one.
    m_tool.type = m_tool.tool = Tool::PINCH;
    m_rest.setSingleShot(true);
    m_rest.setInterval(60);
    connect(&m_rest, &QTimer::timeout, this, [this] {
        // textureScale() reads m_restedScale, so it is stored before the texture size and the
        // cache are renewed.
        m_restedScale = sceneScale();
        updateTextureSize();
        invalidateCache();
    });
}

DrawArea::~DrawArea() = default;

void DrawArea::setToolData(const ToolData &data)
{
    m_tool = data;
}

void DrawArea::setToolData(const QVariantMap &data)
{
    setToolData(ToolData::fromVariantMap(data));
}

void DrawArea::setViewport(const QRectF &viewport)
{
    m_viewport = viewport;
    // The item itself is the transparent background: every point of the viewport takes touches.
    setSize(viewport.size());
    invalidateCache();
    emit viewportChanged();
}

// Tests against the viewport's size alone, in item coordinates starting at 0. The border itself
// counts as outside.
bool DrawArea::inside(const QPointF &p) const
{
    return p.x() > 0 && p.x() < m_viewport.width() && p.y() > 0 && p.y() < m_viewport.height();
}

bool DrawArea::isFreehand() const
{
    return m_current && (m_current->type == Tool::PENCIL || m_current->type == Tool::ERASER ||
                         m_current->type == Tool::MARKER);
}

bool DrawArea::touchDown(const QPointF &p)
{
    if (m_drawing || !m_board || !inside(p) || m_tool.type == Tool::PINCH || m_tool.type.isEmpty())
        return false;
    setDrawingState(true);
    m_current = std::make_shared<ShapeObject>();
    // The shape needs its type before isFreehand() is asked, because that reads m_current and not
    // m_tool.
    m_current->setData(m_tool);
    m_current->points = {p};
    if (isFreehand())
        m_current->drawing.moveTo(p);
    // The layer shares the unfinished shape, so finishStroke() has to take it off again if it is
    // not kept.
    m_layer.push_back(m_current);
    update();
    return true;
}

void DrawArea::touchMove(const QPointF &q)
{
    if (!m_drawing || !m_current || !inside(q))
        return;
    moveShape(q);
    update();
}

void DrawArea::moveShape(const QPointF &q)
{
    ShapeObject &s = *m_current;
    const QPointF p0 = s.points.first();
    if (isFreehand()) {
        // A point equal to the start is shifted so that a tap still has some length: a tap at (20,
        // 30) is released as a line from there to (21, 31).
        const QPointF point = q == p0 ? q + QPointF(1, 1) : q;
        s.points.append(point);
        s.drawing.lineTo(point);
    } else if (s.type == Tool::LINE) {
        s.points = {p0, q};
        s.drawing = QPainterPath();
        s.drawing.moveTo(p0);
        s.drawing.lineTo(q);
    } else if (s.type == Tool::RECTANGLE) {
        s.points = {p0, {q.x(), p0.y()}, q, {p0.x(), q.y()}, p0};
        s.drawing = QPainterPath();
        s.drawing.addRect(QRectF(p0, QSizeF(q.x() - p0.x(), q.y() - p0.y())));
    } else if (s.type == Tool::CIRCLE) {
        // The points list keeps just the start point during the drag; finishStroke() fills in the
        // rest from the path.
        s.drawing = QPainterPath();
        const QRectF box(p0, QSizeF(q.x() - p0.x(), q.y() - p0.y()));
        // An ellipse without any extent draws nothing, so a drag back onto the start point leaves nothing.
        if (box.width() != 0 || box.height() != 0)
            s.drawing.addEllipse(box.normalized());
    } else if (s.type == Tool::TRIANGLE) {
        moveTriangle(q);
    }
}

// Puts the apex at the start point and centres the base on q, upright for a mostly horizontal drag
// and level otherwise. The base is as long as the drag. From (100, 100) to (140, 130) the distance
// is 50, so h is 25, and as 40 >= 30 the base runs from (140, 105) to (140, 155).
void DrawArea::moveTriangle(const QPointF &q)
{
    ShapeObject &s = *m_current;
    const QPointF p0 = s.points.first();
    if (q == p0)
        return;
    const qreal h = PathSmoothing::distance(p0, q) / 2;
    QPointF a;
    QPointF b;
    if (std::abs(q.x() - p0.x()) >= std::abs(q.y() - p0.y())) {
        // A base that would touch or cross the viewport's edge is not taken: the last triangle
        // that fitted stays.
        if (!(q.y() + h < m_viewport.height() && q.y() - h > 0))
            return;
        a = {q.x(), q.y() - h};
        b = {q.x(), q.y() + h};
    } else {
        if (!(q.x() + h < m_viewport.width() && q.x() - h > 0))
            return;
        a = {q.x() - h, q.y()};
        b = {q.x() + h, q.y()};
    }
    s.points = {p0, a, b, p0};
    s.drawing = QPainterPath();
    s.drawing.moveTo(p0);
    s.drawing.lineTo(a);
    s.drawing.lineTo(b);
    s.drawing.lineTo(p0);
}

void DrawArea::touchUp(const QPointF &q)
{
    if (!m_drawing)
        return;
    setDrawingState(false);
    if (!m_current)
        return;
    // Only freehand strokes take in the release point. The other shapes keep the geometry of the
    // last accepted move, even when the pointer is released outside.
    if (isFreehand())
        touchMoveForRelease(q);
    finishStroke();
    update();
}

void DrawArea::touchMoveForRelease(const QPointF &q)
{
    if (inside(q))
        moveShape(q);
}

void DrawArea::finishStroke()
{
    ShapePtr shape = m_current;
    // renderLayer() leaves m_current out of the cache, so it is reset here for the shape to count
    // as finished. The local pointer keeps the shape alive.
    m_current.reset();
    ShapeObject &s = *shape;
    // A press without a move leaves a line, rectangle or triangle with its start point alone. The
    // point counts below recognise that and drop the shape. An eraser stroke matches no branch and
    // is recorded unsmoothed.
    bool keep = true;
    if (s.type == Tool::PENCIL || s.type == Tool::MARKER) {
        s.smooth();
    } else if (s.type == Tool::TRIANGLE) {
        keep = s.points.size() == 4;
    } else if (s.type == Tool::RECTANGLE) {
        keep = s.points.size() == 5;
    } else if (s.type == Tool::LINE) {
        keep = s.points.size() == 2;
    } else if (s.type == Tool::CIRCLE) {
        const QRectF r = s.drawnBounds();
        // The second entry is the width and height, not a corner.
        s.points = {r.topLeft(), QPointF(r.width(), r.height())};
        keep = r.width() > 0 && r.height() > 0;
    }
    if (!keep) {
        s.drawing = QPainterPath();
        std::erase(m_layer, shape);
        return;
    }
    record(shape);
    // The finished stroke joins the cache as it is: no need to repaint the strokes under it. The picture
    // without it is kept, so undoing it needs no repaint either.
    if (m_cacheValid) {
        // QImage shares its pixels until one side is written to, so the painter below gives
        // m_cache its own copy and m_beforeLast keeps the old picture.
        m_beforeLast = m_cache;
        m_beforeLastId = shape->id;
        QPainter p(&m_cache);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(m_cacheScale, m_cacheScale);
        s.paint(p);
    }
}

// Files the shape under the next number and writes that id into the shape itself. undo() does not
// lower the counter, so an id is not reused until clearBoard() starts again from 0.
void DrawArea::record(const ShapePtr &shape)
{
    shape->id = QString::number(m_idCounter++);
    m_board->shapes.insert(shape->id, shape);
    m_board->cache.append(shape->id);
    emit boardChanged();
}

void DrawArea::removeItems()
{
    // Children go from the bottom up, as many as there are.
    while (!m_layer.empty())
        m_layer.erase(m_layer.begin());
}

void DrawArea::clearBoard()
{
    if (m_drawing)
        setDrawingState(false);
    m_current.reset();
    removeItems();
    // A new board replaces the old one instead of emptying it, so a board fetched earlier through
    // data() keeps its contents.
    m_board = std::make_shared<BoardData>();
    m_idCounter = 0;
    invalidateCache();
    emit boardChanged();
}

// Removes the newest recorded shape; a stroke still being drawn is not in the history and stays.
// The shape's path is emptied as well, which every other holder of the same object sees.
void DrawArea::undo()
{
    if (!m_board || m_board->cache.isEmpty())
        return;
    const QString id = m_board->cache.takeLast();
    const ShapePtr shape = m_board->shapes.take(id);
    if (shape) {
        std::erase(m_layer, shape);
        shape->drawing = QPainterPath();
    }
    // The kept picture covers one step. After strokes 0, 1 and 2, undoing 2 swaps it in, while
    // undoing 1 next repaints the layer.
    if (m_cacheValid && id == m_beforeLastId && !m_beforeLast.isNull()) {
        m_cache = m_beforeLast;
        m_beforeLast = QImage();
        m_beforeLastId.clear();
        update();
    } else {
        invalidateCache();
    }
    emit boardChanged();
}

void DrawArea::setData(const BoardPtr &board)
{
    // Keep the given strokes alive while the board is cleared: the record may be our own live board.
    QList<std::pair<qlonglong, ShapePtr>> strokes;
    if (board) {
        for (auto it = board->shapes.cbegin(); it != board->shapes.cend(); ++it) {
            if (it.value())
                strokes.append({it.key().toLongLong(), it.value()});
        }
    }
    // A QHash has no order, so the drawing order is rebuilt from the ids. They are compared as
    // numbers, since as text "10" would come before "9".
    std::stable_sort(strokes.begin(), strokes.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    clearBoard();
    for (const auto &[oldId, shape] : strokes) {
        // record() numbers the strokes anew: ids 3, 7 and 10 become 0, 1 and 2.
        m_layer.push_back(shape);
        record(shape);
    }
    invalidateCache();
}

// Leaves no board and an empty viewport, so touchDown() refuses and renderLayer() returns early.
// clearBoard() or setData() creates a board again, but drawing also needs a viewport and a tool.
void DrawArea::dispose()
{
    setDrawingState(false);
    m_viewport = {};
    m_layer.clear();
    m_board.reset();
    m_current.reset();
    m_tool = {};
    m_cache = {};
    m_beforeLast = {};
    m_cacheValid = false;
}

void DrawArea::setDrawingState(bool drawing)
{
    if (m_drawing == drawing)
        return;
    m_drawing = drawing;
    emit drawingChanged();
}

void DrawArea::invalidateCache()
{
    m_cacheValid = false;
    m_beforeLast = QImage();
    m_beforeLastId.clear();
    update();
}

void DrawArea::renderLayer(QPainter &painter, qreal pixelScale)
{
    const QSize pixels(qCeil(m_viewport.width() * pixelScale), qCeil(m_viewport.height() * pixelScale));
    if (pixels.isEmpty())
        return;
    // Besides explicit invalidation, another scale or pixel size forces a full repaint. The
    // picture kept for undo has the old size then and goes too.
    if (!m_cacheValid || m_cacheScale != pixelScale || m_cache.size() != pixels) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.fill(Qt::transparent);
        m_cacheScale = pixelScale;
        m_beforeLast = QImage();
        m_beforeLastId.clear();
        std::vector<ShapeObject *> finished;
        finished.reserve(m_layer.size());
        for (const ShapePtr &shape : m_layer) {
            // Were the current stroke baked in, its later moves would leave their earlier forms in
            // the cache.
            if (shape != m_current)
                finished.push_back(shape.get());
        }
        BandPainter::paint(
            m_cache, pixelScale, 0, finished.size(),
            [&finished](size_t i) { return finished[i]->drawnBounds(); },
            [&finished](size_t i, QPainter &p) { finished[i]->paint(p); });
        m_cacheValid = true;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The target is computed from the rounded-up pixel size, so the image is not squeezed: 100.3
    // points at scale 2 give 201 pixels, drawn 100.5 points wide.
    painter.drawImage(QRectF(0, 0, pixels.width() / pixelScale, pixels.height() / pixelScale), m_cache);
    // The stroke in progress, an eraser included, goes straight onto the layer's own target.
    if (m_current)
        m_current->paint(painter);
    painter.restore();
}

// Goes through the shared cache, so a scale other than the one on screen repaints it here and
// again at the next paint(). An empty viewport yields a null image.
QImage DrawArea::renderImage(qreal pixelScale)
{
    QImage image(qCeil(m_viewport.width() * pixelScale), qCeil(m_viewport.height() * pixelScale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (image.isNull())
        return image;
    QPainter p(&image);
    p.scale(pixelScale, pixelScale);
    renderLayer(p, pixelScale);
    return image;
}

void DrawArea::paint(QPainter *painter)
{
    renderLayer(*painter, textureScale());
}

qreal DrawArea::textureScale() const
{
    // With a rested scale of 1, zooming to 1.8 keeps the texture at 1 until the timer fires.
    return m_restedScale > 0 ? std::min(sceneScale(), m_restedScale) : sceneScale();
}

void DrawArea::itemChange(ItemChange change, const ItemChangeData &value)
{
    ScaledPaintedItem::itemChange(change, value);
    // In a new window the scale just measured is taken at once: nothing was painted at another one.
    if (change == ItemSceneChange) {
        m_rest.stop();
        // Zero means that no scale has rested yet; textureScale() then follows the scene scale
        // directly.
        m_restedScale = value.window ? sceneScale() : 0;
        updateTextureSize();
    }
}

void DrawArea::sceneScaleChange()
{
    // Repainting a texture that grows on every frame of a pinch costs more than a frame: zoom in on the
    // stretched texture and paint sharp once the scale rests. A smaller scale is cheap, and taken at once.
    if (m_restedScale <= 0 || sceneScale() < m_restedScale) {
        m_rest.stop();
        m_restedScale = sceneScale();
        updateTextureSize();
        invalidateCache();
        return;
    }
    // Each further change restarts the timer, so it fires once the scale has been still for the
    // whole interval.
    m_rest.start();
}

void DrawArea::mousePressEvent(QMouseEvent *event)
{
    // An ignored press is offered to the items below.
    if (!touchDown(event->position()))
        event->ignore();
}

void DrawArea::mouseMoveEvent(QMouseEvent *event)
{
    touchMove(event->position());
}

void DrawArea::mouseReleaseEvent(QMouseEvent *event)
{
    touchUp(event->position());
}

void DrawArea::mouseUngrabEvent()
{
    // Losing the grab (a gesture took over) ends the stroke where it stands.
    if (m_drawing && m_current) {
        // After an ordinary release both conditions are already false, so the stroke is not
        // finished twice.
        setDrawingState(false);
        finishStroke();
        update();
    }
}

void DrawArea::touchUngrabEvent()
{
    mouseUngrabEvent();
}

void DrawArea::touchEvent(QTouchEvent *event)
{
    const auto &points = event->points();
    if (points.isEmpty())
        return;
    if (event->type() == QEvent::TouchBegin) {
        const QEventPoint &first = points.first();
        if (!touchDown(first.position())) {
            event->ignore();
            return;
        }
        // The stroke follows this finger alone; points with other ids are skipped below.
        m_touchId = first.id();
        return;
    }
    for (const QEventPoint &point : points) {
        if (point.id() != m_touchId)
            continue;
        if (point.state() == QEventPoint::Released || event->type() == QEvent::TouchEnd) {
            touchUp(point.position());
            m_touchId = -1;
        } else if (point.state() == QEventPoint::Updated) {
            touchMove(point.position());
        }
    }
    if (event->type() == QEvent::TouchCancel) {
        // A cancelled touch does not discard the stroke: it is finished with the points it has.
        mouseUngrabEvent();
        m_touchId = -1;
    }
}

} // namespace zeq
