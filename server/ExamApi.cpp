#include "ApiError.h"
#include "ExamRecords.h"
#include "Handlers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <set>

namespace zeq::server {

namespace {

constexpr int kPageSize = 10;

const QString kNotOpen = QStringLiteral("Bu sınav şu anda katılıma açık değil.");
const QString kAlreadyFinished = QStringLiteral("Bu sınava daha önce katıldınız.");
const QString kNotJoined = QStringLiteral("Önce sınava katılmalısınız.");
const QString kTimeUp = QStringLiteral("Sınav süreniz doldu.");

// The field name is a parameter because the handlers read the exam id from differently named
// fields, "examID" or "exam_id". An unknown id ends the request here, so callers can use the
// returned row without a check.
ExamRow requireExam(ApiContext &ctx, const char *field)
{
    const auto exam = loadExam(ctx.db, ctx.form.integer(field, 1));
    if (!exam)
        throw ApiError(texts::examNotFound);
    return *exam;
}

// A user's row for one exam. When exists is false the other members keep their defaults, so joined
// is an invalid time and must not be used for arithmetic.
struct Attempt {
    bool exists = false;
    bool finished = false;
    QDateTime joined;
};

Attempt loadAttempt(Connection &db, std::int64_t userId, std::int64_t examId)
{
    auto stmt = db.prepare(
        "SELECT joined_at, finished_at IS NOT NULL FROM attempts WHERE user_id = ? AND exam_id = ?");
    stmt.bindAll(userId, examId);
    Attempt a;
    if (stmt.next()) {
        a.exists = true;
        a.joined = fromStored(stmt.textAt(0));
        a.finished = stmt.intAt(1) != 0;
    }
    return a;
}

// Counts running attempts as well as finished ones, because a row exists from the moment of
// joining.
std::int64_t participantCount(Connection &db, std::int64_t examId)
{
    auto stmt = db.prepare("SELECT count(*) FROM attempts WHERE exam_id = ?");
    stmt.bind(1, examId);
    return stmt.next() ? stmt.int64At(0) : 0;
}

// An attempt that may still send answers; closes it from its temporary answers when its time has run out.
// Runs inside the caller's write transaction, so that no sheet can close the attempt between this check and
// the caller's write.
void requireRunningAttempt(ApiContext &ctx, Transaction &tx, const ExamRow &exam, std::int64_t userId)
{
    const Attempt attempt = loadAttempt(ctx.db, userId, exam.id);
    if (!attempt.exists)
        throw ApiError(kNotJoined);
    if (attempt.finished)
        throw ApiError(kAlreadyFinished);
    const QDateTime deadline = exam.attemptDeadline(attempt.joined);
    // The comparison is strict, so an answer arriving exactly at the deadline still counts. With
    // no deadline the time is invalid, and the validity test keeps such attempts open.
    if (deadline.isValid() && deadline < ctx.now) {
        // This closes every overdue attempt of the exam, not just this user's. The commit must
        // come before the throw, because the exception skips the caller's own commit and the
        // closing would not be kept.
        closeExpiredAttempts(ctx.db, exam, ctx.now);
        tx.commit();
        throw ApiError(kTimeUp);
    }
}

// Returns -1 for an absent filter, the value the list query treats as "no restriction".
std::int64_t filterValue(const ApiContext &ctx, const char *field)
{
    if (!ctx.form.has(field))
        return -1;
    return ctx.form.integer(field, -1);
}

QJsonObject filterList(ApiContext &ctx)
{
    static_cast<void>(ctx.authenticate());
    QJsonObject reply;
    const std::pair<const char *, QString> lists[] = {
        {"SELECT id, name FROM branches ORDER BY id", QStringLiteral("branch_list")},
        {"SELECT id, name FROM exam_types ORDER BY id", QStringLiteral("type_list")}};
    for (const auto &[sql, key] : lists) {
        QJsonArray items;
        auto stmt = ctx.db.prepare(sql);
        while (stmt.next())
            items.append(QJsonObject{{QStringLiteral("id"), static_cast<qint64>(stmt.int64At(0))},
                                     {QStringLiteral("name"), stmt.textAt(1)}});
        reply[key] = items;
    }
    return reply;
}

// An exam page: the publisher's order, walked on exams_in_list_order. The second form starts after the key
// of the last row of the page before.
#define ZEQ_EXAM_PAGE_SELECT                                                                                 \
    "SELECT " ZEQ_EXAM_COLUMNS ", (SELECT count(*) FROM attempts a WHERE a.exam_id = e.id), "                \
    "EXISTS (SELECT 1 FROM attempts a WHERE a.exam_id = e.id AND a.user_id = ? "                             \
    "AND a.finished_at IS NOT NULL), "                                                                       \
    "e.sort FROM exams e WHERE (? = -1 OR e.branch_id = ?) AND (? = -1 OR e.type_id = ?) "
#define ZEQ_EXAM_PAGE_ORDER "ORDER BY e.sort, e.id LIMIT ?"

constexpr const char *kExamPageByOffset = ZEQ_EXAM_PAGE_SELECT ZEQ_EXAM_PAGE_ORDER " OFFSET ?";
constexpr const char *kExamPageAfterKey =
    ZEQ_EXAM_PAGE_SELECT "AND (e.sort, e.id) > (?, ?) " ZEQ_EXAM_PAGE_ORDER;

QJsonObject examData(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const std::int64_t offset = ctx.form.integer("offset", 0, 1000000);
    const std::int64_t branch = filterValue(ctx, "branch");
    const std::int64_t type = filterValue(ctx, "type");
    const PageWalk walk{"exam_data", userId, branch, type};
    const std::optional<RowKey> after = offset > 0 ? ctx.server.pageEnds->after(walk, offset) : std::nullopt;
    auto stmt = ctx.db.prepare(after ? kExamPageAfterKey : kExamPageByOffset);
    if (after)
        stmt.bindAll(userId, branch, branch, type, type, std::get<std::int64_t>(after->order), after->id,
                     static_cast<std::int64_t>(kPageSize));
    else
        stmt.bindAll(userId, branch, branch, type, type, static_cast<std::int64_t>(kPageSize), offset);
    QJsonArray exams;
    RowKey last;
    while (stmt.next()) {
        const ExamRow exam = readExam(stmt);
        exams.append(
            examRecord(exam, stmt.int64At(kExamColumnCount), stmt.intAt(kExamColumnCount + 1) != 0, ctx.now));
        last = {stmt.int64At(kExamColumnCount + 2), exam.id};
    }
    if (!exams.isEmpty())
        ctx.server.pageEnds->served(walk, offset + exams.size(), std::move(last));
    return {{QStringLiteral("exams"), exams}};
}

QJsonObject examQuestion(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const ExamRow exam = requireExam(ctx, "examID");
    const Attempt attempt = loadAttempt(ctx.db, userId, exam.id);
    if (attempt.finished)
        throw ApiError(kAlreadyFinished);
    if (exam.window.status(ctx.now) != 1)
        throw ApiError(kNotOpen);
    // The user condition belongs in the ON clause: in WHERE it would drop each question the user
    // has not answered yet.
    auto stmt = ctx.db.prepare("SELECT q.id, q.server_name, t.answer FROM questions q "
                               "LEFT JOIN temp_answers t ON t.question_id = q.id AND t.user_id = ? "
                               "WHERE q.exam_id = ? ORDER BY q.position");
    stmt.bindAll(userId, exam.id);
    QJsonArray questions;
    while (stmt.next()) {
        QJsonObject question{{QStringLiteral("id"), static_cast<qint64>(stmt.int64At(0))},
                             {QStringLiteral("server_name"), ctx.mediaUrl(stmt.textAt(1))}};
        // An answer already saved for this user comes back, so a resumed exam shows it selected.
        question[QStringLiteral("selectedAnswerIndex")] = stmt.isNull(2) ? QString() : stmt.textAt(2);
        questions.append(question);
    }
    if (questions.isEmpty())
        throw ApiError(QStringLiteral("Bu sınavda henüz soru yok."));
    return {{QStringLiteral("questions"), questions},
            {QStringLiteral("total_user"), static_cast<qint64>(participantCount(ctx.db, exam.id))}};
}

// Starts an attempt or resumes a running one. Joining again keeps the first joined_at, so it
// cannot win back time.
QJsonObject examJoin(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const ExamRow exam = requireExam(ctx, "examID");
    if (exam.window.status(ctx.now) != 1)
        throw ApiError(kNotOpen);
    Transaction tx(ctx.db);
    // Overdue attempts are closed before the lookup, so a user whose time ran out is seen as
    // finished instead of resuming.
    closeExpiredAttempts(ctx.db, exam, ctx.now);
    Attempt attempt = loadAttempt(ctx.db, userId, exam.id);
    if (attempt.finished) {
        // Keeps the closings made just above, which would otherwise be abandoned with the throw.
        tx.commit();
        throw ApiError(kAlreadyFinished);
    }
    if (!attempt.exists) {
        attempt.joined = ctx.now;
        ctx.db.prepare("INSERT OR IGNORE INTO attempts (user_id, exam_id, joined_at) VALUES (?, ?, ?)")
            .bindAll(userId, exam.id, toStored(ctx.now))
            .run();
    }
    tx.commit();
    // A resumed attempt gets only the minutes it has left.
    double minutes = 0;
    // With a 40 minute exam joined 15 minutes ago, 900 s / 60 = 15 are used and 25 remain. The
    // result stops at 0 during the grace period, when the attempt is still open. An exam without a
    // duration also reports 0, so the client has to tell the two apart by the exam's is_duration.
    if (exam.isDuration) {
        const double used = attempt.joined.secsTo(ctx.now) / 60.0;
        minutes = std::max(0.0, exam.duration - used);
    }
    QJsonArray options;
    for (const QString &o : exam.options)
        options.append(o);
    return {{QStringLiteral("options"), options},
            {QStringLiteral("duration"), minutes},
            {QStringLiteral("start_date_time"),
             localTime(attempt.joined).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))}};
}

