#pragma once

#include <QPointF>
#include <QTransform>

namespace zeq {

// The magnification of a zoom viewer: a uniform scale and a move that two fingers change and that stays
// when they are lifted. Content point p is shown at p * scale + offset. No limits: the user decides.
class ZoomTransform {
public:
    // One report of the gesture: moves by `offset` (points), then, when `factor` is not 1, scales by it
    // about `centre` (points, in the coordinates the content is shown in), so that point stays put.
    void apply(const QPointF &offset, double factor, const QPointF &centre);
    void reset() { *this = ZoomTransform(); }

    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] QPointF offset() const { return m_offset; }
    [[nodiscard]] bool isIdentity() const { return m_scale == 1 && m_offset.isNull(); }
    [[nodiscard]] QPointF map(const QPointF &p) const { return p * m_scale + m_offset; }
    [[nodiscard]] QTransform toTransform() const
    {
        return QTransform(m_scale, 0, 0, m_scale, m_offset.x(), m_offset.y());
    }

private:
    double m_scale = 1;
    QPointF m_offset;
};

} // namespace zeq
