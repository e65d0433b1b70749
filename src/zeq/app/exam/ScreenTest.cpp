/*
 * Runs one exam until it closes, or shows a finished one for review. The questions live in m_data
 * and m_current picks one; a tap changes the record, signals the view and hands the answer to the
 * AnswerOutbox, whose reports drive the saving mark. Answering starts once transitionInComplete
 * has set m_started. An accepted or refused sheet and time up all meet in closeAfterTurn, which
 * waits for the stage's orientation report before it releases everything and raises the close
 * event; a review closes at once. m_closing blocks taps and navigation from then on.
 */
#include "ScreenTest.h"

#include "QuestionSWF.h"
#include "app/screens/ListSettings.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/tools/User.h"
#include "app/controls/draw/DrawToolPanel.h"
#include "app/exam/AnswerOutbox.h"
#include "stage/NativeStage.h"
#include "tools/Logger.h"
#include "tools/ZEQDateTime.h"
#include "tools/ZEQStageOrientation.h"

#include <QColor>
#include <QEvent>
#include <QJsonObject>

#include <cmath>

namespace zeq {

// The duration comes in minutes and the countdown runs in seconds, so 40 becomes an end of 2400.
// Journaled answers are merged here, before a view can ask for a question; a review keeps the
// answers of its record.
ScreenTest::ScreenTest(const TestData &data, QObject *parent, JynTimer::Clock clock)
    : Screen(ScreenId::SCREEN_TEST, parent), m_data(data), m_examId(data.idText()),
      m_timer(clock ? new JynTimer(std::move(clock), this) : new JynTimer(this)),
      m_tools(new DrawToolPanel(this)), m_countdownEnd(data.realDuration * 60.0)
{
    // The records come with their answers already resolved against the options.
    m_tools->setAccentColor(QColor::fromRgb(Server::COLOR));
    connect(m_timer, &JynTimer::change, this, &ScreenTest::updateRemaining);
    if (!review())
        showJournaledAnswers();
}

void ScreenTest::showJournaledAnswers()
{
    // A rejoined exam: answers this device gave that never reached the server are shown again; the outbox
    // sends them once the exam runs.
    QHash<QString, QString> onServer;
    for (const QuestionRecord &q : std::as_const(m_data.questions))
        onServer.insert(q.idText(), m_data.chosenText(q));
    // The outbox compares its journal with what the server already holds; questions missing from
    // the result keep the answer they came with.
    const QHash<QString, QString> journaled = AnswerOutbox::instance().reconcile(m_examId, onServer);
    for (QuestionRecord &q : m_data.questions) {
        const auto it = journaled.constFind(q.idText());
        // An empty entry is an answer taken back and becomes -1. A text that is no longer among
        // the options also ends as -1, because indexOf finds nothing.
        if (it != journaled.constEnd())
            q.selectedAnswerIndex = it->isEmpty() ? -1 : int(m_data.options.indexOf(*it));
    }
}

ScreenTest::~ScreenTest()
{
    release(false);
    // Disposal turns the stage back, whatever ended the screen (no report is faked when it already stands there).
    ZEQStageOrientation::removeEventListener(ZEQStageOrientation::ORIENTATION_CHANGE, this);
    auto &stage = ZEQStageOrientation::stage();
    stage.setAutoOrients(false);
    stage.setOrientation(platform::NativeStage::Default);
}

Screen *ScreenTest::create(const QVariant &data, QObject *parent)
{
    // canConvert alone would also accept a value of another type that can be turned into TestData;
    // the exact type test sends those through the JSON reader, which can report an error.
    if (data.canConvert<TestData>() && data.metaType() == QMetaType::fromType<TestData>())
        return new ScreenTest(data.value<TestData>(), parent);
    const ReadResult<TestData> read = TestData::fromJson(QJsonValue::fromVariant(data));
    if (!read.ok()) {
        Logger::log("ScreenTest", "test data not usable:", read.error);
        return nullptr;
    }
    return new ScreenTest(*read.value, parent);
}

// With 5 options, answer 2 and selection 4, index 2 turns green and index 4 red. With no
// selection, index 2 turns blue instead. If showAnswer is off, the wrong selection is still red
// but the correct option stays neutral. Indexes out of range count as unknown or unanswered, so
// they never reach the list.
QList<quint32> ScreenTest::reviewMarking(int optionCount, int answer, int selected, bool showAnswer)
{
    QList<quint32> colors(std::max(0, optionCount), NEUTRAL);
    const bool answerKnown = answer >= 0 && answer < optionCount;
    const bool answered = selected >= 0 && selected < optionCount;
    if (showAnswer && answerKnown)
        colors[answer] = answered ? GREEN : BLUE;
    // Wrong only against a known correct answer: an unknown one marks nothing.
    if (answered && answerKnown && selected != answer)
        colors[selected] = RED;
    return colors;
}

QString ScreenTest::remainingText(double t)
{
    // Each unit is the floor of what the larger one leaves over: 3725.5 gives 1 hour, then 2.09
    // minutes cut to 2, then 5.5 seconds cut to 5.
    t = std::max(0.0, t);
    const double hours = std::floor(t / 3600);
    const double minutes = std::floor((t / 3600 - hours) * 60);
    const double seconds = std::floor(((t / 3600 - hours) * 60 - minutes) * 60);
    return Texts::TEST_LABEL_TIME + ZEQDateTime::formatDigit(hours) + QLatin1Char(':') +
           ZEQDateTime::formatDigit(minutes) + QLatin1Char(':') + ZEQDateTime::formatDigit(seconds);
}

QString ScreenTest::title() const
{
    // Twelve significant digits keep large counts readable: 1234567 is written in full, where the
    // default six would give 1.23457e+06.
    return m_data.name + Texts::TOTAL_USER + QString::number(m_data.totalUser, 'g', 12);
}

int ScreenTest::selectedIndex() const
{
    return m_data.questions.isEmpty() ? -1 : m_data.questions.at(m_current).selectedAnswerIndex;
}

QVariantList ScreenTest::answerColors() const
{
    QVariantList out;
    if (m_data.questions.isEmpty())
        return out;
    const QuestionRecord &q = m_data.questions.at(m_current);
    // During an exam each button stays neutral whatever the record holds, so the colours give
    // nothing away; the user's choice is exposed through selectedIndex.
    const QList<quint32> colors = review() ? reviewMarking(int(m_data.options.size()), q.answer,
                                                           q.selectedAnswerIndex, m_data.showAnswer)
                                           : QList<quint32>(m_data.options.size(), NEUTRAL);
    for (quint32 c : colors)
        out.append(QColor::fromRgb(c));
    return out;
}

QStringList ScreenTest::answerNames() const
{
    if (m_data.questions.isEmpty())
        return m_data.options;
    const QuestionRecord &q = m_data.questions.at(m_current);
    return spokenAnswers(m_data.options, q.answer, q.selectedAnswerIndex, m_data.showAnswer, review());
}

QStringList ScreenTest::spokenAnswers(const QStringList &options, int answer, int selected, bool showAnswer,
                                      bool review)
{
    QStringList names = options;
    if (!review)
        return names;
    // An option that is both correct and chosen gets both additions, the correct one first. An
    // index of -1 matches no option and adds nothing.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (showAnswer && i == answer)
            names[i] += QStringLiteral(", ") + Texts::SPOKEN_ANSWER_CORRECT;
        if (i == selected)
            names[i] += QStringLiteral(", ") + Texts::SPOKEN_ANSWER_YOURS;
    }
    return names;
}

