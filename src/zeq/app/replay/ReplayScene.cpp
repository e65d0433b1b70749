/*
 * Draw commands become vector shapes, drawn at once or animated. newProcess() ends the running
 * animation and picks a method by the command's type; the drawing ones create the shape with
 * makeShape(). At once, most shapes only queue a source, and the path is built later by
 * buildPaths() or by a worker that took the list with takePending(). Animated, a timeline moved on
 * by advanceAnimation() writes into the path of the live shape. Adding a shape only reports a
 * change, while removals and movie changes also move a layer's epoch, which tells a cache to paint
 * that layer anew.
 */
#include "ReplayScene.h"

#include "PathSmoothing.h"
#include "tools/Logger.h"

#include "system/PoolTask.h"
#include <QHashFunctions>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zeq {

namespace {

// Only the exact lower-case text counts, so "True", "1" and an empty flag are all false.
bool isTrue(const QString &flag)
{
    return flag == QLatin1String("true");
}

// One point outside these bounds sends the whole list through lineTo() in lineThrough(), which
// judges the points one at a time; the bulk append relies on this check having passed.
bool validPoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < 1e128 && std::abs(p.y()) < 1e128;
}

// Extends a path that has just been started at `points.first()` by a straight piece to every point, as
// lineTo() one point at a time would (a point equal to the one before adds nothing), but in one append:
// lineTo() point by point was most of the cost of a seek.
void lineThrough(QPainterPath &path, const QList<QPointF> &points)
{
    const int count = path.elementCount();
    // addPolygon() begins with a move of its own. Right after a moveTo() that replaces the open
    // start, but after a line it would begin a separate subpath, so the bulk append is used only
    // on a fresh path.
    const bool fresh = count > 0 && path.elementAt(count - 1).type == QPainterPath::MoveToElement;
    if (!fresh || points.isEmpty() || !std::all_of(points.begin(), points.end(), validPoint)) {
        for (const QPointF &p : points)
            path.lineTo(p);
        return;
    }
    const QPainterPath::Element start = path.elementAt(count - 1);
    const QPointF from(start.x, start.y);
    path.reserve(count + static_cast<int>(points.size()));
    const auto repeat = std::adjacent_find(points.begin(), points.end());
    // The coordinates are compared one by one because QPointF's == is approximate: a first point
    // that is merely close would silently replace the start already in the path.
    if (repeat == points.end() && points.first().x() == from.x() && points.first().y() == from.y()) {
        path.addPolygon(QPolygonF(points)); // shares the list; its first point is the start itself
        return;
    }
    // Repeats are judged against the last point kept, starting with the path's own start. From
    // (0,0), the points (0,0), (5,0), (5,0), (9,0) leave (0,0), (5,0), (9,0).
    QPolygonF kept;
    kept.reserve(points.size() + 1);
    kept.append(from);
    for (const QPointF &p : points) {
        if (!(p == kept.constLast()))
            kept.append(p);
    }
    path.addPolygon(kept);
}

// Moves a pen along a polyline, every piece taking an equal share of the progress, and extends a path
// through every corner the pen has passed since the last frame before the piece to the pen itself.
struct PolylinePen {
    QList<QPointF> points;
    // Only grows, so a pen serves one forward run over one path.
    qsizetype reached = 0; // index of the last corner already in the path

    // Needs at least two points, since it reads the corner after the current piece. With 5 points
    // and progress 0.6 there are 4 pieces and `along` is 2.4: corners 1 and 2 join the path and
    // the pen stands 40% of the way from corner 2 to corner 3.
    QPointF at(double progress, QPainterPath &path)
    {
        const qsizetype pieces = points.size() - 1;
        const double along = std::clamp(progress, 0.0, 1.0) * static_cast<double>(pieces);
        // At progress 1 `along` equals the number of pieces; the limit keeps the last piece with a
        // fraction of 1, which puts the pen on the last point instead of reading past the list.
        const qsizetype piece = std::min<qsizetype>(static_cast<qsizetype>(along), pieces - 1);
        const double frac = along - static_cast<double>(piece);
        // One long frame can pass several corners. Without adding them here the line would cut
        // straight across to the pen.
        while (reached < piece) {
            ++reached;
            path.lineTo(points[reached]);
        }
        const QPointF pen = points[piece] + (points[piece + 1] - points[piece]) * frac;
        path.lineTo(pen);
        return pen;
    }
};

} // namespace

