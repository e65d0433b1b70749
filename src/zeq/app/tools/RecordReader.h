#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace zeq {

// What reading a server record gave: the record, or why it could not be read.
template <typename T> struct ReadResult {
    std::optional<T> value;
    QString error;

    [[nodiscard]] bool ok() const { return value.has_value(); }
    [[nodiscard]] static ReadResult valid(T v) { return ReadResult{std::move(v), {}}; }
    [[nodiscard]] static ReadResult invalid(QString why) { return ReadResult{std::nullopt, std::move(why)}; }
};

// Reads typed fields of one server record and keeps the first problem met, so a record with a
// missing field or a field of the wrong type reads as invalid with a clear reason instead of as zeros.
class RecordReader {
public:
    enum class Need { Required, Optional };

    // `what` names the record in error texts ("exam", "question 3").
    RecordReader(const QJsonValue &record, QString what);

    // The server's flag rule: true, a non-zero number or a non-empty text counts as true; anything
    // else (false, 0, "", null, a missing field, an array, an object) as false.
    [[nodiscard]] static bool isTrue(const QJsonValue &value);
    // An identifier as the form fields send it back: a number as its decimal text, a text as it is.
    [[nodiscard]] static QString idText(const QJsonValue &id);
    // A number or a text as the screen shows it: a text unchanged, a number in the shortest form that
    // reads back as the same number (9.25 stays "9.25", 12 is "12"); anything else is empty.
    [[nodiscard]] static QString shownText(const QJsonValue &value);

    [[nodiscard]] bool flag(const QString &key) const { return isTrue(m_object.value(key)); }
    // A number or a non-empty text; returned as received.
    QJsonValue identifier(const QString &key, Need need = Need::Required);
    // A text; an optional one that is missing or null reads as empty.
    QString text(const QString &key, Need need = Need::Optional);
    double number(const QString &key, Need need = Need::Optional, double fallback = 0);
    // A number without a fraction.
    int integer(const QString &key, Need need = Need::Optional, int fallback = 0);
    // A number or a text to show as sent (shownText); an optional one that is missing reads as empty.
    QString shown(const QString &key, Need need = Need::Optional);
    [[nodiscard]] bool has(const QString &key) const;

    // Records a problem found by the caller (a value out of range, a rule between fields).
    void fail(const QString &why);

    [[nodiscard]] bool ok() const { return m_error.isEmpty(); }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] const QJsonObject &object() const { return m_object; }

private:
    // The value, or nothing when it is missing/null (a problem when required).
    std::optional<QJsonValue> present(const QString &key, Need need);
    void wrongType(const QString &key, const char *expected);

    QJsonObject m_object;
    QString m_what;
    QString m_error;
};

} // namespace zeq
