#include "MovieView.h"

#include "MovieLoader.h"

#include "system/PoolTask.h"
#include <QFile>
#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace zeq::movie {
namespace {

constexpr qreal kMaxZoomScale = 64;
constexpr qint64 kMaxCachePixels = 4096ll * 4096; // beyond this only the visible part is cached

} // namespace

MovieView::MovieView(QQuickItem *parent) : ScaledPaintedItem(parent)
{
    // Past the cache limit only what is seen is rendered, so a zoom viewer may go deep.
    setMaxSceneScale(kMaxZoomScale);
    setFlag(ItemHasContents, true);
    setFillColor(Qt::transparent);
    // Smooth edges ("high" quality) unless a page asks for the "low" look with antialiasing: false.
    setAntialiasing(true);
    connect(this, &QQuickItem::antialiasingChanged, this, [this] {
        scheduleRender(true);
        update();
    });
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(60);
    connect(&m_debounce, &QTimer::timeout, this, &MovieView::startRender);
    connect(&m_watcher, &QFutureWatcher<RenderJob>::finished, this, [this] {
        RenderJob job = m_watcher.result();
        if (job.generation == m_generation && !job.image.isNull()) {
            m_cache = std::move(job.image);
            m_cacheScale = job.scale;
            m_cacheRect = job.stageRect;
            m_cachePartial = job.partial;
            updateTextureSize();
            update();
            emit rendered();
        }
        if (m_renderAgain) {
            m_renderAgain = false;
            startRender();
        }
        // What changed while the render ran (the scale moved on, more came into view) is looked at now.
        followView();
    });
}

MovieView::~MovieView()
{
    // Blocks until a running render has ended, so no render job outlives its view.
    m_watcher.waitForFinished();
}

void MovieView::setStatus(Status s, const QString &error)
{
    if (m_status == s && m_error == error)
        return;
    m_status = s;
    m_error = error;
    emit statusChanged();
}

void MovieView::setSource(const QUrl &url)
{
    if (url == m_source)
        return;
    m_source = url;
    emit sourceChanged();
    const quint64 gen = ++m_loadGeneration;
    if (url.isEmpty()) {
        setMovie(nullptr);
        setStatus(Status::Null);
        return;
    }
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path();
    if (path.isEmpty()) {
        setMovie(nullptr);
        setStatus(Status::Error, QStringLiteral("only local files can be shown (%1)").arg(url.toString()));
        return;
    }
    setStatus(Status::Loading);
    // Read and decode on a worker; the watcher (owned by this view) reports back through the event loop.
    auto *watcher = new QFutureWatcher<LoadResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, gen] {
        watcher->deleteLater();
        if (gen != m_loadGeneration)
            return; // a newer source was set meanwhile
        LoadResult r = watcher->result();
        if (!r.ok()) {
            setMovie(nullptr);
            setStatus(Status::Error, r.error);
            return;
        }
        setMovie(std::move(r.movie));
    });
    watcher->setFuture(platform::runOnPool([path] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return LoadResult{nullptr, QStringLiteral("cannot read %1: %2").arg(path, f.errorString())};
        const MovieLimits limits;
        if (f.size() > limits.maxInputBytes)
            return LoadResult{nullptr,
                              QStringLiteral("file exceeds the limit of %1 bytes").arg(limits.maxInputBytes)};
        return MovieLoader::load(f.readAll(), limits);
    }));
}

void MovieView::setMovie(std::shared_ptr<const Movie> movie)
{
    m_movie = std::move(movie);
    // From here on, a render still running for the old movie fails the generation test when it
    // finishes.
    ++m_generation;
    m_cache = QImage();
    m_cacheScale = 0;
    m_cacheRect = QRectF();
    m_cachePartial = false;
    if (m_movie) {
        setImplicitSize(m_movie->stageSize().width(), m_movie->stageSize().height());
        setStatus(Status::Ready);
    } else if (m_status == Status::Ready) {
        setStatus(Status::Null);
    }
    emit movieChanged();
    if (m_fillMode == FillMode::Fit)
        emit layoutChanged();
    scheduleRender(true);
    update();
}

void MovieView::setFillMode(FillMode m)
{
    if (m == m_fillMode)
        return;
    m_fillMode = m;
    emit layoutChanged();
    scheduleRender();
    followView();
    update();
}

