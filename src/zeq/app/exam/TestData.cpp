/*
 * Builds the data for a test or a review from server replies or from a stored record, and writes
 * it back as JSON and as an answer sheet. Joining takes two calls on the same object,
 * fromQuestionsReply and then completeWithJoin, because the options arrive only with the second
 * reply. forReview and fromJson do it in one call. All routes end in resolveAnswers, which needs
 * both questions and options in place. Fields without a member of their own travel in carried.
 */
#include "TestData.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zeq {

namespace {

// The keys toJson writes from members; fromJson puts every other key into carried. A new member
// needs its key here as well. Otherwise a key that toJson writes only sometimes, as it does
// preview, would come back from carried with its old value.
const QStringList kOwnFields = {QStringLiteral("id"),
                                QStringLiteral("name"),
                                QStringLiteral("total_user"),
                                QStringLiteral("questions"),
                                QStringLiteral("options"),
                                QStringLiteral("is_duration"),
                                QStringLiteral("real_duration"),
                                QStringLiteral("preview"),
                                QStringLiteral("show_answer")};

// The answer choices: a non-empty array of texts.
bool readOptions(const QJsonObject &reply, QStringList *out, QString *error)
{
    // The error texts begin with "reply ", and the callers build on that: two put a word in front
    // and fromJson cuts it off. A null value counts as present and is reported as not an array. On
    // failure *out is left untouched.
    const QJsonValue value = reply.value(QStringLiteral("options"));
    if (!value.isArray()) {
        *error = value.isUndefined() ? QStringLiteral("reply lacks options")
                                     : QStringLiteral("reply field options is not an array");
        return false;
    }
    QStringList options;
    for (const QJsonValue &o : value.toArray()) {
        if (!o.isString()) {
            *error = QStringLiteral("reply field options holds a value that is not a text");
            return false;
        }
        options.append(o.toString());
    }
    if (options.isEmpty()) {
        *error = QStringLiteral("reply has no options");
        return false;
    }
    *out = options;
    return true;
}

} // namespace

void TestData::resolveAnswers()
{
    for (QuestionRecord &q : questions)
        q.resolveAnswers(options);
}

ReadResult<TestData> TestData::fromQuestionsReply(const QJsonObject &reply)
{
    // The questions stay unresolved here, since this route has no options until completeWithJoin
    // runs.
    auto questions = QuestionRecord::listFromReply(reply);
    if (!questions.ok())
        return ReadResult<TestData>::invalid(questions.error);
    RecordReader r(reply, QStringLiteral("questions reply"));
    TestData data;
    data.totalUser = r.number(QStringLiteral("total_user"));
    if (!r.ok())
        return ReadResult<TestData>::invalid(r.error());
    data.questions = std::move(*questions.value);
    return ReadResult<TestData>::valid(std::move(data));
}

QString TestData::completeWithJoin(const ExamRecord &exam, const QJsonObject &joinReply)
{
    QString error;
    QStringList joinOptions;
    if (!readOptions(joinReply, &joinOptions, &error))
        return QStringLiteral("join ") + error;
    RecordReader r(joinReply, QStringLiteral("join reply"));
    // An exam without a time limit may leave out duration, which then reads as 0; a timed one is
    // refused without it.
    const double minutes =
        r.number(QStringLiteral("duration"),
                 exam.isDuration ? RecordReader::Need::Required : RecordReader::Need::Optional);
    const QJsonValue startDateTime = joinReply.value(QStringLiteral("start_date_time"));
    if (!r.ok())
        return r.error();

    // Members change only from here on, after every check has passed, so a refused join reply
    // leaves the object as it was.
    id = exam.id;
    name = exam.name;
    isDuration = exam.isDuration;
    options = joinOptions;
    realDuration = minutes;
    carried.insert(QStringLiteral("result_type"), exam.resultType);
    // Inserting an undefined value into a QJsonObject removes the key, so the test makes the
    // missing case plain. A null is carried on as null.
    if (!startDateTime.isUndefined())
        carried.insert(QStringLiteral("start_date_time"), startDateTime);
    resolveAnswers();
    return {};
}

