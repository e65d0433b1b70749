#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <memory>

class QPainter;

namespace zeq {

// One shape of the replay canvas: a named vector path with its stroke or fill, drawn at any scale.
class ReplayShape {
public:
    enum class Style { Stroke, Fill, Erase };

    void clear() { path = QPainterPath(); }
    void paint(QPainter &painter) const;

    QString name;
    QPainterPath path;
    Style style = Style::Stroke;
    QColor color = Qt::black;
    qreal width = 1;
    qreal opacity = 1;
};

using ReplayShapePtr = std::shared_ptr<ReplayShape>;

} // namespace zeq
