#include "ViewSWF.h"

#include "BandPainter.h"
#include "PathSmoothing.h"
#include "tools/Logger.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zeq {

namespace {

bool isTrue(const QString &flag)
{
    return flag == QLatin1String("true");
}

qreal number(const QStringList &fields, qsizetype index, qreal fallback)
{
    if (index >= fields.size())
        return fallback;
    bool ok = false;
    const qreal v = QString(fields[index]).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

bool present(const QStringList &fields, qsizetype index)
{
    return index < fields.size() && !fields[index].trimmed().isEmpty();
}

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
    if (repeat == points.end() && points.first().x() == from.x() && points.first().y() == from.y()) {
        path.addPolygon(QPolygonF(points)); // shares the list; its first point is the start itself
        return;
    }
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
    qsizetype reached = 0; // index of the last corner already in the path

    QPointF at(double progress, QPainterPath &path)
    {
        const qsizetype pieces = points.size() - 1;
        const double along = std::clamp(progress, 0.0, 1.0) * static_cast<double>(pieces);
        const qsizetype piece = std::min<qsizetype>(static_cast<qsizetype>(along), pieces - 1);
        const double frac = along - static_cast<double>(piece);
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

ViewSWF::ViewSWF(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::white);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &QQuickItem::widthChanged, this, &ViewSWF::updateTexture);
    connect(this, &QQuickItem::heightChanged, this, &ViewSWF::updateTexture);
    connect(this, &QQuickItem::scaleChanged, this, &ViewSWF::updateTexture);
    m_repaintPool.setMaxThreadCount(1);
    connect(&m_repaint, &QFutureWatcher<Repaint>::finished, this, &ViewSWF::repaintDone);
}

ViewSWF::ViewSWF(QList<MovieEntry> movies, const QStringList &info, bool mobile, QQuickItem *parent)
    : ViewSWF(parent)
{
    setup(std::move(movies), info, mobile);
}

ViewSWF::~ViewSWF()
{
    m_repaint.waitForFinished();
}

void ViewSWF::setup(QList<MovieEntry> movies, const QStringList &info, bool mobile)
{
    endAnimation();
    m_movies = std::move(movies);
    m_mobile = mobile;
    m_rWidth = std::max<qreal>(0, number(info, 0, 0));
    m_rHeight = std::max<qreal>(0, number(info, 1, 0));
    m_initialScale = number(info, 2, 1);
    m_moviePosition =
        present(info, 3) && present(info, 4) ? QPointF(number(info, 3, 0), number(info, 4, 0)) : QPointF();
    m_initialMovie = present(info, 5) ? static_cast<int>(number(info, 5, 0)) : 0;
    m_graphics.clear();
    m_drawing.clear();
    m_pending.clear();
    m_shape.reset();
    showInitialMovie();
    setImplicitSize(m_rWidth, m_rHeight);
    emit setupChanged();
}

void ViewSWF::addPending(PendingPath pending)
{
    m_pending.push_back(std::move(pending));
}

void ViewSWF::buildPath(const PendingPath &pending)
{
    QPainterPath &path = pending.shape->path;
    switch (pending.kind) {
    case PendingPath::Kind::Polyline:
    case PendingPath::Kind::Smoothed:
        path.moveTo(pending.points.first());
        lineThrough(path, pending.kind == PendingPath::Kind::Smoothed
                              ? PathSmoothing::simplify(pending.points)
                              : pending.points);
        break;
    case PendingPath::Kind::Arrow:
        drawArrow(*pending.shape, pending.points.at(0), pending.points.at(1), pending.size);
        break;
    case PendingPath::Kind::Ellipse:
        path.addEllipse(pending.box);
        break;
    }
}

void ViewSWF::buildPaths(std::vector<PendingPath> &pending)
{
    // Each path belongs to one shape only, so they can be made on several threads at once.
    if (pending.size() < PARALLEL_PATHS_FROM)
        std::for_each(pending.begin(), pending.end(), &ViewSWF::buildPath);
    else
        QtConcurrent::blockingMap(pending, &ViewSWF::buildPath);
    pending.clear();
}

void ViewSWF::buildPaths() const
{
    if (m_pathsOnWorker) {
        m_repaint.waitForFinished();
        m_pathsOnWorker = false;
    }
    if (!m_pending.empty())
        buildPaths(m_pending);
}

std::vector<ReplayShapePtr> &ViewSWF::layerShapes(Layer layer)
{
    return layer == Layer::Graphics ? m_graphics : m_drawing;
}

const std::vector<ReplayShapePtr> &ViewSWF::shapes(Layer layer) const
{
    buildPaths();
    return layer == Layer::Graphics ? m_graphics : m_drawing;
}

ReplayShapePtr ViewSWF::makeShape(Layer layer, const DrawCommand &command, ReplayShape::Style style)
{
    auto shape = std::make_shared<ReplayShape>();
    shape->name = command.id;
    shape->style = style;
    shape->color = QColor::fromRgb(command.color & 0xFFFFFF);
    shape->width = command.size;
    layerShapes(layer).push_back(shape);
    m_shape = shape;
    update();
    return shape;
}

void ViewSWF::startAnimation(std::unique_ptr<ReplayTimeline> timeline, Layer layer)
{
    m_timeline = std::move(timeline);
    m_live = m_shape;
    m_liveLayer = layer;
    m_clock.restart();
    update();
}

void ViewSWF::endAnimation()
{
    // The shape keeps what it has drawn so far; it joins its layer's cache on the next frame.
    m_timeline.reset();
    if (m_live) {
        m_live.reset();
        update();
    }
}

void ViewSWF::newProcess(DrawCommand &command, bool immediate, DrawCommand *addTarget)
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

void ViewSWF::addLine(DrawCommand &command, bool immediate)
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
            update();
        });
        timeline->setOnComplete([pen, s] {
            s->clear();
            s->path.moveTo(pen->points.first());
            lineThrough(s->path, pen->points);
        });
        startAnimation(std::move(timeline), Layer::Drawing);
        return;
    }
    if (command.points.size() == 1) {
        // A lone point becomes a dot of the line's thickness; the command keeps the added points for replays.
        const QPointF p = command.points.constFirst();
        command.points.append({QPointF(p.x() - 1, p.y()), QPointF(p.x(), p.y() - 1),
                               QPointF(p.x() + 1, p.y()), QPointF(p.x(), p.y() + 1)});
    }
    addPending({shape, PendingPath::Kind::Smoothed, command.points, {}, 0});
    // Smoothing keeps the last point where it is.
    m_drawer = command.points.constLast();
}

