#include "ScaledPaintedItem.h"

#include "SceneScale.h"

#include <cmath>

namespace zeq::paint {

SceneFollower::~SceneFollower()
{
    follow(nullptr);
}

void SceneFollower::follow(QQuickItem *item)
{
    m_item = item;
    connectChain();
}

// One set of connections per item of the chain, made again whenever an ancestor changes its parent.
void SceneFollower::connectChain()
{
    for (const QMetaObject::Connection &c : std::as_const(m_chain))
        disconnect(c);
    m_chain.clear();
    if (!m_item)
        return;
    const auto moved = [this] { emit this->moved(); };
    m_chain.append(connect(m_item, &QQuickItem::visibleChanged, this, moved));
    m_chain.append(connect(m_item, &QQuickItem::windowChanged, this, moved));
    for (QQuickItem *item = m_item; item; item = item->parentItem()) {
        m_chain.append(connect(item, &QQuickItem::xChanged, this, moved));
        m_chain.append(connect(item, &QQuickItem::yChanged, this, moved));
        m_chain.append(connect(item, &QQuickItem::widthChanged, this, moved));
        m_chain.append(connect(item, &QQuickItem::heightChanged, this, moved));
        m_chain.append(connect(item, &QQuickItem::scaleChanged, this, moved));
        m_chain.append(connect(item, &QQuickItem::rotationChanged, this, moved));
        m_chain.append(connect(item, &QQuickItem::transformOriginChanged, this, moved));
        m_chain.append(connect(item, &QQuickItem::parentChanged, this, [this] {
            connectChain();
            emit this->moved();
        }));
    }
}

FrameDriver::~FrameDriver()
{
    disconnect(m_windowConnection);
    disconnect(m_frameConnection);
}

void FrameDriver::setItem(QQuickItem *item)
{
    disconnect(m_windowConnection);
    m_item = item;
    // The window comes with the signal: it is also raised while the item is being destroyed, when the
    // item may no longer be read as one.
    if (item)
        m_windowConnection = connect(item, &QQuickItem::windowChanged, this, &FrameDriver::followWindow);
    followWindow(item ? item->window() : nullptr);
}

void FrameDriver::setRunning(bool on)
{
    if (on == m_running)
        return;
    m_running = on;
    connectFrames();
}

void FrameDriver::followWindow(QQuickWindow *window)
{
    m_window = window;
    connectFrames();
}

void FrameDriver::connectFrames()
{
    disconnect(m_frameConnection);
    if (!m_running || !m_window)
        return;
    m_frameConnection = connect(m_window, &QQuickWindow::afterAnimating, this, &FrameDriver::onFrame);
    m_window->update();
}

void FrameDriver::onFrame()
{
    emit frame();
    // The step may have stopped the driver, or taken the item out of its window.
    if (m_running && m_window)
        m_window->update();
}

ScaledPaintedItem::ScaledPaintedItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // An ancestor's zoom is not signalled to this item itself: the follower hears the whole chain. Out of
    // a window nothing is seen; entering one measures again.
    connect(&m_follower, &SceneFollower::moved, this, [this] {
        if (!window())
            return;
        checkSceneScale();
        sceneMoved();
    });
    m_follower.follow(this);
}

ScaledPaintedItem::~ScaledPaintedItem()
{
    m_follower.follow(nullptr);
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

void ScaledPaintedItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        checkSceneScale();
        if (window())
            sceneMoved();
    }
}

void ScaledPaintedItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        updateTextureSize();
}

} // namespace zeq::paint
