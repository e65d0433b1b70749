/*
 * Sends chosen answers and finished answer sheets to the server, putting each into the journal
 * first so that a failed sending does not lose it. A question's slot holds at most one answer in
 * flight and one waiting; enqueue fills it, kick sends it when a place is free, and onReply
 * confirms, drops or retries it. Questions over the limit queue in m_ready, which startNext
 * empties. Sheets have their own slots outside that limit. Answers are retried only while their
 * exam is in m_running, sheets until the server decides. Nothing is sent for a user who is not
 * signed in.
 */
#include "AnswerOutbox.h"

#include "app/tools/LoginHelper.h"

#include "app/consts/Server.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "tools/Logger.h"
#include "tools/ZEQJSON.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

namespace zeq {

void AnswerOutbox::followSignIns()
{
    // The static makes the connection once however often this is called, and the lambda asks for
    // instance() at each sign-in because the outbox may have been replaced by then.
    static const QMetaObject::Connection connection =
        QObject::connect(&SignInEvents::instance(), &SignInEvents::signedIn, [] { instance().resume(); });
    Q_UNUSED(connection)
}

namespace {

constexpr QChar kSep(0x1f);

QString runKey(const QString &user, const QString &exam)
{
    return user + kSep + exam;
}

bool accepted(const QJsonValue &reply)
{
    // Only a JSON true counts: a missing status, 1 or "true" all read as false.
    return reply.toObject().value(QStringLiteral("status")).toBool();
}

void release(QPointer<ZEQJSON> &request)
{
    if (request) {
        // Deleted later, because this can run inside a signal of the very request.
        request->dispose();
        request->deleteLater();
    }
    request = nullptr;
}

} // namespace

AnswerOutbox::AnswerOutbox(const QString &journalPath, QObject *parent)
    : QObject(parent), m_journal(journalPath)
{
    m_journal.load();
}

AnswerOutbox::~AnswerOutbox()
{
    for (auto &[key, slot] : m_slots)
        release(slot.request);
    for (auto &[key, slot] : m_sheetSlots)
        release(slot.request);
}

AnswerOutbox &AnswerOutbox::instance()
{
    static QPointer<AnswerOutbox> outbox;
    const QString path = platform::AppPaths::dataFile(JOURNAL_FILE);
    // The data folder moves only in tests; the outbox follows it rather than write into a stale one.
    if (outbox && outbox->journal().path() != path)
        delete outbox.data();
    if (!outbox)
        outbox = new AnswerOutbox(path, QCoreApplication::instance());
    return *outbox;
}

void AnswerOutbox::setRetryPauses(int firstMs, int longestMs)
{
    // At least 1, since nextPause would read a pause of 0 as none so far and never let it grow.
    m_firstPauseMs = std::max(1, firstMs);
    m_longestPauseMs = std::max(m_firstPauseMs, longestMs);
}

int AnswerOutbox::nextPause(int currentMs, int firstMs, int longestMs)
{
    if (currentMs <= 0)
        return std::min(firstMs, longestMs);
    // Doubles up to the longest: with 1000 and 60000 the pauses run 1000, 2000, 4000, 8000, 16000,
    // 32000, 60000. Comparing with half the longest first keeps the doubling from overflowing.
    return currentMs >= longestMs / 2 ? longestMs : currentMs * 2;
}

QString AnswerOutbox::keyOf(const Entry &e)
{
    // Begins with runKey and a separator, which endExam and clearExam rely on to find an exam's
    // slots.
    return e.user + kSep + e.exam + kSep + e.question;
}

bool AnswerOutbox::signedInAs(const QString &user) const
{
    return !User::token.isEmpty() && !user.isEmpty() && User::id == user;
}

void AnswerOutbox::beginExam(const QString &examId)
{
    if (User::id.isEmpty())
        return;
    m_running.insert(runKey(User::id, examId));
    // Answers an earlier run could not send go out now that the exam runs again.
    const QList<Entry> entries = m_journal.entries();
    for (const Entry &e : entries) {
        if (e.user == User::id && e.exam == examId && !e.confirmed && !m_slots.count(keyOf(e)))
            enqueue(e);
    }
}

void AnswerOutbox::endExam(const QString &examId)
{
    const QString user = User::id;
    m_running.remove(runKey(user, examId));
    // The closing separator keeps exam "1" from matching the keys of exam "12".
    const QString prefix = runKey(user, examId) + kSep;
    // Keys are collected first, since forget erases from the map being walked.
    std::vector<QString> idle;
    for (const auto &[key, slot] : m_slots) {
        if (key.startsWith(prefix) && !slot.request)
            idle.push_back(key);
    }
    // Answers waiting for a retry stay in the journal; those in flight finish without retry.
    for (const QString &key : idle)
        forget(key);
}

void AnswerOutbox::saveTempAnswer(const QString &examId, const QString &questionId, const QString &answer)
{
    if (!signedInAs(User::id) || examId.isEmpty() || questionId.isEmpty()) {
        Logger::log(this, "temporary answer without a signed-in user or identifiers; not sent");
        return;
    }
    const Entry entry{User::id, examId, questionId, answer};
    // Answers are only chosen while the exam runs, so a screen that did not say so still gets retries.
    m_running.insert(runKey(entry.user, examId));
    // Journalled before it is sent, so that onReply finds the entry to confirm and a failed
    // sending leaves it for later.
    m_journal.put(entry);
    // A choice made now goes ahead of a resumed backlog.
    enqueue(entry, true);
}

void AnswerOutbox::enqueue(const Entry &entry, bool urgent)
{
    const QString key = keyOf(entry);
    // Replaces a choice that has not left yet: with A in flight and then B and C chosen, only C
    // follows A.
    m_slots[key].waiting = entry;
    kick(key, urgent);
}

void AnswerOutbox::dropRequest(Slot &slot)
{
    // The one place that lowers the count, as kick is the one that raises it. A slot without a
    // request leaves it alone, so a second call does not count twice.
    if (slot.request)
        --m_inFlight;
    release(slot.request);
}

// Moves a slot one step on. The checks run in order: already busy or pausing, nothing to send,
// wrong user, no free place; only a slot that passes them all is sent, so an extra call sends
// nothing twice.
void AnswerOutbox::kick(const QString &key, bool urgent)
{
    const auto it = m_slots.find(key);
    if (it == m_slots.end())
        return;
    Slot &slot = it->second;
    if (slot.request || (slot.retry && slot.retry->isActive()))
        return; // the newer choice waits its turn
    if (!slot.waiting) {
        forget(key);
        return;
    }
    if (!signedInAs(slot.waiting->user)) {
        forget(key); // kept in the journal for that user's next sign-in
        return;
    }
    if (m_inFlight >= kMaxInFlight) {
        // A long journal goes out a few at a time rather than all at once.
        if (slot.queued && urgent)
            m_ready.erase(std::find(m_ready.begin(), m_ready.end(), key));
        // A key stands in m_ready once at most, and queued says whether it does. An urgent one was
        // taken out above and goes to the front; a plain one keeps its place.
        if (!slot.queued || urgent) {
            if (urgent)
                m_ready.push_front(key);
            else
                m_ready.push_back(key);
        }
        slot.queued = true;
        return;
    }
    if (slot.queued) {
        slot.queued = false;
        m_ready.erase(std::find(m_ready.begin(), m_ready.end(), key));
    }
    // Moving the answer out frees waiting for a newer choice while this one travels.
    slot.inFlight = slot.waiting;
    slot.waiting.reset();
    const Entry &e = *slot.inFlight;
    ZEQRequest request{Server::EXAM_SAVE_TEMP_ANSWER,
                       QStringLiteral("POST"),
                       {{QStringLiteral("id"), User::id},
                        {QStringLiteral("token"), User::token},
                        {QStringLiteral("exam_id"), e.exam},
                        {QStringLiteral("question_id"), e.question},
                        {QStringLiteral("answer"), e.answer}}};
    auto *json = new ZEQJSON(std::move(request), false, this);
    slot.request = json;
    // Counted and connected before start, so that a reply given at once finds the state complete.
    ++m_inFlight;
    // A reply without acceptance is a refusal; ioError below is neither and leads to the retry
    // path.
    connect(json, &ZEQJSON::complete, this,
            [this, key](const QJsonValue &reply) { onReply(key, accepted(reply), !accepted(reply)); });
    connect(json, &ZEQJSON::ioError, this, [this, key] { onReply(key, false, false); });
    json->start();
}

void AnswerOutbox::startNext()
{
    while (m_inFlight < kMaxInFlight && !m_ready.empty()) {
        const QString key = m_ready.front();
        m_ready.pop_front();
        const auto it = m_slots.find(key);
        if (it == m_slots.end() || !it->second.queued)
            continue;
        it->second.queued = false;
        // With a place free, kick sends or forgets the slot, and each round takes one key out, so
        // the loop ends.
        kick(key);
    }
}

void AnswerOutbox::onReply(const QString &key, bool ok, bool refusedByServer)
{
    const auto it = m_slots.find(key);
    if (it == m_slots.end() || !it->second.inFlight)
        return;
    Slot &slot = it->second;
    dropRequest(slot);
    const Entry sent = *slot.inFlight;
    slot.inFlight.reset();

    if (ok || refusedByServer) {
        slot.pauseMs = 0;
        if (ok) {
            // The same choice made again while this one travelled needs no second trip.
            if (slot.waiting && slot.waiting->answer == sent.answer)
                slot.waiting.reset();
            m_journal.markConfirmed(sent);
            emit confirmed(sent.exam, sent.question, sent.answer);
        } else {
            // A refusal may be passing (a busy database); the answer stays in the journal and in the
            // screen, and goes with the sheet.
            Logger::log(this, "temporary answer refused by the server; kept for the answer sheet");
            emit refused(sent.exam, sent.question, sent.answer);
        }
        // Sends a newer choice if there is one, ahead of the queue, else forgets the slot; the
        // slot reference must not be used after this.
        kick(key);
        startNext();
        return;
    }

    // Failed: a newer choice replaces this one; otherwise this one goes again.
    if (!slot.waiting)
        slot.waiting = sent;
    emit failed(sent.exam, sent.question, sent.answer);
    // After endExam, or for an answer that only resume sent, there is no retry; the journal entry
    // stays unconfirmed.
    if (!m_running.contains(runKey(sent.user, sent.exam))) {
        Logger::log(this, "temporary answer not sent; kept for the next start");
        forget(key);
        startNext();
        return;
    }
    slot.pauseMs = nextPause(slot.pauseMs, m_firstPauseMs, m_longestPauseMs);
    if (!slot.retry) {
        slot.retry = new QTimer(this);
        slot.retry->setSingleShot(true);
        connect(slot.retry, &QTimer::timeout, this, [this, key] { kick(key); });
    }
    // A pausing slot holds no place, hence startNext. A choice made meanwhile replaces the waiting
    // one and goes when the timer fires; a single-shot timer is no longer active by then, so kick
    // lets it through.
    slot.retry->start(slot.pauseMs);
    startNext();
}

void AnswerOutbox::forget(const QString &key)
{
    const auto it = m_slots.find(key);
    if (it == m_slots.end())
        return;
    dropRequest(it->second);
    if (it->second.retry) {
        // Deleted later, because kick may be running from this timer's own timeout.
        it->second.retry->stop();
        it->second.retry->deleteLater();
    }
    if (it->second.queued)
        m_ready.erase(std::find(m_ready.begin(), m_ready.end(), key));
    m_slots.erase(it);
}

void AnswerOutbox::sendAnswerSheet(const QString &examId, const QString &answerJson)
{
    if (!signedInAs(User::id)) {
        Logger::log(this, "answer sheet without a signed-in user; not sent");
        return;
    }
    const QString user = User::id;
    endExam(examId);
    const AnswerJournal::Sheet sheet{user, examId, answerJson};
    m_journal.putSheet(sheet);
    SheetSlot &slot = m_sheetSlots[runKey(user, examId)];
    // A sheet of this exam that pauses before a retry is replaced, and the new text goes when its
    // timer fires.
    slot.sheet = sheet;
    kickSheet(runKey(user, examId));
}

void AnswerOutbox::kickSheet(const QString &key)
{
    const auto it = m_sheetSlots.find(key);
    if (it == m_sheetSlots.end())
        return;
    SheetSlot &slot = it->second;
    if (slot.request || (slot.retry && slot.retry->isActive()))
        return;
    if (!signedInAs(slot.sheet.user)) {
        // Kept in the journal for that user's next sign-in.
        if (slot.retry)
            slot.retry->deleteLater();
        m_sheetSlots.erase(it);
        return;
    }
    ZEQRequest request{Server::EXAM_SAVE_ANSWER,
                       QStringLiteral("POST"),
                       {{QStringLiteral("id"), User::id},
                        {QStringLiteral("token"), User::token},
                        {QStringLiteral("examID"), slot.sheet.exam},
                        {QStringLiteral("answerJSON"), slot.sheet.answerJson}}};
    // Whether a sheet goes again is decided here, after its reply, never by the network layer.
    request.oneShot = true;
    auto *json = new ZEQJSON(std::move(request), false, this);
    slot.request = json;
    connect(json, &ZEQJSON::complete, this, [this, key](const QJsonValue &reply) {
        // A reply with neither a true status nor an error_message counts as no answer, so the
        // sheet goes again; only a refusal with a text is final.
        const QString message = reply.toObject().value(QStringLiteral("error_message")).toString();
        onSheetReply(key, accepted(reply), accepted(reply) ? QString() : message);
    });
    connect(json, &ZEQJSON::ioError, this, [this, key] { onSheetReply(key, false, {}); });
    json->start();
}

void AnswerOutbox::onSheetReply(const QString &key, bool ok, const QString &refusal)
{
    const auto it = m_sheetSlots.find(key);
    if (it == m_sheetSlots.end())
        return;
    SheetSlot &slot = it->second;
    release(slot.request);
    const AnswerJournal::Sheet sheet = slot.sheet;
    if (ok || !refusal.isEmpty()) {
        if (slot.retry)
            slot.retry->deleteLater();
        m_sheetSlots.erase(it);
        // A refused sheet leaves the journal as well, but the exam's single answers stay;
        // clearExam removes them only on acceptance.
        m_journal.removeSheet(sheet.user, sheet.exam);
        if (ok) {
            Logger::log(this, "answer sheet accepted");
            clearExam(sheet.user, sheet.exam);
        } else {
            Logger::log(this, "answer sheet refused by the server");
        }
        emit sheetFinished(sheet.exam, ok);
        return;
    }
    // No answer from the server (an outage, an error page, a lost reply): the sheet goes again.
    Logger::log(this, "answer sheet not sent; trying again");
    // Unlike for answers, m_running is not asked: a sheet goes again after growing pauses even
    // though its exam has ended.
    slot.pauseMs = nextPause(slot.pauseMs, m_firstPauseMs, m_longestPauseMs);
    if (!slot.retry) {
        slot.retry = new QTimer(this);
        slot.retry->setSingleShot(true);
        connect(slot.retry, &QTimer::timeout, this, [this, key] { kickSheet(key); });
    }
    slot.retry->start(slot.pauseMs);
    emit sheetFailed(sheet.exam);
}

void AnswerOutbox::answerSheetAccepted(const QString &examId)
{
    clearExam(User::id, examId);
}

void AnswerOutbox::clearExam(const QString &user, const QString &examId)
{
    m_running.remove(runKey(user, examId));
    const QString prefix = runKey(user, examId) + kSep;
    std::vector<QString> keys;
    for (const auto &[key, slot] : m_slots) {
        if (key.startsWith(prefix))
            keys.push_back(key);
    }
    // Replies still on their way are not looked at any more.
    for (const QString &key : keys)
        forget(key);
    m_journal.removeExam(user, examId);
    // The exam is over on the server: an older sheet waiting for a retry has nothing left to do.
    if (const auto it = m_sheetSlots.find(runKey(user, examId)); it != m_sheetSlots.end()) {
        release(it->second.request);
        if (it->second.retry)
            it->second.retry->deleteLater();
        m_sheetSlots.erase(it);
    }
    m_journal.removeSheet(user, examId);
    // Requests forgotten above freed places that queued answers of other exams can take.
    startNext();
}

void AnswerOutbox::resume()
{
    if (!signedInAs(User::id))
        return;
    // The exams are not marked as running, so an answer that fails here waits for beginExam or the
    // next sign-in, while sheets retry by themselves.
    const QList<Entry> entries = m_journal.entries();
    for (const Entry &e : entries) {
        if (e.user == User::id && !e.confirmed && !m_slots.count(keyOf(e)))
            enqueue(e);
    }
    const QList<AnswerJournal::Sheet> sheets = m_journal.sheets();
    for (const AnswerJournal::Sheet &sheet : sheets) {
        const QString key = runKey(sheet.user, sheet.exam);
        if (sheet.user != User::id || m_sheetSlots.count(key))
            continue;
        m_sheetSlots[key].sheet = sheet;
        kickSheet(key);
    }
}

QHash<QString, QString> AnswerOutbox::reconcile(const QString &examId,
                                                const QHash<QString, QString> &serverAnswers)
{
    QHash<QString, QString> out;
    if (User::id.isEmpty())
        return out;
    // A copy, because marking changes the journal's list during the loop.
    const QList<Entry> entries = m_journal.entries();
    for (const Entry &e : entries) {
        if (e.user != User::id || e.exam != examId)
            continue;
        const QString onServer = serverAnswers.value(e.question);
        if (onServer == e.answer) {
            m_journal.markConfirmed(e); // its reply was lost, but it arrived
            continue;
        }
        // A confirmed answer the server replaced by another was changed elsewhere later: the server's stands.
        if (e.confirmed && !onServer.isEmpty())
            continue;
        // The journal's answer wins here. With "A" in the journal, a server without an answer
        // gives "A" back even if it was confirmed, and a server with "B" gives "A" back only if it
        // was not.
        m_journal.markUnconfirmed(e);
        out.insert(e.question, e.answer);
    }
    return out;
}

QHash<QString, QString> AnswerOutbox::unconfirmed(const QString &examId) const
{
    QHash<QString, QString> out;
    for (const Entry &e : m_journal.entries()) {
        if (e.user == User::id && e.exam == examId && !e.confirmed)
            out.insert(e.question, e.answer);
    }
    return out;
}

} // namespace zeq
