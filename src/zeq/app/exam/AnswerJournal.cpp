/*
 * Keeps answers and answer sheets in memory and mirrors them to a JSON file. load fills the lists;
 * the put, mark and remove methods edit them and call changed, which starts a short timer. When it
 * fires, copies of the lists go to a single worker thread that writes the file, while flush and
 * the destructor write what is pending on the calling thread. The worker never touches the lists,
 * the index or the timer; it shares only the writer's lastOk, under its lock.
 */
#include "AnswerJournal.h"

#include "tools/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>

namespace zeq {

namespace {
constexpr const char *kLogName = "AnswerJournal";
const QString kEntries = QStringLiteral("entries");
const QString kSheets = QStringLiteral("sheets");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile does not create folders, so without this the first write into a new data folder
    // would fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Logger::log(kLogName, "journal cannot be written:", file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result needs no check here: QSaveFile remembers a failed write, and commit then fails
    // and leaves the old file as it was.
    file.write(bytes);
    if (!file.commit()) {
        Logger::log(kLogName, "journal cannot be written:", file.errorString());
        return false;
    }
    return true;
}
} // namespace

// One writer thread per journal, so writes land in the order they were made.
struct AnswerJournal::Writer {
    QThreadPool pool;
    QMutex lock;
    // True until a write fails, so flush with nothing ever written reports success.
    bool lastOk = true;
    Writer() { pool.setMaxThreadCount(1); }
};

AnswerJournal::AnswerJournal(QString path) : m_path(std::move(path)), m_writer(std::make_unique<Writer>()) {}

AnswerJournal::~AnswerJournal()
{
    // Must run before the members go: a queued task holds a plain pointer to the writer.
    flush();
}

QString AnswerJournal::keyOf(const Entry &e)
{
    // The separator keeps different triples apart: without it user "ab" with exam "c" and user "a"
    // with exam "bc" would run together.
    return e.user + QChar(0x1f) + e.exam + QChar(0x1f) + e.question;
}

void AnswerJournal::reindex()
{
    // Removing entries shifts the later ones: when A goes from A, B, C, B moves from 1 to 0 and C
    // from 2 to 1.
    m_index.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(keyOf(m_entries.at(i)), i);
}

AnswerJournal::Entry *AnswerJournal::slotOf(const Entry &e)
{
    const auto at = m_index.constFind(keyOf(e));
    // The pointer goes straight into the list and holds only until entries are added or removed.
    return at == m_index.constEnd() ? nullptr : &m_entries[*at];
}

void AnswerJournal::load()
{
    m_entries.clear();
    m_index.clear();
    m_sheets.clear();
    QFile file(m_path);
    if (!file.exists())
        return;
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        Logger::log(kLogName, "journal unreadable or too large; starting empty");
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Only the entries are required; a file without sheets loads with none.
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object().value(kEntries).isArray()) {
        Logger::log(kLogName, "journal malformed; starting empty");
        return;
    }
    int skipped = 0;
    const auto text = [](const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)); };
    for (const QJsonValue &item : doc.object().value(kEntries).toArray()) {
        const QJsonObject o = item.toObject();
        const QJsonValue user = text(o, "user"), exam = text(o, "exam"), question = text(o, "question"),
                         answer = text(o, "answer");
        // An answer may be empty, the three identifiers may not. An item that is no object turns
        // into an empty one and is skipped here.
        if (!user.isString() || !exam.isString() || !question.isString() || !answer.isString() ||
            user.toString().isEmpty() || exam.toString().isEmpty() || question.toString().isEmpty()) {
            ++skipped;
            continue;
        }
        const Entry entry{user.toString(), exam.toString(), question.toString(), answer.toString(),
                          text(o, "confirmed").toBool()};
        // A repeated question keeps its last answer in its first place, as a put would have.
        const auto at = m_index.constFind(keyOf(entry));
        if (at != m_index.constEnd()) {
            m_entries[*at] = entry;
            continue;
        }
        m_index.insert(keyOf(entry), m_entries.size());
        m_entries.append(entry);
    }
    for (const QJsonValue &item : doc.object().value(kSheets).toArray()) {
        const QJsonObject o = item.toObject();
        const QJsonValue user = text(o, "user"), exam = text(o, "exam"), sheet = text(o, "answerJSON");
        if (!user.isString() || !exam.isString() || !sheet.isString() || user.toString().isEmpty() ||
            exam.toString().isEmpty()) {
            ++skipped;
            continue;
        }
        const Sheet s{user.toString(), exam.toString(), sheet.toString()};
        // The last sheet of a user and exam wins, and unlike a repeated answer it moves to the
        // end.
        m_sheets.removeIf([&](const Sheet &o2) { return o2.user == s.user && o2.exam == s.exam; });
        m_sheets.append(s);
    }
    if (skipped > 0)
        Logger::log(kLogName, "skipped malformed entries:", skipped);
}