void ViewSWF::drawDashed(ReplayShape &shape, const QPointF &from, const QPointF &to, qreal size)
{
    shape.clear();
    const qreal dash = 1.5 * size;
    const qreal period = dash + 2 * size;
    const qreal distance = PathSmoothing::distance(from, to);
    if (distance == 0 || period <= 0) {
        // Nothing to dash: a dot at the start, like a line of one point.
        shape.path.moveTo(from);
        shape.path.lineTo(from + QPointF(0.01, 0));
        return;
    }
    const QPointF direction = (to - from) / distance;
    const auto count = static_cast<qsizetype>(std::floor(distance / period));
    QPointF k = from;
    for (qsizetype i = 0; i < count; ++i) {
        shape.path.moveTo(k);
        shape.path.lineTo(k + direction * dash);
        k = from + direction * (period * static_cast<qreal>(i + 1));
    }
    if (PathSmoothing::distance(k, to) > 1e-9) {
        shape.path.moveTo(k);
        shape.path.lineTo(to);
    }
}

void ViewSWF::addLineDashed(DrawCommand &command, bool immediate)
{
    if (command.points.isEmpty())
        return;
    const QPointF start = command.points.constFirst();
    m_drawer = start;
    ReplayShapePtr shape = makeShape(Layer::Drawing, command, ReplayShape::Style::Stroke);
    shape->opacity = isTrue(command.highlight) ? 0.5 : 1.0;
    const qreal size = command.size;
    if (!immediate && command.points.size() > 1) {
        auto pen = std::make_shared<PolylinePen>();
        pen->points = PathSmoothing::simplify(command.points);
        auto timeline = std::make_unique<ReplayTimeline>();
        ReplayShape *s = shape.get();
        timeline->addStep(command.duration, [this, pen, s, start, size](double progress) {
            QPainterPath scratch;
            m_drawer = pen->at(progress, scratch);
            drawDashed(*s, start, m_drawer, size);
            update();
        });
        timeline->setOnComplete([this, s, start, size] { drawDashed(*s, start, m_drawer, size); });
        startAnimation(std::move(timeline), Layer::Drawing);
        return;
    }
    m_drawer = command.points.size() > 1 ? command.points.at(1) : start;
    drawDashed(*shape, start, m_drawer, size);
}

