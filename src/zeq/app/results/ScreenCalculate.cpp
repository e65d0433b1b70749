/*
 * Runs the score calculation screen: a menu and two panels that each start with an exam type
 * picker. Entering the screen empties all state and loads the exam types; picking one asks the
 * server for its exam groups or its past scores. Once the picks are complete, both panels send
 * their request through requestScore(), and the reply opens the score pop-up. An exam type whose
 * request failed stays visible for a moment until a timer clears it, and while that timer runs the
 * pick counts as missing. The index setters signal only real changes, so the resets can call them
 * freely.
 */
#include "ScreenCalculate.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/results/PopupPoint.h"
#include "app/tools/User.h"
#include "tools/Logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zeq {

namespace {
const QString POST = QStringLiteral("POST");
}

ScreenCalculate::ScreenCalculate(QObject *parent) : Screen(ScreenId::SCREEN_CALCULATE, parent), m_systems(this), m_history(this)
{
    // Each timer delays the clearing of one picker. Being single shot, it clears once per start,
    // and starting it while it runs begins the wait again.
    for (QTimer *timer : {&m_clearSystem, &m_clearHistorySystem}) {
        timer->setSingleShot(true);
        timer->setInterval(DRAWER_CLOSE_MS);
    }
    connect(&m_clearSystem, &QTimer::timeout, this, [this] { setSystemIndex(-1); });
    connect(&m_clearHistorySystem, &QTimer::timeout, this, [this] { setHistorySystemIndex(-1); });
}

ScreenCalculate::~ScreenCalculate() = default;

QObject *ScreenCalculate::popup() const
{
    return m_popup.data();
}

// Built anew at each read, so QML learns of other groups only through groupsChanged().
QVariantList ScreenCalculate::groupObjects() const
{
    QVariantList out;
    for (ScoreGroup *group : m_groups)
        out.append(QVariant::fromValue(static_cast<QObject *>(group)));
    return out;
}

// State from an earlier visit goes before the new request is sent. The resets take `true` so that
// a delayed clearing from that visit is stopped too, and the pickers stay empty until the exam
// types arrive.
void ScreenCalculate::transitionInStart()
{
    Screen::transitionInStart();
    closePopup();
    resetNew(true);
    resetHistory(true);
    setPanel(Menu);
    m_systems.reset();
    loadSystems();
}

void ScreenCalculate::loadSystems()
{
    const auto failed = [this] { leave(); };
    const bool sent = send({Server::EXAM_SYSTEM, POST, {{QStringLiteral("token"), User::token}}},
                           [this](const QJsonObject &reply) {
                               const auto read = ScoreRecords::types(reply);
                               if (!read.ok()) {
                                   unreadable("exam types", read.error);
                                   leave();
                                   return;
                               }
                               // Both picks are indexes into this list, so they are cleared
                               // whenever it is replaced; an old index could point to another exam
                               // type.
                               m_systems.reset(*read.value);
                               setSystemIndex(-1);
                               setHistorySystemIndex(-1);
                           },
                           {true,
                            [this](const QJsonObject &reply) {
                                Main::showAlert(refusalText(reply));
                                leave();
                            },
                            failed});
    // Offline: the connection alert is up; the screen goes once its push has run.
    if (!sent)
        QMetaObject::invokeMethod(this, &ScreenCalculate::leave, Qt::QueuedConnection);
}

void ScreenCalculate::back()
{
    if (m_popup) {
        closePopup();
        return;
    }
    leave();
}

// The clean-up comes before COMPLETE is raised, so whoever handles that event finds the screen on
// its menu, without picks. An open pop-up is not closed here: back() closes it first and stays on
// the screen.
void ScreenCalculate::leave()
{
    resetNew(true);
    resetHistory(true);
    setPanel(Menu);
    dropRequest();
    Main::hideLoading();
    raise(ZEQEvent::COMPLETE);
}

void ScreenCalculate::openNew()
{
    // Panels open only from the menu, so a repeated tap does not wipe picks already made.
    if (m_panel != Menu)
        return;
    // Stops a clearing that returnToMenu() may have left running, so a panel reopened within its
    // 250 ms starts with an empty picker.
    resetNew(true);
    setPanel(NewCalculation);
}

void ScreenCalculate::openHistory()
{
    if (m_panel != Menu)
        return;
    resetHistory(true);
    setPanel(History);
}

