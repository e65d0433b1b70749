/*
 * Turns the server's JSON into exam records, refusing bad data instead of repairing it. fromJson()
 * reads the fields through one RecordReader and checks it at the end, so a caller gets either a
 * complete record or an error text. listFromReply() applies it to each element of a reply and
 * gives up at the first bad one.
 */
#include "ExamRecord.h"

#include <QJsonArray>

namespace zeq {

ReadResult<ExamRecord> ExamRecord::fromJson(const QJsonValue &value)
{
    using Need = RecordReader::Need;
    RecordReader r(value, QStringLiteral("exam"));
    ExamRecord e;
    e.id = r.identifier(QStringLiteral("id"));
    e.name = r.text(QStringLiteral("name"), Need::Required);
    e.totalUser = r.number(QStringLiteral("total_user"));
    e.status = r.integer(QStringLiteral("status"), Need::Required);
    // Relies on the State values being consecutive, 0 to 2; a status of 3 is refused. Checking
    // ok() first keeps an earlier error from being followed by a complaint about a status that was
    // not read properly.
    if (r.ok() && (e.status < TimeOver || e.status > NotStarted))
        r.fail(QStringLiteral("has an unknown status %1").arg(e.status));
    e.userStatus = r.flag(QStringLiteral("user_status"));
    e.infinite = r.flag(QStringLiteral("infinite"));
    e.infiniteDescription = r.text(QStringLiteral("infinite_description"));
    e.startDate = r.text(QStringLiteral("start_date"));
    e.startTime = r.text(QStringLiteral("start_time"));
    e.endDate = r.text(QStringLiteral("end_date"));
    e.endTime = r.text(QStringLiteral("end_time"));
    e.unlimited = r.flag(QStringLiteral("unlimited"));
    e.unlimitedDescription = r.text(QStringLiteral("unlimited_description"));
    e.isDuration = r.flag(QStringLiteral("is_duration"));
    // A countdown without its minutes cannot run.
    e.duration = r.number(QStringLiteral("duration"), e.isDuration ? Need::Required : Need::Optional);
    e.durationDescription = r.text(QStringLiteral("duration_description"));
    e.resultType = r.integer(QStringLiteral("result_type"));
    e.calc = r.integer(QStringLiteral("calc"));
    e.joinedTime = r.text(QStringLiteral("joined_time"));
    // Left unset when the field is absent, so a received 0 can be told from no result status.
    if (r.has(QStringLiteral("result_status")))
        e.resultStatus = r.integer(QStringLiteral("result_status"));
    if (!r.ok())
        return ReadResult<ExamRecord>::invalid(r.error());
    e.source = r.object();
    return ReadResult<ExamRecord>::valid(std::move(e));
}

ReadResult<QList<ExamRecord>> ExamRecord::listFromReply(const QJsonObject &reply)
{
    using Result = ReadResult<QList<ExamRecord>>;
    const QJsonValue exams = reply.value(QStringLiteral("exams"));
    // A missing field and one of the wrong type get different messages; null falls under "not an
    // array".
    if (!exams.isArray())
        return Result::invalid(exams.isUndefined() ? QStringLiteral("reply lacks exams")
                                                   : QStringLiteral("reply field exams is not an array"));
    QList<ExamRecord> out;
    const QJsonArray array = exams.toArray();
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto exam = fromJson(array.at(i));
        // Positions count from 0, so a fault in the second exam reads "record 1: ...".
        if (!exam.ok())
            return Result::invalid(QStringLiteral("record %1: %2").arg(i).arg(exam.error));
        out.append(std::move(*exam.value));
    }
    return Result::valid(std::move(out));
}

} // namespace zeq
