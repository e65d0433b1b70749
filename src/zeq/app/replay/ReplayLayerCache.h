#pragma once

#include "ReplayScene.h"

#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>

#include <functional>

class QPainter;

namespace zeq {

// The pictures of a replay scene baked at a pixel scale: the page, the movie and the finished graphics
// shapes in one image, the finished drawing-layer shapes (erasers cut into them) in another, so that a
// frame only adds the shape being animated. A full repaint of many shapes (after a seek, a removal or a
// zoom) may run on a worker thread while frames go on showing the last picture.
class ReplayLayerCache {
public:
    // Shapes baked in one go, their paths made just before and dropped just after.
    static constexpr size_t BAKE_SLICE = 1024;
    // The topmost shapes of a layer keep their paths once baked (what an eraser or a removal most
    // likely repaints); those below keep only their source.
    static constexpr size_t KEPT_PATHS = 2048;
    // In a window, a frame bakes the shapes added since the last picture a slice at a time for about
    // this long, and leaves the rest to the next frames: a seek adds thousands between two frames. (The
    // slices are those of a bake in one go, so the picture comes out the same to the pixel.)
    static constexpr qint64 FRAME_BAKE_NS = 4'000'000;

    explicit ReplayLayerCache(ReplayScene &scene);
    ~ReplayLayerCache();
    ReplayLayerCache(const ReplayLayerCache &) = delete;
    ReplayLayerCache &operator=(const ReplayLayerCache &) = delete;

    // Called when a background repaint has its picture ready (on the thread that owns the cache).
    void setOnRepainted(std::function<void()> onRepainted) { m_onRepainted = std::move(onRepainted); }
    void setBackgroundRepaint(bool on);
    [[nodiscard]] bool backgroundRepaint() const { return m_backgroundRepaint; }
    // Whether the picture is still being made: by the worker, or by frames baking what was added.
    [[nodiscard]] bool isRepainting() const { return m_repaint.isRunning() || m_repaintPending || m_backlog; }
    // Blocks until a background repaint has finished and its picture is in place, with every shape.
    void waitForRepaint();

    // Paints the scene with the painter in recording units; `pixelScale` device pixels per unit.
    void render(QPainter &painter, qreal pixelScale);
    // Drops the pictures.
    void clear();

private:
    struct Repaint {
        QImage under;
        QImage drawn;
        size_t underCount = 0;
        size_t drawnCount = 0;
        quint64 underEpoch = 0;
        quint64 drawnEpoch = 0;
        qreal scale = 0;
    };
    [[nodiscard]] QSize pixels(qreal pixelScale) const;
    [[nodiscard]] bool valid(qreal pixelScale) const;
    [[nodiscard]] bool wantsRepaint() const;
    // `bounded`: bake for about FRAME_BAKE_NS, leaving the rest for the next frame.
    void ensureCaches(qreal pixelScale, bool bounded = false);
    void startRepaint(qreal pixelScale);
    // Frees the shapes of past clears on the repaint's thread.
    void dropShapes();
    void repaintDone();

    ReplayScene &m_scene;
    QImage m_under;
    QImage m_drawn;
    QImage m_scratch;
    qreal m_cacheScale = 0;
    quint64 m_underEpoch = ~quint64(0); // the scene's epochs the pictures were baked at
    quint64 m_drawnEpoch = ~quint64(0);
    size_t m_underBaked = 0;
    size_t m_drawnBaked = 0;
    bool m_backgroundRepaint = false;
    QThreadPool m_repaintPool;
    QFutureWatcher<Repaint> m_repaint;
    bool m_repaintPending = false; // a started repaint whose picture has not been taken yet
    bool m_backlog = false;        // shapes of the scene not yet baked into the pictures
    std::function<void()> m_onRepainted;
};

} // namespace zeq
