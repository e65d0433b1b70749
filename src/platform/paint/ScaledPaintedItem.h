#pragma once

#include "SceneScale.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QQuickWindow>

namespace zeq::paint {

// Base of the items that paint vector content at the scale they are seen at: it follows the item's scene
// scale (its own and its ancestors' transforms, the screen's density) once per frame, keeps the texture at
// that resolution and tells the item when the scale changed so that it renders sharp again.
class ScaledPaintedItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit ScaledPaintedItem(QQuickItem *parent = nullptr);

    // Device pixels per item unit, as last measured (1 until first measured).
    [[nodiscard]] qreal sceneScale() const { return m_sceneScale; }
    // Device pixels per item unit now, by SceneScale's rule.
    [[nodiscard]] qreal measureSceneScale() const;

    // The longest texture side; larger items show a stretched texture.
    static constexpr int MAX_TEXTURE_SIDE = 8192;

protected:
    // The scene scale changed; by default the item repaints.
    virtual void sceneScaleChange() { update(); }
    // Once per frame of the window, after its animations and after the scale was checked.
    virtual void frame() {}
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
    void onFrame();

    qreal m_sceneScale = 1;
    qreal m_maxScale = SceneScale::MAX;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameConnection;
};

} // namespace zeq::paint