bool ScreenTest::solutionShown() const
{
    return review() && !m_data.questions.isEmpty() && m_data.questions.at(m_current).hasSolution;
}

bool ScreenTest::subjectShown() const
{
    return review() && !m_data.questions.isEmpty() && Server::BASE_INKREEL_VIDEO != Server::NONE &&
           m_data.questions.at(m_current).hasSubject();
}

QVariantList ScreenTest::listRows() const
{
    QVariantList rows;
    for (qsizetype i = 0; i < m_data.questions.size(); ++i) {
        const QString chosen = m_data.chosenText(m_data.questions.at(i));
        rows.append(
            QVariantMap{{QStringLiteral("label"), QString::number(i + 1) + Texts::TEST_LIST_ROW},
                        {QStringLiteral("answer"), chosen.isEmpty() ? Texts::TEST_LIST_EMPTY : chosen}});
    }
    return rows;
}

// A view may arrive before or after the exam has started. Before, transitionInComplete hands it
// the tools and the question; after, it must catch up here. Setting null leaves m_viewLife alone,
// since the old view may still exist and be bound to this screen.
void ScreenTest::setQuestionView(QuestionSWF *view)
{
    if (m_view == view)
        return;
    m_view = view;
    if (view)
        m_viewLife = view;
    emit questionViewChanged();
    if (!m_view)
        return;
    if (m_started) {
        passToolData();
        showQuestion();
    }
}

