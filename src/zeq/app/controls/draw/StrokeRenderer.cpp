#include "StrokeRenderer.h"

#include <QPainter>

#include <cmath>
#include <utility>
#include <vector>

namespace zeq {

qreal StrokeRenderer::deviceScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

QPolygonF StrokeRenderer::reduce(const QPolygonF &polyline, qreal tolerance)
{
    const qsizetype n = polyline.size();
    if (n <= 2) return polyline;
    std::vector<char> keep(static_cast<size_t>(n), 0);
    keep.front() = keep.back() = 1;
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
            const qreal dist =
                length > 0 ? std::abs(d.x() * v.y() - d.y() * v.x()) / length : std::hypot(v.x(), v.y());
            if (dist > worst) {
                worst = dist;
                worstAt = i;
            }
        }
        if (worst > tolerance) {
            keep[static_cast<size_t>(worstAt)] = 1;
            pending.push_back({a, worstAt});
            pending.push_back({worstAt, b});
        }
    }
    QPolygonF out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (keep[static_cast<size_t>(i)]) out.append(polyline[i]);
    }
    return out;
}

void StrokeRenderer::strokePath(QPainter &painter, const QPainterPath &path)
{
    const int count = path.elementCount();
    if (count < 8) {
        painter.drawPath(path);
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (path.elementAt(i).type == QPainterPath::CurveToElement) {
            painter.drawPath(path);
            return;
        }
    }
    const qreal scale = deviceScale(painter);
    const qreal tolerance = scale > 0 ? TOLERANCE_PIXELS / scale : 0;
    // One polyline per subpath, so caps fall where the path's own pieces end.
    QPolygonF sub;
    sub.reserve(count);
    auto flush = [&] {
        if (sub.size() == 1) sub.append(sub.first());
        if (!sub.isEmpty()) painter.drawPolyline(reduce(sub, tolerance));
        sub.clear();
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) flush();
        sub.append(QPointF(e.x, e.y));
    }
    flush();
}

} // namespace zeq
