/*
 * Turns the text fields of a lesson's info element into numbers, with a default for each field
 * that is missing or unreadable.
 */
#include "LessonInfo.h"

#include <algorithm>
#include <cmath>

namespace zeq {

namespace {

qreal number(const QStringList &fields, qsizetype index, qreal fallback)
{
    if (index >= fields.size())
        return fallback;
    bool ok = false;
    const qreal v = QString(fields[index]).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

bool present(const QStringList &fields, qsizetype index)
{
    return index < fields.size() && !fields[index].trimmed().isEmpty();
}

} // namespace

LessonInfo LessonInfo::parse(const QStringList &fields)
{
    LessonInfo info;
    info.width = std::max<qreal>(0, number(fields, 0, 0));
    info.height = std::max<qreal>(0, number(fields, 1, 0));
    info.movieScale = number(fields, 2, 1);
    // One coordinate alone is ignored, so the position is never half default.
    if (present(fields, 3) && present(fields, 4))
        info.moviePosition = QPointF(number(fields, 3, 0), number(fields, 4, 0));
    // Kept within int: a huge index names no movie, like any other index past the list.
    info.movieIndex =
        present(fields, 5) ? static_cast<int>(std::clamp<qreal>(number(fields, 5, 0), -1, 1e9)) : 0;
    return info;
}

} // namespace zeq