// An empty answer passes because it means "left blank" or "cleared". The refused text is cut to 20
// characters to keep the message short.
void requireOption(const ExamRow &exam, const QString &answer)
{
    if (!answer.isEmpty() && !exam.options.contains(answer))
        throw ApiError(QStringLiteral("Geçersiz cevap gönderildi: %1").arg(answer.left(20)));
}

bool questionInExam(Connection &db, std::int64_t questionId, std::int64_t examId)
{
    auto stmt = db.prepare("SELECT 1 FROM questions WHERE id = ? AND exam_id = ?");
    stmt.bindAll(questionId, examId);
    return stmt.next();
}

// Keeps one provisional answer per user and question, overwriting the earlier one. A blank answer
// is stored too, which is how a choice gets cleared; closing an expired attempt skips such blanks.
QJsonObject examSaveTempAnswer(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const ExamRow exam = requireExam(ctx, "exam_id");
    const std::int64_t questionId = ctx.form.integer("question_id", 1);
    const QString answer = ctx.form.text("answer", true);
    requireOption(exam, answer);
    if (!questionInExam(ctx.db, questionId, exam.id))
        throw ApiError(QStringLiteral("Soru bu sınava ait değil."));
    Transaction tx(ctx.db);
    requireRunningAttempt(ctx, tx, exam, userId);
    ctx.db
        .prepare("INSERT INTO temp_answers (user_id, exam_id, question_id, answer, saved_at) VALUES (?, ?, "
                 "?, ?, ?) "
                 "ON CONFLICT(user_id, question_id) DO UPDATE SET answer = excluded.answer, "
                 "saved_at = excluded.saved_at")
        .bindAll(userId, exam.id, questionId, answer, toStored(ctx.now))
        .run();
    tx.commit();
    return {};
}

