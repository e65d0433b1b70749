/*
 * Keeps the content's fit current: a change of the bounds or of the content size recomputes it
 * through place, and map applies that fit before the magnification.
 */
#include "PanelSWF.h"

#include <algorithm>
#include <cmath>

namespace zeq {

namespace {
bool usable(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 &&
           size.height() > 0;
}
} // namespace

std::optional<PanelSWF::Fit> PanelSWF::fit(const QSizeF &bounds, const QSizeF &content)
{
    if (!usable(bounds) || !usable(content))
        return std::nullopt;
    // The smaller ratio keeps both sides inside: 200 x 100 content in 400 x 400 bounds gives k = 2
    // and position (0, 100).
    const double k = std::min(bounds.width() / content.width(), bounds.height() / content.height());
    return Fit{
        k, QPointF((bounds.width() - content.width() * k) / 2, (bounds.height() - content.height() * k) / 2)};
}

bool PanelSWF::resize(const QRectF &bounds)
{
    m_bounds = bounds;
    place();
    return m_content.isEmpty() || m_fit.has_value();
}

bool PanelSWF::setContentSize(const QSizeF &size)
{
    m_content = size;
    place();
    // Judges the content's size alone, so bounds that are still empty do not fail it.
    return usable(size);
}

void PanelSWF::place()
{
    m_fit = fit(m_bounds.size(), m_content);
}

QPointF PanelSWF::map(const QPointF &contentPoint) const
{
    if (!m_fit)
        return {};
    return m_zoom.map(m_fit->position + contentPoint * m_fit->scale);
}

} // namespace zeq