bool ScreenTest::event(QEvent *event)
{
    // Returning true swallows the deletion while the view lives, and the view's destroyed signal
    // asks for it again. The unique connection keeps repeated delete events from piling up
    // connections.
    if (event->type() == QEvent::DeferredDelete && m_viewLife) {
        connect(m_viewLife, &QObject::destroyed, this, &QObject::deleteLater, Qt::UniqueConnection);
        return true;
    }
    return Screen::event(event);
}

void ScreenTest::transitionInStart()
{
    Screen::transitionInStart();
    if (m_view) {
        // Fitted before it is allowed to show, so the movie appears at the area's current place.
        m_view->resizeSWFContainer();
        m_view->setSwfVisibility(true);
    }
}

void ScreenTest::transitionOutStart()
{
    Screen::transitionOutStart();
    if (m_view)
        m_view->setSwfVisibility(false);
}

void ScreenTest::transitionInComplete()
{
    if (m_started || m_closing)
        return;
    // Set before the rest, so a repeated call cannot connect the tools or begin the exam twice.
    m_started = true;
    ZEQStageOrientation::stage().setAutoOrients(true);
    connect(m_tools, &DrawToolPanel::toolEvent, this, [this](DrawToolPanel::Event event) {
        using E = DrawToolPanel::Event;
        if (event == E::CLEAR_BORD) {
            if (m_view)
                m_view->clearBoard();
        } else if (event == E::UNDO) {
            if (m_view)
                m_view->undo();
        } else {
            // The other tool events change the pen settings rather than the board, so the whole
            // tool state is passed again.
            passToolData();
        }
    });
    passToolData();
    showQuestion();
    if (review())
        return;
    AnswerOutbox &outbox = AnswerOutbox::instance();
    outbox.beginExam(m_examId);
    // The outbox is shared between exams, so each report is checked against this exam's id before
    // the saving mark is worked out again.
    for (auto signal : {&AnswerOutbox::confirmed, &AnswerOutbox::refused, &AnswerOutbox::failed})
        connect(&outbox, signal, this, [this](const QString &examId) {
            if (examId == m_examId)
                updateSaving();
        });
    updateSaving();
    if (m_data.isDuration) {
        // Called once by hand so the remaining time shows without waiting for the first tick.
        updateRemaining();
        m_timer->start();
    }
}

void ScreenTest::passToolData()
{
    if (m_view)
        m_view->setToolData(m_tools->toolData());
}

void ScreenTest::showQuestion()
{
    if (m_data.questions.isEmpty())
        return;
    m_numberLabel = QString::number(m_current + 1);
    if (m_view)
        m_view->setSwf(m_data.questions.at(m_current).swf);
    emit questionChanged();
}

void ScreenTest::previous()
{
    goTo(m_current - 1);
}

void ScreenTest::next()
{
    goTo(m_current + 1);
}

void ScreenTest::goTo(int position)
{
    // Stepping past either end is ignored here, which lets previous and next pass their position
    // unchecked.
    if (m_closing || position < 0 || position >= questionCount() || position == m_current)
        return;
    m_current = position;
    showQuestion();
}

