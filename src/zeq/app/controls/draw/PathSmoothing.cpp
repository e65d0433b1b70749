#include "PathSmoothing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zeq {

qreal PathSmoothing::distance(const QPointF &a, const QPointF &b)
{
    const qreal dx = b.x() - a.x();
    const qreal dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

qreal PathSmoothing::distanceToLine(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const qreal len = distance(a, b);
    if (len == 0)
        return distance(p, a);
    const qreal cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    return std::abs(cross) / len;
}

QList<QPointF> PathSmoothing::lang(const QList<QPointF> &points, qreal tolerance)
{
    if (points.size() <= 2)
        return points;
    QList<QPointF> kept;
    kept.reserve(points.size());
    const qsizetype last = points.size() - 1;
    qsizetype current = 0;
    kept.append(points.first());
    while (current < last) {
        // Near the end the look-ahead shrinks to the last point, so a bend just before it is not lost.
        const qsizetype ahead = std::min(current + 2, last);
        if (ahead == current + 2 &&
            distanceToLine(points[current + 1], points[current], points[ahead]) < tolerance)
            current = ahead;
        else
            current += 1;
        kept.append(points[current]);
    }
    kept.last() = points.last();
    return kept;
}

QPointF PathSmoothing::catmullRomPoint(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                                       const QPointF &p3, qreal t)
{
    const qreal t2 = t * t;
    const qreal t3 = t2 * t;
    return 0.5 * ((2 * p1) + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                  (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

QList<QPointF> PathSmoothing::catmullRom(const QList<QPointF> &points)
{
    if (points.size() <= 1)
        return points;
    const qsizetype n = points.size();
    // Per piece: the four coefficients of catmullRomPoint() (the same sums, so the same samples) and the
    // number of samples, found first so that the samples are written into storage allocated once.
    struct Piece {
        QPointF a, b, c, d;
        qreal step;
        qsizetype count;
    };
    std::vector<Piece> pieces(static_cast<size_t>(n - 1));
    qsizetype total = 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF &p0 = points[i > 0 ? i - 1 : 0];
        const QPointF &p1 = points[i];
        const QPointF &p2 = points[i + 1];
        const QPointF &p3 = points[i + 2 < n ? i + 2 : n - 1];
        Piece &piece = pieces[static_cast<size_t>(i)];
        piece.a = 2 * p1;
        piece.b = p2 - p0;
        piece.c = 2 * p0 - 5 * p1 + 4 * p2 - p3;
        piece.d = 3 * p1 - p0 - 3 * p2 + p3;
        const QPointF mid = catmullRomPoint(p0, p1, p2, p3, 0.5);
        const qreal length = distance(p1, mid) + distance(mid, p2);
        piece.count = 1;
        piece.step = 0;
        if (length > MAX_PIECE_SAMPLES) {
            // Far-apart points: a long piece gets no more samples than MAX_PIECE_SAMPLES.
            piece.count = MAX_PIECE_SAMPLES;
            piece.step = 1.0 / MAX_PIECE_SAMPLES;
        } else if (length > 1) {
            piece.step = 1.0 / length;
            // Counting steps instead of adding them up keeps rounding from adding or losing a sample.
            const auto steps = static_cast<qsizetype>(std::ceil(length));
            for (qsizetype k = 1; k < steps && k * piece.step < 1; ++k)
                ++piece.count;
        }
        total += piece.count;
    }
    // A line of many long pieces shares MAX_LINE_SAMPLES out among them; every piece keeps its start point.
    const qsizetype budget = std::max<qsizetype>(MAX_LINE_SAMPLES, n - 1);
    if (total > budget) {
        const double share = static_cast<double>(budget - (n - 1)) / static_cast<double>(total - (n - 1));
        total = 0;
        for (Piece &piece : pieces) {
            piece.count = 1 + static_cast<qsizetype>(static_cast<double>(piece.count - 1) * share);
            piece.step = 1.0 / static_cast<qreal>(piece.count);
            total += piece.count;
        }
    }
    QList<QPointF> samples(total);
    QPointF *out = samples.data();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const Piece &piece = pieces[static_cast<size_t>(i)];
        *out++ = points[i];
        for (qsizetype k = 1; k < piece.count; ++k) {
            const qreal t = k * piece.step;
            const qreal t2 = t * t;
            const qreal t3 = t2 * t;
            *out++ = 0.5 * (piece.a + piece.b * t + piece.c * t2 + piece.d * t3);
        }
    }
    samples.last() = points.last();
    return samples;
}

QList<QPointF> PathSmoothing::thin(const QList<QPointF> &points, qsizetype most)
{
    if (points.size() <= most || most < 2)
        return points;
    QList<QPointF> kept;
    kept.reserve(most);
    const double step = static_cast<double>(points.size() - 1) / static_cast<double>(most - 1);
    for (qsizetype i = 0; i < most - 1; ++i)
        kept.append(points[static_cast<qsizetype>(static_cast<double>(i) * step)]);
    kept.append(points.last());
    return kept;
}

QList<QPointF> PathSmoothing::simplify(const QList<QPointF> &points)
{
    if (points.size() <= 2)
        return points;
    return catmullRom(thin(lang(points), MAX_LINE_POINTS));
}

} // namespace zeq
