#include "LaunchImageView.h"

#include "stage/NativeStage.h"

#include <QPainter>

namespace zeq {

LaunchImageView::LaunchImageView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setZ(Z);
    setAcceptedMouseButtons(Qt::AllButtons);
    connect(&platform::NativeStage::instance(), &platform::NativeStage::launchImageChanged, this,
            &LaunchImageView::follow);
    follow();
}

void LaunchImageView::follow()
{
    const bool shown = !platform::NativeStage::instance().launchImage().isNull();
    setVisible(shown);
    // A hidden painted item still gets its window-sized texture (twice the window's pixels in memory,
    // painted at every start); without contents while hidden it has none.
    setFlag(ItemHasContents, shown);
    update();
    if (shown != m_shown) {
        m_shown = shown;
        emit shownChanged();
    }
}

void LaunchImageView::paint(QPainter *painter)
{
    const QImage image = platform::NativeStage::instance().launchImage();
    if (image.isNull() || width() <= 0 || height() <= 0)
        return;
    // Cover the item: scale to the larger ratio and centre, as a launch screen fills the display.
    const double s = std::max(width() / image.width(), height() / image.height());
    const QSizeF size(image.width() * s, image.height() * s);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
}

void LaunchImageView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // nothing under the launch image is touched while it is up
}

} // namespace zeq