std::optional<AnswerJournal::Entry> AnswerJournal::find(const QString &user, const QString &exam,
                                                        const QString &question) const
{
    const auto at = m_index.constFind(keyOf(Entry{user, exam, question, {}}));
    if (at == m_index.constEnd())
        return std::nullopt;
    return m_entries.at(*at);
}

void AnswerJournal::put(const Entry &entry)
{
    Entry fresh = entry;
    // Whatever the caller passed, a put answer counts as not confirmed. Choosing "B" again after
    // "B" was confirmed therefore differs from the stored entry and is written, while repeating an
    // unconfirmed "B" changes nothing.
    fresh.confirmed = false;
    if (Entry *e = slotOf(fresh)) {
        if (*e == fresh)
            return;
        *e = fresh;
        changed();
        return;
    }
    // The size before the append is the new entry's position.
    m_index.insert(keyOf(fresh), m_entries.size());
    m_entries.append(fresh);
    changed();
}

void AnswerJournal::markConfirmed(const Entry &entry)
{
    // Only that answer: a newer one for the same question stays unconfirmed until it is confirmed in turn.
    Entry *e = slotOf(entry);
    if (e && e->answer == entry.answer && !e->confirmed) {
        e->confirmed = true;
        changed();
    }
}

void AnswerJournal::markUnconfirmed(const Entry &entry)
{
    Entry *e = slotOf(entry);
    if (e && e->answer == entry.answer && e->confirmed) {
        e->confirmed = false;
        changed();
    }
}

void AnswerJournal::removeExam(const QString &user, const QString &exam)
{
    // Sheets are left alone; removeSheet drops those.
    if (m_entries.removeIf([&](const Entry &e) { return e.user == user && e.exam == exam; }) > 0) {
        reindex();
        changed();
    }
}

void AnswerJournal::putSheet(const Sheet &sheet)
{
    m_sheets.removeIf([&](const Sheet &s) { return s.user == sheet.user && s.exam == sheet.exam; });
    m_sheets.append(sheet);
    changed();
}

void AnswerJournal::removeSheet(const QString &user, const QString &exam)
{
    if (m_sheets.removeIf([&](const Sheet &s) { return s.user == user && s.exam == exam; }) > 0)
        changed();
}

// Works on its arguments alone, so the worker thread can run it without touching the members.
QByteArray AnswerJournal::serialize(const QList<Entry> &entryList, const QList<Sheet> &sheetList)
{
    QJsonArray entries;
    for (const Entry &e : entryList) {
        QJsonObject o{{QStringLiteral("user"), e.user},
                      {QStringLiteral("exam"), e.exam},
                      {QStringLiteral("question"), e.question},
                      {QStringLiteral("answer"), e.answer}};
        // Left out when false, which load reads back as false.
        if (e.confirmed)
            o.insert(QStringLiteral("confirmed"), true);
        entries.append(o);
    }
    QJsonArray sheets;
    for (const Sheet &s : sheetList)
        sheets.append(QJsonObject{{QStringLiteral("user"), s.user},
                                  {QStringLiteral("exam"), s.exam},
                                  {QStringLiteral("answerJSON"), s.answerJson}});
    return QJsonDocument(QJsonObject{{kEntries, entries}, {kSheets, sheets}}).toJson(QJsonDocument::Compact);
}

void AnswerJournal::changed()
{
    // Without an event loop to run the timer (a tool, a test without one) the change is written at once.
    if (!QCoreApplication::instance()) {
        writeFile(m_path, serialize(m_entries, m_sheets));
        return;
    }
    if (!m_writeTimer) {
        m_writeTimer = std::make_unique<QTimer>();
        m_writeTimer->setSingleShot(true);
        QObject::connect(m_writeTimer.get(), &QTimer::timeout, [this] {
            // The lists are shared copies: the worker turns them into text while the UI goes on.
            const QList<Entry> entries = m_entries;
            const QList<Sheet> sheets = m_sheets;
            const QString path = m_path;
            // The journal waits for its writer before it goes, so the task may hold it plainly.
            Writer *writer = m_writer.get();
            writer->pool.start([entries, sheets, path, writer] {
                const bool ok = writeFile(path, serialize(entries, sheets));
                QMutexLocker locker(&writer->lock);
                writer->lastOk = ok;
            });
        });
    }
    // A running timer is not restarted, or steady changes would put off the write again and again.
    // Changes at 0, 100 and 200 ms are written together at about 250 ms.
    if (!m_writeTimer->isActive())
        m_writeTimer->start(kWriteDelayMs);
}

bool AnswerJournal::flush()
{
    if (!m_writer)
        return true;
    bool pending = m_writeTimer && m_writeTimer->isActive();
    if (pending)
        m_writeTimer->stop();
    // Waiting comes before writing: an older copy still queued could otherwise land on top of the
    // newer lists.
    m_writer->pool.waitForDone();
    if (pending)
        return writeFile(m_path, serialize(m_entries, m_sheets));
    // Nothing was pending, so the latest background write tells the result.
    QMutexLocker locker(&m_writer->lock);
    return m_writer->lastOk;
}

} // namespace zeq