// Neither moves an epoch nor reports a change, and leaves the live shape alone, so callers end the
// animation first and announce the change themselves where it matters.
void ReplayScene::forgetShapes()
{
    m_graphics.clear();
    m_drawing.clear();
    m_nameHashes[0].clear();
    m_nameHashes[1].clear();
    m_pending.clear();
    m_shape.reset();
}

// The closing showInitialMovie() moves the epochs of both layers, so pictures baked from the
// previous lesson no longer match.
void ReplayScene::setup(QList<MovieEntry> movies, const LessonInfo &info, bool mobile)
{
    endAnimation();
    m_movies = std::move(movies);
    m_info = info;
    m_mobile = mobile;
    forgetShapes();
    showInitialMovie();
}

// Uses nothing of the scene, which lets it run on a worker. Lines and ellipses are added to what
// the path already holds, so it must be empty; drawArrow() clears it itself. The point list must
// not be empty, and an arrow needs two points.
void ReplayScene::buildPath(ReplayShape &shape, const ReplayShape::Source &source)
{
    using Kind = ReplayShape::Source::Kind;
    QPainterPath &path = shape.path;
    switch (source.kind) {
    case Kind::Polyline:
    case Kind::Smoothed:
        path.moveTo(source.points.first());
        // Smoothing happens here rather than when the command runs, so its cost falls on the
        // thread that builds the path.
        lineThrough(path, source.kind == Kind::Smoothed ? PathSmoothing::simplify(source.points) : source.points);
        break;
    case Kind::Arrow:
        drawArrow(shape, source.points.at(0), source.points.at(1), source.size);
        break;
    case Kind::Ellipse:
        path.addEllipse(source.box);
        break;
    }
}

void ReplayScene::buildPath(const PendingPath &pending)
{
    pending.shape->restorePath();
}

// The list shares ownership, so a shape removed from its layer before its path is built stays
// alive until the list lets go of it.
void ReplayScene::addPending(const ReplayShapePtr &shape, ReplayShape::Source source)
{
    shape->setSource(std::move(source));
    m_pending.push_back({shape});
}

// Works on the list it is given and not on the scene, so a worker can call it on what
// takePending() returned. Emptying the list afterwards releases its hold on the shapes.
void ReplayScene::buildPaths(std::vector<PendingPath> &pending)
{
    // Each path belongs to one shape only, so they can be made on several threads at once.
    if (pending.size() < PARALLEL_PATHS_FROM)
        std::for_each(pending.begin(), pending.end(), [](const PendingPath &p) { buildPath(p); });
    else
        platform::forEachInParallel(pending, [](const PendingPath &p) { buildPath(p); });
    pending.clear();
}

void ReplayScene::buildPaths() const
{
    // The wait comes before the build because the worker may still be writing paths. It is dropped
    // once called, so later reads do not block again.
    if (m_waitPaths) {
        m_waitPaths();
        m_waitPaths = nullptr;
    }
    if (!m_pending.empty())
        buildPaths(m_pending);
}

void ReplayScene::settlePaths() const
{
    if (m_waitPaths) {
        m_waitPaths();
        m_waitPaths = nullptr;
    }
    // Nothing is lost by forgetting these: addPending() stored the source in the shape itself, and
    // the path can be made from it later.
    m_pending.clear();
}

