/*
 * Turns stored exam rows into rules and results: when an attempt ends, when results may be shown,
 * how a sheet is scored and how users are ranked. Both a submitted sheet and an expired attempt go
 * through finishAttempt, which scores with tallyAnswers and marks the attempt finished; rankExam
 * then rebuilds ranks and the top list from the stored nets. The functions that write open no
 * transaction themselves, so the caller must hold one around the whole sequence.
 */
#include "ExamRecords.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace zeq::server {

namespace {

// Added to both the personal time limit and the window end, so a sheet sent at the last second can
// still arrive.
constexpr int kGraceSeconds = 60;
constexpr int kTopListSize = 10;

// Shortens a name for the top list to the first word and the initial of the last: "One Two Three"
// becomes "One T.". A single word stays as it is.
QString shortName(const QString &fullName)
{
    const QStringList parts = fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return fullName;
    return parts.front() + QLatin1Char(' ') + parts.back().left(1) + QLatin1Char('.');
}

} // namespace

// Type 1 waits for the window status to become 0, type 2 shows results at once, and any other
// value depends on the announced flag.
bool ExamRow::resultsOut(const QDateTime &now) const
{
    switch (resultType) {
    case 1:
        return window.status(now) == 0;
    case 2:
        return true;
    default:
        return announced;
    }
}

// Takes the earlier of the personal limit and the window end. A half-minute exam joined at
// 10:00:00 gives 30 + 60 s, so 10:01:30; a window ending at 10:00:10 would lower that to 10:01:10.
// If neither limit applies the result is invalid, so callers must test isValid before comparing.
QDateTime ExamRow::attemptDeadline(const QDateTime &joined) const
{
    QDateTime deadline;
    if (isDuration)
        deadline = joined.addSecs(std::llround(duration * 60) + kGraceSeconds);
    if (!window.infinite && window.end.isValid()) {
        const QDateTime windowEnd = window.end.addSecs(kGraceSeconds);
        if (!deadline.isValid() || windowEnd < deadline)
            deadline = windowEnd;
    }
    return deadline;
}

// Reads by position, so the indexes must match the order in ZEQ_EXAM_COLUMNS. Queries may append
// columns after these, but not put any before them.
ExamRow readExam(const Statement &s)
{
    ExamRow e;
    e.id = s.int64At(0);
    e.name = s.textAt(1);
    e.branchId = s.int64At(2);
    e.typeId = s.int64At(3);
    e.window.infinite = s.intAt(4) != 0;
    e.infiniteDescription = s.textAt(5);
    e.window.start = fromStored(s.textAt(6));
    e.window.end = fromStored(s.textAt(7));
    e.unlimited = s.intAt(8) != 0;
    e.unlimitedDescription = s.textAt(9);
    e.isDuration = s.intAt(10) != 0;
    e.duration = s.doubleAt(11);
    e.durationDescription = s.textAt(12);
    e.resultType = s.intAt(13);
    e.calc = s.intAt(14);
    e.announced = s.intAt(15) != 0;
    e.showAnswer = s.intAt(16) != 0;
    e.isRank = s.intAt(17) != 0;
    e.isUserResult = s.intAt(18) != 0;
    e.isRating = s.intAt(19) != 0;
    // Text that is not a JSON array yields no options, and then only blank answers pass the option
    // check.
    for (const auto &v : QJsonDocument::fromJson(s.textAt(20).toUtf8()).array())
        e.options.append(v.toString());
    return e;
}

std::optional<ExamRow> loadExam(Connection &db, std::int64_t id)
{
    auto stmt = db.prepare("SELECT " ZEQ_EXAM_COLUMNS " FROM exams e WHERE e.id = ?");
    stmt.bind(1, id);
    if (!stmt.next())
        return std::nullopt;
    return readExam(stmt);
}

// Unset window dates become empty strings, so the date and time keys are present in every record.
QJsonObject examRecord(const ExamRow &e, std::int64_t totalUser, bool userStatus, const QDateTime &now)
{
    QJsonObject o;
    o[QStringLiteral("id")] = static_cast<qint64>(e.id);
    o[QStringLiteral("name")] = e.name;
    o[QStringLiteral("total_user")] = static_cast<qint64>(totalUser);
    o[QStringLiteral("status")] = e.window.status(now);
    o[QStringLiteral("user_status")] = userStatus;
    o[QStringLiteral("infinite")] = e.window.infinite;
    o[QStringLiteral("infinite_description")] = e.infiniteDescription;
    o[QStringLiteral("start_date")] = e.window.start.isValid() ? shownDate(e.window.start) : QString();
    o[QStringLiteral("start_time")] = e.window.start.isValid() ? shownTime(e.window.start) : QString();
    o[QStringLiteral("end_date")] = e.window.end.isValid() ? shownDate(e.window.end) : QString();
    o[QStringLiteral("end_time")] = e.window.end.isValid() ? shownTime(e.window.end) : QString();
    o[QStringLiteral("unlimited")] = e.unlimited;
    o[QStringLiteral("unlimited_description")] = e.unlimitedDescription;
    o[QStringLiteral("is_duration")] = e.isDuration;
    o[QStringLiteral("duration")] = e.duration;
    o[QStringLiteral("duration_description")] = e.durationDescription;
    o[QStringLiteral("result_type")] = e.resultType;
    o[QStringLiteral("calc")] = e.calc;
    return o;
}

