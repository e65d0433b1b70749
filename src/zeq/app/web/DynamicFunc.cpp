/*
 * Splits a message into a command name and arguments, then calls the matching table entry. parse()
 * takes the first word as the name, cuts it out and lets tokenEnd() find argument tokens in what
 * remains; addArguments() turns each into a list, a record or single values. Characters that fit
 * no token are skipped rather than reported, so for "open(12,true)" the name is "open" and the
 * arguments are the text "12" and the boolean true.
 */
#include "DynamicFunc.h"

#include <QStringList>
#include <QVariantMap>

namespace zeq {

namespace {

bool isWord(QChar c)
{
    // ASCII only, so an accented letter ends a command name.
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}
bool isSpace(QChar c)
{
    return c.isSpace();
}
bool isMark(QChar c, const char *marks)
{
    const char16_t u = c.unicode();
    for (const char *m = marks; *m; ++m)
        if (u == char16_t(*m))
            return true;
    return false;
}
// A key of an item or of a record field.
bool isKey(QChar c)
{
    return isWord(c) || isMark(c, "!.@$?%");
}
// A value of an item.
bool isItemValue(QChar c)
{
    return isKey(c) || isMark(c, "/'-") || isSpace(c);
}
// A run of an argument or of a list.
bool isRun(QChar c)
{
    return isKey(c) || isMark(c, ":/()'-") || isSpace(c);
}
// A value of a record field.
bool isFieldValue(QChar c)
{
    return isKey(c) || isMark(c, "/[]") || isSpace(c);
}

template <typename Pred> qsizetype skipWhile(const QString &s, qsizetype i, Pred pred)
{
    while (i < s.size() && pred(s.at(i)))
        ++i;
    return i;
}

// The end of the argument token that starts at i, or i when none starts there.
qsizetype tokenEnd(const QString &s, qsizetype i)
{
    qsizetype j = i;
    if (j < s.size() && s.at(j) == u'[')
        ++j;
    if (j < s.size() && s.at(j) == u'{')
        ++j;
    // A bracket with no key after it is no token, so "[]" adds no argument. Returning i tells the
    // caller to move on by one character.
    if (j >= s.size() || !isKey(s.at(j)))
        return i;
    // Each round takes at least one key character, so the loop always ends. It reads a key, an
    // optional ":" and value, then an optional comma and one space, which lets "12,true" form a
    // single token.
    while (j < s.size() && isKey(s.at(j))) {
        j = skipWhile(s, j, isKey);
        if (j < s.size() && s.at(j) == u':')
            ++j;
        j = skipWhile(s, j, isItemValue);
        if (j < s.size() && s.at(j) == u',')
            ++j;
        if (j < s.size() && isSpace(s.at(j)))
            ++j;
    }
    if (j < s.size() && s.at(j) == u'}')
        ++j;
    if (j < s.size() && s.at(j) == u']')
        ++j;
    return j;
}

QStringList runs(QStringView token)
{
    QStringList out;
    qsizetype i = 0;
    while (i < token.size()) {
        // Commas and brackets separate runs, while spaces stay inside them: "[a b,c]" gives "a b"
        // and "c".
        if (!isRun(token.at(i))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < token.size() && isRun(token.at(i)))
            ++i;
        out.append(token.mid(start, i - start).toString());
    }
    return out;
}

QVariantMap record(QStringView token)
{
    QVariantMap out;
    qsizetype i = 0;
    while (i < token.size()) {
        if (!isKey(token.at(i))) {
            ++i;
            continue;
        }
        const qsizetype keyStart = i;
        while (i < token.size() && isKey(token.at(i)))
            ++i;
        const qsizetype keyEnd = i;
        // A key without a colon is dropped. The character at i is not a key character, so the next
        // round steps over it.
        if (i >= token.size() || token.at(i) != u':')
            continue;
        const qsizetype valueStart = i + 1;
        qsizetype valueEnd = valueStart;
        while (valueEnd < token.size() && isFieldValue(token.at(valueEnd)))
            ++valueEnd;
        // A key with an empty value is left out: "{a:,b:1}" gives only b.
        if (valueEnd == valueStart) {
            i = valueStart;
            continue;
        }
        // A repeated key keeps its last value. Values stay texts, so "{id:5}" holds "5".
        out.insert(token.mid(keyStart, keyEnd - keyStart).toString(),
                   token.mid(valueStart, valueEnd - valueStart).toString());
        i = valueEnd;
    }
    return out;
}

void addArguments(QStringView token, QVariantList &out)
{
    // The first character alone decides the kind, so "[{a:1}]" becomes a list holding the text
    // "a:1", not a record.
    if (token.startsWith(u'[')) {
        out.append(runs(token));
        return;
    }
    if (token.startsWith(u'{')) {
        out.append(record(token));
        return;
    }
    // Only these two exact spellings become booleans; numbers are passed on as texts, for the
    // command to convert.
    for (const QString &run : runs(token)) {
        if (run == QLatin1String("true"))
            out.append(true);
        else if (run == QLatin1String("false"))
            out.append(false);
        else
            out.append(run);
    }
}

} // namespace

std::optional<DynamicFunc::Call> DynamicFunc::parse(const QString &message)
{
    if (message.size() > MAX_LENGTH)
        return std::nullopt;
    qsizetype start = 0;
    while (start < message.size() && !isWord(message.at(start)))
        ++start;
    if (start == message.size())
        return std::nullopt;
    const qsizetype end = skipWhile(message, start, isWord);
    Call call;
    call.name = message.mid(start, end - start);
    // Without the name, the scan below cannot take it for the first argument.
    const QString rest = message.left(start) + message.mid(end);
    qsizetype i = 0;
    while (i < rest.size()) {
        const qsizetype e = tokenEnd(rest, i);
        if (e == i) {
            ++i;
            continue;
        }
        // The view points into rest, which stays unchanged during the loop; the arguments are
        // stored as copies.
        addArguments(QStringView(rest).mid(i, e - i), call.arguments);
        i = e;
    }
    return call;
}

DynamicFunc::Result DynamicFunc::run(const Table &commands, const QString &message)
{
    const auto call = parse(message);
    if (!call)
        return {};
    const auto it = commands.constFind(call->name);
    // An entry holding an empty function counts as unknown too, since calling it would throw.
    if (it == commands.constEnd() || !*it)
        return {Outcome::Unknown, call->name};
    (*it)(call->arguments);
    return {Outcome::Ran, call->name};
}

} // namespace zeq
