#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zeq {

// The temporary answers not yet confirmed by the server, on disk: the latest answer per user, exam and
// question. Holds no token. Every change replaces the file atomically, so a killed app leaves either the
// old or the new journal, never half of one.
class AnswerJournal {
public:
    struct Entry {
        QString user, exam, question, answer;
        [[nodiscard]] bool sameQuestion(const Entry &o) const
        {
            return user == o.user && exam == o.exam && question == o.question;
        }
        bool operator==(const Entry &) const = default;
    };

    explicit AnswerJournal(QString path);

    // Reads the file; a missing one is an empty journal, an unreadable or malformed one is logged and
    // counts as empty (it is replaced at the next change). Malformed entries are skipped.
    void load();
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }
    [[nodiscard]] std::optional<Entry> find(const QString &user, const QString &exam,
                                            const QString &question) const;

    // Each returns false when the file could not be written (the change is kept in memory).
    bool put(const Entry &entry);
    bool remove(const Entry &entry);
    bool removeExam(const QString &user, const QString &exam);

    [[nodiscard]] const QString &path() const { return m_path; }
    // Files larger than this are not read.
    static constexpr qint64 kMaxFileSize = 1 << 20;

private:
    bool save();

    QString m_path;
    QList<Entry> m_entries;
};

} // namespace zeq
