#pragma once

#include "AnswerJournal.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <deque>
#include <map>
#include <memory>

class QTimer;

namespace zeq {

class ZEQJSON;

// The app's outbox of temporary answers and answer sheets: sends at most one answer per question at a time,
// a newer choice replacing an unsent older one, and only a few requests at once; retries failures while the
// exam runs. The journal keeps every question's newest answer until the exam's sheet is accepted, so what
// the server has not confirmed goes at the next sign-in of the same user and a rejoined exam shows it again.
// A sheet sent at time up is journaled too and sent until the server takes it or refuses it with a
// message. Silent to the user.
class AnswerOutbox : public QObject {
    Q_OBJECT
public:
    static inline const QString JOURNAL_FILE = QStringLiteral("answer-outbox.json");

    // A journal at `journalPath`, read at once.
    explicit AnswerOutbox(const QString &journalPath, QObject *parent = nullptr);
    ~AnswerOutbox() override;

    // The app's outbox, with its journal in the data folder; lives as long as the application.
    [[nodiscard]] static AnswerOutbox &instance();

    // Pause after the first failure, doubled after each further one up to the longest.
    void setRetryPauses(int firstMs, int longestMs);
    // The pause after `currentMs` (0: no failure yet).
    [[nodiscard]] static int nextPause(int currentMs, int firstMs, int longestMs);

    // The exam runs: failed answers of it are retried (also those left by an earlier run).
    void beginExam(const QString &examId);
    // The exam is over for this screen: no more retries; unconfirmed answers stay in the journal.
    void endExam(const QString &examId);
    // An answer change of the signed-in user; "" takes the answer back. The exam counts as running.
    void saveTempAnswer(const QString &examId, const QString &questionId, const QString &answer);
    // Time up: the answer sheet sent in the background, again after each failure (pauses from one second,
    // doubling), also after a restart, until the server takes it (the exam's answers are then cleared) or
    // refuses it with an `error_message`.
    void sendAnswerSheet(const QString &examId, const QString &answerJson);
    // A rejoined exam: the server's saved answers (question id to answer text) against the journal's.
    // Returns the journal's answers the server does not hold, which the screen shows; they are sent again.
    QHash<QString, QString> reconcile(const QString &examId, const QHash<QString, QString> &serverAnswers);
    // The server accepted the exam's answer sheet: its temporary answers are no longer needed.
    void answerSheetAccepted(const QString &examId);
    // After a sign-in: sends the journal's answers of the signed-in user.
    void resume();
    // From now on every sign-in resumes the app's outbox (made then, not before).
    static void followSignIns();

    // Unconfirmed answers of the signed-in user for one exam, question id to answer text.
    [[nodiscard]] QHash<QString, QString> unconfirmed(const QString &examId) const;
    [[nodiscard]] const AnswerJournal &journal() const { return m_journal; }
    // Questions with an answer in flight, waiting or waiting for a retry.
    [[nodiscard]] int busyCount() const { return int(m_slots.size()); }
    // Answer sheets not yet taken or refused.
    [[nodiscard]] int pendingSheets() const { return int(m_sheetSlots.size()); }
    // Requests of temporary answers in flight at once, at most.
    static constexpr int kMaxInFlight = 4;

signals:
    // For observers and tests; the user sees nothing of these.
    void confirmed(const QString &examId, const QString &questionId, const QString &answer);
    void refused(const QString &examId, const QString &questionId, const QString &answer);
    void failed(const QString &examId, const QString &questionId, const QString &answer);
    void sheetFinished(const QString &examId, bool accepted);
    void sheetFailed(const QString &examId);

private:
    using Entry = AnswerJournal::Entry;
    // One question's traffic.
    struct Slot {
        std::optional<Entry> inFlight;
        std::optional<Entry> waiting;
        QPointer<ZEQJSON> request;
        QTimer *retry = nullptr;
        int pauseMs = 0;
        bool queued = false; // in m_ready
    };

    [[nodiscard]] static QString keyOf(const Entry &e);
    void enqueue(const Entry &entry, bool urgent = false);
    void kick(const QString &key, bool urgent = false);
    void dropRequest(Slot &slot);
    void onReply(const QString &key, bool ok, bool refused);
    void startNext();
    void kickSheet(const QString &key);
    void onSheetReply(const QString &key, bool ok, const QString &refusal);
    void forget(const QString &key);
    void clearExam(const QString &user, const QString &examId);
    [[nodiscard]] bool signedInAs(const QString &user) const;

    AnswerJournal m_journal;
    std::map<QString, Slot> m_slots;
    QSet<QString> m_running; // user + exam of the exams now on screen
    std::deque<QString> m_ready; // questions whose answer waits for a free request
    int m_inFlight = 0;
    struct SheetSlot {
        AnswerJournal::Sheet sheet;
        QPointer<ZEQJSON> request;
        QTimer *retry = nullptr;
        int pauseMs = 0;
    };
    std::map<QString, SheetSlot> m_sheetSlots; // user + exam
    int m_firstPauseMs = 1000;
    int m_longestPauseMs = 30000;
};

} // namespace zeq
