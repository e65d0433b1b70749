#pragma once

#include "Movie.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include "ScaledPaintedItem.h"
#include <QTimer>
#include <QUrl>

#include <memory>

namespace zeq::movie {

// Shows a Movie in Qt Quick, placed by a scale and an offset (or fitted into the item) and clipped to a rectangle.
// The picture is rendered off the UI thread at the scale it is seen at, including the scale of the items around
// it, and cached; a zoom shows the cached picture stretched at once and re-renders it sharp shortly after, so a
// pinch never re-parses or stalls.
class MovieView : public paint::ScaledPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
    Q_PROPERTY(QSizeF stageSize READ stageSize NOTIFY movieChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY layoutChanged)
    Q_PROPERTY(qreal contentScale READ contentScale WRITE setContentScale NOTIFY layoutChanged)
    Q_PROPERTY(QPointF contentPosition READ contentPosition WRITE setContentPosition NOTIFY layoutChanged)
    Q_PROPERTY(QRectF clipRect READ clipRect WRITE setClipRect NOTIFY layoutChanged)
    Q_PROPERTY(bool drawBackground READ drawBackground WRITE setDrawBackground NOTIFY layoutChanged)

public:
    enum class Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)
    // None: the stage origin sits at contentPosition, scaled by contentScale. Fit: the stage fills the item,
    // proportions kept and centred (contentScale and contentPosition then report what was chosen).
    enum class FillMode { None, Fit };
    Q_ENUM(FillMode)

    explicit MovieView(QQuickItem *parent = nullptr);
    ~MovieView() override;

    [[nodiscard]] QUrl source() const { return m_source; }
    // Local files and resources only; the movie is read and decoded off the UI thread.
    void setSource(const QUrl &url);
    // Shows an already loaded movie (shared, never copied); null clears the view.
    void setMovie(std::shared_ptr<const Movie> movie);
    [[nodiscard]] std::shared_ptr<const Movie> movie() const { return m_movie; }

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] QSizeF stageSize() const { return m_movie ? m_movie->stageSize() : QSizeF(); }

    [[nodiscard]] FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode m);
    [[nodiscard]] qreal contentScale() const;
    void setContentScale(qreal s);
    [[nodiscard]] QPointF contentPosition() const;
    void setContentPosition(const QPointF &p);
    [[nodiscard]] QRectF clipRect() const { return m_clip; }
    void setClipRect(const QRectF &r);
    [[nodiscard]] bool drawBackground() const { return m_drawBackground; }
    void setDrawBackground(bool on);

    void paint(QPainter *painter) override;

    // For tests and diagnostics: device pixels per stage pixel of the cached picture, and how many renders ran.
    [[nodiscard]] qreal cachedScale() const { return m_cacheScale; }
    [[nodiscard]] QSize cachedSize() const { return m_cache.size(); }
    [[nodiscard]] int renderCount() const { return m_renderCount; }

signals:
    void sourceChanged();
    void statusChanged();
    void movieChanged();
    void layoutChanged();
    // A render at a new scale has reached the screen.
    void rendered();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    struct Placement {
        qreal scale = 1;  // item pixels per stage pixel
        QPointF origin;   // item position of the stage origin
    };
    struct RenderJob {
        QImage image;
        qreal scale = 0;   // device pixels per stage pixel
        QRectF stageRect;  // the stage area the image covers
        bool partial = false;  // only the visible part of a large movie
        quint64 generation = 0;
    };

    [[nodiscard]] Placement placement() const;
    [[nodiscard]] QRectF visibleStageRect(const Placement &pl) const;
    // After a change of the placement, the scene or the cache: a render at the scale now seen, or of what
    // came into view.
    void followView();
    void sceneMoved() override { followView(); }
    // The cached picture's resolution (never above the scale seen): a zoom stretches the texture until
    // the sharp render arrives.
    [[nodiscard]] qreal textureScale() const override;
    // The picture stays the same while the scale moves; only the texture's size may follow.
    void sceneScaleChange() override { updateTextureSize(); }
    void scheduleRender(bool immediate = false);
    void startRender();
    static RenderJob renderJob(std::shared_ptr<const Movie> movie, qreal scale, QRectF stageRect, bool antialias,
                               QColor background, bool partial, quint64 generation);
    void setStatus(Status s, const QString &error = {});

    QUrl m_source;
    std::shared_ptr<const Movie> m_movie;
    Status m_status = Status::Null;
    QString m_error;
    FillMode m_fillMode = FillMode::None;
    qreal m_scale = 1;
    QPointF m_position;
    QRectF m_clip;
    bool m_drawBackground = true;

    QImage m_cache;
    qreal m_cacheScale = 0;
    QRectF m_cacheRect;
    bool m_cachePartial = false;
    qreal m_debouncedScale = 0;  // the scale seen when the wait before a render last restarted
    quint64 m_generation = 0;
    int m_renderCount = 0;
    bool m_renderAgain = false;
    QFutureWatcher<RenderJob> m_watcher;
    QTimer m_debounce;
    quint64 m_loadGeneration = 0;
};

} // namespace zeq::movie