void ScreenCalculate::returnToMenu()
{
    if (m_panel == Menu)
        return;
    // A reply for the panel that goes has nowhere to land.
    if (busy()) {
        dropRequest();
        Main::hideLoading();
    }
    // m_panel still names the panel being left, so it may change only after this choice. With
    // `false` the groups or rows go at once, while the picker keeps its text until the timer runs.
    if (m_panel == NewCalculation)
        resetNew(false);
    else
        resetHistory(false);
    setPanel(Menu);
}

void ScreenCalculate::chooseSystem(int index)
{
    if (m_panel != NewCalculation)
        return;
    // A clearing still pending from a failed pick would otherwise wipe the pick made now.
    m_clearSystem.stop();
    if (index < 0 || index >= m_systems.count()) {
        setSystemIndex(-1);
        return;
    }
    setSystemIndex(index);
    // The picker is cleared once its drawer has closed; the groups of the earlier type stay.
    askForSystem(
        Server::SYSTEM_RELATIVE_EXAM, index,
        [this](const QJsonObject &reply) {
            const auto read = ScoreRecords::groups(reply);
            if (!read.ok()) {
                unreadable("exam groups", read.error);
                return false;
            }
            setGroups(*read.value);
            return true;
        },
        [this] { m_clearSystem.start(); });
}

void ScreenCalculate::chooseHistorySystem(int index)
{
    if (m_panel != History)
        return;
    m_clearHistorySystem.stop();
    if (index < 0 || index >= m_systems.count()) {
        setHistorySystemIndex(-1);
        return;
    }
    setHistorySystemIndex(index);
    askForSystem(
        Server::EXAM_POINT_HISTORY_DATA, index,
        [this](const QJsonObject &reply) {
            const auto read = ScoreRecords::history(reply);
            if (!read.ok()) {
                unreadable("past scores", read.error);
                return false;
            }
            // The old row index means nothing in the new list, so the pick goes with the rows it
            // belonged to.
            m_history.reset(*read.value);
            chooseHistory(-1);
            return true;
        },
        [this] { m_clearHistorySystem.start(); });
}

// The index must be in range, which both callers check first. The handlers capture `apply` and
// `failed` by copy, because the reply comes after this call has returned and its references are
// gone.
void ScreenCalculate::askForSystem(const QString &process, int index,
                                   const std::function<bool(const QJsonObject &)> &apply,
                                   const std::function<void()> &failed)
{
    const bool sent = send(
        {process,
         POST,
         {{QStringLiteral("token"), User::token}, {QStringLiteral("selected_id"), m_systems.at(index).id}}},
        [apply, failed](const QJsonObject &reply) {
            if (!apply(reply))
                failed();
        },
        {true,
         [failed](const QJsonObject &reply) {
             Main::showAlert(refusalText(reply));
             failed();
         },
         failed});
    if (!sent)
        failed();
}

// Every index outside the rows is taken as -1: with three rows, 3 clears the pick just as -1 does.
void ScreenCalculate::chooseHistory(int row)
{
    const int index = row >= 0 && row < m_history.count() ? row : -1;
    if (index == m_historyIndex)
        return;
    m_historyIndex = index;
    emit historyIndexChanged();
}

void ScreenCalculate::calculate()
{
    if (m_panel != NewCalculation)
        return;
    // A type whose groups could not be loaded is about to be cleared: it counts as not picked.
    if (m_systemIndex < 0 || m_clearSystem.isActive()) {
        showCallout(SystemPick, Texts::CALCULATE_ALERT);
        return;
    }
    // Only the first group without a pick gets a callout: with picks 0, -1, -1 it is the one in
    // row 1. Passing this loop is also what makes pickedExam() valid below.
    for (int row = 0; row < m_groups.size(); ++row) {
        if (m_groups.at(row)->selectedIndex() < 0) {
            showCallout(GroupPick, m_groups.at(row)->missingText(), row);
            return;
        }
    }
    // Without groups there is nothing to calculate, so no request goes out and no callout appears.
    if (m_groups.isEmpty())
        return;
    // The picks travel as JSON text in a single field. Groups 3 and 4 with exams 11 and 25 picked
    // give [{"exam_id":11,"type_id":3},{"exam_id":25,"type_id":4}].
    QJsonArray list;
    for (const ScoreGroup *group : std::as_const(m_groups))
        list.append(QJsonObject{{QStringLiteral("type_id"), group->id()},
                                {QStringLiteral("exam_id"), group->pickedExam()}});
    requestScore(
        {Server::EXAM_CALCULATE,
         POST,
         {{QStringLiteral("token"), User::token},
          {QStringLiteral("type"), m_systems.at(m_systemIndex).id},
          {QStringLiteral("list"), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}}});
}

