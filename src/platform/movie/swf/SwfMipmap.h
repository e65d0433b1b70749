#pragma once

#include <QImage>
#include <QMutex>

#include <vector>

namespace zeq::movie::swf {

// Averaged half-size copies of one bitmap, built on first use and kept: a smoothed bitmap fill shrunk several
// times samples one of them instead of the full image, so a shrunk photo does not shimmer. Thread-safe.
class MipPyramid {
public:
    // Level n of `base` (0 = base itself, n = about base / 2^n), with a one-pixel edge-repeating border when
    // `padded` (for clipped fills). Levels stop at 1x1 or at n = kMaxLevel.
    [[nodiscard]] QImage level(const QImage &base, int n, bool padded) const;

    // The level a smoothed fill should sample when one device pixel covers `footprint` bitmap pixels: one
    // level finer than the footprint, 0 below a footprint of 4.
    [[nodiscard]] static int levelFor(double footprint);

    static constexpr int kMaxLevel = 12;

private:
    mutable QMutex m_mutex;
    mutable std::vector<QImage> m_levels; // [0] is level 1
    mutable std::vector<QImage> m_padded; // [0] is level 1, null until asked for
};

// The image at half its size (odd sizes round up), each pixel the average of the 2x2 premultiplied pixels it
// covers (edge pixels repeated where the size is odd).
[[nodiscard]] QImage halveImage(const QImage &src);

} // namespace zeq::movie::swf
