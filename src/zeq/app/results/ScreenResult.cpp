/*
 * Shows the exams taken as a paged list and opens the result of a tapped one. Pages arrive through
 * the base class and become rows; a selection set by the view is turned into a tap, which requests
 * the result and shows it in a pop-up. That pop-up can lead on to the test screen, and calculate()
 * leads to the score calculation. Both ways set the trip mark before they raise their event.
 */
#include "ScreenResult.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/tools/User.h"
#include "tools/Logger.h"

namespace zeq {

ScreenResult::ScreenResult(QObject *parent) : PagedListScreen(ScreenId::SCREEN_RESULT, &m_rows, parent) {}

ScreenResult::~ScreenResult()
{
    // A QPointer is null once its pop-up is gone, and deleting null does nothing. One already
    // closed is no longer held here.
    delete m_popup;
}

QString ScreenResult::pageProcess() const
{
    return Server::EXAM_RESULT_DATA;
}

void ScreenResult::appendPage(const QList<ExamRecord> &exams)
{
    QList<ResultRow> rows;
    rows.reserve(exams.size());
    for (const ExamRecord &exam : exams)
        rows.append(ResultRow::fromExam(exam));
    m_rows.append(rows);
}

std::optional<QVariantList> ScreenResult::readFilterItems(const QJsonValue &value) const
{
    // A results list still filters by the usable items of a list with a bad one among them.
    return lenientFilterItems(value);
}

void ScreenResult::pickSuggestion(const QString &name)
{
    clearSearch();
    selectName(name);
}

bool ScreenResult::followsUpdate(const QVariant &data) const
{
    bool ok = false;
    const int type = data.toMap().value(QStringLiteral("type")).toInt(&ok);
    // A missing or unreadable type would also convert to 0, so `ok` is what keeps such a notice
    // from refreshing the list.
    return ok && type == 0;
}

void ScreenResult::update(const QVariant &data)
{
    if (followsUpdate(data))
        refresh();
}

void ScreenResult::setSelectedRow(int row)
{
    // A cleared selection is ignored before anything else, so clearing it below cannot run the
    // guard a second time.
    if (row < 0 || row >= m_rows.count()) {
        if (m_selectedRow != -1) {
            m_selectedRow = -1;
            emit selectedRowChanged();
        }
        return;
    }
    // The row is selected only for the length of the tap: setting 2 signals 2, taps the row, then
    // signals -1. Without that last step the view would keep the row selected.
    m_selectedRow = row;
    emit selectedRowChanged();
    select(row);
    setSelectedRow(-1);
}

void ScreenResult::rowTapped(int row)
{
    // Copied, since the rows may have been reloaded by the time the reply arrives.
    const ExamRecord exam = m_rows.at(row).exam;
    send({Server::EXAM_RESULT,
          QStringLiteral("POST"),
          {{"id", User::id}, {"token", User::token}, {"exam_id", exam.idText()}}},
         [this, exam](const QJsonObject &reply) { openPopup(exam, reply); },
         {true, [](const QJsonObject &reply) {
              // How a result that is not announced yet arrives.
              Main::showAlert(refusalText(reply));
          }});
}

void ScreenResult::openPopup(const ExamRecord &exam, const QJsonObject &reply)
{
    // With a pop-up already open, a further reply is dropped.
    if (m_popup)
        return;
    auto result = ResultRecord::fromReply(reply);
    if (!result.ok()) {
        Logger::log(this, "result reply not usable:", result.error);
        Main::showAlert(Texts::ALERT_ERROR);
        return;
    }
    m_popup = new PopupResult(exam, *result.value, this);
    m_popup->events().addEventListener(
        PopupResult::CLOSE, [this](const QVariant &) { closePopup(); }, this);
    m_popup->events().addEventListener(
        PopupResult::OPEN, [this](const QVariant &data) { popupOpen(data); }, this);
    Main::showPopUp(m_popup, false, false);
}

void ScreenResult::closePopup()
{
    if (!m_popup)
        return;
    // The member is emptied first, so a close event raised while the pop-up is disposed of finds
    // nothing left to close.
    PopupResult *popup = m_popup;
    m_popup = nullptr;
    popup->dispose();
    Main::hidePopUp(popup, true);
}

void ScreenResult::popupOpen(const QVariant &data)
{
    setTestTrip(true);
    raise(ZEQEvent::PUSH_SCREEN_TEST, data);
    closePopup();
}

void ScreenResult::calculate()
{
    // When the guard refuses, neither the trip mark nor the event is set off.
    if (!networkGuard())
        return;
    setTestTrip(true);
    raise(ZEQEvent::PUSH_SCREEN_CALCULATE);
}

} // namespace zeq