void ScreenTest::tapAnswer(int index)
{
    if (m_closing || review() || !m_started || m_data.questions.isEmpty())
        return;
    QuestionRecord &q = m_data.questions[m_current];
    if (index < -1 || index >= m_data.options.size())
        return;
    // Tapping option 2 while 2 is chosen stores -1, no answer; -1 itself is accepted as an index
    // and leaves the question unanswered.
    q.selectedAnswerIndex = (index == q.selectedAnswerIndex) ? -1 : index;
    emit questionChanged();
    // listRows is refreshed by listOpenChanged, so an open list needs that signal to show the new
    // answer although its state has not changed.
    if (m_listOpen)
        emit listOpenChanged();
    AnswerOutbox::instance().saveTempAnswer(m_examId, q.idText(), m_data.chosenText(q));
    updateSaving();
}

void ScreenTest::updateSaving()
{
    const bool on = !review() && !AnswerOutbox::instance().unconfirmed(m_examId).isEmpty();
    if (on == m_saving)
        return;
    m_saving = on;
    emit savingChanged();
}

void ScreenTest::toggleList()
{
    if (m_closing)
        return;
    if (m_listOpen) {
        closeList();
        return;
    }
    m_listOpen = true;
    // The counter is shared by the test screens, so each rise must be matched by the fall in
    // closeList. It changes before the signal and the cover, so whoever reads it in response sees
    // the new state.
    ++s_popupParentCount;
    emit listOpenChanged();
    Overlays::instance()->setCover(this, true);
}

void ScreenTest::chooseFromList(int position)
{
    if (!m_listOpen || m_closing)
        return;
    // A position out of range keeps the current question, but the list still closes.
    if (position >= 0 && position < questionCount())
        m_current = position;
    closeList();
    showQuestion();
}

void ScreenTest::closeList()
{
    if (!m_listOpen)
        return;
    m_listOpen = false;
    s_popupParentCount = std::max(0, s_popupParentCount - 1);
    emit listOpenChanged();
    Overlays::instance()->setCover(this, false);
}

void ScreenTest::back()
{
    closeList();
}

void ScreenTest::setConfirming(bool on)
{
    // The native stage is checked only on a real change, so release can call this whether or not
    // the confirmation is open.
    if (m_confirmingFinish == on)
        return;
    m_confirmingFinish = on;
    emit confirmingFinishChanged();
    Main::checkNativeStage(on);
}

void ScreenTest::askFinish()
{
    if (m_closing || review() || m_sheetInFlight)
        return;
    setConfirming(true);
}

void ScreenTest::answerFinish(bool yes)
{
    if (!m_confirmingFinish)
        return;
    setConfirming(false);
    if (yes && !m_closing)
        sendSheet();
}

void ScreenTest::sendSheet()
{
    ZEQRequest request{Server::EXAM_SAVE_ANSWER,
                       QStringLiteral("POST"),
                       {{QStringLiteral("id"), User::id},
                        {QStringLiteral("token"), User::token},
                        {QStringLiteral("examID"), m_examId},
                        {QStringLiteral("answerJSON"), m_data.answerSheet()}}};
    // A lost reply must not turn into a second sheet the network layer sends on its own.
    request.oneShot = true;
    RequestOptions options;
    options.refused = [this](const QJsonObject &reply) { onSheetRefused(reply); };
    options.failed = [this] { onSheetFailed(); };
    // While this is true askFinish does nothing and time up waits; each of the three reply
    // handlers clears it.
    m_sheetInFlight = send(
        std::move(request), [this](const QJsonObject &reply) { onSheetAccepted(reply); }, std::move(options));
}

void ScreenTest::onSheetAccepted(const QJsonObject &reply)
{
    m_sheetInFlight = false;
    // The outbox learns of the accepted sheet before the screen starts closing, because release
    // will end the exam there.
    AnswerOutbox::instance().answerSheetAccepted(m_examId);
    const QString message = reply.value(QStringLiteral("success_message")).toString();
    closeAfterTurn([message] {
        if (!message.isEmpty())
            Main::showAlert(message);
    });
}

void ScreenTest::onSheetRefused(const QJsonObject &reply)
{
    m_sheetInFlight = false;
    // A sheet the server will not take cannot be finished again: the exam ends as at time up.
    const QString message = refusalText(reply);
    closeAfterTurn([message] { Main::showAlert(message); });
}

void ScreenTest::onSheetFailed()
{
    m_sheetInFlight = false;
    // A failed sheet normally leaves the exam running, so the user can finish again. If the time
    // ran out meanwhile, the ending that updateRemaining put off happens now.
    if (m_timeUpWhileSending)
        timeUp();
}