void ScreenCalculate::showPoint()
{
    if (m_panel != History)
        return;
    // Both indexes are used to read rows below, so a missing pick has to stop here. As in
    // calculate(), an exam type waiting to be cleared counts as missing.
    if (!checkForm({{m_historySystemIndex < 0 || m_clearHistorySystem.isActive(), HistorySystemPick,
                     Texts::CALCULATE_ALERT},
                    {m_historyIndex < 0, HistoryPick, Texts::CALCULATE_ALERT_EMPTY_LIST}}))
        return;
    requestScore({Server::EXAM_HISTORY_POINT,
                  POST,
                  {{QStringLiteral("token"), User::token},
                   {QStringLiteral("type"), m_systems.at(m_historySystemIndex).id},
                   {QStringLiteral("selected_id"), m_history.at(m_historyIndex).id}}});
}

void ScreenCalculate::requestScore(ZEQRequest request)
{
    send(std::move(request), [this](const QJsonObject &reply) { openPopup(reply); });
}

void ScreenCalculate::openPopup(const QJsonObject &reply)
{
    if (m_popup)
        return; // at most one score pop-up
    const auto read = ScoreRecords::score(reply);
    if (!read.ok()) {
        unreadable("score", read.error);
        return;
    }
    // The pop-up gets the whole reply beside the three texts read from it. m_popup is a QPointer,
    // so it turns null by itself if the pop-up is destroyed elsewhere.
    m_popup = new PopupPoint(reply, read.value->name, read.value->text1, read.value->text2, this);
    connect(m_popup, &PopupPoint::closeRequested, this, &ScreenCalculate::closePopup);
    emit popupChanged();
    Main::showPopUp(m_popup, false, false);
}

void ScreenCalculate::closePopup()
{
    if (!m_popup)
        return;
    // m_popup is emptied before the pop-up is hidden, so a further close request meanwhile returns
    // at the check above.
    PopupPoint *popup = m_popup;
    m_popup = nullptr;
    emit popupChanged();
    Main::hidePopUp(popup, true);
}

void ScreenCalculate::unreadable(const char *what, const QString &why)
{
    Logger::log(this, what, "reply unreadable:", why);
    Main::showAlert(Texts::ALERT_ERROR);
}

void ScreenCalculate::setPanel(Panel panel)
{
    if (m_panel == panel)
        return;
    m_panel = panel;
    emit panelChanged();
}

void ScreenCalculate::setSystemIndex(int index)
{
    if (m_systemIndex == index)
        return;
    m_systemIndex = index;
    emit systemIndexChanged();
}

void ScreenCalculate::setHistorySystemIndex(int index)
{
    if (m_historySystemIndex == index)
        return;
    m_historySystemIndex = index;
    emit historySystemIndexChanged();
}

void ScreenCalculate::clearGroups()
{
    if (m_groups.isEmpty())
        return;
    // Copied out so that m_groups is already empty when groupsChanged() makes the views read it
    // again.
    const QList<ScoreGroup *> old = m_groups;
    m_groups.clear();
    emit groupsChanged();
    // The views of the old pickers go with the change above; the objects after them.
    for (ScoreGroup *group : old)
        group->deleteLater();
}

void ScreenCalculate::setGroups(const QList<ExamGroup> &groups)
{
    clearGroups();
    for (const ExamGroup &group : groups)
        m_groups.append(new ScoreGroup(group, this));
    // Replacing groups signals twice, once for the emptied list and once for the new one; filling
    // an empty list signals once.
    if (!m_groups.isEmpty())
        emit groupsChanged();
}

void ScreenCalculate::resetNew(bool now)
{
    clearGroups();
    if (now) {
        m_clearSystem.stop();
        setSystemIndex(-1);
    } else {
        m_clearSystem.start();
    }
}

// The rows and their pick go at once in both cases; `now` decides only about the exam type picker.
void ScreenCalculate::resetHistory(bool now)
{
    m_history.reset();
    chooseHistory(-1);
    if (now) {
        m_clearHistorySystem.stop();
        setHistorySystemIndex(-1);
    } else {
        m_clearHistorySystem.start();
    }
}

} // namespace zeq
