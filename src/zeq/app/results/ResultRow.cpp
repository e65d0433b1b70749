/*
 * Turns an exam record into the ready-made texts of one results row, joining the detail lines that
 * apply and keeping a copy of the record.
 */
#include "ResultRow.h"

#include "app/consts/Texts.h"

#include <QStringList>

namespace zeq {

ResultRow ResultRow::fromExam(const ExamRecord &exam)
{
    ResultRow row;
    row.name = exam.name;
    QStringList lines{Texts::TOTAL_PARTICIPATION +
                      RecordReader::shownText(exam.source.value(QStringLiteral("total_user")))};
    // Tested apart from infinite, so an exam with both flags gets both descriptions.
    if (exam.unlimited)
        lines << exam.unlimitedDescription;
    if (!exam.infinite) {
        lines << Texts::START_DATE + exam.startDate + QLatin1Char(' ') + exam.startTime;
        lines << Texts::END_DATE + exam.endDate + QLatin1Char(' ') + exam.endTime;
    } else {
        lines << exam.infiniteDescription;
    }
    if (!exam.joinedTime.isEmpty())
        lines << exam.joinedTime;
    row.details = lines.join(QLatin1Char('\n'));
    // A missing status falls back to 1 and so counts as not announced.
    row.announced = exam.resultStatus.value_or(1) == 0;
    row.resultText = row.announced ? Texts::RESULT_ITEM_BUTTON_0 : Texts::RESULT_ITEM_BUTTON_1;
    row.exam = exam;
    return row;
}

} // namespace zeq
