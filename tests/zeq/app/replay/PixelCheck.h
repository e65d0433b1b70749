#pragma once

#include "ReplayLayerCache.h"

#include <QImage>
#include <QPainter>
#include <QPointF>

// Colour of a rendered canvas at a point of the recording space.
inline QColor pixelAt(const QImage &image, qreal scale, QPointF p)
{
    return image.pixelColor(static_cast<int>(p.x() * scale), static_cast<int>(p.y() * scale));
}

// Whether the pixel differs clearly from white paper.
inline bool isInk(const QImage &image, qreal scale, QPointF p)
{
    const QColor c = pixelAt(image, scale, p);
    return c.red() < 200 || c.green() < 200 || c.blue() < 200;
}

// The cache's picture at `scale` on white paper of `size` pixels.
inline QImage paint(zeq::ReplayLayerCache &cache, qreal scale, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    cache.render(p, scale);
    return image;
}
