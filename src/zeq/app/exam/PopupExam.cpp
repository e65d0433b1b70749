/*
 * Runs one exam's pop-up as a stage machine: Details, Confirming, Fetching, Downloading, Joining,
 * Done. Each reply or queue signal starts the next step, and a failure on the way leads back to
 * Details. The test data grows along the way: the questions reply creates it, the finished queue
 * gives each question its movie, and the join reply completes it before the open event carries it
 * out. dispose() ends the work at whatever stage it has reached.
 */
#include "PopupExam.h"

#include "ExamRow.h"
#include "QuestionMovies.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/tools/User.h"
#include "net/DownloadQueue.h"
#include "tools/Logger.h"

#include <cmath>

namespace zeq {

using platform::DownloadQueue;

PopupExam::PopupExam(ExamRecord exam, QObject *parent) : QObject(parent), m_exam(std::move(exam)) {}

PopupExam::~PopupExam()
{
    // The owner disposes first; here only the downloads stop (the screen and overlays may be gone).
    releaseQueue();
}

QString PopupExam::stateIcon() const
{
    return ExamRow::stateIconOf(m_exam.status);
}

QColor PopupExam::stateColor() const
{
    return ExamRow::stateColorOf(m_exam.status);
}

QString PopupExam::startLabel() const
{
    return ExamRow::startTextOf(m_exam);
}

QString PopupExam::endLabel() const
{
    return ExamRow::endTextOf(m_exam);
}

QString PopupExam::durationText() const
{
    return ExamRow::durationOf(m_exam);
}

QString PopupExam::resultPolicyText(int resultType)
{
    switch (resultType) {
    case 1:
        return Texts::EXAM_POPUP_RESULT_1;
    case 2:
        return Texts::EXAM_POPUP_RESULT_2;
    case 3:
        return Texts::EXAM_POPUP_RESULT_3;
    default:
        return {}; // a policy the app does not know: no line rather than a wrong one
    }
}

// An unknown result policy drops its line altogether, so no blank line is left between the other
// two.
QString PopupExam::infoText() const
{
    QStringList lines{ExamRow::netRuleOf(m_exam.calc)};
    const QString policy = resultPolicyText(m_exam.resultType);
    if (!policy.isEmpty())
        lines << policy;
    lines << Texts::TOTAL_PARTICIPATION + ExamRow::numberText(m_exam.totalUser);
    return lines.join(QLatin1Char('\n'));
}

QString PopupExam::joinText() const
{
    switch (m_exam.status) {
    case ExamRecord::Open:
        return Texts::EXAM_POPUP_BUTTON_2;
    case ExamRecord::NotStarted:
        return Texts::EXAM_POPUP_BUTTON_3;
    default:
        return Texts::EXAM_POPUP_BUTTON_1;
    }
}

// Stays true while the questions are being fetched, since no download is shown yet; join()
// therefore checks the stage as well.
bool PopupExam::joinEnabled() const
{
    return m_exam.status == ExamRecord::Open && !m_downloadShown && !m_disposed;
}

// Rounds down, so 0.375 reads 37% and 100% appears only once the progress reaches 1.
QString PopupExam::percentLabel() const
{
    return QString::number(int(std::floor(m_progress * 100))) + QLatin1Char('%');
}

void PopupExam::setStage(Stage stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    emit stateChanged();
}

// The stage check refuses a second tap while a confirmation or request is already running.
void PopupExam::join()
{
    if (!joinEnabled() || m_stage != Details)
        return;
    setStage(Confirming);
}

void PopupExam::answerConfirm(bool yes)
{
    if (m_stage != Confirming)
        return;
    // Both answers close the confirmation first; only a yes then moves on to Fetching.
    setStage(Details);
    if (yes)
        requestQuestions();
}

void PopupExam::close()
{
    m_events.dispatchEvent(CLOSE);
}

void PopupExam::requestQuestions()
{
    ZEQRequest request{Server::EXAM_QUESTION,
                       QStringLiteral("POST"),
                       {{QStringLiteral("id"), User::id},
                        {QStringLiteral("token"), User::token},
                        {QStringLiteral("examID"), m_exam.idText()}}};
    // The stage changes before sending, so a refusal, a failure or a false return can still put it
    // back to Details.
    setStage(Fetching);
    HeldRequest::Options options;
    options.refused = [this](const QJsonObject &reply) {
        setStage(Details);
        Main::showAlert(HeldRequest::refusalText(reply));
    };
    options.failed = [this] { setStage(Details); };
    if (!m_request.send(
            std::move(request), [this](const QJsonObject &reply) { onQuestions(reply); }, std::move(options)))
        setStage(Details);
}

void PopupExam::onQuestions(const QJsonObject &reply)
{
    ReadResult<TestData> read = TestData::fromQuestionsReply(reply);
    if (!read.ok()) {
        // Nothing to download or to join with: the general error, as for a failed request.
        Logger::log("PopupExam", "questions reply refused:", read.error);
        setStage(Details);
        Main::showAlert(Texts::ALERT_ERROR);
        return;
    }
    m_testData = std::move(*read.value);
    m_downloadShown = true;
    setProgress(0);
    setStage(Downloading);
    emit stateChanged();

    // A queue left from an earlier attempt is released first, so its signals cannot reach this
    // attempt.
    releaseQueue();
    m_queue = new DownloadQueue(QUEUE_NAME, this);
    QuestionMovies::append(*m_queue, *m_testData);
    // All three signals are connected before start(), so none raised while starting is missed.
    connect(m_queue, &DownloadQueue::progressChanged, this, &PopupExam::setProgress);
    connect(m_queue, &DownloadQueue::failed, this, &PopupExam::onDownloadFailed);
    connect(m_queue, &DownloadQueue::completed, this, &PopupExam::onDownloaded);
    m_queue->start();
}

// Also reached from onDownloaded() when a finished queue lacks a movie. The partly filled test
// data is dropped, so the next attempt begins with a new questions request.
void PopupExam::onDownloadFailed(const QString &item, const QString &reason)
{
    Logger::log("PopupExam", "download failed:", item, reason);
    releaseQueue();
    resetDownload();
    m_testData.reset();
    setStage(Details);
    Main::showAlert(Texts::ALERT_ERROR);
}

// The movies are read out of the queue before it is released. The join is requested only when
// every question has its movie, so an exam is not joined with an incomplete test.
void PopupExam::onDownloaded()
{
    if (const QString missing = QuestionMovies::attach(*m_queue, *m_testData); !missing.isEmpty()) {
        onDownloadFailed(missing, QStringLiteral("no movie"));
        return;
    }
    releaseQueue();
    requestJoin();
}

// Each way this request can fail also resets the download display, because joinEnabled() stays
// false while m_downloadShown is set.
void PopupExam::requestJoin()
{
    ZEQRequest request{Server::EXAM_JOIN,
                       QStringLiteral("POST"),
                       {{QStringLiteral("id"), User::id},
                        {QStringLiteral("token"), User::token},
                        {QStringLiteral("examID"), m_exam.idText()}}};
    setStage(Joining);
    HeldRequest::Options options;
    options.refused = [this](const QJsonObject &reply) {
        resetDownload();
        setStage(Details);
        Main::showAlert(HeldRequest::refusalText(reply));
    };
    options.failed = [this] {
        resetDownload();
        setStage(Details);
    };
    if (!m_request.send(
            std::move(request), [this](const QJsonObject &reply) { onJoined(reply); }, std::move(options))) {
        resetDownload();
        setStage(Details);
    }
}

void PopupExam::onJoined(const QJsonObject &reply)
{
    resetDownload();
    const QString error = m_testData->completeWithJoin(m_exam, reply);
    if (!error.isEmpty()) {
        Logger::log("PopupExam", "join reply refused:", error);
        setStage(Details);
        Main::showAlert(Texts::ALERT_ERROR);
        return;
    }
    setStage(Done);
    // The event carries a copy: a listener may dispose this pop-up, which resets m_testData.
    const TestData data = *m_testData;
    m_events.dispatchEvent(OPEN, QVariant::fromValue(data));
}

void PopupExam::resetDownload()
{
    const bool changed = m_downloadShown;
    m_downloadShown = false;
    setProgress(0);
    // Sent after the progress is back at 0, so whoever reacts to it reads the button and the bar
    // in their final state.
    if (changed)
        emit stateChanged();
}

// Called from handlers of the queue's own signals, hence deleteLater() instead of delete. The
// member is cleared and the signals are cut before dispose(), so nothing the queue reports while
// stopping comes back here.
void PopupExam::releaseQueue()
{
    if (!m_queue)
        return;
    DownloadQueue *queue = m_queue;
    m_queue = nullptr;
    queue->disconnect(this);
    queue->dispose();
    queue->deleteLater();
}

void PopupExam::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

// Runs once; later calls return at the flag. Setting the flag first makes joinEnabled() false for
// anything that asks during the teardown.
void PopupExam::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    Main::hideLoading();
    m_request.drop();
    releaseQueue();
    m_testData.reset();
    emit stateChanged();
}

} // namespace zeq
