/*
 * Answers the lesson-content operations: the folder trees of sources and subjects, and the
 * contents filed under them. registerLessonApi enters four handlers by name; each reads its ids
 * from the request, queries the database and returns a JSON object. sourceRow and contentRecord
 * turn the current row into JSON by column position, so a SELECT and its row builder must change
 * together. Folder lists refuse with closingRefusal and content lists with contentError, while a
 * bad number in a folder list throws ApiError.
 */
#include "ApiError.h"
#include "Handlers.h"

#include <QJsonArray>

namespace zeq::server {

namespace {

// A folder request for something that does not exist closes the list: there is nothing to go back to.
QJsonObject closingRefusal(const QString &message)
{
    return {{QStringLiteral("status"), false},
            {QStringLiteral("error_message"), message},
            {QStringLiteral("back_status"), true}};
}

// Expects id, nm, cover, the folder flag and buy_url in this order, with the statement standing on
// a row. parent goes out as the text "true" or "false", not as a JSON boolean.
QJsonObject sourceRow(const ApiContext &ctx, const Statement &stmt)
{
    QJsonObject row{
        {QStringLiteral("id"), static_cast<qint64>(stmt.int64At(0))},
        {QStringLiteral("nm"), stmt.textAt(1)},
        {QStringLiteral("cover"), ctx.mediaUrl(stmt.textAt(2))},
        {QStringLiteral("parent"), stmt.intAt(3) != 0 ? QStringLiteral("true") : QStringLiteral("false")}};
    if (!stmt.isNull(4) && !stmt.textAt(4).isEmpty())
        row[QStringLiteral("buy_url")] = ctx.mediaUrl(stmt.textAt(4));
    return row;
}

QJsonObject sourceList(ApiContext &ctx)
{
    // -1 stands for the top level, whose rows carry -1 as their parent_id, so there is no folder
    // row to check.
    const std::int64_t folder = ctx.form.integer("id", -1);
    if (folder != -1) {
        // Without this check an unknown id, or one that is no folder, would look like an empty
        // folder.
        auto check = ctx.db.prepare("SELECT 1 FROM sources WHERE id = ? AND is_folder = 1");
        check.bind(1, folder);
        if (!check.next())
            return closingRefusal(QStringLiteral("Kaynak bulunamadı."));
    }
    auto stmt = ctx.db.prepare("SELECT id, nm, cover, is_folder, buy_url FROM sources WHERE parent_id = ? "
                               "ORDER BY sort, id");
    stmt.bind(1, folder);
    QJsonArray sources;
    while (stmt.next())
        sources.append(sourceRow(ctx, stmt));
    return {{QStringLiteral("sources"), sources}};
}

QJsonObject subjectList(ApiContext &ctx)
{
    // The query's content_id goes before the form's. It is matched against question_id below and
    // must be at least 1; if both are missing, integer throws.
    const std::int64_t questionId =
        ctx.query.has("content_id") ? ctx.query.integer("content_id", 1) : ctx.form.integer("content_id", 1);
    const std::int64_t folder = ctx.form.integer("id", -1);
    QJsonArray sources;
    // Only the first level depends on the question. Inside a folder its children are listed
    // whatever the question, yet content_id must still be valid.
    if (folder == -1) {
        // The NULL fills the buy_url column, so that subjects can share sourceRow.
        auto stmt = ctx.db.prepare("SELECT s.id, s.nm, s.cover, s.is_folder, NULL FROM question_subjects qs "
                                   "JOIN subjects s ON s.id = qs.subject_id WHERE qs.question_id = ? "
                                   "ORDER BY s.sort, s.id");
        stmt.bind(1, questionId);
        while (stmt.next())
            sources.append(sourceRow(ctx, stmt));
        // A question without subjects is refused, whereas an empty folder below gives an empty
        // list.
        if (sources.isEmpty())
            return closingRefusal(QStringLiteral("Bu soru için kazanım bulunamadı."));
    } else {
        auto check = ctx.db.prepare("SELECT 1 FROM subjects WHERE id = ? AND is_folder = 1");
        check.bind(1, folder);
        if (!check.next())
            return closingRefusal(QStringLiteral("Kazanım bulunamadı."));
        auto stmt = ctx.db.prepare("SELECT id, nm, cover, is_folder, NULL FROM subjects WHERE parent_id = ? "
                                   "ORDER BY sort, id");
        stmt.bind(1, folder);
        while (stmt.next())
            sources.append(sourceRow(ctx, stmt));
    }
    return {{QStringLiteral("sources"), sources}};
}

// The content list reply carries `error` instead of the status envelope.
QJsonObject contentError(const QString &message)
{
    return {{QStringLiteral("status"), false},
            {QStringLiteral("error"), message},
            {QStringLiteral("error_message"), message}};
}

QJsonObject contentList(ApiContext &ctx)
{
    // parseInteger gives nothing for a missing or malformed id, so the refusal goes out through
    // contentError with its error field instead of as an ApiError from integer.
    const auto id = parseInteger(ctx.form.value("id"));
    if (!id)
        return contentError(QStringLiteral("Geçersiz kaynak."));
    {
        auto source = ctx.db.prepare("SELECT content_error FROM sources WHERE id = ? AND is_folder = 0");
        source.bind(1, *id);
        if (!source.next())
            return contentError(QStringLiteral("Kaynak bulunamadı."));
        // A source can carry its own refusal text, which is sent in place of its contents.
        if (!source.isNull(0) && !source.textAt(0).isEmpty())
            return contentError(source.textAt(0));
    }
    auto stmt = ctx.db.prepare("SELECT " ZEQ_CONTENT_COLUMNS " FROM contents c WHERE c.source_id = ? "
                               "ORDER BY c.sort, c.id");
    stmt.bind(1, *id);
    QJsonArray contents;
    while (stmt.next())
        contents.append(contentRecord(ctx, stmt, 0));
    return {{QStringLiteral("contents"), contents}};
}

QJsonObject subjectContentList(ApiContext &ctx)
{
    const auto id = parseInteger(ctx.form.value("id"));
    if (!id)
        return contentError(QStringLiteral("Geçersiz kazanım."));
    // The subject itself is not looked up: an unknown id gives an empty list, unlike in
    // contentList.
    auto stmt = ctx.db.prepare("SELECT " ZEQ_CONTENT_COLUMNS " FROM subject_contents sc "
                               "JOIN contents c ON c.id = sc.content_id WHERE sc.subject_id = ? "
                               "ORDER BY c.sort, c.id");
    stmt.bind(1, *id);
    QJsonArray contents;
    while (stmt.next())
        contents.append(contentRecord(ctx, stmt, 0));
    return {{QStringLiteral("contents"), contents}};
}

} // namespace

// Reads eight columns in the order of ZEQ_CONTENT_COLUMNS starting at c, so a query may put
// columns of its own before them. With c = 0, url is column 4 and swf column 7. A null in one of
// the last four leaves its field out; an empty text does not.
QJsonObject contentRecord(const ApiContext &ctx, const Statement &s, int c)
{
    QJsonObject record{{QStringLiteral("id"), static_cast<qint64>(s.int64At(c))},
                       {QStringLiteral("nm"), s.textAt(c + 1)},
                       {QStringLiteral("cover"), ctx.mediaUrl(s.textAt(c + 2))},
                       {QStringLiteral("solved_type"), s.textAt(c + 3)}};
    if (!s.isNull(c + 4))
        record[QStringLiteral("url")] = ctx.mediaUrl(s.textAt(c + 4));
    if (!s.isNull(c + 5))
        record[QStringLiteral("video")] = ctx.mediaUrl(s.textAt(c + 5));
    if (!s.isNull(c + 6))
        record[QStringLiteral("audio")] = ctx.mediaUrl(s.textAt(c + 6));
    if (!s.isNull(c + 7)) {
        QStringList movies;
        // The column may hold several movies, and each needs its own address: "a.swf,,b.swf" gives
        // two, joined by a comma again.
        for (const QString &part : s.textAt(c + 7).split(QLatin1Char(','), Qt::SkipEmptyParts))
            movies.append(ctx.mediaUrl(part));
        record[QStringLiteral("swf")] = movies.join(QLatin1Char(','));
    }
    return record;
}

void registerLessonApi(OperationTable &table)
{
    table["source_list"] = sourceList;
    table["subject_list"] = subjectList;
    table["content_list"] = contentList;
    table["subject_content_list"] = subjectContentList;
}

} // namespace zeq::server