// The answer sheet, checked whole before anything is written.
std::map<std::int64_t, QString> parseSheet(ApiContext &ctx, const ExamRow &exam)
{
    const QString text = ctx.form.text("answerJSON");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    const QString malformed = QStringLiteral("Cevap kağıdı okunamadı.");
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw ApiError(malformed);
    // The exam's question ids are loaded once, so each sheet entry is checked in memory instead of
    // with its own query.
    std::set<std::int64_t> examQuestions;
    {
        auto stmt = ctx.db.prepare("SELECT id FROM questions WHERE exam_id = ?");
        stmt.bind(1, exam.id);
        while (stmt.next())
            examQuestions.insert(stmt.int64At(0));
    }
    std::map<std::int64_t, QString> answers;
    for (const QJsonValue &item : doc.array()) {
        const QJsonObject entry = item.toObject();
        const QJsonValue idValue = entry.value(QStringLiteral("question_id"));
        const QJsonValue answerValue = entry.value(QStringLiteral("answer"));
        std::optional<std::int64_t> id;
        // Ids may come as JSON numbers or as strings. For a fraction such as 7.5 toInteger falls
        // back to 0, the comparison fails and id stays empty, so the sheet is refused instead of
        // being rounded to question 7.
        if (idValue.isDouble() && idValue.toDouble() == static_cast<double>(idValue.toInteger()))
            id = idValue.toInteger();
        else if (idValue.isString())
            id = parseInteger(idValue.toString());
        if (!item.isObject() || !id || !answerValue.isString())
            throw ApiError(malformed);
        if (!examQuestions.count(*id))
            throw ApiError(QStringLiteral("Soru bu sınava ait değil."));
        requireOption(exam, answerValue.toString());
        // Duplicates are caught while blanks are still in the map, so a question sent once blank
        // and once answered is refused too.
        if (!answers.emplace(*id, answerValue.toString()).second)
            throw ApiError(QStringLiteral("Bir soru cevap kağıdında iki kez var."));
    }
    // Unanswered questions are stored as nothing; the tally counts them as empty.
    for (auto it = answers.begin(); it != answers.end();)
        it = it->second.isEmpty() ? answers.erase(it) : std::next(it);
    return answers;
}

