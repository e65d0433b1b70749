/*
 * Holds the style and geometry of one drawn object and paints it. Style comes in through
 * setData(), smooth() turns the raw points into the path that paint() strokes, and drawnBounds()
 * measures that same path, so a change in the points shows only once the drawing is rebuilt.
 */
#include "ShapeObject.h"

#include "PathSmoothing.h"
#include "StrokeRenderer.h"

#include <QPainter>

namespace zeq {

void ShapeObject::setData(const ToolData &data)
{
    type = data.type;
    size = data.size;
    color = data.color;
    highlight = data.highlight;
    blend = data.blend;
}

QList<QPointF> ShapeObject::simplify(const QList<QPointF> &points)
{
    return PathSmoothing::simplify(points);
}

qreal ShapeObject::distanceTwoPoints(qreal x1, qreal y1, qreal x2, qreal y2)
{
    return PathSmoothing::distance({x1, y1}, {x2, y2});
}

void ShapeObject::smooth()
{
    if (points.size() <= 3)
        return;
    const QList<QPointF> samples = simplify(points);
    QPainterPath path;
    path.moveTo(samples.first());
    for (qsizetype i = 1; i < samples.size(); ++i)
        path.lineTo(samples[i]);
    drawing = path;
}

void ShapeObject::paint(QPainter &painter) const
{
    if (drawing.isEmpty())
        return;
    QPen pen(QColor::fromRgb(color), size, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.save();
    if (blend) {
        // DestinationOut uses only the alpha of the pen, so opaque black removes what is already
        // painted; the object's own colour plays no part.
        pen.setColor(Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    } else {
        painter.setOpacity(highlight ? 0.5 : 1.0);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    StrokeRenderer::strokePath(painter, drawing);
    painter.restore();
}

QRectF ShapeObject::drawnBounds() const
{
    if (drawing.isEmpty())
        return {};
    // A pen reaches half its width to either side: size 14 adds 7 units on each edge.
    const qreal half = size / 2;
    return drawing.boundingRect().adjusted(-half, -half, half, half);
}

} // namespace zeq