namespace {
void restoreDropped(const std::vector<ReplayShapePtr> &shapes)
{
    for (const ReplayShapePtr &shape : shapes)
        shape->restorePath();
}
} // namespace

std::vector<ReplayScene::PendingPath> ReplayScene::takePending(std::function<void()> wait)
{
    std::vector<PendingPath> pending = std::move(m_pending);
    // A moved-from vector has no promised contents, so it is emptied explicitly before new shapes
    // are queued.
    m_pending.clear();
    // The worker also makes and drops the paths of the shapes it bakes: any path read waits for it.
    m_waitPaths = std::move(wait);
    return pending;
}

std::vector<ReplayShapePtr> &ReplayScene::layerShapes(Layer layer)
{
    return layer == Layer::Graphics ? m_graphics : m_drawing;
}

// The order matters: buildPaths() first waits for the worker, which may be making or dropping
// these same paths, and only then are the dropped ones restored here. The result refers to the
// layer's own list, so later commands change it.
const std::vector<ReplayShapePtr> &ReplayScene::shapes(Layer layer) const
{
    buildPaths();
    restoreDropped(rawShapes(layer));
    return rawShapes(layer);
}

const std::vector<ReplayShapePtr> &ReplayScene::rawShapes(Layer layer) const
{
    return layer == Layer::Graphics ? m_graphics : m_drawing;
}

// Gives the shape made last, even if removeShape() has since taken it out of its layer, or null
// after a clear.
ReplayShapePtr ReplayScene::currentShape() const
{
    buildPaths();
    if (m_shape)
        m_shape->restorePath();
    return m_shape;
}

ReplayShapePtr ReplayScene::makeShape(Layer layer, const DrawCommand &command, ReplayShape::Style style)
{
    auto shape = std::make_shared<ReplayShape>();
    shape->name = command.id;
    shape->style = style;
    // The mask keeps the low 24 bits, so a value such as 0xFF3366CC gives the colour 3366CC.
    shape->color = QColor::fromRgb(command.color & 0xFFFFFF);
    shape->width = thickness(command);
    // The shape and the hash of its name are added together: removeShape() relies on both lists
    // having the same index for the same shape.
    layerShapes(layer).push_back(shape);
    nameHashes(layer).push_back(qHash(command.id));
    m_shape = shape;
    changed();
    return shape;
}

// Takes the shape made last as the live one, so it must follow makeShape() with no other shape
// made in between. Holding it in m_live keeps it alive for the timeline's steps, which refer to it
// by raw pointer.
void ReplayScene::startAnimation(std::unique_ptr<ReplayTimeline> timeline, Layer layer)
{
    m_timeline = std::move(timeline);
    m_live = m_shape;
    m_liveLayer = layer;
    if (m_onAnimationStart)
        m_onAnimationStart();
    changed();
}

void ReplayScene::endAnimation()
{
    // The shape keeps what it has drawn so far; it joins its layer's cache on the next frame.
    m_timeline.reset();
    // The timeline is gone by now, so no step is left that could use its raw pointer once the
    // shape is released.
    if (m_live) {
        m_live.reset();
        changed();
    }
}

// Whatever the type, even an unknown one that draws nothing, the running animation ends where it
// has got to. An "add" runs its target in its own place and goes one level deep, as the target is
// passed on without a target of its own.
void ReplayScene::newProcess(DrawCommand &command, bool immediate, DrawCommand *addTarget)
{
    endAnimation();
    const QString &type = command.type;
    if (type == u"line") {
        if (isTrue(command.dashed))
            addLineDashed(command, immediate);
        else
            addLine(command, immediate);
    } else if (type == u"eraser") {
        addEraser(command, immediate);
    } else if (type == u"arrow") {
        addArrow(command, immediate);
    } else if (type == u"triangle") {
        // The number counts points, not sides: three sides take 4 points and the rectangle's four
        // take 5.
        addFigure(command, immediate, 4);
    } else if (type == u"rectangle") {
        addFigure(command, immediate, 5);
    } else if (type == u"circle") {
        addCircle(command, immediate);
    } else if (type == u"delete") {
        removeShape(command.objectID);
    } else if (type == u"add") {
        // An add of an add would only chase itself: the target must draw something.
        if (addTarget && addTarget->type != u"add")
            newProcess(*addTarget, immediate, nullptr);
    } else if (type == u"scale") {
        changeScale(command.objectID);
    } else if (type == u"swf") {
        changeSWF(command.objectID);
    }
}

