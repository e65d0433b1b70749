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
    return reply.toObject().value(QStringLiteral("status")).toBool();
}

void release(QPointer<ZEQJSON> &request)
{
    if (request) {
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
    for (QPointer<ZEQJSON> &sheet : m_sheets)
        release(sheet);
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
    m_firstPauseMs = std::max(1, firstMs);
    m_longestPauseMs = std::max(m_firstPauseMs, longestMs);
}

int AnswerOutbox::nextPause(int currentMs, int firstMs, int longestMs)
{
    if (currentMs <= 0)
        return std::min(firstMs, longestMs);
    return currentMs >= longestMs / 2 ? longestMs : currentMs * 2;
}

QString AnswerOutbox::keyOf(const Entry &e)
{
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
        if (e.user == User::id && e.exam == examId && !m_slots.count(keyOf(e)))
            enqueue(e);
    }
}

void AnswerOutbox::endExam(const QString &examId)
{
    const QString user = User::id;
    m_running.remove(runKey(user, examId));
    const QString prefix = runKey(user, examId) + kSep;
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
    m_journal.put(entry);
    enqueue(entry);
}

void AnswerOutbox::enqueue(const Entry &entry)
{
    const QString key = keyOf(entry);
    m_slots[key].waiting = entry;
    kick(key);
}

void AnswerOutbox::kick(const QString &key)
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
    connect(json, &ZEQJSON::complete, this,
            [this, key](const QJsonValue &reply) { onReply(key, accepted(reply), !accepted(reply)); });
    connect(json, &ZEQJSON::ioError, this, [this, key] { onReply(key, false, false); });
    json->start();
}

void AnswerOutbox::onReply(const QString &key, bool ok, bool refusedByServer)
{
    const auto it = m_slots.find(key);
    if (it == m_slots.end() || !it->second.inFlight)
        return;
    Slot &slot = it->second;
    release(slot.request);
    const Entry sent = *slot.inFlight;
    slot.inFlight.reset();

    if (ok || refusedByServer) {
        slot.pauseMs = 0;
        // The same choice made again while this one travelled needs no second trip.
        if (ok && slot.waiting && slot.waiting->answer == sent.answer)
            slot.waiting.reset();
        if (!slot.waiting)
            m_journal.remove(sent);
        if (ok) {
            emit confirmed(sent.exam, sent.question, sent.answer);
        } else {
            Logger::log(this, "temporary answer refused by the server; dropped");
            emit refused(sent.exam, sent.question, sent.answer);
        }
        kick(key);
        return;
    }

    // Failed: a newer choice replaces this one; otherwise this one goes again.
    if (!slot.waiting)
        slot.waiting = sent;
    emit failed(sent.exam, sent.question, sent.answer);
    if (!m_running.contains(runKey(sent.user, sent.exam))) {
        Logger::log(this, "temporary answer not sent; kept for the next start");
        forget(key);
        return;
    }
    slot.pauseMs = nextPause(slot.pauseMs, m_firstPauseMs, m_longestPauseMs);
    if (!slot.retry) {
        slot.retry = new QTimer(this);
        slot.retry->setSingleShot(true);
        connect(slot.retry, &QTimer::timeout, this, [this, key] { kick(key); });
    }
    slot.retry->start(slot.pauseMs);
}

void AnswerOutbox::forget(const QString &key)
{
    const auto it = m_slots.find(key);
    if (it == m_slots.end())
        return;
    release(it->second.request);
    if (it->second.retry) {
        it->second.retry->stop();
        it->second.retry->deleteLater();
    }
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
    ZEQRequest request{Server::EXAM_SAVE_ANSWER,
                       QStringLiteral("POST"),
                       {{QStringLiteral("id"), user},
                        {QStringLiteral("token"), User::token},
                        {QStringLiteral("examID"), examId},
                        {QStringLiteral("answerJSON"), answerJson}}};
    auto *json = new ZEQJSON(std::move(request), false, this);
    m_sheets.append(json);
    auto finish = [this, json, user, examId](bool ok) {
        m_sheets.removeAll(json);
        json->dispose();
        json->deleteLater();
        if (ok) {
            Logger::log(this, "answer sheet accepted");
            clearExam(user, examId);
        } else {
            Logger::log(this, "answer sheet not accepted");
        }
        emit sheetFinished(examId, ok);
    };
    connect(json, &ZEQJSON::complete, this, [finish](const QJsonValue &reply) { finish(accepted(reply)); });
    connect(json, &ZEQJSON::ioError, this, [finish] { finish(false); });
    json->start();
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
}

void AnswerOutbox::resume()
{
    if (!signedInAs(User::id))
        return;
    const QList<Entry> entries = m_journal.entries();
    for (const Entry &e : entries) {
        if (e.user == User::id && !m_slots.count(keyOf(e)))
            enqueue(e);
    }
}

QHash<QString, QString> AnswerOutbox::unconfirmed(const QString &examId) const
{
    QHash<QString, QString> out;
    for (const Entry &e : m_journal.entries()) {
        if (e.user == User::id && e.exam == examId)
            out.insert(e.question, e.answer);
    }
    return out;
}

} // namespace zeq
