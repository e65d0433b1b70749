#include "ReplayLayerCache.h"

#include "BandPainter.h"

#include "system/PoolTask.h"
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace zeq {

namespace {

using Layer = ReplayScene::Layer;

// The position is in recording units, so the painter must already carry the pixel scale. Without a
// movie the page stays plain white.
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

// A white page with the movie on it.
void paintPage(QImage &image, qreal pixelScale, const movie::Movie *movie, QPointF position, qreal scale)
{
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(pixelScale, pixelScale);
    paintMovieAt(p, movie, position, scale);
}

// Makes the missing paths of shapes [begin, end), side by side when there are many.
void restorePaths(const std::vector<ReplayShapePtr> &shapes, size_t begin, size_t end)
{
    std::vector<ReplayShape *> missing;
    for (size_t i = begin; i < end; ++i)
        if (shapes[i]->pathMissing())
            missing.push_back(shapes[i].get());
    if (missing.size() < ReplayScene::PARALLEL_PATHS_FROM)
        std::for_each(missing.begin(), missing.end(), [](ReplayShape *shape) { shape->restorePath(); });
    else
        platform::forEachInParallel(missing, [](ReplayShape *shape) { shape->restorePath(); });
}

// Paints shapes [begin, end) into an image already holding what lies under them, a slice at a time: a
// slice's paths are made, painted, and those below the layer's topmost KEPT_PATHS dropped again, so a
// long lesson holds only a slice's paths at once beside the kept ones.
void paintShapes(QImage &image, qreal pixelScale, const std::vector<ReplayShapePtr> &shapes, size_t begin,
                 size_t end)
{
    const size_t n = shapes.size();
    const size_t keepFrom = n > ReplayLayerCache::KEPT_PATHS ? n - ReplayLayerCache::KEPT_PATHS : 0;
    for (size_t from = begin; from < end; from += ReplayLayerCache::BAKE_SLICE) {
        const size_t to = std::min(end, from + ReplayLayerCache::BAKE_SLICE);
        restorePaths(shapes, from, to);
        BandPainter::paint(
            image, pixelScale, from, to,
            [&shapes](size_t i) {
                const qreal margin = shapes[i]->width / 2;
                return shapes[i]->path.controlPointRect().adjusted(-margin, -margin, margin, margin);
            },
            [&shapes](size_t i, QPainter &p) { shapes[i]->paint(p); });
        for (size_t i = from; i < std::min(to, keepFrom); ++i)
            shapes[i]->dropPath();
    }
    // Shapes baked before that have now sunk below the kept ones.
    const size_t sunkFrom = begin > ReplayLayerCache::KEPT_PATHS ? begin - ReplayLayerCache::KEPT_PATHS : 0;
    for (size_t i = sunkFrom; i < std::min(begin, keepFrom); ++i)
        shapes[i]->dropPath();
}

} // namespace

ReplayLayerCache::ReplayLayerCache(ReplayScene &scene) : m_scene(scene)
{
    // With a single thread, jobs run strictly one after another, so shapes handed over by
    // dropShapes() are freed after a repaint queued before them, not beside it.
    m_repaintPool.setMaxThreadCount(1);
    QObject::connect(&m_repaint, &QFutureWatcher<Repaint>::finished, [this] { repaintDone(); });
}

ReplayLayerCache::~ReplayLayerCache()
{
    // Disconnecting comes first so that a late finish cannot call repaintDone() on an object being
    // destroyed. The watcher knows only the repaint; waiting for the pool also covers the freeing
    // jobs.
    m_repaint.disconnect();
    m_repaint.waitForFinished();
    m_repaintPool.waitForDone();
}

void ReplayLayerCache::setBackgroundRepaint(bool on)
{
    // The scene has to know as well: it sets cleared shapes aside for takeDropped() only while
    // this is on.
    m_backgroundRepaint = on;
    m_scene.setKeepDropped(on);
}

QSize ReplayLayerCache::pixels(qreal pixelScale) const
{
    // Rounded up so that a partly covered last pixel is kept: 333 units at scale 1.5 are 499.5,
    // which gives 500 pixels.
    return {qCeil(m_scene.info().width * pixelScale), qCeil(m_scene.info().height * pixelScale)};
}

// Shapes merely added on top do not make the pictures invalid, as they leave the epochs alone;
// ensureCaches() finds them by the baked counts.
bool ReplayLayerCache::valid(qreal pixelScale) const
{
    return m_underEpoch == m_scene.epoch(Layer::Graphics) && m_drawnEpoch == m_scene.epoch(Layer::Drawing) &&
           pixelScale == m_cacheScale && m_under.size() == pixels(pixelScale);
}

void ReplayLayerCache::clear()
{
    // With a null m_under, render() has no last picture to show and bakes the next frame itself,
    // even with background repaints on.
    m_under = m_drawn = m_scratch = QImage();
    m_underEpoch = m_drawnEpoch = ~quint64(0);
    m_underBaked = m_drawnBaked = 0;
}

void ReplayLayerCache::ensureCaches(qreal pixelScale, bool bounded)
{
    const QSize size = pixels(pixelScale);
    if (pixelScale != m_cacheScale || m_under.size() != size) {
        m_cacheScale = pixelScale;
        m_underEpoch = m_drawnEpoch = ~quint64(0);
    }
    const ReplayShapePtr &live = m_scene.live();
    QElapsedTimer clock;
    clock.start();
    auto bake = [&](QImage &image, quint64 &epoch, size_t &baked, Layer layer) {
        const std::vector<ReplayShapePtr> &shapes = m_scene.rawShapes(layer);
        if (epoch != m_scene.epoch(layer)) {
            if (image.size() != size)
                image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            baked = 0;
            if (layer == Layer::Graphics) {
                // The movie is painted from this thread only.
                paintPage(image, pixelScale, m_scene.currentMovie().get(), m_scene.moviePosition(),
                          m_scene.movieScale());
            } else {
                image.fill(Qt::transparent);
            }
            epoch = m_scene.epoch(layer);
        }
        // Only shapes above the baked ones are painted; the animated shape, always the topmost, waits.
        size_t end = shapes.size();
        if (live && end > 0 && shapes.back() == live)
            --end;
        while (baked < end) {
            const size_t to = bounded ? std::min(end, baked + BAKE_SLICE) : end;
            paintShapes(image, pixelScale, shapes, baked, to);
            baked = to;
            if (bounded && clock.nsecsElapsed() > FRAME_BAKE_NS)
                break;
        }
        m_backlog = m_backlog || baked < end;
    };
    m_backlog = false;
    bake(m_under, m_underEpoch, m_underBaked, Layer::Graphics);
    bake(m_drawn, m_drawnEpoch, m_drawnBaked, Layer::Drawing);
}

void ReplayLayerCache::render(QPainter &painter, qreal pixelScale)
{
    const LessonInfo &info = m_scene.info();
    if (info.width <= 0 || info.height <= 0 || pixelScale <= 0)
        return;
    if (!valid(pixelScale) && m_backgroundRepaint && !m_under.isNull() && m_under.size() == m_drawn.size() &&
        wantsRepaint()) {
        // Until the worker has the new picture, frames show the last one; it is drawn before the worker
        // starts, whose threads would otherwise compete with this frame.
        const QRectF last(0, 0, info.width, info.height);
        painter.save();
        painter.drawImage(last, m_under);
        painter.drawImage(last, m_drawn);
        painter.restore();
        startRepaint(pixelScale);
        return;
    }
    if (m_backgroundRepaint) {
        // The bake makes the paths of the shapes it paints; making all those pending at once would
        // undo its bound.
        m_scene.settlePaths();
        ensureCaches(pixelScale, true);
        if (m_backlog)
            QTimer::singleShot(0, &m_repaint, [this] {
                if (m_onRepainted)
                    m_onRepainted();
            });
    } else {
        m_scene.buildPaths();
        ensureCaches(pixelScale);
    }
    dropShapes();
    const ReplayShapePtr &live = m_scene.live();
    const Layer liveLayer = m_scene.liveLayer();
    const QRectF target(0, 0, m_under.width() / pixelScale, m_under.height() / pixelScale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(target, m_under);
    if (live && liveLayer == Layer::Graphics)
        live->paint(painter);
    if (live && liveLayer == Layer::Drawing && live->style == ReplayShape::Style::Erase) {
        // An eraser in progress cuts into a copy of the layer, never into what lies under the layer.
        if (m_scratch.size() != m_drawn.size() || m_scratch.format() != m_drawn.format())
            m_scratch = QImage(m_drawn.size(), m_drawn.format());
        std::copy_n(m_drawn.constBits(), m_drawn.sizeInBytes(), m_scratch.bits());
        QPainter p(&m_scratch);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixelScale, pixelScale);
        live->paint(p);
        p.end();
        painter.drawImage(target, m_scratch);
    } else {
        painter.drawImage(target, m_drawn);
        if (live && liveLayer == Layer::Drawing)
            live->paint(painter);
    }
    painter.restore();
}

// Stays true while a repaint runs, so frames keep showing the last picture instead of waiting for
// the worker in buildPaths().
bool ReplayLayerCache::wantsRepaint() const
{
    // Small boards repaint faster than a hand-over to a worker.
    return m_repaint.isRunning() ||
           m_scene.rawShapes(Layer::Graphics).size() + m_scene.rawShapes(Layer::Drawing).size() >= 256;
}

void ReplayLayerCache::startRepaint(qreal pixelScale)
{
    if (m_repaint.isRunning())
        return;
    Repaint job;
    job.underEpoch = m_scene.epoch(Layer::Graphics);
    job.drawnEpoch = m_scene.epoch(Layer::Drawing);
    job.scale = pixelScale;
    std::vector<ReplayShapePtr> graphics = m_scene.rawShapes(Layer::Graphics);
    std::vector<ReplayShapePtr> drawing = m_scene.rawShapes(Layer::Drawing);
    // The animated shape keeps changing: it stays out and joins the cache when it is done.
    if (const ReplayShapePtr &live = m_scene.live()) {
        std::erase(graphics, live);
        std::erase(drawing, live);
    }
    job.underCount = graphics.size();
    job.drawnCount = drawing.size();
    const std::shared_ptr<const movie::Movie> movie = m_scene.currentMovie();
    const QSize size = pixels(pixelScale);
    const QPointF position = m_scene.moviePosition();
    const qreal movieScale = m_scene.movieScale();
    // The paths not made yet are made by the worker as it bakes them; reading a shape's path waits for it
    // meanwhile.
    static_cast<void>(m_scene.takePending([this] { m_repaint.waitForFinished(); }));
    m_repaintPending = true;
    m_repaint.setFuture(platform::runOnPool(
        &m_repaintPool, [job, graphics = std::move(graphics), drawing = std::move(drawing), movie, size,
                         position, movieScale]() mutable {
            job.under = QImage(size, QImage::Format_ARGB32_Premultiplied);
            paintPage(job.under, job.scale, movie.get(), position, movieScale);
            paintShapes(job.under, job.scale, graphics, 0, graphics.size());
            job.drawn = QImage(size, QImage::Format_ARGB32_Premultiplied);
            job.drawn.fill(Qt::transparent);
            paintShapes(job.drawn, job.scale, drawing, 0, drawing.size());
            return job;
        }));
    dropShapes();
}

void ReplayLayerCache::dropShapes()
{
    auto dropped = m_scene.takeDropped();
    if (!dropped.empty())
        m_repaintPool.start([dropped = std::move(dropped)]() mutable { dropped.clear(); });
}

void ReplayLayerCache::repaintDone()
{
    if (!m_repaintPending)
        return;
    m_repaintPending = false;
    const Repaint job = m_repaint.result();
    // The scene changed while the worker painted: its picture is out of date, and the next frame starts anew.
    if (job.underEpoch == m_scene.epoch(Layer::Graphics) && job.drawnEpoch == m_scene.epoch(Layer::Drawing) &&
        !job.under.size().isEmpty()) {
        m_under = job.under;
        m_drawn = job.drawn;
        m_underBaked = job.underCount;
        m_drawnBaked = job.drawnCount;
        m_underEpoch = job.underEpoch;
        m_drawnEpoch = job.drawnEpoch;
        m_cacheScale = job.scale;
    }
    // Shapes added while the worker painted are baked by the frames to come; a picture out of date is
    // made anew.
    size_t shown = m_scene.rawShapes(Layer::Graphics).size() + m_scene.rawShapes(Layer::Drawing).size();
    if (m_scene.live() && shown > 0)
        --shown;
    m_backlog = m_underEpoch != job.underEpoch || m_drawnEpoch != job.drawnEpoch ||
                m_underBaked + m_drawnBaked < shown;
    if (m_onRepainted)
        m_onRepainted();
}

void ReplayLayerCache::waitForRepaint()
{
    if (m_repaintPending) {
        m_repaint.waitForFinished();
        repaintDone();
    }
    // What frames had still to bake on top of a current picture.
    if (m_backlog && valid(m_cacheScale)) {
        m_scene.buildPaths();
        ensureCaches(m_cacheScale);
    }
}

} // namespace zeq
