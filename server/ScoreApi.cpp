/*
 * Estimates a user's score from exams already finished and keeps each estimate in a history. The
 * client first lists the score systems, then fetches one system's groups with the exams that may
 * be chosen, and sends back one exam per group; the calculation adds weighted nets to the system's
 * base and stores the texts it returns. The history handlers read those stored texts back, so
 * later changes to weights or nets do not alter an old entry. Each handler authenticates before it
 * touches the database.
 */
#include "ApiError.h"
#include "ExamRecords.h"
#include "Handlers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <set>

namespace zeq::server {

namespace {

const QString kSystemNotFound = QStringLiteral("Sınav türü bulunamadı.");

// A score system as the handlers need it; base is the score before any exam is added.
struct System {
    std::int64_t id = 0;
    QString name;
    double base = 0;
};

// The form field is a parameter because the operations name it differently: some send the system
// as selected_id, others as type. An unknown id ends the request with an error, so callers always
// get an existing system.
System requireSystem(ApiContext &ctx, const char *field)
{
    auto stmt = ctx.db.prepare("SELECT id, name, base FROM score_systems WHERE id = ?");
    stmt.bind(1, ctx.form.integer(field, 1));
    if (!stmt.next())
        throw ApiError(kSystemNotFound);
    return {stmt.int64At(0), stmt.textAt(1), stmt.doubleAt(2)};
}

QJsonObject examSystems(ApiContext &ctx)
{
    // The list is the same for every user, so the returned id is dropped; the call is made for its
    // check alone.
    static_cast<void>(ctx.authenticate());
    QJsonArray systems;
    auto stmt = ctx.db.prepare("SELECT id, name FROM score_systems ORDER BY id");
    while (stmt.next())
        systems.append(QJsonObject{{QStringLiteral("id"), static_cast<qint64>(stmt.int64At(0))},
                                   {QStringLiteral("name"), stmt.textAt(1)}});
    return {{QStringLiteral("systems"), systems}};
}

// The exams of a group that the user may count: finished, with results out.
QJsonArray groupExams(ApiContext &ctx, std::int64_t groupId, std::int64_t userId)
{
    QJsonArray list;
    auto stmt =
        ctx.db.prepare("SELECT " ZEQ_EXAM_COLUMNS ", a.net FROM score_group_exams g "
                       "JOIN exams e ON e.id = g.exam_id "
                       "JOIN attempts a ON a.exam_id = e.id AND a.user_id = ? AND a.finished_at IS NOT NULL "
                       "WHERE g.group_id = ? ORDER BY e.sort");
    // The user id is bound first because its placeholder stands in the join, ahead of the group id
    // in the WHERE clause.
    stmt.bindAll(userId, groupId);
    while (stmt.next()) {
        const ExamRow exam = readExam(stmt);
        // Whether results are out depends on the request's time, so it is decided per row here and
        // not in the query. The calculation applies the same test again.
        if (!exam.resultsOut(ctx.now))
            continue;
        list.append(QJsonObject{
            {QStringLiteral("id"), static_cast<qint64>(exam.id)},
            {QStringLiteral("name"),
             exam.name + QStringLiteral(" (%1 net)").arg(shownNumber(stmt.doubleAt(kExamColumnCount)))}});
    }
    return list;
}

QJsonObject systemRelativeExam(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const System system = requireSystem(ctx, "selected_id");
    QJsonArray groups;
    // The groups are read out completely before groupExams runs its own query for each of them, so
    // the two statements are never open at the same time.
    std::vector<std::tuple<std::int64_t, QString, bool, QString>> rows;
    {
        auto stmt =
            ctx.db.prepare("SELECT id, prompt, is_enabled, info FROM score_groups WHERE system_id = ? "
                           "ORDER BY sort");
        stmt.bind(1, system.id);
        while (stmt.next())
            rows.emplace_back(stmt.int64At(0), stmt.textAt(1), stmt.intAt(2) != 0, stmt.textAt(3));
    }
    for (const auto &[id, prompt, enabled, info] : rows) {
        QJsonObject group{{QStringLiteral("id"), static_cast<qint64>(id)},
                          {QStringLiteral("prompt"), prompt},
                          {QStringLiteral("list"), groupExams(ctx, id, userId)},
                          {QStringLiteral("is_enabled"), enabled}};
        if (!info.isEmpty())
            group[QStringLiteral("info")] = info;
        groups.append(group);
    }
    return {{QStringLiteral("list"), groups}};
}

// Why a disabled group stops a calculation: its own text, or a plain one when it has none, so that a
// refusal always explains itself.
QString blockedText(const QString &info)
{
    // Text made only of spaces counts as none, but any other text is returned unchanged, with its
    // outer spaces.
    return info.trimmed().isEmpty() ? QStringLiteral("Bu sınav grubu hesaplamaya katılmıyor.") : info;
}

QJsonObject scoreReply(const QString &name, const QString &text1, const QString &text2)
{
    return {
        {QStringLiteral("name"), name}, {QStringLiteral("text1"), text1}, {QStringLiteral("text2"), text2}};
}

// Checks the whole list first, then adds up the score, and writes only at the end, so a refused
// request leaves no history entry. With a base of 100, a net of 30.5 at weight 2 and a net of 10
// at weight 3, the score is 100 + 61 + 30 = 191.
QJsonObject examCalculate(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const System system = requireSystem(ctx, "type");
    const QString malformed = QStringLiteral("Hesaplama listesi okunamadı.");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(ctx.form.text("list").toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw ApiError(malformed);

    struct Group {
        QString prompt;
        bool enabled;
        QString info;
        double weight;
    };
    // Only the groups of the chosen system are loaded, so a group id from another system is not
    // found below and is refused.
    std::map<std::int64_t, Group> groups;
    {
        auto stmt = ctx.db.prepare(
            "SELECT id, prompt, is_enabled, info, weight FROM score_groups WHERE system_id = ?");
        stmt.bind(1, system.id);
        while (stmt.next())
            groups.emplace(stmt.int64At(0),
                           Group{stmt.textAt(1), stmt.intAt(2) != 0, stmt.textAt(3), stmt.doubleAt(4)});
    }
    // Maps group id to exam id. Being ordered by group id, it also fixes the order in which exams
    // appear in the text, whatever order the client sent.
    std::map<std::int64_t, std::int64_t> picks;
    for (const QJsonValue &item : doc.array()) {
        const QJsonObject o = item.toObject();
        const QJsonValue typeId = o.value(QStringLiteral("type_id"));
        const QJsonValue examId = o.value(QStringLiteral("exam_id"));
        // Accepts JSON numbers without a fraction: 3 passes, while for 3.5 toInteger gives its
        // default 0, which differs from 3.5. A missing key or a number in quotes is not a double
        // and fails too.
        auto whole = [](const QJsonValue &v) {
            return v.isDouble() && v.toDouble() == double(v.toInteger());
        };
        if (!item.isObject() || !whole(typeId) || !whole(examId))
            throw ApiError(malformed);
        const auto group = groups.find(typeId.toInteger());
        if (group == groups.end())
            throw ApiError(QStringLiteral("Seçilen sınav grubu bu sınav türüne ait değil."));
        if (!group->second.enabled)
            throw ApiError(blockedText(group->second.info));
        // emplace does not overwrite, so its false result reveals a second entry for the same
        // group.
        if (!picks.emplace(typeId.toInteger(), examId.toInteger()).second)
            throw ApiError(QStringLiteral("Bir sınav grubu iki kez seçilmiş."));
    }
    // Every group of the system needs a pick, including disabled ones, which can never be picked.
    // One disabled group therefore blocks the whole system, and its text is given as the reason.
    // An empty list passes only for a system without groups, and the score is then the base.
    for (const auto &[id, group] : groups) {
        if (!picks.count(id))
            throw ApiError(group.enabled ? QStringLiteral("Lütfen her gruptan bir sınav seçin.")
                                         : blockedText(group.info));
    }

    double score = system.base;
    QStringList used;
    for (const auto &[groupId, examId] : picks) {
        // The client's pairs are checked again with the same joins as groupExams: the exam must
        // belong to the group and the user must have finished it.
        auto stmt = ctx.db.prepare(
            "SELECT " ZEQ_EXAM_COLUMNS ", a.net FROM score_group_exams g "
            "JOIN exams e ON e.id = g.exam_id "
            "JOIN attempts a ON a.exam_id = e.id AND a.user_id = ? AND a.finished_at IS NOT NULL "
            "WHERE g.group_id = ? AND g.exam_id = ?");
        stmt.bindAll(userId, groupId, examId);
        if (!stmt.next())
            throw ApiError(QStringLiteral("Seçilen sınav bu grupta değil ya da bu sınava katılmadınız."));
        const ExamRow exam = readExam(stmt);
        if (!exam.resultsOut(ctx.now))
            throw ApiError(QStringLiteral("Seçilen sınavın sonuçları henüz açıklanmadı."));
        const double net = stmt.doubleAt(kExamColumnCount);
        // The lookup cannot fail, because each key in picks was found in groups when the list was
        // read.
        score += groups.at(groupId).weight * net;
        used.append(QStringLiteral("%1 (%2 net)").arg(exam.name, shownNumber(net)));
    }
    // Passing both values in one arg call keeps a percent sequence inside the system's name from
    // being taken for a placeholder.
    const QString text1 = QStringLiteral("Tahmini %1: %2").arg(system.name, shownNumber(score));
    const QString text2 = QStringLiteral("Hesaplamaya katılan sınavlar: %1. Bu puan yalnızca tahmindir.")
                              .arg(used.join(QStringLiteral(", ")));
    Transaction tx(ctx.db);
    // The cover is stored as a relative path and becomes a full address only when the history is
    // listed. The entry's own name carries the time of the calculation, while the system's name is
    // kept separately for the reply.
    ctx.db
        .prepare("INSERT INTO point_history (user_id, system_id, name, cover, score_name, text1, text2, "
                 "created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bindAll(userId, system.id, QStringLiteral("Hesaplama: ") + shownDateTime(ctx.now),
                 QStringLiteral("covers/puan.png"), system.name, text1, text2, toStored(ctx.now))
        .run();
    tx.commit();
    return scoreReply(system.name, text1, text2);
}

QJsonObject pointHistoryData(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const System system = requireSystem(ctx, "selected_id");
    QJsonArray list;
    // Newest first; the id decides between entries stored with the same time.
    auto stmt =
        ctx.db.prepare("SELECT id, name, cover FROM point_history WHERE user_id = ? AND system_id = ? "
                       "ORDER BY created_at DESC, id DESC");
    stmt.bindAll(userId, system.id);
    while (stmt.next())
        list.append(QJsonObject{{QStringLiteral("id"), static_cast<qint64>(stmt.int64At(0))},
                                {QStringLiteral("name"), stmt.textAt(1)},
                                {QStringLiteral("cover"), ctx.mediaUrl(stmt.textAt(2))}});
    return {{QStringLiteral("list"), list}};
}

QJsonObject historyPoint(ApiContext &ctx)
{
    const std::int64_t userId = ctx.authenticate();
    const System system = requireSystem(ctx, "type");
    // The user and the system must match as well as the id, so an entry of someone else gets the
    // same not-found answer as an id that does not exist.
    auto stmt = ctx.db.prepare("SELECT score_name, text1, text2 FROM point_history "
                               "WHERE id = ? AND user_id = ? AND system_id = ?");
    stmt.bindAll(ctx.form.integer("selected_id", 1), userId, system.id);
    if (!stmt.next())
        throw ApiError(QStringLiteral("Hesaplama bulunamadı."));
    return scoreReply(stmt.textAt(0), stmt.textAt(1), stmt.textAt(2));
}

} // namespace

void registerScoreApi(OperationTable &table)
{
    table["exam_systems"] = examSystems;
    table["system_relative_exam"] = systemRelativeExam;
    table["exam_calculate"] = examCalculate;
    table["exam_point_history_data"] = pointHistoryData;
    table["exam_history_point"] = historyPoint;
}

} // namespace zeq::server