void ViewSWF::addEraser(DrawCommand &command, bool immediate)
{
    if (command.points.isEmpty())
        return;
    m_drawer = command.points.constFirst();
    ReplayShapePtr shape = makeShape(Layer::Drawing, command, ReplayShape::Style::Erase);
    if (!immediate && command.points.size() > 1) {
        shape->path.moveTo(m_drawer);
        auto pen = std::make_shared<PolylinePen>();
        pen->points = command.points;
        auto timeline = std::make_unique<ReplayTimeline>();
        ReplayShape *s = shape.get();
        timeline->addStep(command.duration, [this, pen, s](double progress) {
            m_drawer = pen->at(progress, s->path);
            update();
        });
        startAnimation(std::move(timeline), Layer::Drawing);
        return;
    }
    addPending({shape, PendingPath::Kind::Polyline, command.points, {}, 0});
    m_drawer = command.points.constLast();
}

void ViewSWF::drawArrow(ReplayShape &shape, const QPointF &from, const QPointF &to, qreal size)
{
    shape.clear();
    shape.path.moveTo(from);
    shape.path.lineTo(to);
    if (from == to)
        return;
    const qreal theta = std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / M_PI;
    const qreal head = 2.5 * size;
    for (const qreal side : {-45.0, 45.0}) {
        const qreal a = qDegreesToRadians(theta + side);
        shape.path.moveTo(to);
        shape.path.lineTo(to - head * QPointF(std::cos(a), std::sin(a)));
    }
}

void ViewSWF::addArrow(const DrawCommand &command, bool immediate)
{
    if (command.points.size() < 2)
        return;
    const Layer layer = figureLayer();
    ReplayShapePtr shape = makeShape(layer, command, ReplayShape::Style::Stroke);
    const QPointF s = command.points[0];
    const QPointF e = command.points[1];
    const qreal size = command.size;
    m_drawer = s;
    if (!immediate) {
        auto timeline = std::make_unique<ReplayTimeline>();
        ReplayShape *target = shape.get();
        timeline->addStep(command.duration, [this, target, s, e, size](double progress) {
            m_drawer = s + (e - s) * progress;
            drawArrow(*target, s, m_drawer, size);
            update();
        });
        startAnimation(std::move(timeline), layer);
        return;
    }
    m_drawer = e;
    addPending({shape, PendingPath::Kind::Arrow, {s, e}, {}, size});
}

void ViewSWF::addFigure(const DrawCommand &command, bool immediate, qsizetype corners)
{
    if (command.points.isEmpty())
        return;
    const Layer layer = figureLayer();
    ReplayShapePtr shape = makeShape(
        layer, command, isTrue(command.fill) ? ReplayShape::Style::Fill : ReplayShape::Style::Stroke);
    const QList<QPointF> points = command.points.mid(0, corners);
    m_drawer = points.first();
    if (!immediate) {
        shape->path.moveTo(m_drawer);
        // Each side takes its share of the duration; a figure short of points stops at its last one.
        auto timeline = std::make_unique<ReplayTimeline>();
        const double share = command.duration / static_cast<double>(corners - 1);
        ReplayShape *s = shape.get();
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QPointF from = points[i - 1];
            const QPointF to = points[i];
            timeline->addStep(share, [this, s, from, to](double progress) {
                m_drawer = from + (to - from) * progress;
                s->path.lineTo(m_drawer);
                update();
            });
        }
        startAnimation(std::move(timeline), layer);
        return;
    }
    addPending({shape, PendingPath::Kind::Polyline, points, {}, 0});
    m_drawer = points.last();
}

void ViewSWF::addCircle(const DrawCommand &command, bool immediate)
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
            m_circle = QSizeF(box.width() * progress, box.height() * progress);
            s->clear();
            s->path.addEllipse(QRectF(box.topLeft(), m_circle));
            update();
        });
        startAnimation(std::move(timeline), layer);
        return;
    }
    m_circle = box.size();
    addPending({shape, PendingPath::Kind::Ellipse, {}, box, 0});
}

