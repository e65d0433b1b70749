/*
 * Serves a user's exam results: the paged list of attempts, the score sheet of one exam, and its
 * questions with the chosen answers. Each handler authenticates, has expired attempts closed and
 * only then reads, so an attempt whose time has run out shows up as finished. The two single-exam
 * handlers go through requireResult, which throws unless the user has finished and the results are
 * out. The list hands the end of each page to the server's pageEnds, where the request for the
 * following page picks it up to seek instead of skipping rows.
 */
#include "ApiError.h"
#include "ExamRecords.h"
#include "Handlers.h"

#include <QJsonArray>

namespace zeq::server {

namespace {

constexpr int kPageSize = 10;

// Attempts whose time ran out are closed from their temporary answers before anything about them is shown.
void closeExpired(ApiContext &ctx, const ExamRow &exam)
{
    Transaction tx(ctx.db);
    closeExpiredAttempts(ctx.db, exam, ctx.now);
    tx.commit();
}

void closeExpiredOfUser(ApiContext &ctx, std::int64_t userId)
{
    // The open exams are collected first and the statement ends with its block, so it is no longer
    // reading attempts while closeExpired changes them.
    std::vector<ExamRow> open;
    {
        auto stmt =
            ctx.db.prepare("SELECT " ZEQ_EXAM_COLUMNS " FROM exams e JOIN attempts a ON a.exam_id = e.id "
                           "WHERE a.user_id = ? AND a.finished_at IS NULL");
        stmt.bind(1, userId);
        while (stmt.next())
            open.push_back(readExam(stmt));
    }
    for (const ExamRow &exam : open)
        closeExpired(ctx, exam);
}

struct FinishedAttempt {
    bool finished = false;
    int correct = 0;
    int wrong = 0;
    int empty = 0;
    double net = 0;
    int rank = 0;
};

FinishedAttempt loadFinished(Connection &db, std::int64_t userId, std::int64_t examId)
{
    auto stmt = db.prepare("SELECT correct, wrong, empty, net, rank FROM attempts "
                           "WHERE user_id = ? AND exam_id = ? AND finished_at IS NOT NULL");
    stmt.bindAll(userId, examId);
    FinishedAttempt a;
    // No row means the user never joined or has not finished; the caller cannot tell the two
    // apart.
    if (stmt.next())
        a = {true, stmt.intAt(0), stmt.intAt(1), stmt.intAt(2), stmt.doubleAt(3), stmt.intAt(4)};
    return a;
}

// The exam of a result request, once the user has finished it and its results are out.
std::pair<ExamRow, FinishedAttempt> requireResult(ApiContext &ctx, std::int64_t userId, const char *field)
{
    const auto exam = loadExam(ctx.db, ctx.form.integer(field, 1));
    if (!exam)
        throw ApiError(texts::examNotFound);
    // Must come before loadFinished, which sees only rows with finished_at set: an attempt that
    // ran out a minute ago would otherwise be refused as unfinished.
    closeExpired(ctx, *exam);
    const FinishedAttempt attempt = loadFinished(ctx.db, userId, exam->id);
    if (!attempt.finished)
        throw ApiError(QStringLiteral("Bu sınavı henüz tamamlamadınız."));
    // Checked after the attempt, so a user who has not finished is told that first; resultType
    // only picks the message.
    if (!exam->resultsOut(ctx.now))
        throw ApiError(exam->resultType == 1
                           ? QStringLiteral("Sonuçlar sınav tarihi bitince açıklanacak.")
                           : QStringLiteral("Sonuçlar henüz yayıncı tarafından açıklanmadı."));
    return {*exam, attempt};
}

// A results page: the user's attempts newest first, walked on attempts_by_user_joined; the participants a
// rank is out of are the finished attempts, as in "exam_result". The same columns either way; the second
// form starts after the key of the last row of the page before.
#define ZEQ_RESULT_PAGE_SELECT                                                                               \
    "SELECT " ZEQ_EXAM_COLUMNS                                                                               \
    ", (SELECT count(*) FROM attempts x WHERE x.exam_id = e.id AND x.finished_at IS NOT NULL), "             \
    "a.joined_at, a.finished_at IS NOT NULL FROM exams e "                                                   \
    "JOIN attempts a ON a.exam_id = e.id AND a.user_id = ? "                                                 \
    "WHERE (? = -1 OR e.branch_id = ?) AND (? = -1 OR e.type_id = ?) "
#define ZEQ_RESULT_PAGE_ORDER "ORDER BY a.joined_at DESC, a.exam_id LIMIT ?"

constexpr const char *kResultPageByOffset = ZEQ_RESULT_PAGE_SELECT ZEQ_RESULT_PAGE_ORDER " OFFSET ?";
// Join time descending but id ascending: no row value compares that, so the index range is the join time and
// only the rows that share the last row's join time are stepped over.
constexpr const char *kResultPageAfterKey = ZEQ_RESULT_PAGE_SELECT
    "AND a.joined_at <= ? AND (a.joined_at < ? OR a.exam_id > ?) " ZEQ_RESULT_PAGE_ORDER;

QJsonObject examResultData(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const std::int64_t offset = ctx.form.integer("offset", 0, 1000000);
    // -1 stands for no filter, which the "? = -1 OR" tests let through. Both filters are part of
    // the walk, so each pair has its own remembered page end.
    const std::int64_t branch = ctx.form.has("branch") ? ctx.form.integer("branch", -1) : -1;
    const std::int64_t type = ctx.form.has("type") ? ctx.form.integer("type", -1) : -1;
    closeExpiredOfUser(ctx, userId);
    const PageWalk walk{"exam_result_data", userId, branch, type};
    // Offset 0 starts the list afresh. Offset 10 finds a key only when this walk's last page ended
    // at 10; otherwise the query falls back to OFFSET.
    const std::optional<RowKey> after = offset > 0 ? ctx.server.pageEnds->after(walk, offset) : std::nullopt;
    auto stmt = ctx.db.prepare(after ? kResultPageAfterKey : kResultPageByOffset);
    if (after) {
        // The order value is the join time saved below as text, hence QString. After a last row
        // joined at 10:00 with exam 7, exam 8 joined at 10:00 passes, and so does any earlier join
        // time, but exam 7 does not come again.
        const QString joined = std::get<QString>(after->order);
        stmt.bindAll(userId, branch, branch, type, type, joined, joined, after->id,
                     static_cast<std::int64_t>(kPageSize));
    } else {
        stmt.bindAll(userId, branch, branch, type, type, static_cast<std::int64_t>(kPageSize), offset);
    }
    QJsonArray exams;
    RowKey last;
    while (stmt.next()) {
        const ExamRow exam = readExam(stmt);
        // The exam's own columns come first, then the participant count, the join time and the
        // finished flag, at 0, 1 and 2 past kExamColumnCount.
        const QString joined = stmt.textAt(kExamColumnCount + 1);
        const bool finished = stmt.intAt(kExamColumnCount + 2) != 0;
        QJsonObject record = examRecord(exam, stmt.int64At(kExamColumnCount), finished, ctx.now);
        record[QStringLiteral("joined_time")] =
            QStringLiteral("Katılım : ") + shownDateTime(fromStored(joined));
        // 0 means the result can be opened, under the same two conditions that requireResult
        // checks.
        record[QStringLiteral("result_status")] = finished && exam.resultsOut(ctx.now) ? 0 : 1;
        exams.append(record);
        // The key keeps the stored text of the join time, not the shown one, because the next page
        // compares it with a.joined_at.
        last = {joined, exam.id};
    }
    // Three rows at offset 10 record an end of 13. An empty page has no last row, so the earlier
    // end stays in place.
    if (!exams.isEmpty())
        ctx.server.pageEnds->served(walk, offset + exams.size(), std::move(last));
    return {{QStringLiteral("exams"), exams}};
}

QJsonObject examResult(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const auto [exam, attempt] = requireResult(ctx, userId, "exam_id");
    std::int64_t finishedCount = 0;
    {
        // Counted after requireResult has closed expired attempts, so those are part of the total.
        auto count =
            ctx.db.prepare("SELECT count(*) FROM attempts WHERE exam_id = ? AND finished_at IS NOT NULL");
        count.bind(1, exam.id);
        if (count.next())
            finishedCount = count.int64At(0);
    }
    QJsonArray top;
    {
        auto stmt = ctx.db.prepare("SELECT text FROM top_lists WHERE exam_id = ? ORDER BY position");
        stmt.bind(1, exam.id);
        while (stmt.next())
            top.append(QJsonObject{{QStringLiteral("text"), stmt.textAt(0)}});
    }
    QJsonArray options;
    for (const QString &o : exam.options)
        options.append(o);
    return {
        {QStringLiteral("is_rank"), exam.isRank},
        {QStringLiteral("sira"), attempt.rank},
        {QStringLiteral("total_user"), static_cast<qint64>(finishedCount)},
        {QStringLiteral("is_user_result"), exam.isUserResult},
        {QStringLiteral("exam_result"), QJsonObject{{QStringLiteral("d"), attempt.correct},
                                                    {QStringLiteral("y"), attempt.wrong},
                                                    {QStringLiteral("b"), attempt.empty},
                                                    {QStringLiteral("n"), attempt.net}}},
        {QStringLiteral("is_rating"), exam.isRating},
        {QStringLiteral("top_users"), top},
        {QStringLiteral("options"), options},
    };
}

QJsonObject examQuestionsAnswers(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const auto [exam, attempt] = requireResult(ctx, userId, "examID");
    // The user condition sits in the join, not in WHERE, so that unanswered questions stay in the
    // list with a null answer, sent below as an empty string. The solution join likewise keeps
    // questions without a solution.
    auto stmt = ctx.db.prepare(
        "SELECT q.id, q.server_name, q.answer, a.answer, "
        "EXISTS (SELECT 1 FROM question_subjects s WHERE s.question_id = q.id), c.id IS NOT "
        "NULL, " ZEQ_CONTENT_COLUMNS " FROM questions q "
        "LEFT JOIN answers a ON a.question_id = q.id AND a.user_id = ? "
        "LEFT JOIN contents c ON c.id = q.solution_id WHERE q.exam_id = ? ORDER BY q.position");
    stmt.bindAll(userId, exam.id);
    QJsonArray questions;
    while (stmt.next()) {
        QJsonObject question{
            {QStringLiteral("id"), static_cast<qint64>(stmt.int64At(0))},
            {QStringLiteral("server_name"), ctx.mediaUrl(stmt.textAt(1))},
            {QStringLiteral("selectedAnswerIndex"), stmt.isNull(3) ? QString() : stmt.textAt(3)}};
        // The key leaves only when the exam shows it.
        if (exam.showAnswer)
            question[QStringLiteral("answer")] = stmt.textAt(2);
        // Without a subject the field is left out, not set to 0.
        if (stmt.intAt(4) != 0)
            question[QStringLiteral("subject")] = 1;
        // Columns 0 to 5 are the question's, so the content record begins at 6; column 5 tells
        // whether the join found one.
        if (stmt.intAt(5) != 0)
            question[QStringLiteral("solution")] = contentRecord(ctx, stmt, 6);
        questions.append(question);
    }
    return {{QStringLiteral("questions"), questions}, {QStringLiteral("show_answer"), exam.showAnswer}};
}

} // namespace

void registerResultApi(OperationTable &table)
{
    table["exam_result_data"] = examResultData;
    table["exam_result"] = examResult;
    table["exam_get_questions_answers"] = examQuestionsAnswers;
}

} // namespace zeq::server