void ReplayScene::addLine(DrawCommand &command, bool immediate)
{
    if (command.points.isEmpty())
        return;
    m_drawer = command.points.constFirst();
    ReplayShapePtr shape = makeShape(Layer::Drawing, command, ReplayShape::Style::Stroke);
    shape->opacity = isTrue(command.highlight) ? 0.5 : 1.0;
    if (!immediate && command.points.size() > 1) {
        shape->path.moveTo(m_drawer);
        auto pen = std::make_shared<PolylinePen>();
        pen->points = PathSmoothing::simplify(command.points);
        auto timeline = std::make_unique<ReplayTimeline>();
        ReplayShape *s = shape.get();
        timeline->addStep(command.duration, [this, pen, s](double progress) {
            m_drawer = pen->at(progress, s->path);
            changed();
        });
        // The completion callback runs after this call has returned, so it holds its own list
        // instead of referring to the caller's command.
        const QList<QPointF> points = command.points;
        timeline->setOnComplete([pen, s, points] {
            // The frames left extra points where the pen stood between corners. Starting over
            // gives a path through the smoothed points alone.
            s->clear();
            s->path.moveTo(pen->points.first());
            lineThrough(s->path, pen->points);
            // The same path as the line drawn at once: it can be dropped once baked and made again.
            const QPointF a = pen->points.first(), b = points.first();
            // A rebuild from the source starts at the first raw point, while this path starts at
            // the first smoothed one. The source is set only if the two are exactly equal;
            // otherwise the path has to be kept.
            if (a.x() == b.x() && a.y() == b.y())
                s->source = ReplayShape::Source{ReplayShape::Source::Kind::Smoothed, points, {}, 0};
        });
        startAnimation(std::move(timeline), Layer::Drawing);
        return;
    }
    if (command.points.size() == 1) {
        // A lone point becomes a dot of the line's thickness; the command keeps the added points for replays.
        const QPointF p = command.points.constFirst();
        // The point (10,10) is followed by (9,10), (10,9), (11,10) and (10,11), a small diamond
        // around it. The command then has five points, so running it again does not add them
        // twice.
        command.points.append({QPointF(p.x() - 1, p.y()), QPointF(p.x(), p.y() - 1),
                               QPointF(p.x() + 1, p.y()), QPointF(p.x(), p.y() + 1)});
    }
    addPending(shape, {ReplayShape::Source::Kind::Smoothed, command.points, {}, 0});
    // Smoothing keeps the last point where it is.
    m_drawer = command.points.constLast();
}

