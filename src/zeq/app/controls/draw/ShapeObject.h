#pragma once

#include "ToolData.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <memory>

class QPainter;

namespace zeq {

// One stroke or shape of the scratch surface: its style, its raw points and its drawing (a vector path).
class ShapeObject {
public:
    void setData(const ToolData &data);
    // Replaces the drawing of a freehand stroke of more than 3 points by its smoothed curve.
    void smooth();
    [[nodiscard]] static QList<QPointF> simplify(const QList<QPointF> &points);
    [[nodiscard]] static qreal distanceTwoPoints(qreal x1, qreal y1, qreal x2, qreal y2);

    // Paints the drawing at the painter's transform; an erasing object clears what lies beneath it.
    void paint(QPainter &painter) const;
    // Bounds of the drawing including the line thickness; empty when nothing is drawn.
    [[nodiscard]] QRectF drawnBounds() const;

    QString type;
    QString id;
    qreal size = 2;
    quint32 color = 0x424242;
    bool highlight = false;
    bool blend = false;
    // Geometry by type; for a circle, after release, the drawn bounds as (x, y) and (width, height).
    QList<QPointF> points;
    QPainterPath drawing;
};

using ShapePtr = std::shared_ptr<ShapeObject>;

} // namespace zeq