void ScreenTest::updateRemaining()
{
    if (m_closing || !m_data.isDuration)
        return;
    const double t = m_countdownEnd - m_timer->time();
    const QString text = remainingText(t);
    // The timer may tick more often than the text changes; the signal goes out only when the shown
    // second differs.
    if (text != m_remaining) {
        m_remaining = text;
        emit remainingChanged();
    }
    // The comparison is strict: with an end of 2400, a time of exactly 2400 shows zero and the
    // exam ends on the next later reading.
    if (m_countdownEnd < m_timer->time()) {
        // A sheet already on its way decides how the exam ends.
        if (m_sheetInFlight) {
            m_timeUpWhileSending = true;
            m_timer->stop();
            return;
        }
        timeUp();
    }
}

void ScreenTest::timeUp()
{
    if (m_closing)
        return;
    // Every answer the user gave goes once more, whole, in the background.
    AnswerOutbox::instance().sendAnswerSheet(m_examId, m_data.answerSheet());
    closeAfterTurn([this] {
        setConfirming(false);
        Main::showAlert(Texts::TEST_TIME_IS_UP);
    });
}

void ScreenTest::setClosing()
{
    if (m_closing)
        return;
    m_closing = true;
    m_timer->stop();
    emit closingChanged();
}

void ScreenTest::closeAfterTurn(std::function<void()> then)
{
    if (m_closing)
        return;
    setClosing();
    // The listener is in place before the turn is asked for, so a report that comes straight away
    // is not missed. It removes itself first and thus acts once. The close event comes last
    // because the screen is destroyed on it.
    m_orientationListener = ZEQStageOrientation::addEventListener(
        ZEQStageOrientation::ORIENTATION_CHANGE,
        [this, then = std::move(then)](const QVariant &) {
            ZEQStageOrientation::removeEventListener(ZEQStageOrientation::ORIENTATION_CHANGE, this);
            then();
            release();
            raise(ZEQEvent::CLOSE);
        },
        this);
    ZEQStageOrientation::setOrientationToDefault();
}

void ScreenTest::closeReview()
{
    if (m_closing || !review())
        return;
    // A review has no sheet or message to wait for, so it closes without waiting for the turn; the
    // destructor sets the stage back.
    setClosing();
    release();
    raise(ZEQEvent::CLOSE);
}

void ScreenTest::showSolution()
{
    if (m_closing || !solutionShown())
        return;
    raise(ZEQEvent::PUSH_SCREEN_SOLUTION, m_data.questions.at(m_current).solution.toVariantMap());
}

void ScreenTest::showSubjects()
{
    if (m_closing || !subjectShown())
        return;
    // The list event carries no data, so the list's title and addresses must be set before it is
    // raised.
    listTypeObject = {Texts::SUBJECTS,
                              Server::SUBJECT + QStringLiteral("&content_id=") +
                                  m_data.questions.at(m_current).idText(),
                              Server::SUBJECT_CONTENT};
    raise(ZEQEvent::PUSH_SCREEN_LIST);
}

void ScreenTest::release(bool hideLoading)
{
    // A flag of its own is needed, as m_closing is usually set already when this is reached. The
    // destructor calls it again after a normal close, and that second call does nothing.
    if (m_released)
        return;
    m_released = true;
    m_closing = true;
    ZEQStageOrientation::removeEventListener(ZEQStageOrientation::ORIENTATION_CHANGE, this);
    ZEQStageOrientation::stage().setAutoOrients(false);
    closeList();
    setConfirming(false);
    m_timer->stop();
    dropRequest();
    // Whatever was in flight, the indicator does not outlive the screen.
    if (hideLoading || m_sheetInFlight)
        Main::hideLoading();
    m_sheetInFlight = false;
    disconnect(m_tools, &DrawToolPanel::toolEvent, this, nullptr);
    if (!review())
        AnswerOutbox::instance().endExam(m_examId);
    if (m_view) {
        // The view is disposed and let go, but m_viewLife still points to it, so deletion of the
        // screen can wait for it.
        m_view->dispose();
        m_view = nullptr;
    }
}

} // namespace zeq