Tally tallyAnswers(const std::vector<std::pair<QString, QString>> &correctAndGiven, int calc)
{
    Tally t;
    for (const auto &[correct, given] : correctAndGiven) {
        if (given.isEmpty())
            ++t.empty;
        else if (given == correct)
            ++t.correct;
        else
            ++t.wrong;
    }
    // With calc at 3, three wrong answers cancel one correct: 7 correct and 2 wrong give 7 -
    // 0.667, rounded to 6.33. A calc of 0 or less means no penalty. The cast prevents integer
    // division, and the net can go below zero.
    const double net = calc > 0 ? t.correct - static_cast<double>(t.wrong) / calc : t.correct;
    t.net = std::round(net * 100.0) / 100.0;
    return t;
}

// The attempt row must already exist, since it is updated and not inserted. Ranks are left stale
// here; the caller runs rankExam afterwards, once for however many attempts it closed.
void finishAttempt(Connection &db, const ExamRow &exam, std::int64_t userId,
                   const std::map<std::int64_t, QString> &answers, const QDateTime &finishedAt)
{
    std::vector<std::pair<QString, QString>> pairs;
    {
        auto questions = db.prepare("SELECT id, answer FROM questions WHERE exam_id = ? ORDER BY position");
        questions.bind(1, exam.id);
        while (questions.next()) {
            // Scoring walks the exam's questions, not the sheet, so a question missing from the
            // sheet still counts as empty.
            const auto it = answers.find(questions.int64At(0));
            pairs.emplace_back(questions.textAt(1), it == answers.end() ? QString() : it->second);
        }
    }
    {
        // Replaces the stored sheet whole, so answers from an earlier one cannot mix with the new.
        auto clear = db.prepare("DELETE FROM answers WHERE user_id = ? AND exam_id = ?");
        clear.bindAll(userId, exam.id).run();
    }
    for (const auto &[questionId, answer] : answers) {
        auto insert =
            db.prepare("INSERT INTO answers (user_id, exam_id, question_id, answer) VALUES (?, ?, ?, ?)");
        insert.bindAll(userId, exam.id, questionId, answer).run();
    }
    const Tally t = tallyAnswers(pairs, exam.calc);
    auto update =
        db.prepare("UPDATE attempts SET finished_at = ?, correct = ?, wrong = ?, empty = ?, net = ? "
                   "WHERE user_id = ? AND exam_id = ?");
    update.bindAll(toStored(finishedAt), t.correct, t.wrong, t.empty, t.net, userId, exam.id).run();
    auto dropTemp = db.prepare("DELETE FROM temp_answers WHERE user_id = ? AND exam_id = ?");
    dropTemp.bindAll(userId, exam.id).run();
}

bool closeExpiredAttempts(Connection &db, const ExamRow &exam, const QDateTime &now)
{
    // Overdue attempts are collected first and closed afterwards, because closing updates the same
    // rows that this query is reading.
    std::vector<std::pair<std::int64_t, QDateTime>> expired;
    {
        auto open =
            db.prepare("SELECT user_id, joined_at FROM attempts WHERE exam_id = ? AND finished_at IS NULL");
        open.bind(1, exam.id);
        while (open.next()) {
            const QDateTime deadline = exam.attemptDeadline(fromStored(open.textAt(1)));
            if (deadline.isValid() && deadline < now)
                expired.emplace_back(open.int64At(0), deadline);
        }
    }
    for (const auto &[userId, deadline] : expired) {
        std::map<std::int64_t, QString> answers;
        auto temp =
            db.prepare("SELECT question_id, answer FROM temp_answers WHERE user_id = ? AND exam_id = ? "
                       "AND answer <> ''");
        temp.bindAll(userId, exam.id);
        while (temp.next())
            answers.emplace(temp.int64At(0), temp.textAt(1));
        // The finish time is the deadline, not the moment of discovery, so the order among equal
        // nets does not depend on when someone triggered the closing.
        finishAttempt(db, exam, userId, answers, deadline);
    }
    if (!expired.empty())
        rankExam(db, exam.id);
    return !expired.empty();
}

// Rewrites every finished attempt's rank, since one new result can move all those below it. The
// earlier finisher is listed first among equal nets.
void rankExam(Connection &db, std::int64_t examId)
{
    struct Entry {
        std::int64_t userId;
        QString name;
        double net;
    };
    std::vector<Entry> entries;
    {
        auto finished =
            db.prepare("SELECT a.user_id, u.name, a.net FROM attempts a JOIN users u ON u.id = a.user_id "
                       "WHERE a.exam_id = ? AND a.finished_at IS NOT NULL "
                       "ORDER BY a.net DESC, a.finished_at ASC");
        finished.bind(1, examId);
        while (finished.next())
            entries.push_back({finished.int64At(0), finished.textAt(1), finished.doubleAt(2)});
    }
    {
        auto clear = db.prepare("DELETE FROM top_lists WHERE exam_id = ?");
        clear.bind(1, examId).run();
    }
    int rank = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Equal nets share a rank; the next different net takes its position in the order.
        if (i == 0 || entries[i].net != entries[i - 1].net)
            rank = static_cast<int>(i) + 1;
        auto update = db.prepare("UPDATE attempts SET rank = ? WHERE user_id = ? AND exam_id = ?");
        update.bindAll(rank, entries[i].userId, examId).run();
        // The list is cut by position, not by rank, so a tie at the tenth place does not lengthen
        // it.
        if (static_cast<int>(i) < kTopListSize) {
            auto top = db.prepare("INSERT INTO top_lists (exam_id, position, text) VALUES (?, ?, ?)");
            // Position stays unique while the printed rank may repeat. Name and net go into one
            // arg call so that a "%3" inside a name is not taken for a placeholder.
            top.bindAll(examId, static_cast<int>(i) + 1,
                        QStringLiteral("%1. %2 - %3 net")
                            .arg(rank)
                            .arg(shortName(entries[i].name), shownNumber(entries[i].net)))
                .run();
        }
    }
}

} // namespace zeq::server
