/*
 * Turns the JSON replies about placement scores into typed records, or into an error text that
 * says what could not be read. The three list readers get their array through arrayOf, then walk
 * it and give up at the first bad element with a reason that names its index, so a caller gets the
 * full list or none of it. The small value readers decide which JSON types count as a number or a
 * text, and the other readers build on them. Nothing is kept between calls.
 */
#include "ScoreRecords.h"

#include "net/SafeUrl.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace zeq {

namespace {

// The array under `key`, or the reason it is not one.
std::optional<QJsonArray> arrayOf(const QJsonObject &reply, const QString &key, QString *why)
{
    // `why` is written only on failure, and it tells a missing key ("no list") from a value of
    // another type ("list is not an array").
    const QJsonValue value = reply.value(key);
    if (!value.isArray()) {
        *why = value.isUndefined() ? QStringLiteral("no ") + key : key + QStringLiteral(" is not an array");
        return std::nullopt;
    }
    return value.toArray();
}

// A text field that may be missing or null; nothing when it has another type.
std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
{
    // Missing and null give an empty text, while a wrong type gives nothing. Callers test for
    // nothing, so they must not treat an empty text as an error of type.
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return QString();
    return ScoreRecords::shownText(v);
}

} // namespace

// A fraction is refused rather than rounded: 12.0 gives 12, 12.5 gives nothing. In a text, spaces
// around the digits are dropped, so " 12 " gives 12, while "12.5", an empty text or a number too
// large for 64 bits gives nothing.
std::optional<qint64> ScoreRecords::wholeNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Within the range a double holds exactly.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0)
            return qint64(d);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// A number takes the shortest form that reads back as the same double, so 412.35 stays "412.35"
// without trailing digits. Null, booleans, arrays and objects give nothing.
std::optional<QString> ScoreRecords::shownText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

ReadResult<QList<ExamType>> ScoreRecords::types(const QJsonObject &reply)
{
    QString why;
    const auto array = arrayOf(reply, QStringLiteral("systems"), &why);
    if (!array)
        return ReadResult<QList<ExamType>>::invalid(why);
    QList<ExamType> out;
    for (qsizetype i = 0; i < array->size(); ++i) {
        RecordReader r(array->at(i), QStringLiteral("exam type %1").arg(i));
        const QJsonValue id = r.identifier(QStringLiteral("id"));
        const QString name = r.text(QStringLiteral("name"));
        // Asked once after both fields are read. One bad exam type discards those already gathered
        // in `out`.
        if (!r.ok())
            return ReadResult<QList<ExamType>>::invalid(r.error());
        out.append({RecordReader::idText(id), name});
    }
    return ReadResult<QList<ExamType>>::valid(out);
}

ReadResult<QList<ExamGroup>> ScoreRecords::groups(const QJsonObject &reply)
{
    using Result = ReadResult<QList<ExamGroup>>;
    QString why;
    const auto array = arrayOf(reply, QStringLiteral("list"), &why);
    if (!array)
        return Result::invalid(why);
    QList<ExamGroup> out;
    for (qsizetype i = 0; i < array->size(); ++i) {
        const QString what = QStringLiteral("group %1").arg(i);
        if (!array->at(i).isObject())
            return Result::invalid(what + QStringLiteral(" is not an object"));
        const QJsonObject o = array->at(i).toObject();
        ExamGroup group;
        const auto id = wholeNumber(o.value(QStringLiteral("id")));
        const auto prompt = optionalText(o, QStringLiteral("prompt"));
        const auto info = optionalText(o, QStringLiteral("info"));
        if (!id)
            return Result::invalid(what + QStringLiteral(": id is not a whole number"));
        if (!prompt || !info)
            return Result::invalid(what + QStringLiteral(": prompt or info is not a text"));
        group.id = *id;
        group.prompt = *prompt;
        group.info = *info;
        // The flag is not checked for its type: unlike the id or the texts, it cannot make the
        // reply invalid here.
        group.enabled = RecordReader::isTrue(o.value(QStringLiteral("is_enabled")));
        // A group without exams is shown, and can only block the calculation.
        const QJsonValue exams = o.value(QStringLiteral("list"));
        // Missing and null pass this check, and toArray() then gives an empty array, so the loop
        // below does not run and the group has no exams.
        if (!exams.isUndefined() && !exams.isNull() && !exams.isArray())
            return Result::invalid(what + QStringLiteral(": list is not an array"));
        const QJsonArray list = exams.toArray();
        for (qsizetype j = 0; j < list.size(); ++j) {
            // An element that is no object becomes an empty one here, so the lookups are harmless
            // and the check below refuses it together with a missing id.
            const QJsonObject e = list.at(j).toObject();
            const auto examId = wholeNumber(e.value(QStringLiteral("id")));
            const auto name = optionalText(e, QStringLiteral("name"));
            if (!list.at(j).isObject() || !examId || !name)
                return Result::invalid(what +
                                       QStringLiteral(": exam %1 has no whole id or no text name").arg(j));
            group.exams.append({*examId, *name});
        }
        out.append(group);
    }
    return Result::valid(out);
}

ReadResult<QList<PastScore>> ScoreRecords::history(const QJsonObject &reply)
{
    using Result = ReadResult<QList<PastScore>>;
    QString why;
    const auto array = arrayOf(reply, QStringLiteral("list"), &why);
    if (!array)
        return Result::invalid(why);
    QList<PastScore> out;
    for (qsizetype i = 0; i < array->size(); ++i) {
        RecordReader r(array->at(i), QStringLiteral("past score %1").arg(i));
        const QJsonValue id = r.identifier(QStringLiteral("id"));
        const QString name = r.text(QStringLiteral("name"));
        const QString cover = r.text(QStringLiteral("cover"));
        if (!r.ok())
            return Result::invalid(r.error());
        // The icon is only decoration: an address that fails the check shows no icon.
        const QUrl coverUrl = cover.isEmpty() ? QUrl() : platform::SafeUrl::check(cover);
        // The record is added even when the cover is empty or refused; only the id and the text
        // fields decide whether the reply is valid.
        out.append({RecordReader::idText(id), name, coverUrl});
    }
    return Result::valid(out);
}

// The texts may arrive as numbers, so a text1 of 412.5 is shown as "412.5". Each field may be
// absent on its own, but at least one must hold something, or the pop-up would open empty.
ReadResult<Score> ScoreRecords::score(const QJsonObject &reply)
{
    const auto name = optionalText(reply, QStringLiteral("name"));
    const auto text1 = optionalText(reply, QStringLiteral("text1"));
    const auto text2 = optionalText(reply, QStringLiteral("text2"));
    if (!name || !text1 || !text2)
        return ReadResult<Score>::invalid(QStringLiteral("name, text1 or text2 is not a text"));
    if (name->isEmpty() && text1->isEmpty() && text2->isEmpty())
        return ReadResult<Score>::invalid(QStringLiteral("the score has no text"));
    return ReadResult<Score>::valid({*name, *text1, *text2});
}

} // namespace zeq
