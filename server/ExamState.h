#pragma once

#include <QDateTime>
#include <QString>

namespace zeq::server {

// The time window of an exam and the state it gives the exam at a moment: over, open or not started.
struct ExamWindow {
    bool infinite = false;
    QDateTime start;
    QDateTime end;

    // 0 = time over, 1 = open, 2 = not started yet.
    [[nodiscard]] int status(const QDateTime &now) const;
};

// Dates are stored as UTC ISO texts and shown in local time.
[[nodiscard]] QDateTime fromStored(const QString &text);
[[nodiscard]] QString toStored(const QDateTime &time);
[[nodiscard]] QDateTime localTime(const QDateTime &time);
[[nodiscard]] QString shownDate(const QDateTime &time);
[[nodiscard]] QString shownTime(const QDateTime &time);
[[nodiscard]] QString shownDateTime(const QDateTime &time);
// A net written the Turkish way, with a decimal comma and at most two decimals.
[[nodiscard]] QString shownNumber(double value);

} // namespace zeq::server
