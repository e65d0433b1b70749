/*
 * Shows one image of a frame animation at a time, picked either by a pull or by a repeating timer.
 * Both go through setFrame(), which wraps the index into the frame count and asks for a repaint,
 * and paint() draws that image centred. Running state, window and visibility together decide
 * whether the timer runs, so updatePlaying() is called again when one of them changes.
 */
#include "PullSpinner.h"

#include "app/theme/ZEQTheme.h"

#include <QPainter>

#include <cmath>

namespace zeq {

PullSpinner::PullSpinner(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    m_frames = ZEQTheme::getFrameAnimation(QStringLiteral("spinner"), FPS).frames;
    // 1000 / 60 is 16.67, which rounds to 17 ms, so the animation plays at just under 59 frames a
    // second.
    m_timer.setInterval(int(std::lround(1000 / FPS)));
    connect(&m_timer, &QTimer::timeout, this, [this] { setFrame(m_frame + 1); });
}

int PullSpinner::frameForPull(double ratio, int frameCount)
{
    if (frameCount <= 0 || !std::isfinite(ratio))
        return 0;
    // With 20 frames a ratio of 1.1 gives 22 and so frame 2; -0.1 gives -2, which the next line
    // lifts to 18.
    const long frame = std::lround(ratio * frameCount) % frameCount;
    return int(frame < 0 ? frame + frameCount : frame);
}

void PullSpinner::setFrame(int frame)
{
    const int count = frameCount();
    // The timer counts up without end and relies on this wrap; m_frame stays a valid index for
    // paint() as long as there are frames.
    frame = count > 0 ? ((frame % count) + count) % count : 0;
    if (m_frame == frame)
        return;
    m_frame = frame;
    emit frameChanged();
    update();
}

void PullSpinner::setRunning(bool on)
{
    if (m_running == on)
        return;
    m_running = on;
    updatePlaying();
    emit runningChanged();
}

void PullSpinner::updatePlaying()
{
    if (!m_running || !window() || !isVisible())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void PullSpinner::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updatePlaying();
}

void PullSpinner::paint(QPainter *painter)
{
    if (m_frames.isEmpty())
        return;
    const QImage &image = m_frames.at(m_frame);
    if (image.isNull())
        return;
    QSizeF size = image.size();
    size.scale(width(), height(), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
}

} // namespace zeq