void ReplayScene::drawDashed(ReplayShape &shape, const QPointF &from, const QPointF &to, qreal size)
{
    shape.clear();
    const qreal distance = PathSmoothing::distance(from, to);
    if (distance == 0 || size <= 0) {
        // Nothing to dash: a dot at the start, like a line of one point.
        shape.path.moveTo(from);
        // lineTo() ignores a point equal to the current one, so the tiny offset is what leaves
        // something to stroke.
        shape.path.lineTo(from + QPointF(0.01, 0));
        return;
    }
    // A dash 1.5 thicknesses long, a gap of 2; a hair-thin line gets dashes no shorter than MIN_DASH, in
    // the same proportion.
    const qreal dash = std::max(1.5 * size, MIN_DASH);
    // At size 2 a dash is 3 long and the period 7. A line of 24 gets dashes at 0-3, 7-10 and
    // 14-17, and the rest from 21 to 24 is drawn below.
    const qreal period = dash * (3.5 / 1.5);
    const qreal pieces = std::floor(distance / period);
    // Written as a negation so that a NaN count also draws solid, before the conversion to an
    // integer that could not hold it.
    if (!(pieces <= static_cast<qreal>(MAX_DASH_PIECES))) {
        shape.path.moveTo(from);
        shape.path.lineTo(to);
        return;
    }
    const QPointF direction = (to - from) / distance;
    const auto count = static_cast<qsizetype>(pieces);
    QPointF k = from;
    for (qsizetype i = 0; i < count; ++i) {
        shape.path.moveTo(k);
        shape.path.lineTo(k + direction * dash);
        // Computed from the start rather than by adding to the last position, so rounding errors
        // do not build up over thousands of dashes.
        k = from + direction * (period * static_cast<qreal>(i + 1));
    }
    // What is left is shorter than a period and is drawn as one piece up to the end. A line
    // shorter than one period is therefore solid, and an exact multiple leaves nothing to add.
    if (PathSmoothing::distance(k, to) > 1e-9) {
        shape.path.moveTo(k);
        shape.path.lineTo(to);
    }
}

void ReplayScene::addLineDashed(DrawCommand &command, bool immediate)
{
    if (command.points.isEmpty())
        return;
    const QPointF start = command.points.constFirst();
    m_drawer = start;
    ReplayShapePtr shape = makeShape(Layer::Drawing, command, ReplayShape::Style::Stroke);
    shape->opacity = isTrue(command.highlight) ? 0.5 : 1.0;
    const qreal size = thickness(command);
    if (!immediate && command.points.size() > 1) {
        auto pen = std::make_shared<PolylinePen>();
        pen->points = PathSmoothing::simplify(command.points);
        auto timeline = std::make_unique<ReplayTimeline>();
        ReplayShape *s = shape.get();
        timeline->addStep(command.duration, [this, pen, s, start, size](double progress) {
            // The pen's corners go into a throwaway path because only its position is wanted: the
            // dashes run straight from the start to the pen, and their whole pattern is redrawn on
            // each step.
            QPainterPath scratch;
            m_drawer = pen->at(progress, scratch);
            drawDashed(*s, start, m_drawer, size);
            changed();
        });
        timeline->setOnComplete([this, s, start, size] { drawDashed(*s, start, m_drawer, size); });
        startAnimation(std::move(timeline), Layer::Drawing);
        return;
    }
    // A lone point makes both ends equal, which drawDashed() turns into a dot. The path is made
    // here at once, as buildPath() has no kind of source for dashes.
    m_drawer = command.points.size() > 1 ? command.points.at(1) : start;
    drawDashed(*shape, start, m_drawer, size);
}

void ReplayScene::addEraser(DrawCommand &command, bool immediate)
{
    if (command.points.isEmpty())
        return;
    m_drawer = command.points.constFirst();
    ReplayShapePtr shape = makeShape(Layer::Drawing, command, ReplayShape::Style::Erase);
    if (!immediate && command.points.size() > 1) {
        shape->path.moveTo(m_drawer);
        auto pen = std::make_shared<PolylinePen>();
        // An eraser follows the recorded points as they are, without the smoothing a line gets, in
        // both the animated and the immediate case.
        pen->points = command.points;
        auto timeline = std::make_unique<ReplayTimeline>();
        ReplayShape *s = shape.get();
        timeline->addStep(command.duration, [this, pen, s](double progress) {
            m_drawer = pen->at(progress, s->path);
            changed();
        });
        startAnimation(std::move(timeline), Layer::Drawing);
        return;
    }
    addPending(shape, {ReplayShape::Source::Kind::Polyline, command.points, {}, 0});
    m_drawer = command.points.constLast();
}

