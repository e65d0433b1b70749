#pragma once

#include <QPointF>
#include <QStringList>

namespace zeq {

// The info element of a lesson, read once: the recording space and how the background movie starts.
struct LessonInfo {
    qreal width = 0; // the recording space, in units (never negative)
    qreal height = 0;
    qreal movieScale = 1;
    QPointF moviePosition; // (0, 0) unless both fields are given
    int movieIndex = 0;

    // From the info fields as texts: width, height, movie scale, x, y, movie index; decimal commas read as
    // points; a missing or unreadable field takes its default.
    [[nodiscard]] static LessonInfo parse(const QStringList &fields);
};

} // namespace zeq
