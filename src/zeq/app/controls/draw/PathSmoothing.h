#pragma once

#include <QList>
#include <QPointF>

namespace zeq {

// Smoothing of hand-drawn point lists: Lang simplification, then a uniform Catmull-Rom spline
// sampled about once per unit of length. Shared by the scratch surface and the lesson replay.
class PathSmoothing {
public:
    // Lang simplification with a look-ahead of 2 points: the point in between is dropped when it lies
    // closer than `tolerance` to the straight piece that skips it. The first and the last point always stay.
    [[nodiscard]] static QList<QPointF> lang(const QList<QPointF> &points, qreal tolerance = 2.0);
    // Samples of a uniform Catmull-Rom spline (factor 0.5) through the points, end points doubled as
    // controls; each piece sampled at steps of 1/L of its estimated length L; the last sample is the last
    // point. A piece gets at most MAX_PIECE_SAMPLES samples and a line about MAX_LINE_SAMPLES (or one per
    // piece when it has more pieces), shared in proportion, so far-apart points cannot ask for unbounded work.
    [[nodiscard]] static QList<QPointF> catmullRom(const QList<QPointF> &points);
    static constexpr qsizetype MAX_PIECE_SAMPLES = 4096;
    static constexpr qsizetype MAX_LINE_SAMPLES = 1 << 15;
    static constexpr qsizetype MAX_LINE_POINTS = 8192;
    // At most `most` of the points, evenly spread, the first and the last among them.
    [[nodiscard]] static QList<QPointF> thin(const QList<QPointF> &points, qsizetype most);
    // lang(), thin() to MAX_LINE_POINTS (minutes of steady drawing), then catmullRom(); two points or fewer
    // are returned unchanged.
    [[nodiscard]] static QList<QPointF> simplify(const QList<QPointF> &points);

    [[nodiscard]] static qreal distance(const QPointF &a, const QPointF &b);
    // Distance from p to the infinite straight line through a and b (to a when a equals b).
    [[nodiscard]] static qreal distanceToLine(const QPointF &p, const QPointF &a, const QPointF &b);
    // Point of the Catmull-Rom piece from p1 to p2 (controls p0 and p3) at parameter t.
    [[nodiscard]] static QPointF catmullRomPoint(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                                                 const QPointF &p3, qreal t);
};

} // namespace zeq
