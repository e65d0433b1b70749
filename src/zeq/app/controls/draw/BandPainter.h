#pragma once

#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

namespace zeq {

// Paints many shapes into an image in horizontal bands side by side on the thread pool; each band gets
// only the shapes whose bounds reach into it, in their order, so the picture equals a painting in one go.
class BandPainter {
public:
    // bounds(i): shape i's bounds in units, line thickness included; paint(i, painter): paints shape i.
    using Bounds = std::function<QRectF(size_t)>;
    using Paint = std::function<void(size_t, QPainter &)>;

    // Paints shapes [begin, end) at `pixelScale` device pixels per unit over what the image already holds.
    static void paint(QImage &image, qreal pixelScale, size_t begin, size_t end, const Bounds &bounds,
                      const Paint &paint);

    // Below this many shapes one thread is quicker.
    static constexpr size_t PARALLEL_FROM = 64;
};

} // namespace zeq
