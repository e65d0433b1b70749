#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QTimer;

namespace zeq {

// The exam traffic that must survive the app, on disk: the latest answer per user, exam and question, kept
// (marked once the server confirmed it) until the exam's answer sheet is accepted, and the answer sheets not
// yet taken or refused. Holds no token. Changes are written together, a few times a second at most and off
// the UI thread; every write replaces the file atomically, so a killed app leaves either an older or a newer
// journal, never half of one.
class AnswerJournal {
public:
    struct Entry {
        QString user, exam, question, answer;
        bool confirmed = false; // the server has this answer
        [[nodiscard]] bool sameQuestion(const Entry &o) const
        {
            return user == o.user && exam == o.exam && question == o.question;
        }
        bool operator==(const Entry &) const = default;
    };
    struct Sheet {
        QString user, exam, answerJson;
        bool operator==(const Sheet &) const = default;
    };

    explicit AnswerJournal(QString path);
    ~AnswerJournal(); // writes what is pending

    // Reads the file; a missing one is an empty journal, an unreadable or malformed one is logged and
    // counts as empty (it is replaced at the next change). Malformed entries are skipped.
    void load();
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }
    [[nodiscard]] const QList<Sheet> &sheets() const { return m_sheets; }
    [[nodiscard]] std::optional<Entry> find(const QString &user, const QString &exam,
                                            const QString &question) const;

    // A new choice for a question: replaces its older one, not yet confirmed.
    void put(const Entry &entry);
    // The server has this answer (ignored when a newer one replaced it meanwhile).
    void markConfirmed(const Entry &entry);
    // The answer must go to the server again (it does not have it).
    void markUnconfirmed(const Entry &entry);
    void removeExam(const QString &user, const QString &exam);
    void putSheet(const Sheet &sheet);
    void removeSheet(const QString &user, const QString &exam);

    // Writes what is pending now and waits for it; returns false when the file could not be written.
    bool flush();
    // Pause that gathers changes into one write.
    static constexpr int kWriteDelayMs = 250;

    [[nodiscard]] const QString &path() const { return m_path; }
    // Files larger than this are not read.
    static constexpr qint64 kMaxFileSize = 1 << 20;

private:
    [[nodiscard]] static QString keyOf(const Entry &e);
    void reindex();
    [[nodiscard]] Entry *slotOf(const Entry &e);
    void changed();
    [[nodiscard]] static QByteArray serialize(const QList<Entry> &entries, const QList<Sheet> &sheets);

    QString m_path;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // user, exam and question to position in m_entries
    QList<Sheet> m_sheets;
    std::unique_ptr<QTimer> m_writeTimer;
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

} // namespace zeq