void ReplayScene::drawArrow(ReplayShape &shape, const QPointF &from, const QPointF &to, qreal size)
{
    shape.clear();
    shape.path.moveTo(from);
    shape.path.lineTo(to);
    // With both ends equal there is no direction to point the head in, so only the start remains.
    if (from == to)
        return;
    const qreal theta = std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / M_PI;
    const qreal head = 2.5 * size;
    // The two strokes of the head run back from the tip at 45 degrees to the shaft. From (0,0) to
    // (10,0) at size 2 the head is 5 long, and the strokes end near (6.46, 3.54) and (6.46,
    // -3.54).
    for (const qreal side : {-45.0, 45.0}) {
        const qreal a = qDegreesToRadians(theta + side);
        shape.path.moveTo(to);
        shape.path.lineTo(to - head * QPointF(std::cos(a), std::sin(a)));
    }
}

void ReplayScene::addArrow(const DrawCommand &command, bool immediate)
{
    if (command.points.size() < 2)
        return;
    // Read once and used for both the shape and the animation, so that liveLayer() names the layer
    // the shape is really in.
    const Layer layer = figureLayer();
    ReplayShapePtr shape = makeShape(layer, command, ReplayShape::Style::Stroke);
    const QPointF s = command.points[0];
    const QPointF e = command.points[1];
    const qreal size = thickness(command);
    m_drawer = s;
    if (!immediate) {
        auto timeline = std::make_unique<ReplayTimeline>();
        ReplayShape *target = shape.get();
        timeline->addStep(command.duration, [this, target, s, e, size](double progress) {
            m_drawer = s + (e - s) * progress;
            // The whole arrow is made anew because its head moves along with the tip.
            drawArrow(*target, s, m_drawer, size);
            changed();
        });
        startAnimation(std::move(timeline), layer);
        return;
    }
    m_drawer = e;
    addPending(shape, {ReplayShape::Source::Kind::Arrow, {s, e}, {}, size});
}

void ReplayScene::addFigure(const DrawCommand &command, bool immediate, qsizetype corners)
{
    if (command.points.isEmpty())
        return;
    const Layer layer = figureLayer();
    ReplayShapePtr shape = makeShape(
        layer, command, isTrue(command.fill) ? ReplayShape::Style::Fill : ReplayShape::Style::Stroke);
    // Points beyond the figure's count are ignored, and fewer are accepted.
    const QList<QPointF> points = command.points.mid(0, corners);
    m_drawer = points.first();
    if (!immediate) {
        shape->path.moveTo(m_drawer);
        // Each side takes its share of the duration; a figure short of points stops at its last one.
        auto timeline = std::make_unique<ReplayTimeline>();
        // The share depends on the full number of sides, not on the points present: a rectangle
        // with 3 points and a duration of 4 spends 1 on each of its two sides and ends after 2.
        const double share = command.duration / static_cast<double>(corners - 1);
        ReplayShape *s = shape.get();
        for (qsizetype i = 1; i < points.size(); ++i) {
            // The ends are captured by value, so the side's step does not depend on the command or
            // on where the pen was left.
            const QPointF from = points[i - 1];
            const QPointF to = points[i];
            timeline->addStep(share, [this, s, from, to](double progress) {
                m_drawer = from + (to - from) * progress;
                s->path.lineTo(m_drawer);
                changed();
            });
        }
        startAnimation(std::move(timeline), layer);
        return;
    }
    addPending(shape, {ReplayShape::Source::Kind::Polyline, points, {}, 0});
    m_drawer = points.last();
}