// Fit takes the smaller ratio and splits the space left over: a 400x200 stage in a 600x600 item
// gets scale 1.5 and origin (0, 150). With an empty stage or item the Placement keeps its
// defaults. In other modes, or with no movie, the scale and position that were set apply.
MovieView::Placement MovieView::placement() const
{
    Placement pl;
    if (m_fillMode == FillMode::Fit && m_movie) {
        const QSizeF s = m_movie->stageSize();
        if (s.width() > 0 && s.height() > 0 && width() > 0 && height() > 0) {
            pl.scale = std::min(width() / s.width(), height() / s.height());
            pl.origin = QPointF((width() - s.width() * pl.scale) / 2, (height() - s.height() * pl.scale) / 2);
        }
        return pl;
    }
    pl.scale = m_scale;
    pl.origin = m_position;
    return pl;
}

qreal MovieView::contentScale() const
{
    return placement().scale;
}

void MovieView::setContentScale(qreal s)
{
    if (!(s > 0) || qFuzzyCompare(s, m_scale))
        return;
    m_scale = s;
    emit layoutChanged();
    scheduleRender();
    followView();
    update();
}

QPointF MovieView::contentPosition() const
{
    return placement().origin;
}

void MovieView::setContentPosition(const QPointF &p)
{
    if (p == m_position)
        return;
    m_position = p;
    emit layoutChanged();
    // A move needs no new picture unless only part of the movie is cached.
    if (m_cachePartial && !m_cacheRect.contains(visibleStageRect(placement())))
        scheduleRender();
    followView();
    update();
}

void MovieView::setClipRect(const QRectF &r)
{
    if (r == m_clip)
        return;
    m_clip = r;
    emit layoutChanged();
    followView();
    update();
}

void MovieView::setDrawBackground(bool on)
{
    if (on == m_drawBackground)
        return;
    m_drawBackground = on;
    emit layoutChanged();
    // The background is painted into the cached image, so a repaint alone would still show the old
    // one.
    scheduleRender(true);
    update();
}

QRectF MovieView::visibleStageRect(const Placement &pl) const
{
    QRectF itemArea(0, 0, width(), height());
    if (!m_clip.isEmpty())
        itemArea &= m_clip;
    if (window()) // what lies outside the window (an ancestor scrolled or zoomed it away) is not seen
        itemArea &= mapRectFromScene(QRectF(0, 0, window()->width(), window()->height()));
    if (pl.scale <= 0)
        return {};
    return QRectF((itemArea.left() - pl.origin.x()) / pl.scale, (itemArea.top() - pl.origin.y()) / pl.scale,
                  itemArea.width() / pl.scale, itemArea.height() / pl.scale);
}

void MovieView::scheduleRender(bool immediate)
{
    if (!m_movie)
        return;
    if (immediate)
        startRender();
    else
        m_debounce.start();
}

void MovieView::startRender()
{
    if (!m_movie || width() <= 0 || height() <= 0)
        return;
    if (m_watcher.isRunning()) {
        m_renderAgain = true;
        return;
    }
    const Placement pl = placement();
    const qreal scale = pl.scale * measureSceneScale();
    if (!(scale > 0))
        return;
    // Cache the whole movie when it is small enough at this scale, else what is visible plus a margin.
    QRectF area = m_movie->bounds().united(QRectF(QPointF(0, 0), m_movie->stageSize()));
    bool partial = false;
    if (area.width() * area.height() * scale * scale > double(kMaxCachePixels)) {
        const QRectF vis = visibleStageRect(pl);
        area = vis.adjusted(-vis.width() / 4, -vis.height() / 4, vis.width() / 4, vis.height() / 4) & area;
        partial = true;
    }
    if (area.isEmpty())
        return;
    ++m_renderCount;
    const QColor bg = m_drawBackground ? m_movie->backgroundColor() : QColor(Qt::transparent);
    m_watcher.setFuture(platform::runOnPool(
        [movie = m_movie, scale, area, antialias = antialiasing(), bg, partial, generation = m_generation] {
            return renderJob(movie, scale, area, antialias, bg, partial, generation);
        }));
}

