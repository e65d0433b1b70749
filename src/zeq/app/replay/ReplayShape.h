#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace zeq {

// One shape of the replay canvas: a named vector path with its stroke or fill, drawn at any scale.
class ReplayShape {
public:
    enum class Style { Stroke, Fill, Erase };

    // What a path drawn at once is made from, kept so that the path can be dropped once baked and made
    // again when the layer is baked anew: a command's few points take far less than its path's samples.
    struct Source {
        enum class Kind { Polyline, Smoothed, Arrow, Ellipse };
        Kind kind = Kind::Polyline;
        QList<QPointF> points; // the corners, the points to smooth, or the arrow's two ends
        QRectF box;            // an ellipse's
        qreal size = 0;        // an arrow's
    };

    void clear() { path = QPainterPath(); }
    void paint(QPainter &painter) const;
    // Makes the path from the source if it is not there (dropped, or not made yet).
    void restorePath();
    // Frees the path when it can be made again from a source.
    void dropPath();
    // The path is to be made from the source when it is first needed.
    void setSource(Source from);
    [[nodiscard]] bool pathMissing() const { return m_missing; }

    QString name;
    QPainterPath path;
    Style style = Style::Stroke;
    QColor color = Qt::black;
    qreal width = 1;
    qreal opacity = 1;
    std::optional<Source> source;

private:
    bool m_missing = false;
};

using ReplayShapePtr = std::shared_ptr<ReplayShape>;

} // namespace zeq
