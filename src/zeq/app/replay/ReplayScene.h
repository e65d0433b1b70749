#pragma once

#include "DrawCommand.h"
#include "LessonInfo.h"
#include "MovieEntry.h"
#include "ReplayShape.h"
#include "ReplayTarget.h"
#include "ReplayTimeline.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zeq {

// What a drawn lesson has drawn so far, without any painting: executes the lesson's commands into vector
// shapes on two layers, moves the pen of the running animation, keeps the background movie's state and
// the paths of shapes drawn at once that are still to be built. Work a hostile command can ask for is
// bounded: line thickness, dash pieces and (through PathSmoothing) curve samples.
class ReplayScene : public ReplayTarget {
public:
    enum class Layer { Graphics, Drawing };

    ReplayScene() = default;
    ReplayScene(const ReplayScene &) = delete;
    ReplayScene &operator=(const ReplayScene &) = delete;

    void setup(QList<MovieEntry> movies, const LessonInfo &info, bool mobile);
    // Called whenever what the scene shows changed.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Called when an animation starts, for the clock that will move it on.
    void setOnAnimationStart(std::function<void()> onStart) { m_onAnimationStart = std::move(onStart); }

    void newProcess(DrawCommand &command, bool immediate = false, DrawCommand *addTarget = nullptr) override;
    void clearAllShapes() override;
    void advanceAnimation(double seconds) override;
    void pauseAnimation();
    void resumeAnimation();
    void removeItems(Layer layer);
    void dispose();

    [[nodiscard]] const LessonInfo &info() const { return m_info; }
    [[nodiscard]] bool mobile() const { return m_mobile; }
    // The shapes of a layer, bottom first, their paths complete (dropped ones made again).
    [[nodiscard]] const std::vector<ReplayShapePtr> &shapes(Layer layer) const;
    // The same with paths possibly still pending, for a painter that builds them itself.
    [[nodiscard]] const std::vector<ReplayShapePtr> &rawShapes(Layer layer) const;
    [[nodiscard]] QPointF pen() const { return m_drawer; }
    [[nodiscard]] ReplayShapePtr currentShape() const;
    [[nodiscard]] bool hasAnimation() const { return m_timeline != nullptr; }
    [[nodiscard]] bool isAnimationPaused() const { return m_timeline && m_timeline->isPaused(); }
    // The shape the running animation draws into (kept out of the caches), and its layer.
    [[nodiscard]] const ReplayShapePtr &live() const { return m_live; }
    [[nodiscard]] Layer liveLayer() const { return m_liveLayer; }
    [[nodiscard]] int movieIndex() const { return m_movieIndex; }
    [[nodiscard]] qreal movieScale() const { return m_movieScale; }
    [[nodiscard]] QPointF moviePosition() const { return m_info.moviePosition; }
    // The background movie now shown, or null.
    [[nodiscard]] std::shared_ptr<const movie::Movie> currentMovie() const;
    // Changes whenever a layer must be painted anew (not when shapes are only added on top).
    [[nodiscard]] quint64 epoch(Layer layer) const { return m_epoch[layer == Layer::Graphics ? 0 : 1]; }

    // A shape drawn at once whose path is still to be built from its source.
    struct PendingPath {
        ReplayShapePtr shape;
    };
    // Builds every path still pending; waits for those handed to a worker.
    void buildPaths() const;
    // Waits for the paths handed to a worker and forgets the pending ones: whoever paints a shape then
    // makes its path (ReplayShape::restorePath) as it needs it.
    void settlePaths() const;
    // Hands the pending paths to a worker; `wait` blocks until the worker has built them.
    [[nodiscard]] std::vector<PendingPath> takePending(std::function<void()> wait);
    static void buildPaths(std::vector<PendingPath> &pending);
    // Makes a shape's path from its source, as drawing it at once does.
    static void buildPath(ReplayShape &shape, const ReplayShape::Source &source);
    // Whether cleared shapes are kept for a worker to free (takeDropped) instead of freed at once.
    void setKeepDropped(bool on) { m_keepDropped = on; }
    [[nodiscard]] std::vector<std::shared_ptr<std::vector<ReplayShapePtr>>> takeDropped();

    // Bounds on what one command may ask for. Lines thicker than twice the stage's diagonal show nothing
    // more.
    [[nodiscard]] qreal maxThickness() const;
    // The shortest dash: one device pixel at the finest scale a canvas is painted at.
    static constexpr qreal MIN_DASH = 1.0 / 16;
    // More pieces than this and a dashed line draws solid: they would no longer show as dashes.
    static constexpr qsizetype MAX_DASH_PIECES = 20000;
    static constexpr size_t PARALLEL_PATHS_FROM = 64; // fewer are made faster on one thread

    static void drawDashed(ReplayShape &shape, const QPointF &from, const QPointF &to, qreal size);
    static void drawArrow(ReplayShape &shape, const QPointF &from, const QPointF &to, qreal size);

private:
    ReplayShapePtr makeShape(Layer layer, const DrawCommand &command, ReplayShape::Style style);
    [[nodiscard]] qreal thickness(const DrawCommand &command) const;
    [[nodiscard]] Layer figureLayer() const { return m_mobile ? Layer::Drawing : Layer::Graphics; }
    [[nodiscard]] std::vector<ReplayShapePtr> &layerShapes(Layer layer);
    // Drops every shape of both layers with its name, its pending path and the current shape.
    void forgetShapes();
    [[nodiscard]] std::vector<size_t> &nameHashes(Layer layer)
    {
        return m_nameHashes[layer == Layer::Graphics ? 0 : 1];
    }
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
    void invalidate(Layer layer);
    void changed() const;
    static void buildPath(const PendingPath &pending);
    void addPending(const ReplayShapePtr &shape, ReplayShape::Source source);

    QList<MovieEntry> m_movies;
    LessonInfo m_info;
    bool m_mobile = true;
    int m_movieIndex = 0;
    qreal m_movieScale = 1;

    std::vector<ReplayShapePtr> m_graphics;
    std::vector<ReplayShapePtr> m_drawing;
    // qHash of each shape's name, in layer order (graphics, drawing): a removal looks for its name here
    // first, not in tens of thousands of shapes far apart in memory.
    std::vector<size_t> m_nameHashes[2];
    // A seek draws thousands of shapes at once: their smoothing and paths wait until they are first read
    // or painted, and are then made side by side, on a repaint's worker when there is one.
    mutable std::vector<PendingPath> m_pending;
    mutable std::function<void()> m_waitPaths; // set while a worker builds paths of shapes in the layers
    bool m_keepDropped = false;
    std::vector<std::shared_ptr<std::vector<ReplayShapePtr>>> m_dropped; // cleared, not yet freed
    QPointF m_drawer;
    ReplayShapePtr m_shape;
    std::unique_ptr<ReplayTimeline> m_timeline;
    ReplayShapePtr m_live;
    Layer m_liveLayer = Layer::Drawing;
    QSizeF m_circle;
    quint64 m_epoch[2] = {0, 0};
    std::function<void()> m_onChange;
    std::function<void()> m_onAnimationStart;
};

} // namespace zeq