void ViewSWF::removeShape(const QString &name)
{
    for (const Layer layer : {Layer::Drawing, Layer::Graphics}) {
        auto &shapes = layerShapes(layer);
        const auto it = std::find_if(shapes.begin(), shapes.end(),
                                     [&name](const ReplayShapePtr &s) { return s->name == name; });
        if (it != shapes.end()) {
            shapes.erase(it);
            invalidate(layer);
        }
    }
}

void ViewSWF::changeScale(const QString &argument)
{
    bool ok = false;
    const qreal scale = argument.mid(2).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(scale)) {
        Logger::log(this, "scale skipped:", argument);
        return;
    }
    m_movieScale = scale;
    invalidate(Layer::Graphics);
}

void ViewSWF::changeSWF(const QString &argument)
{
    const QStringList parts = argument.mid(2).split(u'-');
    bool indexOk = false;
    bool scaleOk = false;
    const int index = parts.value(0).trimmed().toInt(&indexOk);
    const qreal scale = parts.value(1).trimmed().toDouble(&scaleOk);
    if (parts.size() < 2 || !indexOk || !scaleOk || !std::isfinite(scale) || index < 0 ||
        index >= m_movies.size()) {
        Logger::log(this, "swf skipped:", argument);
        return;
    }
    m_movieIndex = index;
    m_movieScale = scale;
    invalidate(Layer::Graphics);
}

void ViewSWF::showInitialMovie()
{
    m_movieIndex = m_initialMovie;
    m_movieScale = m_initialScale;
    invalidate(Layer::Graphics);
    invalidate(Layer::Drawing);
}

void ViewSWF::clearAllShapes()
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
    m_graphics.reserve(graphics);
    m_drawing = {};
    m_drawing.reserve(drawing);
    m_pending.clear();
    m_shape.reset();
    if (m_backgroundRepaint && dropped->size() >= PARALLEL_PATHS_FROM)
        m_dropped.push_back(std::move(dropped));
    removeItems(Layer::Graphics);
    removeItems(Layer::Drawing);
    showInitialMovie();
}

void ViewSWF::dropShapes()
{
    if (m_dropped.empty())
        return;
    m_repaintPool.start([dropped = std::move(m_dropped)]() mutable { dropped.clear(); });
    m_dropped.clear();
}

void ViewSWF::removeItems(Layer layer)
{
    layerShapes(layer).clear();
    invalidate(layer);
}

void ViewSWF::pauseTween()
{
    if (m_timeline)
        m_timeline->pause();
}

void ViewSWF::playTween()
{
    if (m_timeline) {
        m_timeline->resume();
        m_clock.restart();
        update();
    }
}

void ViewSWF::advanceAnimation(double seconds)
{
    if (!m_timeline)
        return;
    m_timeline->advance(seconds);
    if (m_timeline && m_timeline->isFinished())
        endAnimation();
}

void ViewSWF::dispose()
{
    endAnimation();
    m_graphics.clear();
    m_drawing.clear();
    m_pending.clear();
    m_shape.reset();
    m_drawer = {};
    m_movies.clear();
    m_under = m_drawn = m_scratch = QImage();
    m_underValid = m_drawnValid = false;
}

void ViewSWF::invalidate(Layer layer)
{
    ++m_generation;
    if (layer == Layer::Graphics) {
        m_underValid = false;
        m_underBaked = 0;
    } else {
        m_drawnValid = false;
        m_drawnBaked = 0;
    }
    update();
}

namespace {

void paintMovieAt(QPainter &painter, const movie::Movie *movie, QPointF position, qreal scale)
{
    if (!movie)
        return;
    painter.save();
    painter.translate(position);
    painter.scale(scale, scale);
    movie->paint(painter);
    painter.restore();
}

} // namespace

void ViewSWF::paintMovie(QPainter &painter) const
{
    if (m_movieIndex < 0 || m_movieIndex >= m_movies.size())
        return;
    paintMovieAt(painter, m_movies[m_movieIndex].swf.get(), m_moviePosition, m_movieScale);
}

namespace {

// Paints shapes [begin, end) into an image already holding what lies under them.
void paintShapes(QImage &image, qreal pixelScale, const std::vector<ReplayShapePtr> &shapes, size_t begin,
                 size_t end)
{
    BandPainter::paint(
        image, pixelScale, begin, end,
        [&shapes](size_t i) {
            const qreal margin = shapes[i]->width / 2;
            return shapes[i]->path.controlPointRect().adjusted(-margin, -margin, margin, margin);
        },
        [&shapes](size_t i, QPainter &p) { shapes[i]->paint(p); });
}

} // namespace

