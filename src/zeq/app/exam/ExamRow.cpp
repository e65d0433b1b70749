/*
 * Turns an exam record into the texts, icon and colour that the exam list row and the pop-ups
 * show. from() fills a row piece by piece through the static helpers and builds the spoken line
 * last. The helpers keep no state, so the same record gives the same texts wherever they are
 * called.
 */
#include "ExamRow.h"

#include "app/consts/Texts.h"

#include <cmath>

namespace zeq {

ExamRow ExamRow::from(const ExamRecord &exam)
{
    ExamRow row;
    row.name = exam.name;
    row.description = descriptionOf(exam);
    row.duration = durationOf(exam);
    row.status = exam.status;
    row.icon = stateIconOf(exam.status);
    row.stateColor = stateColorOf(exam.status);
    row.userStatus = exam.userStatus;
    row.record = exam;
    // Must stay after the assignments above: spokenOf reads the row's name, status, tick,
    // description and duration, not the record.
    row.spoken = spokenOf(row);
    return row;
}

QColor ExamRow::stateColorOf(int status)
{
    switch (status) {
    case ExamRecord::Open:
        return QColor::fromRgb(GREEN);
    case ExamRecord::NotStarted:
        return QColor::fromRgb(BLUE);
    // Takes TimeOver and also a status outside the enum, so an unknown value looks finished;
    // stateIconOf and stateWordsOf fall back the same way.
    default:
        return QColor::fromRgb(RED);
    }
}

QString ExamRow::stateIconOf(int status)
{
    switch (status) {
    case ExamRecord::Open:
        return QStringLiteral("exam-icon-green");
    case ExamRecord::NotStarted:
        return QStringLiteral("exam-icon-blue");
    default:
        return QStringLiteral("exam-icon-red");
    }
}

QString ExamRow::stateWordsOf(int status)
{
    switch (status) {
    case ExamRecord::Open:
        return Texts::SPOKEN_EXAM_OPEN;
    case ExamRecord::NotStarted:
        return Texts::SPOKEN_EXAM_NOT_STARTED;
    default:
        return Texts::SPOKEN_EXAM_OVER;
    }
}

QString ExamRow::spokenOf(const ExamRow &row)
{
    QStringList parts{row.name, stateWordsOf(row.status)};
    if (row.userStatus)
        parts << Texts::SPOKEN_EXAM_TAKEN;
    // The description is split at its line breaks so that each line becomes its own part;
    // otherwise simplified() would run the lines together with spaces and no commas.
    parts << row.description.split(QLatin1Char('\n')) << row.duration;
    for (QString &part : parts)
        part = part.simplified();
    // Blank parts, such as a missing duration description, would be spoken as ", , ".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString ExamRow::descriptionOf(const ExamRecord &exam)
{
    QString text = Texts::TOTAL_PARTICIPATION + numberText(exam.totalUser);
    if (exam.unlimited)
        text += QLatin1Char('\n') + exam.unlimitedDescription;
    if (exam.infinite) {
        text += QLatin1Char('\n') + exam.infiniteDescription;
    } else {
        text += QLatin1Char('\n') + Texts::START_DATE + exam.startDate + QLatin1Char(' ') + exam.startTime;
        text += QLatin1Char('\n') + Texts::END_DATE + exam.endDate + QLatin1Char(' ') + exam.endTime;
    }
    return text;
}

QString ExamRow::durationOf(const ExamRecord &exam)
{
    return exam.isDuration ? numberText(exam.duration) + QStringLiteral(" dk") : exam.durationDescription;
}

QString ExamRow::numberText(double value)
{
    // The 1e15 bound keeps the cast within qint64, and NaN or infinity skips it. 90.0 gives "90",
    // while 1.5 goes on to the line below and stays "1.5".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString ExamRow::startTextOf(const ExamRecord &exam)
{
    if (exam.infinite)
        return exam.infiniteDescription;
    return Texts::EXAM_POPUP_DATE_START + exam.startDate + QLatin1Char(' ') + exam.startTime;
}

QString ExamRow::endTextOf(const ExamRecord &exam)
{
    if (exam.infinite)
        return {};
    return Texts::EXAM_POPUP_DATE_END + exam.endDate + QLatin1Char(' ') + exam.endTime;
}

QString ExamRow::netRuleOf(int calc)
{
    return calc != 0 ? QString::number(calc) + Texts::EXAM_NET_1 : Texts::EXAM_NET_2;
}

} // namespace zeq
