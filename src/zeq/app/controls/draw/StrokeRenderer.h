#pragma once

#include <QPainterPath>
#include <QPolygonF>

class QPainter;

namespace zeq {

// Draws stroked vector paths quickly at the painter's current scale: a polyline's corners that lie within
// a twentieth of a device pixel of the straight piece skipping them are left out before stroking, which
// no eye can see but spares the stroker most of the one-unit pieces of a smoothed stroke.
class StrokeRenderer {
public:
    // Strokes `path` with the painter's pen; paths with curves are drawn as they are.
    static void strokePath(QPainter &painter, const QPainterPath &path);
    // Douglas-Peucker reduction of a polyline with the given tolerance; the ends always stay.
    [[nodiscard]] static QPolygonF reduce(const QPolygonF &polyline, qreal tolerance);
    // Device pixels per unit of the painter's current transform.
    [[nodiscard]] static qreal deviceScale(const QPainter &painter);

    static constexpr qreal TOLERANCE_PIXELS = 0.05;
};

} // namespace zeq
