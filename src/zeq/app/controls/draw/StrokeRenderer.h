#pragma once

#include <QPainterPath>
#include <QPolygonF>

class QPainter;

namespace zeq {

// Draws vector paths quickly at the painter's current scale: curves are flattened at device resolution and
// a polyline's corners that lie within a twentieth of a device pixel of the straight piece skipping them are
// left out before stroking, which no eye can see but spares the stroker most of the one-unit pieces of a
// smoothed stroke. Paths are only read, never handed to QPainter::drawPath (which fills a cache inside
// the shared path), so several threads may paint the same path at once.
class StrokeRenderer {
public:
    // Strokes `path` with the painter's pen, one polyline per subpath.
    static void strokePath(QPainter &painter, const QPainterPath &path);
    // Fills each subpath of `path` with the painter's brush (odd-even rule).
    static void fillPath(QPainter &painter, const QPainterPath &path);
    // The subpaths of `path` as polylines in its own units, curves flattened for the painter's scale.
    [[nodiscard]] static QList<QPolygonF> polylines(const QPainter &painter, const QPainterPath &path);
    // Douglas-Peucker reduction of a polyline with the given tolerance; the ends always stay.
    [[nodiscard]] static QPolygonF reduce(const QPolygonF &polyline, qreal tolerance);
    // Device pixels per unit of the painter's current transform.
    [[nodiscard]] static qreal deviceScale(const QPainter &painter);

    static constexpr qreal TOLERANCE_PIXELS = 0.05;
    // A polyline whose points times device rows exceed MAX_OUTLINE_WORK is stroked in runs of
    // MAX_RUN_POINTS points.
    static constexpr qsizetype MAX_RUN_POINTS = 2;
    static constexpr qreal MAX_OUTLINE_WORK = 4e6;
};

} // namespace zeq
