/*
 * Splits the image into horizontal bands that are painted in parallel, or uses one painter when
 * the job is small. Shape bounds are computed once beforehand and then only read. Bands share the
 * pixel buffer but no rows, so they need no lock, yet the paint callback may run for one shape on
 * several threads at once.
 */
#include "BandPainter.h"

#include "system/PoolTask.h"
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <numeric>
#include <vector>

namespace zeq {

void BandPainter::paint(QImage &image, qreal pixelScale, size_t begin, size_t end, const Bounds &bounds,
                        const Paint &paint)
{
    if (begin >= end || image.isNull())
        return;
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    if (end - begin < PARALLEL_FROM || threads == 1 || image.height() < 64) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixelScale, pixelScale);
        for (size_t i = begin; i < end; ++i)
            paint(i, p);
        return;
    }
    std::vector<QRectF> pixels(end - begin);
    // Two device pixels of room for antialiased edges; it also gives a flat line's bounds an area,
    // without which intersects() is false.
    const qreal margin = 2 / pixelScale;
    for (size_t i = begin; i < end; ++i) {
        const QRectF r = bounds(i).adjusted(-margin, -margin, margin, margin);
        pixels[i - begin] = QRectF(r.topLeft() * pixelScale, r.bottomRight() * pixelScale);
    }
    // Rounded up so that no bottom row is lost: 100 rows on 8 threads give bands of 13, the last
    // of 9.
    const int bandHeight = (image.height() + threads - 1) / threads;
    std::vector<int> bands(static_cast<size_t>(threads));
    std::iota(bands.begin(), bands.end(), 0);
    // bits() can detach the image, so it is called once, before the bands start.
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    platform::forEachInParallel(bands, [&](int band) {
        const int top = band * bandHeight;
        const int height = std::min(bandHeight, image.height() - top);
        if (height <= 0)
            return;
        // A view onto the band's rows of the same pixels.
        QImage part(bits + top * stride, image.width(), height, stride, image.format());
        const QRectF area(0, top, image.width(), height);
        QPainter p(&part);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(0, -top);
        p.scale(pixelScale, pixelScale);
        for (size_t i = begin; i < end; ++i) {
            if (pixels[i - begin].intersects(area))
                paint(i, p);
        }
    });
}

} // namespace zeq
