/*
 * Reads questions from the server's JSON and later matches their answer texts to the options.
 * fromJson() keeps the correct and the chosen answer as received and leaves both positions at -1,
 * because the options are not part of the record. resolveAnswers() has to be called with the
 * options before the positions mean anything. listFromReply() yields either all questions of a
 * reply or an error.
 */
#include "QuestionRecord.h"

#include <QJsonArray>

namespace zeq {

int QuestionRecord::positionIn(const QJsonValue &text, const QStringList &options)
{
    // A number is not converted, so 2 gives -1 even with an option "2". With options A, B, C the
    // text "B" gives 1; among equal options the first counts.
    if (!text.isString())
        return -1;
    return int(options.indexOf(text.toString()));
}

// Works from the received texts, so it can be repeated with another option list and replaces both
// positions.
void QuestionRecord::resolveAnswers(const QStringList &options)
{
    answer = positionIn(answerSent, options);
    selectedAnswerIndex = positionIn(selectedSent, options);
}

ReadResult<QuestionRecord> QuestionRecord::fromJson(const QJsonValue &value, qsizetype index)
{
    using Need = RecordReader::Need;
    RecordReader r(value, QStringLiteral("question %1").arg(index));
    QuestionRecord q;
    q.id = r.identifier(QStringLiteral("id"));
    q.serverName = r.text(QStringLiteral("server_name"), Need::Required);
    // The ok() check keeps a missing server_name from being reported as an empty one.
    if (r.ok() && q.serverName.isEmpty())
        r.fail(QStringLiteral("has an empty server_name"));
    // Any value not among the options means "none", so these are never a reason to refuse the record.
    q.answerSent = r.object().value(QStringLiteral("answer"));
    q.selectedSent = r.object().value(QStringLiteral("selectedAnswerIndex"));
    // hasSolution is needed beside the object: a received {} is a solution, yet looks the same as
    // the default.
    if (r.has(QStringLiteral("solution"))) {
        const QJsonValue solution = r.object().value(QStringLiteral("solution"));
        if (solution.isObject()) {
            q.solution = solution.toObject();
            q.hasSolution = true;
        } else {
            r.fail(QStringLiteral("field solution is not an object"));
        }
    }
    q.subject = r.object().value(QStringLiteral("subject"));
    if (!r.ok())
        return ReadResult<QuestionRecord>::invalid(r.error());
    q.source = r.object();
    return ReadResult<QuestionRecord>::valid(std::move(q));
}

ReadResult<QList<QuestionRecord>> QuestionRecord::listFromReply(const QJsonObject &reply)
{
    using Result = ReadResult<QList<QuestionRecord>>;
    const QJsonValue questions = reply.value(QStringLiteral("questions"));
    if (questions.isUndefined() || questions.isNull())
        return Result::invalid(QStringLiteral("reply lacks questions"));
    if (!questions.isArray())
        return Result::invalid(QStringLiteral("reply field questions is not an array"));
    const QJsonArray array = questions.toArray();
    // Unlike an exam list, a reply without questions is refused.
    if (array.isEmpty())
        return Result::invalid(QStringLiteral("reply has no questions"));
    QList<QuestionRecord> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The index goes into the reader's name, so an error already says which question it
        // concerns, counted from 0.
        auto q = fromJson(array.at(i), i);
        if (!q.ok())
            return Result::invalid(q.error);
        out.append(std::move(*q.value));
    }
    return Result::valid(std::move(out));
}

} // namespace zeq
