/*
 * Shows a replay scene as a Qt Quick item and moves its animation on with display frames. A scene
 * change requests a repaint, and an animation start resets the clock and switches the frame driver
 * on. Each frame then advances the scene by the elapsed time, until nothing is animating and the
 * driver is switched off. Screen painting and image export share one render path, which works in
 * recording units.
 */
#include "ViewSWF.h"

#include "LessonInfo.h"

#include <QPainter>
#include <QtMath>

namespace zeq {

ViewSWF::ViewSWF(QQuickItem *parent) : ScaledPaintedItem(parent)
{
    setFillColor(Qt::white);
    setAcceptedMouseButtons(Qt::NoButton);
    m_scene.setOnChange([this] { update(); });
    m_scene.setOnAnimationStart([this] {
        m_clock.restart();
        m_frames.setRunning(true);
    });
    m_cache.setOnRepainted([this] { update(); });
    m_frames.setItem(this);
    connect(&m_frames, &paint::FrameDriver::frame, this, &ViewSWF::frame);
}

ViewSWF::ViewSWF(QList<MovieEntry> movies, const QStringList &info, bool mobile, QQuickItem *parent)
    : ViewSWF(parent)
{
    setup(std::move(movies), info, mobile);
}

ViewSWF::~ViewSWF() = default;

void ViewSWF::setup(QList<MovieEntry> movies, const QStringList &info, bool mobile)
{
    m_scene.setup(std::move(movies), LessonInfo::parse(info), mobile);
    setImplicitSize(rWidth(), rHeight());
    emit setupChanged();
}

void ViewSWF::playTween()
{
    if (!m_scene.hasAnimation())
        return;
    m_scene.resumeAnimation();
    // Restarting here keeps the time spent paused out of the next frame's step.
    m_clock.restart();
    m_frames.setRunning(animating());
}

void ViewSWF::dispose()
{
    m_frames.setRunning(false);
    m_scene.dispose();
    m_cache.clear();
}

QImage ViewSWF::renderImage(qreal scale)
{
    // Rounding up keeps a partial last pixel: 333 units at scale 0.5 give 167 pixels, not 166.
    QImage image(qCeil(rWidth() * scale), qCeil(rHeight() * scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    render(p, scale);
    return image;
}

void ViewSWF::paint(QPainter *painter)
{
    const qreal w = rWidth();
    const qreal h = rHeight();
    if (w <= 0 || h <= 0 || width() <= 0 || height() <= 0)
        return;
    // Measured against the texture, not the item: a page 800 units wide on a 1600 pixel texture
    // gives 2, even when the item is 400 wide.
    const qreal pixelScale = textureSize().isEmpty() ? width() / w : textureSize().width() / w;
    painter->save();
    painter->scale(width() / w, height() / h);
    render(*painter, pixelScale);
    painter->restore();
}

void ViewSWF::frame()
{
    if (animating()) {
        // Milliseconds become seconds, so 16 ms advance the scene by 0.016; a clock not yet
        // started counts as no time.
        const double seconds = m_clock.isValid() ? m_clock.restart() / 1000.0 : 0.0;
        m_clock.start();
        advanceAnimation(seconds);
        update();
    }
    // Ended (or paused, or cleared) in this step or before it: no further frame is needed for the pen.
    if (!animating())
        m_frames.setRunning(false);
}

void ViewSWF::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange)
        m_cache.setBackgroundRepaint(value.window != nullptr);
    ScaledPaintedItem::itemChange(change, value);
}

} // namespace zeq
