#include "ScaledPaintedItem.h"

#include "SceneScale.h"

#include <cmath>

namespace zeq::paint {

ScaledPaintedItem::ScaledPaintedItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::scaleChanged, this, &ScaledPaintedItem::checkSceneScale);
}

qreal ScaledPaintedItem::measureSceneScale() const
{
    return SceneScale::of(mapToScene(QPointF(0, 0)), mapToScene(QPointF(1, 0)), mapToScene(QPointF(0, 1)),
                          window() ? window()->effectiveDevicePixelRatio() : 1.0, m_maxScale);
}

void ScaledPaintedItem::checkSceneScale()
{
    const qreal scale = measureSceneScale();
    const bool changed = std::abs(scale - m_sceneScale) > 1e-3 * m_sceneScale;
    if (changed)
        m_sceneScale = scale;
    updateTextureSize();
    if (changed)
        sceneScaleChange();
}

void ScaledPaintedItem::updateTextureSize()
{
    const qreal scale = textureScale();
    // A scale that differs from another only by rounding (a picture's scale divided back) gives the same
    // texture: a one-pixel change would repaint all of it.
    const auto side = [scale](qreal length) { return static_cast<int>(std::ceil(length * scale - 1e-4)); };
    QSize size(side(width()), side(height()));
    size = size.boundedTo(QSize(MAX_TEXTURE_SIDE, MAX_TEXTURE_SIDE));
    if (!size.isEmpty() && size != textureSize()) {
        setTextureSize(size);
        update();
    }
}

void ScaledPaintedItem::onFrame()
{
    checkSceneScale();
    frame();
}

void ScaledPaintedItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        if (m_frameConnection)
            disconnect(m_frameConnection);
        m_window = value.window;
        // An ancestor's zoom is not signalled to this item: look once per frame.
        if (m_window)
            m_frameConnection =
                connect(m_window, &QQuickWindow::afterAnimating, this, &ScaledPaintedItem::onFrame);
        checkSceneScale();
    }
}

void ScaledPaintedItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        updateTextureSize();
}

} // namespace zeq::paint
