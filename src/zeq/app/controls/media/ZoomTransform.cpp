#include "ZoomTransform.h"

#include <cmath>

namespace zeq {

void ZoomTransform::apply(const QPointF &offset, double factor, const QPointF &centre)
{
    // A report with a broken number would leave the content nowhere; it is skipped whole.
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y()) || !std::isfinite(factor) || factor <= 0 ||
        !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return;
    m_offset += offset;
    if (factor != 1) {
        m_offset = centre + (m_offset - centre) * factor;
        m_scale *= factor;
    }
}

} // namespace zeq