void ReplayScene::addCircle(const DrawCommand &command, bool immediate)
{
    const Layer layer = figureLayer();
    ReplayShapePtr shape = makeShape(
        layer, command, isTrue(command.fill) ? ReplayShape::Style::Fill : ReplayShape::Style::Stroke);
    const QRectF box = command.rectangle;
    m_circle = QSizeF(0, 0);
    if (!immediate) {
        auto timeline = std::make_unique<ReplayTimeline>();
        ReplayShape *s = shape.get();
        timeline->addStep(command.duration, [this, s, box](double progress) {
            // The ellipse grows from the top left corner of its box, not from the centre: at
            // progress 0.5 a box of 40 by 20 shows one of 20 by 10 in that corner.
            m_circle = QSizeF(box.width() * progress, box.height() * progress);
            // An ellipse is a closed piece of its own, so without clearing, those of earlier
            // frames would stay visible inside the new one.
            s->clear();
            s->path.addEllipse(QRectF(box.topLeft(), m_circle));
            changed();
        });
        startAnimation(std::move(timeline), layer);
        return;
    }
    m_circle = box.size();
    addPending(shape, {ReplayShape::Source::Kind::Ellipse, {}, box, 0});
}

// Looks in both layers and removes at most one shape from each, the lowest with that name. A name
// that is not found changes nothing, and no epoch moves.
void ReplayScene::removeShape(const QString &name)
{
    for (const Layer layer : {Layer::Drawing, Layer::Graphics}) {
        auto &shapes = layerShapes(layer);
        auto &hashes = nameHashes(layer);
        // Must be the same hash call as in makeShape(), or the names would not be found.
        const size_t wanted = qHash(name);
        for (auto it = std::find(hashes.begin(), hashes.end(), wanted); it != hashes.end();
             it = std::find(it + 1, hashes.end(), wanted)) {
            const auto at = it - hashes.begin();
            // Different names can share a hash, so the name itself decides; on a mismatch the
            // search goes on after this entry.
            if (shapes[size_t(at)]->name == name) {
                shapes.erase(shapes.begin() + at);
                hashes.erase(it);
                invalidate(layer);
                // Erasing has invalidated the iterator, so the loop must not advance it again.
                break;
            }
        }
    }
}

// The first two characters are skipped whatever they are: "ab1.5" sets 1.5. A text that is too
// short or not a finite number is logged and leaves the scale as it was.
void ReplayScene::changeScale(const QString &argument)
{
    bool ok = false;
    const qreal scale = argument.mid(2).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(scale)) {
        Logger::log("ViewSWF", "scale skipped:", argument);
        return;
    }
    m_movieScale = scale;
    // Only this layer's epoch moves, because the movie is baked into the same picture as the
    // graphics shapes.
    invalidate(Layer::Graphics);
}

void ReplayScene::changeSWF(const QString &argument)
{
    // After two skipped characters come the index and the scale: "ab3-1.5" gives movie 3 at 1.5.
    // Since "-" separates them, a negative scale as in "ab3--1" leaves the second part empty and
    // the command is skipped.
    const QStringList parts = argument.mid(2).split(u'-');
    bool indexOk = false;
    bool scaleOk = false;
    const int index = parts.value(0).trimmed().toInt(&indexOk);
    const qreal scale = parts.value(1).trimmed().toDouble(&scaleOk);
    if (parts.size() < 2 || !indexOk || !scaleOk || !std::isfinite(scale) || index < 0 ||
        index >= m_movies.size()) {
        Logger::log("ViewSWF", "swf skipped:", argument);
        return;
    }
    // Both values are set only once everything has been checked, so a rejected command cannot
    // change one without the other.
    m_movieIndex = index;
    m_movieScale = scale;
    invalidate(Layer::Graphics);
}

// The lesson's index is taken unchecked; currentMovie() is where one outside the list turns into
// null.
void ReplayScene::showInitialMovie()
{
    m_movieIndex = m_info.movieIndex;
    m_movieScale = m_info.movieScale;
    invalidate(Layer::Graphics);
    invalidate(Layer::Drawing);
}

