/*
 * Turns a path into polylines fit for the painter's scale and draws those instead of the path
 * itself. strokePath() takes the subpaths from polylines(), thins each with reduce() and draws it
 * whole or in short runs, depending on the cost of its outline; fillPath() draws the same subpaths
 * unthinned. Nothing is kept between calls, and the scale is read anew from the painter.
 */
#include "StrokeRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zeq {

qreal StrokeRenderer::deviceScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    // The square root of the determinant is the mean scale of both axes: 1 by 4 gives 2. The
    // absolute value is for mirrored transforms, whose determinant is negative.
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

QPolygonF StrokeRenderer::reduce(const QPolygonF &polyline, qreal tolerance)
{
    const qsizetype n = polyline.size();
    if (n <= 2)
        return polyline;
    std::vector<char> keep(static_cast<size_t>(n), 0);
    keep.front() = keep.back() = 1;
    // Index ranges still to be split wait here instead of in recursive calls, so a long stroke
    // cannot exhaust the call stack.
    std::vector<std::pair<qsizetype, qsizetype>> pending{{0, n - 1}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        const QPointF pa = polyline[a];
        const QPointF d = polyline[b] - pa;
        const qreal length = std::hypot(d.x(), d.y());
        qreal worst = -1;
        qsizetype worstAt = -1;
        for (qsizetype i = a + 1; i < b; ++i) {
            const QPointF v = polyline[i] - pa;
            // Distance from the line through both ends; when they coincide, as in a closed
            // subpath, there is no line and the distance from that point counts.
            const qreal dist =
                length > 0 ? std::abs(d.x() * v.y() - d.y() * v.x()) / length : std::hypot(v.x(), v.y());
            if (dist > worst) {
                worst = dist;
                worstAt = i;
            }
        }
        // With nothing between a and b, worst is still -1 and the range ends here. For (0,0),
        // (5,1), (10,0) and tolerance 0.05 the middle point lies 1 away and stays; at (5,0.01) it
        // would go.
        if (worst > tolerance) {
            keep[static_cast<size_t>(worstAt)] = 1;
            pending.push_back({a, worstAt});
            pending.push_back({worstAt, b});
        }
    }
    QPolygonF out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (keep[static_cast<size_t>(i)])
            out.append(polyline[i]);
    }
    return out;
}

QList<QPolygonF> StrokeRenderer::polylines(const QPainter &painter, const QPainterPath &path)
{
    const int count = path.elementCount();
    bool curves = false;
    for (int i = 0; i < count && !curves; ++i)
        curves = path.elementAt(i).type == QPainterPath::CurveToElement;
    const qreal scale = deviceScale(painter);
    if (curves && scale > 0) {
        // Flattened in device pixels, then brought back to the path's units.
        QList<QPolygonF> result = path.toSubpathPolygons(QTransform::fromScale(scale, scale));
        const QTransform back = QTransform::fromScale(1 / scale, 1 / scale);
        for (QPolygonF &poly : result)
            poly = back.map(poly);
        return result;
    }
    QList<QPolygonF> result;
    QPolygonF sub;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement && !sub.isEmpty()) {
            result.append(sub);
            sub.clear();
        }
        sub.append(QPointF(e.x, e.y));
    }
    if (!sub.isEmpty())
        result.append(sub);
    return result;
}

void StrokeRenderer::strokePath(QPainter &painter, const QPainterPath &path)
{
    const qreal scale = deviceScale(painter);
    const qreal tolerance = scale > 0 ? TOLERANCE_PIXELS / scale : 0;
    for (const QPolygonF &sub : polylines(painter, path)) {
        // A pen only placed, with no piece drawn from it, leaves nothing.
        if (sub.size() < 2)
            continue;
        const QPolygonF line = reduce(sub, tolerance);
        // The rasterizer fills a stroke's whole outline at once, at a cost that grows with its pieces times
        // the rows it spans: a long tangled line is stroked in runs that share their end points (where a
        // translucent line would show its joints, so it is split only far past the limit).
        const qreal rows = line.boundingRect().height() * scale;
        const qreal limit = painter.opacity() < 1 ? 64 * MAX_OUTLINE_WORK : MAX_OUTLINE_WORK;
        // 5000 points over 1000 rows make 5e6, above 4e6, so an opaque line is split; a
        // translucent one is split only above 256e6. As the comparison is negated, a NaN product
        // leaves the line whole.
        if (line.size() <= MAX_RUN_POINTS || !(static_cast<qreal>(line.size()) * rows > limit)) {
            painter.drawPolyline(line);
            continue;
        }
        // Advancing by one less than the run length repeats the joint point: with runs of 2, 5
        // points give 4 single pieces.
        for (qsizetype from = 0; from + 1 < line.size(); from += MAX_RUN_POINTS - 1) {
            const qsizetype count = std::min<qsizetype>(MAX_RUN_POINTS, line.size() - from);
            painter.drawPolyline(line.constData() + from, static_cast<int>(count));
        }
    }
}

void StrokeRenderer::fillPath(QPainter &painter, const QPainterPath &path)
{
    for (const QPolygonF &sub : polylines(painter, path)) {
        if (sub.size() >= 3)
            painter.drawPolygon(sub, Qt::OddEvenFill);
    }
}

} // namespace zeq
