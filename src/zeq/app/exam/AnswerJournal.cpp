/*
 * Holds a list of answers in memory and mirrors it to one JSON file. load() fills the list from
 * the file; put(), remove() and removeExam() change the list first and then have save() rewrite
 * the whole file from it. Since save() writes just what is in memory, load() has to run before the
 * first change, or the answers already on disk would be replaced by the new one alone. A change
 * that alters nothing in the list returns true without writing.
 */
#include "AnswerJournal.h"

#include "tools/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace zeq {

namespace {
constexpr const char *kLogName = "AnswerJournal";
const QString kEntries = QStringLiteral("entries");
} // namespace

AnswerJournal::AnswerJournal(QString path) : m_path(std::move(path)) {}

void AnswerJournal::load()
{
    m_entries.clear();
    QFile file(m_path);
    if (!file.exists())
        return;
    // The size is checked before opening, so an oversized file is not pulled into memory. A file
    // of exactly kMaxFileSize, 1048576 bytes, is still read.
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        Logger::log(kLogName, "journal unreadable or too large; starting empty");
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object().value(kEntries).isArray()) {
        Logger::log(kLogName, "journal malformed; starting empty");
        return;
    }
    int skipped = 0;
    for (const QJsonValue &item : doc.object().value(kEntries).toArray()) {
        const QJsonObject o = item.toObject();
        const QJsonValue user = o.value(QStringLiteral("user")), exam = o.value(QStringLiteral("exam")),
                         question = o.value(QStringLiteral("question")),
                         answer = o.value(QStringLiteral("answer"));
        // The three ids must be non-empty because together they identify the question. An empty
        // answer is accepted: it is the record of an answer taken back.
        if (!user.isString() || !exam.isString() || !question.isString() || !answer.isString() ||
            user.toString().isEmpty() || exam.toString().isEmpty() || question.toString().isEmpty()) {
            ++skipped;
            continue;
        }
        const Entry entry{user.toString(), exam.toString(), question.toString(), answer.toString()};
        // A repeated question keeps its last line, as a put would have.
        m_entries.removeIf([&](const Entry &e) { return e.sameQuestion(entry); });
        // Appending after the removal moves a repeated question to the end: lines q1=A, q2=B, q1=C
        // load as q2=B, q1=C.
        m_entries.append(entry);
    }
    if (skipped > 0)
        Logger::log(kLogName, "skipped malformed entries:", skipped);
}

std::optional<AnswerJournal::Entry> AnswerJournal::find(const QString &user, const QString &exam,
                                                        const QString &question) const
{
    for (const Entry &e : m_entries) {
        if (e.user == user && e.exam == exam && e.question == question)
            return e;
    }
    return std::nullopt;
}

// Keeps one entry per question: a known question has its answer overwritten in place, a new one is
// appended.
bool AnswerJournal::put(const Entry &entry)
{
    for (Entry &e : m_entries) {
        if (e.sameQuestion(entry)) {
            if (e.answer == entry.answer)
                return true;
            e.answer = entry.answer;
            return save();
        }
    }
    m_entries.append(entry);
    return save();
}

bool AnswerJournal::remove(const Entry &entry)
{
    // Only that answer: a newer one for the same question stays until it is confirmed in turn.
    if (m_entries.removeAll(entry) == 0)
        return true;
    return save();
}

bool AnswerJournal::removeExam(const QString &user, const QString &exam)
{
    if (m_entries.removeIf([&](const Entry &e) { return e.user == user && e.exam == exam; }) == 0)
        return true;
    return save();
}

bool AnswerJournal::save()
{
    QJsonArray array;
    for (const Entry &e : m_entries)
        array.append(QJsonObject{{QStringLiteral("user"), e.user},
                                 {QStringLiteral("exam"), e.exam},
                                 {QStringLiteral("question"), e.question},
                                 {QStringLiteral("answer"), e.answer}});
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file beside the target, so the folder has to exist by now.
    // Leaving before commit() discards that file and the previous journal stays as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        Logger::log(kLogName, "journal cannot be written:", file.errorString());
        return false;
    }
    // Set before any content is written, so the answers are readable by the owner alone from the
    // start.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(QJsonObject{{kEntries, array}}).toJson(QJsonDocument::Compact));
    // commit() also fails when an earlier write did, which is why the result of write() is not
    // looked at.
    if (!file.commit()) {
        Logger::log(kLogName, "journal cannot be written:", file.errorString());
        return false;
    }
    return true;
}

} // namespace zeq