MovieView::RenderJob MovieView::renderJob(std::shared_ptr<const Movie> movie, qreal scale, QRectF stageRect,
                                          bool antialias, QColor background, bool partial, quint64 generation)
{
    RenderJob job;
    job.scale = scale;
    job.partial = partial;
    job.generation = generation;
    const QRect px = QRectF(stageRect.topLeft() * scale, stageRect.size() * scale).toAlignedRect();
    // The ceiling is twice the cache limit, which leaves room for the margin around a partial
    // area. Beyond it the job returns a null image.
    if (px.isEmpty() || qint64(px.width()) * px.height() > kMaxCachePixels * 2)
        return job;
    // The area is worked back from whole pixels, so the image lands on the stage without a shift.
    // At scale 3, a span of 0.5 to 10.5 is 1.5 to 31.5 in pixels, grows to 1 to 32, and is stored
    // as 0.333 to 10.667.
    job.stageRect = QRectF(px.x() / scale, px.y() / scale, px.width() / scale, px.height() / scale);
    QImage img(px.size(), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return job;
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, antialias);
    // The painter applies these to a point in reverse: it is scaled first, then moved so that the
    // corner of px falls on (0, 0).
    p.translate(-px.x(), -px.y());
    p.scale(scale, scale);
    // The stage's background goes into the picture: blend modes at the top level mix with it.
    if (background.alpha() > 0)
        p.fillRect(QRectF(QPointF(0, 0), movie->stageSize()), background);
    movie->paint(p);
    // The painter must let go of the image before it is moved into the job.
    p.end();
    job.image = std::move(img);
    return job;
}

void MovieView::paint(QPainter *painter)
{
    if (!m_movie)
        return;
    const Placement pl = placement();
    painter->save();
    QRectF area(0, 0, width(), height());
    if (!m_clip.isEmpty())
        area &= m_clip;
    painter->setClipRect(area, Qt::IntersectClip);
    painter->translate(pl.origin);
    painter->scale(pl.scale, pl.scale);
    if (m_cache.isNull()) {
        // Nothing cached yet (the first frames after loading): only the stage's colour until the first render
        // arrives from its worker. Drawing the movie here would run on the scene-graph sync, and one heavy
        // movie would stall the UI and render threads for as long as it takes.
        const QColor bg = m_movie->backgroundColor();
        if (m_drawBackground && bg.alpha() > 0)
            painter->fillRect(QRectF(QPointF(0, 0), m_movie->stageSize()), bg);
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(m_cacheRect, m_cache);
    }
    painter->restore();
}

// Limits the texture to the detail the cache holds: with a cache scale of 2, a placement of 1 and
// a scene scale of 4, the result is min(4, 2) = 2.
qreal MovieView::textureScale() const
{
    const qreal seen = sceneScale();
    const qreal placed = placement().scale;
    if (m_cache.isNull() || m_cacheScale <= 0 || !(placed > 0))
        return seen;
    return std::min(seen, m_cacheScale / placed);
}

void MovieView::followView()
{
    updateTextureSize(); // the placement may have changed the cached picture's size on screen
    if (!m_movie || !window())
        return;
    const qreal want = placement().scale * sceneScale();
    if (m_cacheScale <= 0 || std::abs(want - m_cacheScale) > 1e-3 * m_cacheScale) {
        // The wait restarts only while the scale moves: other changes that keep coming (an ancestor
        // sliding, a layout) must not hold the sharp render back for ever.
        const bool moved = std::abs(want - m_debouncedScale) > 1e-3 * want;
        if (moved || (!m_watcher.isRunning() && !m_debounce.isActive())) {
            m_debouncedScale = want;
            scheduleRender();
        }
    } else if (m_cachePartial && !m_watcher.isRunning() && !m_debounce.isActive()) {
        // Only part of the movie is cached (it is large at this scale): follow what comes into view.
        const QRectF movieArea = m_movie->bounds().united(QRectF(QPointF(0, 0), m_movie->stageSize()));
        const QRectF vis = visibleStageRect(placement()) & movieArea;
        if (!vis.isEmpty() && !m_cacheRect.adjusted(-1, -1, 1, 1).contains(vis))
            scheduleRender();
    }
}

void MovieView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    ScaledPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        if (m_fillMode == FillMode::Fit)
            emit layoutChanged();
        scheduleRender();
        followView();
    }
}

void MovieView::itemChange(ItemChange change, const ItemChangeData &value)
{
    ScaledPaintedItem::itemChange(change, value);
    // The window is null when the item leaves a scene; on entering one, the scale may differ, so a
    // fresh picture is requested.
    if (change == ItemSceneChange && value.window)
        scheduleRender();
}

} // namespace zeq::movie
