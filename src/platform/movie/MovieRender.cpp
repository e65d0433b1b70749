/*
 * Draws a movie into a new image. renderScaled() and renderFitted() work out an image size and a
 * transform, and renderWithTransform() paints for both. A null image means there was nothing to
 * draw on: an empty size or stage, too many pixels, or a failed allocation.
 */
#include "MovieRender.h"

#include <QPainter>

#include <cmath>

namespace zeq::movie {

QImage renderWithTransform(const Movie &movie, QSize size, const QTransform &stageToImage,
                           const RenderOptions &options)
{
    // The product is taken in 64 bits, as two int sides could overflow.
    if (size.isEmpty() || qint64(size.width()) * size.height() > 16384ll * 16384)
        return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    img.fill(options.withBackground ? movie.backgroundColor() : QColor(Qt::transparent));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, options.antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, options.smoothBitmaps);
    p.setTransform(stageToImage);
    movie.paint(p);
    return img;
}

QImage renderScaled(const Movie &movie, double scale, const RenderOptions &options)
{
    const QSizeF s = movie.stageSize() * scale;
    // Whole pixels, as a player sizes its stage (101.3 px wide shows as 101).
    const QSize size(std::max(1, int(std::lround(s.width()))), std::max(1, int(std::lround(s.height()))));
    return renderWithTransform(movie, size, QTransform::fromScale(scale, scale), options);
}

QImage renderFitted(const Movie &movie, QSize viewport, const RenderOptions &options)
{
    const QSizeF stage = movie.stageSize();
    if (stage.isEmpty() || viewport.isEmpty())
        return {};
    // The smaller ratio lets both sides fit: a 200x100 stage in a 300x300 viewport gets min(1.5,
    // 3) = 1.5, so dx is 0 and dy is 75.
    const double scale = std::min(viewport.width() / stage.width(), viewport.height() / stage.height());
    const double dx = (viewport.width() - stage.width() * scale) / 2;
    const double dy = (viewport.height() - stage.height() * scale) / 2;
    return renderWithTransform(movie, viewport, QTransform(scale, 0, 0, scale, dx, dy), options);
}

} // namespace zeq::movie
