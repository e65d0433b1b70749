/*
 * Supplies the texts of one exam's result and runs the review of its questions. A review goes
 * through a fixed chain: request the answers, build the review data, download the movies, attach
 * them to the questions, then raise OPEN with the data. The pending request, the queue and the
 * held review data are the state of that chain, and a failure or disposal clears the queue and
 * data so that a new review can start.
 */
#include "PopupResult.h"

#include "app/exam/QuestionMovies.h"
#include "app/Main.h"
#include "app/exam/ExamRow.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/tools/User.h"
#include "net/DownloadQueue.h"
#include "tools/Logger.h"

#include <cmath>

namespace zeq {

using platform::DownloadQueue;

PopupResult::PopupResult(const ExamRecord &exam, const ResultRecord &result, QObject *parent)
    : QObject(parent), m_exam(exam), m_result(result)
{
}

PopupResult::~PopupResult()
{
    dispose();
}

QString PopupResult::startText() const
{
    return ExamRow::startTextOf(m_exam);
}

QString PopupResult::endText() const
{
    return ExamRow::endTextOf(m_exam);
}

QString PopupResult::infoText() const
{
    QStringList lines;
    if (m_exam.isDuration)
        lines << Texts::EXAM_DURATION +
                     RecordReader::shownText(m_exam.source.value(QStringLiteral("duration"))) +
                     QStringLiteral(" dk");
    else
        lines << m_exam.durationDescription;
    lines << ExamRow::netRuleOf(m_exam.calc);
    if (!m_exam.joinedTime.isEmpty())
        lines << m_exam.joinedTime;
    return lines.join(QLatin1Char('\n'));
}

QString PopupResult::totalText() const
{
    return Texts::TOTAL_PARTICIPATION + m_result.totalUser;
}

QStringList PopupResult::countTexts() const
{
    return {Texts::RESULT_CORRECT + m_result.correct, Texts::RESULT_WRONG + m_result.wrong,
            Texts::RESULT_EMPTY + m_result.empty, Texts::RESULT_CLEAR_CORRECT + m_result.net};
}

QString PopupResult::percentText() const
{
    // Rounds down, so 0.999 shows as 99% and 100% waits for a progress of 1.
    return QString::number(static_cast<int>(std::floor(m_progress * 100))) + QLatin1Char('%');
}

void PopupResult::setProgress(double progress)
{
    // An unchanged value raises no signal, which spares bindings a needless update.
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

void PopupResult::review()
{
    // The request covers the first phase and the queue the second, so both must be checked to rule
    // out an overlap.
    if (m_request.busy() || m_queue)
        return; // one review at a time
    m_request.send({Server::EXAM_GET_QUESTION_ANSWER,
                    QStringLiteral("POST"),
                    {{"id", User::id}, {"token", User::token}, {"examID", m_exam.idText()}}},
                   [this](const QJsonObject &reply) {
                       auto data = TestData::forReview(m_exam, m_result.source, reply);
                       if (!data.ok()) {
                           // Nothing to review: no queue, no test screen that would index question 0.
                           Logger::log(this, "review reply not usable:", data.error);
                           Main::showAlert(Texts::ALERT_ERROR);
                           return;
                       }
                       startDownload(std::move(*data.value));
                   },
                   {});
}

void PopupResult::startDownload(TestData data)
{
    // Stored in the member first because the queue is filled from it here and the movies are
    // attached to the same data on completion.
    m_review = std::move(data);
    auto *queue = new DownloadQueue(QStringLiteral("mainQueue"), this);
    QuestionMovies::append(*queue, *m_review);
    connect(queue, &DownloadQueue::progressChanged, this, &PopupResult::setProgress);
    connect(queue, &DownloadQueue::failed, this, &PopupResult::downloadFailed);
    connect(queue, &DownloadQueue::completed, this, &PopupResult::downloadDone);
    // Set before start(), since downloadDone ignores a completion while m_queue is null.
    m_queue = queue;
    setProgress(0);
    emit downloadingChanged();
    queue->start();
}

void PopupResult::downloadFailed(const QString &item, const QString &reason)
{
    Logger::log(this, "download of", item, "failed:", reason);
    stopQueue();
    m_review.reset();
    setProgress(0);
    Main::showAlert(Texts::ALERT_ERROR);
}

void PopupResult::downloadDone()
{
    if (!m_queue || !m_review)
        return;
    // The movies are taken from the queue, so this has to come before stopQueue. A non-empty
    // return names an item without a movie and ends the review as a failed download would.
    if (const QString missing = QuestionMovies::attach(*m_queue, *m_review); !missing.isEmpty()) {
        downloadFailed(missing, QStringLiteral("no movie"));
        return;
    }
    // Data is moved out and the queue stopped before the event goes out, so a listener that
    // disposes this object or starts another review meets no leftover state.
    TestData data = std::move(*m_review);
    m_review.reset();
    stopQueue(); // the movies stay with the question records
    m_events.dispatchEvent(OPEN, QVariant::fromValue(data));
}

void PopupResult::stopQueue()
{
    if (!m_queue)
        return;
    DownloadQueue *queue = m_queue;
    // Cleared before the signal below, so downloading() already reads false when bindings evaluate
    // it again.
    m_queue = nullptr;
    // Disconnecting first keeps anything the queue emits during disposal from reaching these
    // handlers. Deletion is deferred because this can run inside one of the queue's own signals.
    queue->disconnect(this);
    queue->dispose();
    queue->deleteLater();
    emit downloadingChanged();
}

void PopupResult::close()
{
    m_events.dispatchEvent(CLOSE);
}

void PopupResult::dispose()
{
    // The loading indicator is hidden only when this object's own request was pending, so a
    // repeated call, or the destructor after an explicit one, leaves another screen's indicator
    // alone.
    if (m_request.busy()) {
        m_request.drop();
        Main::hideLoading();
    }
    stopQueue();
    m_review.reset();
}

} // namespace zeq