void ViewSWF::ensureCaches(qreal pixelScale)
{
    const QSize pixels(qCeil(m_rWidth * pixelScale), qCeil(m_rHeight * pixelScale));
    if (pixelScale != m_cacheScale || m_under.size() != pixels) {
        m_cacheScale = pixelScale;
        m_underValid = m_drawnValid = false;
        m_underBaked = m_drawnBaked = 0;
        ++m_generation;
    }
    auto bake = [&](QImage &image, bool &valid, size_t &baked, const std::vector<ReplayShapePtr> &shapes,
                    bool under) {
        if (!valid) {
            if (image.size() != pixels)
                image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(under ? Qt::white : Qt::transparent);
            baked = 0;
            if (under) {
                // The movie is painted from this thread only.
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.scale(pixelScale, pixelScale);
                paintMovie(p);
            }
            valid = true;
        }
        // Only shapes above the baked ones are painted; the animated shape, always the topmost, waits.
        size_t end = shapes.size();
        if (m_live && end > 0 && shapes.back() == m_live)
            --end;
        if (baked < end)
            paintShapes(image, pixelScale, shapes, baked, end);
        baked = std::max(baked, end);
    };
    bake(m_under, m_underValid, m_underBaked, m_graphics, true);
    bake(m_drawn, m_drawnValid, m_drawnBaked, m_drawing, false);
}

void ViewSWF::render(QPainter &painter, qreal pixelScale)
{
    if (m_rWidth <= 0 || m_rHeight <= 0 || pixelScale <= 0)
        return;
    const QSize pixels(qCeil(m_rWidth * pixelScale), qCeil(m_rHeight * pixelScale));
    const bool stale =
        !m_underValid || !m_drawnValid || pixelScale != m_cacheScale || m_under.size() != pixels;
    if (stale && m_backgroundRepaint && !m_under.isNull() && m_under.size() == m_drawn.size() &&
        wantsRepaint()) {
        // Until the worker has the new picture, frames show the last one; it is drawn before the worker
        // starts, whose threads would otherwise compete with this frame.
        const QRectF last(0, 0, m_rWidth, m_rHeight);
        painter.save();
        painter.drawImage(last, m_under);
        painter.drawImage(last, m_drawn);
        painter.restore();
        startRepaint(pixelScale);
        return;
    }
    buildPaths();
    ensureCaches(pixelScale);
    dropShapes();
    const QRectF target(0, 0, m_under.width() / pixelScale, m_under.height() / pixelScale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(target, m_under);
    if (m_live && m_liveLayer == Layer::Graphics)
        m_live->paint(painter);
    if (m_live && m_liveLayer == Layer::Drawing && m_live->style == ReplayShape::Style::Erase) {
        // An eraser in progress cuts into a copy of the layer, never into what lies under the layer.
        if (m_scratch.size() != m_drawn.size() || m_scratch.format() != m_drawn.format())
            m_scratch = QImage(m_drawn.size(), m_drawn.format());
        std::copy_n(m_drawn.constBits(), m_drawn.sizeInBytes(), m_scratch.bits());
        QPainter p(&m_scratch);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixelScale, pixelScale);
        m_live->paint(p);
        p.end();
        painter.drawImage(target, m_scratch);
    } else {
        painter.drawImage(target, m_drawn);
        if (m_live && m_liveLayer == Layer::Drawing)
            m_live->paint(painter);
    }
    painter.restore();
}

bool ViewSWF::wantsRepaint() const
{
    // Small boards repaint faster than a hand-over to a worker.
    return m_repaint.isRunning() || m_graphics.size() + m_drawing.size() >= 256;
}