void ReplayScene::clearAllShapes()
{
    endAnimation();
    // Freeing thousands of paths, many of them made on other threads, took as long as the rest of a seek:
    // with a background repaint, its thread frees them once it has painted, not alongside this seek's own
    // allocations, which would make both wait on the allocator.
    const size_t graphics = m_graphics.size();
    const size_t drawing = m_drawing.size();
    auto dropped = std::make_shared<std::vector<ReplayShapePtr>>(std::move(m_graphics));
    dropped->insert(dropped->end(), std::make_move_iterator(m_drawing.begin()),
                    std::make_move_iterator(m_drawing.end()));
    // A seek usually draws about as many shapes again.
    m_graphics = {};
    // The old sizes were read before the lists were moved away, so refilling the layers to the
    // same size needs no regrowth.
    m_graphics.reserve(graphics);
    m_drawing = {};
    m_drawing.reserve(drawing);
    m_nameHashes[0].clear();
    m_nameHashes[1].clear();
    // Shapes still waiting here are dropped without their paths ever being made.
    m_pending.clear();
    m_shape.reset();
    // Smaller batches, or those of a scene not told to keep them, are freed here when `dropped`
    // goes out of scope, unless something else still holds a shape.
    if (m_keepDropped && dropped->size() >= PARALLEL_PATHS_FROM)
        m_dropped.push_back(std::move(dropped));
    removeItems(Layer::Graphics);
    removeItems(Layer::Drawing);
    showInitialMovie();
}

// Leaves the list empty, so a batch is handed out once. While dropped shapes are being kept,
// someone has to call this, or they pile up with each large clear.
std::vector<std::shared_ptr<std::vector<ReplayShapePtr>>> ReplayScene::takeDropped()
{
    return std::exchange(m_dropped, {});
}

void ReplayScene::removeItems(Layer layer)
{
    layerShapes(layer).clear();
    // Emptied along with the shapes, so that the indexes of the two lists go on matching.
    nameHashes(layer).clear();
    invalidate(layer);
}

void ReplayScene::pauseAnimation()
{
    if (m_timeline)
        m_timeline->pause();
}

// Only resuming reports a change; pausing leaves what is shown as it is.
void ReplayScene::resumeAnimation()
{
    if (m_timeline) {
        m_timeline->resume();
        changed();
    }
}

void ReplayScene::advanceAnimation(double seconds)
{
    if (!m_timeline)
        return;
    m_timeline->advance(seconds);
    // A finished animation ends within the same call, so its shape stops being live at once and
    // can be baked into its layer's picture.
    if (m_timeline && m_timeline->isFinished())
        endAnimation();
}

// Moves no epoch, and reports a change only if an animation was running. With the movies gone,
// currentMovie() gives null.
void ReplayScene::dispose()
{
    endAnimation();
    forgetShapes();
    m_drawer = {};
    m_movies.clear();
}

void ReplayScene::invalidate(Layer layer)
{
    // The count only goes up, so a cache can tell by a plain comparison that its picture is out of
    // date. The order, graphics then drawing, is that of m_nameHashes.
    ++m_epoch[layer == Layer::Graphics ? 0 : 1];
    changed();
}

void ReplayScene::changed() const
{
    if (m_onChange)
        m_onChange();
}

std::shared_ptr<const movie::Movie> ReplayScene::currentMovie() const
{
    if (m_movieIndex < 0 || m_movieIndex >= m_movies.size())
        return nullptr;
    return m_movies[m_movieIndex].swf;
}

// A stage of 800 by 600 has a diagonal of 1000 and so a limit of 2000. The lower bound of 1 keeps
// a usable limit when the stage has no size.
qreal ReplayScene::maxThickness() const
{
    // From any point on the stage a round stroke this wide already covers all of it.
    return std::max<qreal>(2 * std::hypot(m_info.width, m_info.height), 1);
}

// Negative sizes become 0; on a stage of 800 by 600 a size of 5000 becomes 2000.
qreal ReplayScene::thickness(const DrawCommand &command) const
{
    return std::clamp<qreal>(command.size, 0, maxThickness());
}

} // namespace zeq
