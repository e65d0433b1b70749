/*
 * Makes smaller copies of a bitmap for fills that shrink it. A caller turns its scale into a level
 * with levelFor, then level() halves the newest copy until that level exists and keeps the results
 * under the mutex. The cache is not keyed by image, so one pyramid must get the same base on each
 * call.
 */
#include "swf/SwfMipmap.h"

#include "swf/SwfBitmap.h"

#include <algorithm>
#include <cmath>

namespace zeq::movie::swf {

QImage halveImage(const QImage &src)
{
    // Premultiplied channels can be averaged directly: a transparent pixel adds no colour to its
    // neighbours.
    const QImage in = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = std::max(1, (in.width() + 1) / 2), h = std::max(1, (in.height() + 1) / 2);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || in.isNull())
        return {};
    // A width of 5 gives 3 output pixels; the last one wants columns 4 and 5, and clamping to 4
    // reads column 4 twice.
    const int maxX = in.width() - 1, maxY = in.height() - 1;
    for (int y = 0; y < h; ++y) {
        const auto *r0 = reinterpret_cast<const QRgb *>(in.constScanLine(std::min(2 * y, maxY)));
        const auto *r1 = reinterpret_cast<const QRgb *>(in.constScanLine(std::min(2 * y + 1, maxY)));
        auto *d = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, maxX), x1 = std::min(2 * x + 1, maxX);
            const QRgb p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
            int a = 0, r = 0, g = 0, b = 0;
            for (QRgb q : p) {
                a += qAlpha(q);
                r += qRed(q);
                g += qGreen(q);
                b += qBlue(q);
            }
            d[x] = qRgba((r + 2) / 4, (g + 2) / 4, (b + 2) / 4, (a + 2) / 4);
        }
    }
    return out;
}

int MipPyramid::levelFor(double footprint)
{
    // The negated test also sends NaN to 0. A footprint of 4 gives level 1, 7.9 still 1, and 8
    // gives 2.
    if (!(footprint >= 4) || !std::isfinite(footprint))
        return 0;
    return std::clamp(int(std::floor(std::log2(footprint))) - 1, 0, kMaxLevel);
}

QImage MipPyramid::level(const QImage &base, int n, bool padded) const
{
    if (n <= 0 || base.isNull())
        return padded ? padEdges(base) : base;
    QMutexLocker lock(&m_mutex);
    while (int(m_levels.size()) < n) {
        const QImage &prev = m_levels.empty() ? base : m_levels.back();
        if (prev.width() <= 1 && prev.height() <= 1)
            break;
        m_levels.push_back(halveImage(prev));
    }
    if (m_levels.empty())
        return padded ? padEdges(base) : base;
    // Halving can stop early: level 12 of an 8x8 base builds 4x4, 2x2 and 1x1, so n becomes 3.
    n = std::min<int>(n, int(m_levels.size()));
    if (!padded)
        return m_levels[size_t(n - 1)];
    if (m_padded.size() < m_levels.size())
        m_padded.resize(m_levels.size());
    QImage &p = m_padded[size_t(n - 1)];
    if (p.isNull())
        p = padEdges(m_levels[size_t(n - 1)]);
    return p;
}

} // namespace zeq::movie::swf
