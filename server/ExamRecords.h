#pragma once

#include "Database.h"
#include "ExamState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace zeq::server {

// One exam as stored, with the rules that follow from its settings.
struct ExamRow {
    std::int64_t id = 0;
    QString name;
    std::int64_t branchId = 0;
    std::int64_t typeId = 0;
    ExamWindow window;
    QString infiniteDescription;
    bool unlimited = false;
    QString unlimitedDescription;
    bool isDuration = false;
    double duration = 0; // minutes; a short exam may last half a minute
    QString durationDescription;
    int resultType = 1;
    int calc = 0;
    bool announced = false;
    bool showAnswer = false;
    bool isRank = false;
    bool isUserResult = false;
    bool isRating = false;
    QStringList options;

    // Whether results of finished attempts may be shown, by the exam's result policy.
    [[nodiscard]] bool resultsOut(const QDateTime &now) const;
    // The last moment an attempt joined at `joined` may still send answers (a short grace included),
    // or an invalid time when only the exam's window limits it.
    [[nodiscard]] QDateTime attemptDeadline(const QDateTime &joined) const;
};

// The exam columns, in the order readExam expects, for queries over "exams e".
#define ZEQ_EXAM_COLUMNS                                                                                     \
    "e.id, e.name, e.branch_id, e.type_id, e.infinite, e.infinite_description, e.start_at, e.end_at, "       \
    "e.unlimited, e.unlimited_description, e.is_duration, e.duration, e.duration_description, "              \
    "e.result_type, "                                                                                        \
    "e.calc, e.announced, e.show_answer, e.is_rank, e.is_user_result, e.is_rating, e.options"
inline constexpr int kExamColumnCount = 21;

[[nodiscard]] ExamRow readExam(const Statement &stmt);
[[nodiscard]] std::optional<ExamRow> loadExam(Connection &db, std::int64_t id);
// The exam record the app's lists read.
[[nodiscard]] QJsonObject examRecord(const ExamRow &exam, std::int64_t totalUser, bool userStatus,
                                     const QDateTime &now);

// Counts of one answer sheet and the net by the exam's rule.
struct Tally {
    int correct = 0;
    int wrong = 0;
    int empty = 0;
    double net = 0;
};
[[nodiscard]] Tally tallyAnswers(const std::vector<std::pair<QString, QString>> &correctAndGiven, int calc);

// Stores a user's final sheet for an exam and the attempt's counts; the caller holds the transaction.
void finishAttempt(Connection &db, const ExamRow &exam, std::int64_t userId,
                   const std::map<std::int64_t, QString> &answers, const QDateTime &finishedAt);
// Closes attempts whose time ran out without a sheet, from their temporary answers. Caller holds the
// transaction. Returns true when any attempt was closed.
bool closeExpiredAttempts(Connection &db, const ExamRow &exam, const QDateTime &now);
// Ranks the finished attempts of an exam by net and rebuilds its top list. Caller holds the transaction.
void rankExam(Connection &db, std::int64_t examId);

} // namespace zeq::server