ReadResult<TestData> TestData::forReview(const ExamRecord &exam, const QJsonObject &resultReply,
                                         const QJsonObject &questionsReply)
{
    using Result = ReadResult<TestData>;
    TestData data;
    QString error;
    if (!readOptions(resultReply, &data.options, &error))
        return Result::invalid(QStringLiteral("result ") + error);
    RecordReader result(resultReply, QStringLiteral("result reply"));
    data.totalUser = result.number(QStringLiteral("total_user"));
    if (!result.ok())
        return Result::invalid(result.error());
    auto questions = QuestionRecord::listFromReply(questionsReply);
    if (!questions.ok())
        return Result::invalid(questions.error);
    data.questions = std::move(*questions.value);
    // Read straight from the reply by the flag rule, so a missing show_answer means false and is
    // not an error.
    data.showAnswer = RecordReader::isTrue(questionsReply.value(QStringLiteral("show_answer")));
    // isDuration and realDuration keep their defaults, so a review carries no time limit.
    data.preview = true;
    data.id = exam.id;
    data.name = exam.name;
    data.carried.insert(QStringLiteral("infinite"), exam.infinite);
    data.carried.insert(QStringLiteral("result_type"), exam.resultType);
    data.resolveAnswers();
    return Result::valid(std::move(data));
}

ReadResult<TestData> TestData::fromJson(const QJsonValue &value)
{
    using Result = ReadResult<TestData>;
    RecordReader r(value, QStringLiteral("test data"));
    TestData data;
    data.id = r.identifier(QStringLiteral("id"));
    data.name = r.text(QStringLiteral("name"));
    data.totalUser = r.number(QStringLiteral("total_user"));
    data.isDuration = r.flag(QStringLiteral("is_duration"));
    // is_duration has to be read before this line, because it decides whether the time is
    // required.
    data.realDuration =
        r.number(QStringLiteral("real_duration"),
                 data.isDuration ? RecordReader::Need::Required : RecordReader::Need::Optional);
    data.preview = r.flag(QStringLiteral("preview"));
    data.showAnswer = r.flag(QStringLiteral("show_answer"));
    if (!r.ok())
        return Result::invalid(r.error());
    QString error;
    // Swaps the leading "reply " for this record's name: "reply has no options" becomes "test data
    // has no options".
    if (!readOptions(r.object(), &data.options, &error))
        return Result::invalid(QStringLiteral("test data ") + error.mid(QStringLiteral("reply ").size()));
    auto questions = QuestionRecord::listFromReply(r.object());
    if (!questions.ok())
        return Result::invalid(questions.error);
    data.questions = std::move(*questions.value);
    const QJsonObject object = r.object();
    // Keeps fields this code does not know, so that reading a record and writing it again does not
    // lose them.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!kOwnFields.contains(it.key()))
            data.carried.insert(it.key(), it.value());
    }
    data.resolveAnswers();
    return Result::valid(std::move(data));
}

QJsonObject TestData::toJson() const
{
    // Starting from the carried fields lets the inserts below win if a key appears in both.
    QJsonObject out = carried;
    out.insert(QStringLiteral("id"), id);
    out.insert(QStringLiteral("name"), name);
    out.insert(QStringLiteral("total_user"), totalUser);
    QJsonArray qs;
    for (const QuestionRecord &q : questions) {
        // The current choice, so the record read back selects the same button.
        QJsonObject record = q.source;
        // Despite the key's name, the value is the chosen option's text. With options A, B, C and
        // index 1 it writes "B", and with no choice it writes "". The other fields of the question
        // stay as received, because the record is a copy of its source.
        record.insert(QStringLiteral("selectedAnswerIndex"), chosenText(q));
        qs.append(record);
    }
    out.insert(QStringLiteral("questions"), qs);
    out.insert(QStringLiteral("options"), QJsonArray::fromStringList(options));
    out.insert(QStringLiteral("is_duration"), isDuration);
    out.insert(QStringLiteral("real_duration"), realDuration);
    // Outside review mode both keys are left out, and fromJson then reads them as false.
    if (preview) {
        out.insert(QStringLiteral("preview"), true);
        out.insert(QStringLiteral("show_answer"), showAnswer);
    }
    return out;
}

QString TestData::chosenText(const QuestionRecord &question) const
{
    const int i = question.selectedAnswerIndex;
    // An index outside the list, such as -1, gives an empty text and never reaches at(), which
    // requires a valid index.
    return i >= 0 && i < options.size() ? options.at(i) : QString();
}

QString TestData::answerSheet() const
{
    QJsonArray sheet;
    // Unanswered questions stay in the sheet with an empty answer, so it has one entry per
    // question. A question with id 7 and choice "B" gives {"answer":"B","question_id":7}.
    for (const QuestionRecord &q : questions)
        sheet.append(
            QJsonObject{{QStringLiteral("question_id"), q.id}, {QStringLiteral("answer"), chosenText(q)}});
    return QString::fromUtf8(QJsonDocument(sheet).toJson(QJsonDocument::Compact));
}

} // namespace zeq
