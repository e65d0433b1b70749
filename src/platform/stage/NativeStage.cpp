/*
 * Keeps the orientation, the auto-orientation switch and the launch image of one shared stage and
 * announces their changes by signal. Requested turns and simulated device turns both end in
 * turnTo(), the former from the event loop, the latter at once and only while auto-orientation is
 * on.
 */
#include "NativeStage.h"

#include <QTimer>

namespace zeq::platform {

NativeStage &NativeStage::instance()
{
    static NativeStage *stage = new NativeStage; // lives for the run
    return *stage;
}

void NativeStage::setAutoOrients(bool on)
{
    if (on == m_autoOrients)
        return;
    m_autoOrients = on;
    emit autoOrientsChanged();
}

void NativeStage::setOrientation(const QString &orientation)
{
    if (orientation == m_orientation)
        return;
    // A real stage turns asynchronously; report the turn from the event loop as a phone does.
    QTimer::singleShot(0, this, [this, orientation] { turnTo(orientation); });
}

void NativeStage::simulateDeviceOrientation(const QString &orientation)
{
    if (m_autoOrients)
        turnTo(orientation);
}

void NativeStage::turnTo(const QString &orientation)
{
    if (orientation == m_orientation)
        return;
    // A directly connected listener of this signal still reads the old value from orientation().
    emit orientationChanging(orientation);
    m_orientation = orientation;
    emit orientationChange();
}

void NativeStage::showLaunchImage(const QImage &image)
{
    m_launchImage = image;
    emit launchImageChanged();
}

void NativeStage::removeLaunchImage()
{
    // With no image shown no signal goes out, so removing twice notifies once.
    if (m_launchImage.isNull())
        return;
    m_launchImage = QImage();
    emit launchImageChanged();
}

} // namespace zeq::platform
