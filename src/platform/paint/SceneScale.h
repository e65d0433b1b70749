#pragma once

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace zeq::paint {

// The one rule for how many device pixels an item's unit covers on screen, shared by every item that paints
// vector content and by the code that bounds such painting.
struct SceneScale {
    static constexpr double MIN = 0.05;
    static constexpr double MAX = 16.0;

    // From where the item's origin and its unit steps along x and y land in the scene, and the screen's
    // density: the geometric mean of the two axis scales (rotation ignored), clamped to [MIN, max]. Only an
    // item that caches just what is seen (a deep zoom) may raise `max` above MAX.
    [[nodiscard]] static double of(QPointF origin, QPointF unitX, QPointF unitY, double devicePixelRatio,
                                   double max = MAX)
    {
        const double sx = std::hypot(unitX.x() - origin.x(), unitX.y() - origin.y());
        const double sy = std::hypot(unitY.x() - origin.x(), unitY.y() - origin.y());
        const double s = std::sqrt(std::max(sx, 1e-6) * std::max(sy, 1e-6)) * devicePixelRatio;
        return std::isfinite(s) && s > 0 ? std::clamp(s, MIN, std::max(max, MIN)) : 1.0;
    }
};

} // namespace zeq::paint
