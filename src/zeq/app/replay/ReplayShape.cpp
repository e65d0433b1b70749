/*
 * Keeps a vector path only while it is needed and draws it in one of three styles. Setting a
 * source or dropping the path leaves it empty and flagged as missing; restoring rebuilds it, while
 * painting skips an empty path rather than rebuilding it.
 */
#include "ReplayShape.h"

#include "ReplayScene.h"
#include "StrokeRenderer.h"

#include <QPainter>

namespace zeq {

void ReplayShape::restorePath()
{
    if (!m_missing)
        return;
    m_missing = false;
    // Relies on source holding a value: resetting it while m_missing is set would break this
    // dereference.
    ReplayScene::buildPath(*this, *source);
}

void ReplayShape::dropPath()
{
    if (m_missing || !source)
        return;
    path = QPainterPath();
    m_missing = true;
}

void ReplayShape::setSource(Source from)
{
    source = std::move(from);
    path = QPainterPath();
    m_missing = true;
}

void ReplayShape::paint(QPainter &painter) const
{
    if (path.isEmpty())
        return;
    painter.save();
    switch (style) {
    case Style::Stroke:
        painter.setOpacity(opacity);
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        StrokeRenderer::strokePath(painter, path);
        break;
    case Style::Fill:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        StrokeRenderer::fillPath(painter, path);
        break;
    case Style::Erase:
        // DestinationOut removes existing pixels by the pen's alpha, so opaque black erases fully
        // and the shape's own colour and opacity play no part.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        StrokeRenderer::strokePath(painter, path);
        break;
    }
    painter.restore();
}

} // namespace zeq
