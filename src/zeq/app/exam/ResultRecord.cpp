/*
 * Reads a result reply in three sections: ranking, the user's own counts and the top users. Each
 * has a flag that decides whether its fields must be present, so the flags are read before
 * anything else. The first problem in any section rejects the whole reply.
 */
#include "ResultRecord.h"

#include <QJsonArray>

namespace zeq {

ReadResult<ResultRecord> ResultRecord::fromReply(const QJsonObject &reply)
{
    using Need = RecordReader::Need;
    using Result = ReadResult<ResultRecord>;
    RecordReader r(reply, QStringLiteral("result reply"));
    ResultRecord out;
    out.isRank = r.flag(QStringLiteral("is_rank"));
    out.isUserResult = r.flag(QStringLiteral("is_user_result"));
    out.isRating = r.flag(QStringLiteral("is_rating"));
    out.sira = r.shown(QStringLiteral("sira"), out.isRank ? Need::Required : Need::Optional);
    out.totalUser = r.shown(QStringLiteral("total_user"), out.isRank ? Need::Required : Need::Optional);
    if (!r.ok())
        return Result::invalid(r.error());

    const QJsonValue counts = reply.value(QStringLiteral("exam_result"));
    // With the flag on and exam_result missing, the undefined value still goes to the reader,
    // whose constructor reports that it is not an object. With the flag off, a section that is
    // present is read leniently, but must still be an object.
    if (out.isUserResult || (!counts.isUndefined() && !counts.isNull())) {
        RecordReader c(counts, QStringLiteral("exam_result"));
        const Need need = out.isUserResult ? Need::Required : Need::Optional;
        out.correct = c.shown(QStringLiteral("d"), need);
        out.wrong = c.shown(QStringLiteral("y"), need);
        out.empty = c.shown(QStringLiteral("b"), need);
        out.net = c.shown(QStringLiteral("n"), need);
        if (!c.ok())
            return Result::invalid(c.error());
    }

    const QJsonValue top = reply.value(QStringLiteral("top_users"));
    if (top.isUndefined() || top.isNull()) {
        if (out.isRating)
            return Result::invalid(QStringLiteral("result reply lacks field top_users"));
    } else if (!top.isArray()) {
        return Result::invalid(QStringLiteral("result reply field top_users is not an array"));
    } else {
        const QJsonArray rows = top.toArray();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Row numbers in error texts count from 0, so the first row is "top_users 0".
            RecordReader row(rows.at(i), QStringLiteral("top_users %1").arg(i));
            const QString text = row.text(QStringLiteral("text"), Need::Required);
            if (!row.ok())
                return Result::invalid(row.error());
            out.topUsers.append(text);
        }
    }
    out.source = reply;
    return Result::valid(std::move(out));
}

} // namespace zeq
