/*
 * Paints a shape's path with the pen, brush and composition mode its style calls for, then
 * restores the painter so that no setting leaks into the next shape.
 */
#include "ReplayShape.h"

#include "StrokeRenderer.h"

#include <QPainter>

namespace zeq {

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
        // Takes away what lies under the stroke: black only supplies full alpha, so fully covered
        // pixels end up transparent.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        StrokeRenderer::strokePath(painter, path);
        break;
    }
    painter.restore();
}

} // namespace zeq