// A finished attempt whose stored answers are exactly these (unanswered questions store nothing).
bool sameSheetStored(Connection &db, const ExamRow &exam, std::int64_t userId,
                     const std::map<std::int64_t, QString> &answers)
{
    if (!loadAttempt(db, userId, exam.id).finished)
        return false;
    std::map<std::int64_t, QString> stored;
    auto stmt = db.prepare("SELECT question_id, answer FROM answers WHERE user_id = ? AND exam_id = ?");
    stmt.bindAll(userId, exam.id);
    while (stmt.next())
        stored.emplace(stmt.int64At(0), stmt.textAt(1));
    return stored == answers;
}

QJsonObject examSaveAnswer(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const ExamRow exam = requireExam(ctx, "examID");
    const auto answers = parseSheet(ctx, exam);
    Transaction tx(ctx.db);
    // The same sheet again (its reply was lost on the way) is taken as the first was; a different second
    // sheet, also one sent at the same moment, finds the attempt closed and is refused.
    if (!sameSheetStored(ctx.db, exam, userId, answers)) {
        requireRunningAttempt(ctx, tx, exam, userId);
        finishAttempt(ctx.db, exam, userId, answers, ctx.now);
        rankExam(ctx.db, exam.id);
        tx.commit();
    }
    QString message = QStringLiteral("Cevaplarınız kaydedildi.");
    if (exam.resultType == 2)
        message += QStringLiteral(" Sonucunuzu Sonuçlar bölümünde görebilirsiniz.");
    else if (exam.resultType == 1)
        message += QStringLiteral(" Sonuçlar sınav tarihi bitince açıklanacak.");
    else
        message += QStringLiteral(" Sonuçlar yayıncı tarafından açıklanacak.");
    return {{QStringLiteral("success_message"), message}};
}

} // namespace

// The handlers have internal linkage, so they can be reached from outside only through the entries
// made here.
void registerExamApi(OperationTable &table)
{
    table["filtre_list"] = filterList;
    table["exam_data"] = examData;
    table["exam_question"] = examQuestion;
    table["exam_join"] = examJoin;
    table["exam_save_temp_answer"] = examSaveTempAnswer;
    table["exam_save_answer"] = examSaveAnswer;
}

} // namespace zeq::server
