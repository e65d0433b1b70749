#pragma once

#include "SceneScale.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QQuickWindow>

namespace zeq::paint {

// Tells when an item may have moved on the scene: its own or an ancestor's position, size, scale,
// rotation or transform origin changed, an ancestor was re-parented, the item was shown or hidden, or it
// entered another window. A frame is drawn only when something changed, so what follows an item listens
// here instead of looking once per frame. (A QML Transform element's own changes are not followed: the
// app places items with their plain properties.) It is a member of the item that owns it, so that it is
// gone before that item's base is torn down.
class SceneFollower : public QObject {
    Q_OBJECT

public:
    SceneFollower() = default;
    ~SceneFollower() override;
    // Follows `item` and its ancestors (null: nothing).
    void follow(QQuickItem *item);
    [[nodiscard]] QQuickItem *item() const { return m_item; }

signals:
    void moved();

private:
    void connectChain();

    QPointer<QQuickItem> m_item;
    QList<QMetaObject::Connection> m_chain;
};

// Runs a step once per drawn frame of an item's window, and asks for the next frame, while it runs: what
// moves by itself (a pen drawing, audio whose position is read on each frame) draws frames only while it
// moves, and nothing is drawn once it rests. The step comes after the window's animations and before its
// scene is synchronised, so what it changes shows in that frame.
class FrameDriver : public QObject {
    Q_OBJECT

public:
    FrameDriver() = default;
    ~FrameDriver() override;
    // The item whose window draws the frames; followed into other windows.
    void setItem(QQuickItem *item);
    void setRunning(bool on);
    [[nodiscard]] bool isRunning() const { return m_running; }

signals:
    void frame();

private:
    void followWindow(QQuickWindow *window);
    void connectFrames();
    void onFrame();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_frameConnection;
    bool m_running = false;
};

// Base of the items that paint vector content at the scale they are seen at: it follows the item's scene
// scale (its own and its ancestors' transforms, the screen's density) as they change, keeps the texture at
// that resolution and tells the item when the scale changed so that it renders sharp again.
class ScaledPaintedItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit ScaledPaintedItem(QQuickItem *parent = nullptr);
    ~ScaledPaintedItem() override;

    // Device pixels per item unit, as last measured (1 until first measured).
    [[nodiscard]] qreal sceneScale() const { return m_sceneScale; }
    // Device pixels per item unit now, by SceneScale's rule.
    [[nodiscard]] qreal measureSceneScale() const;

    // The longest texture side; larger items show a stretched texture.
    static constexpr int MAX_TEXTURE_SIDE = 8192;

protected:
    // The scene scale changed; by default the item repaints.
    virtual void sceneScaleChange() { update(); }
    // The item's place on the scene changed (it or an ancestor moved, was resized or transformed, it
    // entered a window, the screen's density changed), after the scale was checked.
    virtual void sceneMoved() {}
    // The highest scene scale this item paints at (SceneScale::MAX unless raised).
    void setMaxSceneScale(qreal max) { m_maxScale = max; }
    // Measures the scene scale now and reacts to a change.
    void checkSceneScale();
    // Device pixels per item unit of the texture: by default the scene scale. An item that shows a picture
    // baked at some scale may keep the texture at that picture's resolution while a zoom moves, so that
    // the scene graph stretches it instead of the item repainting a growing texture on every frame.
    [[nodiscard]] virtual qreal textureScale() const { return m_sceneScale; }
    // Sizes the texture by textureScale() (repaints when it changed).
    void updateTextureSize();

    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_sceneScale = 1;
    qreal m_maxScale = SceneScale::MAX;
    SceneFollower m_follower;
};

} // namespace zeq::paint
