#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace zeq {

// One timed drawing command of a lesson script, as the replay canvas executes it.
struct DrawCommand {
    double startTime = 0; // seconds from the start of the audio
    double duration = 0;  // seconds of animation; 0 draws at once
    QString type;
    QString id;
    quint32 color = 0;
    QString highlight;
    double size = 0;
    QString dashed;
    QString fill;
    QList<QPointF> points;
    QRectF rectangle;
    QString objectID;
    bool status = false; // fired in the current pass
};

} // namespace zeq
