#pragma once

#include "DrawCommand.h"
#include "MovieEntry.h"
#include "ReplayShape.h"
#include "ReplayTarget.h"
#include "ReplayTimeline.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace zeq {

// The replay canvas of a drawn lesson: a white page of the recording size, the background movie and,
// above it, the shapes the lesson's commands draw, at once or animated like a pen. Shapes are vector
// paths painted at the scale the canvas is shown at; finished shapes are kept in per-layer images at
// that scale so that a frame only adds the shape being animated.
class ViewSWF : public QQuickPaintedItem, public ReplayTarget {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal rWidth READ rWidth NOTIFY setupChanged)
    Q_PROPERTY(qreal rHeight READ rHeight NOTIFY setupChanged)

public:
    enum class Layer { Graphics, Drawing };

    explicit ViewSWF(QQuickItem *parent = nullptr);
    ViewSWF(QList<MovieEntry> movies, const QStringList &info, bool mobile = true,
            QQuickItem *parent = nullptr);
    ~ViewSWF() override;

    // Builds the page and layers and shows the initial movie (the constructor's work, for QML-made canvases).
    void setup(QList<MovieEntry> movies, const QStringList &info, bool mobile = true);

    void newProcess(DrawCommand &command, bool immediate = false, DrawCommand *addTarget = nullptr) override;
    void clearAllShapes() override;
    void advanceAnimation(double seconds) override;
    Q_INVOKABLE void pauseTween();
    Q_INVOKABLE void playTween();
    void removeItems(Layer layer);
    void dispose();

    [[nodiscard]] qreal rWidth() const { return m_rWidth; }
    [[nodiscard]] qreal rHeight() const { return m_rHeight; }
    [[nodiscard]] bool mobile() const { return m_mobile; }
    // The shapes of a layer, bottom first, their paths complete.
    [[nodiscard]] const std::vector<ReplayShapePtr> &shapes(Layer layer) const;
    [[nodiscard]] QPointF pen() const { return m_drawer; }
    [[nodiscard]] ReplayShapePtr currentShape() const
    {
        buildPaths();
        return m_shape;
    }
    [[nodiscard]] bool hasAnimation() const { return m_timeline != nullptr; }
    [[nodiscard]] bool isAnimationPaused() const { return m_timeline && m_timeline->isPaused(); }
    [[nodiscard]] int movieIndex() const { return m_movieIndex; }
    [[nodiscard]] qreal movieScale() const { return m_movieScale; }
    [[nodiscard]] QPointF moviePosition() const { return m_moviePosition; }

    // Paints the canvas with the painter in recording units; `pixelScale` device pixels per unit.
    void render(QPainter &painter, qreal pixelScale);
    // The canvas at a scale of the recording space.
    [[nodiscard]] QImage renderImage(qreal scale);
    // Whether a full repaint of many shapes (after a seek, a removal or a zoom) is made on a worker thread
    // while frames go on showing the last picture. On by default for a canvas shown in a window.
    void setBackgroundRepaint(bool on) { m_backgroundRepaint = on; }
    [[nodiscard]] bool isRepainting() const { return m_repaint.isRunning(); }
    // Blocks until a background repaint has finished and its picture is in place.
    void waitForRepaint();

    void paint(QPainter *painter) override;

signals:
    void setupChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    ReplayShapePtr makeShape(Layer layer, const DrawCommand &command, ReplayShape::Style style);
    [[nodiscard]] Layer figureLayer() const { return m_mobile ? Layer::Drawing : Layer::Graphics; }
    void startAnimation(std::unique_ptr<ReplayTimeline> timeline, Layer layer);
    void endAnimation();
    void addLine(DrawCommand &command, bool immediate);
    void addLineDashed(DrawCommand &command, bool immediate);
    void addEraser(DrawCommand &command, bool immediate);
    void addArrow(const DrawCommand &command, bool immediate);
    void addFigure(const DrawCommand &command, bool immediate, qsizetype corners);
    void addCircle(const DrawCommand &command, bool immediate);
    void removeShape(const QString &name);
    void changeScale(const QString &argument);
    void changeSWF(const QString &argument);
    void showInitialMovie();
    static void drawArrow(ReplayShape &shape, const QPointF &from, const QPointF &to, qreal size);
    static void drawDashed(ReplayShape &shape, const QPointF &from, const QPointF &to, qreal size);
    void invalidate(Layer layer);
    void onFrame();
    void updateTexture();
    void ensureCaches(qreal pixelScale);
    void paintMovie(QPainter &painter) const;
    struct Repaint {
        QImage under;
        QImage drawn;
        size_t underCount = 0;
        size_t drawnCount = 0;
        quint64 generation = 0;
        qreal scale = 0;
    };
    [[nodiscard]] bool wantsRepaint() const;
    void startRepaint(qreal pixelScale);
    // Frees the shapes of past clears on the repaint's thread.
    void dropShapes();
    void repaintDone();
    [[nodiscard]] std::vector<ReplayShapePtr> &layerShapes(Layer layer);
    // A shape drawn at once whose path is still to be built from its command.
    struct PendingPath {
        enum class Kind { Polyline, Smoothed, Arrow, Ellipse };
        ReplayShapePtr shape;
        Kind kind = Kind::Polyline;
        QList<QPointF> points; // the corners, the points to smooth, or the arrow's two ends
        QRectF box;            // an ellipse's
        qreal size = 0;        // an arrow's
    };
    void addPending(PendingPath pending);
    static void buildPath(const PendingPath &pending);
    static void buildPaths(std::vector<PendingPath> &pending);
    static constexpr size_t PARALLEL_PATHS_FROM = 64; // fewer are made faster on one thread
    // Builds every path still pending; waits for one that a background repaint is building.
    void buildPaths() const;

    QList<MovieEntry> m_movies;
    qreal m_rWidth = 0;
    qreal m_rHeight = 0;
    bool m_mobile = true;
    QPointF m_moviePosition;
    int m_initialMovie = 0;
    qreal m_initialScale = 1;
    int m_movieIndex = 0;
    qreal m_movieScale = 1;

    std::vector<ReplayShapePtr> m_graphics;
    std::vector<ReplayShapePtr> m_drawing;
    // A seek draws thousands of shapes at once: their smoothing and paths wait until they are first read
    // or painted, and are then made side by side, on a repaint's worker when there is one.
    mutable std::vector<PendingPath> m_pending;
    mutable bool m_pathsOnWorker = false; // the running repaint builds paths of shapes in the layers
    std::vector<std::shared_ptr<std::vector<ReplayShapePtr>>> m_dropped; // cleared, not yet freed
    QPointF m_drawer;
    ReplayShapePtr m_shape;
    std::unique_ptr<ReplayTimeline> m_timeline;
    ReplayShapePtr m_live; // the shape the running animation draws into, kept out of the caches
    Layer m_liveLayer = Layer::Drawing;
    QSizeF m_circle;

    // Page, movie and finished graphics shapes; finished drawing-layer shapes (erasers cut into it).
    QImage m_under;
    QImage m_drawn;
    QImage m_scratch;
    qreal m_cacheScale = 0;
    bool m_underValid = false;
    quint64 m_generation = 0; // changes whenever a cache is invalidated
    bool m_backgroundRepaint = false;
    QThreadPool m_repaintPool;
    mutable QFutureWatcher<Repaint> m_repaint;
    bool m_repaintPending = false; // a started repaint whose picture has not been taken yet
    bool m_drawnValid = false;
    size_t m_underBaked = 0;
    size_t m_drawnBaked = 0;

    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_clock;
};

} // namespace zeq