void ViewSWF::startRepaint(qreal pixelScale)
{
    if (m_repaint.isRunning())
        return;
    Repaint job;
    job.generation = m_generation;
    job.scale = pixelScale;
    std::vector<ReplayShapePtr> graphics = m_graphics;
    std::vector<ReplayShapePtr> drawing = m_drawing;
    // The animated shape keeps changing: it stays out and joins the cache when it is done.
    if (m_live) {
        std::erase(graphics, m_live);
        std::erase(drawing, m_live);
    }
    job.underCount = graphics.size();
    job.drawnCount = drawing.size();
    std::shared_ptr<const movie::Movie> movie;
    if (m_movieIndex >= 0 && m_movieIndex < m_movies.size())
        movie = m_movies[m_movieIndex].swf;
    const QSize pixels(qCeil(m_rWidth * pixelScale), qCeil(m_rHeight * pixelScale));
    const QPointF position = m_moviePosition;
    const qreal movieScale = m_movieScale;
    // The paths not made yet are made by the worker too; reading a shape's path waits for it meanwhile.
    std::vector<PendingPath> pending = std::move(m_pending);
    m_pending.clear();
    m_pathsOnWorker = !pending.empty();
    m_repaintPending = true;
    m_repaint.setFuture(QtConcurrent::run(
        &m_repaintPool, [job, graphics = std::move(graphics), drawing = std::move(drawing), movie, pixels,
                         position, movieScale, pending = std::move(pending)]() mutable {
            buildPaths(pending);
            job.under = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            job.under.fill(Qt::white);
            {
                QPainter p(&job.under);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.scale(job.scale, job.scale);
                paintMovieAt(p, movie.get(), position, movieScale);
            }
            paintShapes(job.under, job.scale, graphics, 0, graphics.size());
            job.drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            job.drawn.fill(Qt::transparent);
            paintShapes(job.drawn, job.scale, drawing, 0, drawing.size());
            return job;
        }));
    dropShapes();
}

void ViewSWF::repaintDone()
{
    if (!m_repaintPending)
        return;
    m_repaintPending = false;
    const Repaint job = m_repaint.result();
    const QSize pixels = job.under.size();
    // A cache changed while the worker painted: its picture is out of date, and the next frame starts anew.
    if (job.generation == m_generation && !pixels.isEmpty()) {
        m_under = job.under;
        m_drawn = job.drawn;
        m_underBaked = job.underCount;
        m_drawnBaked = job.drawnCount;
        m_underValid = m_drawnValid = true;
        m_cacheScale = job.scale;
    }
    update();
}

void ViewSWF::waitForRepaint()
{
    if (!m_repaintPending)
        return;
    m_repaint.waitForFinished();
    repaintDone();
}

QImage ViewSWF::renderImage(qreal scale)
{
    QImage image(qCeil(m_rWidth * scale), qCeil(m_rHeight * scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    render(p, scale);
    return image;
}

void ViewSWF::updateTexture()
{
    // Device pixels per item point: our transform up to the scene and the screen's density.
    const QPointF o = mapToScene(QPointF(0, 0));
    const QPointF x = mapToScene(QPointF(1, 0));
    const qreal sceneScale = std::clamp(std::hypot(x.x() - o.x(), x.y() - o.y()), 0.05, 16.0);
    const qreal dpr = m_window ? m_window->effectiveDevicePixelRatio() : 1.0;
    const QSize texture = (QSizeF(width(), height()) * sceneScale * dpr).toSize();
    if (!texture.isEmpty() && textureSize() != texture) {
        setTextureSize(texture);
        update();
    }
}

void ViewSWF::paint(QPainter *painter)
{
    if (m_rWidth <= 0 || m_rHeight <= 0 || width() <= 0 || height() <= 0)
        return;
    const qreal pixelScale = textureSize().isEmpty() ? width() / m_rWidth : textureSize().width() / m_rWidth;
    painter->save();
    painter->scale(width() / m_rWidth, height() / m_rHeight);
    render(*painter, pixelScale);
    painter->restore();
}

void ViewSWF::onFrame()
{
    updateTexture();
    if (!m_timeline || m_timeline->isPaused())
        return;
    const double seconds = m_clock.isValid() ? m_clock.restart() / 1000.0 : 0.0;
    m_clock.start();
    advanceAnimation(seconds);
    update();
}

void ViewSWF::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        if (m_window)
            disconnect(m_window, nullptr, this, nullptr);
        m_window = value.window;
        m_backgroundRepaint = m_window != nullptr;
        if (m_window)
            connect(m_window, &QQuickWindow::afterAnimating, this, &ViewSWF::onFrame);
    }
    QQuickPaintedItem::itemChange(change, value);
}

} // namespace zeq
