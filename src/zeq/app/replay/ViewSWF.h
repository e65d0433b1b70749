#pragma once

#include "ReplayLayerCache.h"
#include "ReplayScene.h"
#include "ScaledPaintedItem.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QStringList>

namespace zeq {

// The replay canvas of a drawn lesson in Qt Quick: a white page of the recording size, the background movie
// and, above it, what the lesson's commands draw (the scene), painted from the layer cache at the scale the
// canvas is seen at; while the pen's animation runs it moves on with the window's frames, asking for each
// next one, and no frame is asked for once it has ended or paused.
class ViewSWF : public paint::ScaledPaintedItem, public ReplayTarget {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal rWidth READ rWidth NOTIFY setupChanged)
    Q_PROPERTY(qreal rHeight READ rHeight NOTIFY setupChanged)

public:
    using Layer = ReplayScene::Layer;

    explicit ViewSWF(QQuickItem *parent = nullptr);
    ViewSWF(QList<MovieEntry> movies, const QStringList &info, bool mobile = true,
            QQuickItem *parent = nullptr);
    ~ViewSWF() override;

    // Builds the page and layers and shows the initial movie (the constructor's work, for QML-made canvases).
    void setup(QList<MovieEntry> movies, const QStringList &info, bool mobile = true);

    void newProcess(DrawCommand &command, bool immediate = false, DrawCommand *addTarget = nullptr) override
    {
        m_scene.newProcess(command, immediate, addTarget);
    }
    void clearAllShapes() override { m_scene.clearAllShapes(); }
    void advanceAnimation(double seconds) override { m_scene.advanceAnimation(seconds); }
    Q_INVOKABLE void pauseTween()
    {
        m_scene.pauseAnimation();
        m_frames.setRunning(false);
    }
    Q_INVOKABLE void playTween();
    void removeItems(Layer layer) { m_scene.removeItems(layer); }
    void dispose();

    [[nodiscard]] ReplayScene &scene() { return m_scene; }
    [[nodiscard]] qreal rWidth() const { return m_scene.info().width; }
    [[nodiscard]] qreal rHeight() const { return m_scene.info().height; }
    [[nodiscard]] bool mobile() const { return m_scene.mobile(); }
    [[nodiscard]] const std::vector<ReplayShapePtr> &shapes(Layer layer) const
    {
        return m_scene.shapes(layer);
    }
    [[nodiscard]] QPointF pen() const { return m_scene.pen(); }
    // How many shapes a layer holds, their paths left as they are.
    [[nodiscard]] size_t shapeCount(Layer layer) const { return m_scene.rawShapes(layer).size(); }
    [[nodiscard]] ReplayShapePtr currentShape() const { return m_scene.currentShape(); }
    [[nodiscard]] bool hasAnimation() const { return m_scene.hasAnimation(); }
    [[nodiscard]] bool isAnimationPaused() const { return m_scene.isAnimationPaused(); }
    [[nodiscard]] int movieIndex() const { return m_scene.movieIndex(); }
    [[nodiscard]] qreal movieScale() const { return m_scene.movieScale(); }
    [[nodiscard]] QPointF moviePosition() const { return m_scene.moviePosition(); }

    // Paints the canvas with the painter in recording units; `pixelScale` device pixels per unit.
    void render(QPainter &painter, qreal pixelScale) { m_cache.render(painter, pixelScale); }
    // The canvas at a scale of the recording space.
    [[nodiscard]] QImage renderImage(qreal scale);
    // Whether a full repaint of many shapes is made on a worker thread while frames go on showing the last
    // picture. On by default for a canvas shown in a window.
    void setBackgroundRepaint(bool on) { m_cache.setBackgroundRepaint(on); }
    [[nodiscard]] bool isRepainting() const { return m_cache.isRepainting(); }
    // Blocks until a background repaint has finished and its picture is in place.
    void waitForRepaint() { m_cache.waitForRepaint(); }

    void paint(QPainter *painter) override;

signals:
    void setupChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // One step of the pen's animation by the time since the last frame.
    void frame();
    [[nodiscard]] bool animating() const { return m_scene.hasAnimation() && !m_scene.isAnimationPaused(); }

    ReplayScene m_scene;
    ReplayLayerCache m_cache{m_scene};
    QElapsedTimer m_clock;
    paint::FrameDriver m_frames;
};

} // namespace zeq
