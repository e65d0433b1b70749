/*
 * Fills the exam list page by page and runs the pop-up of a tapped row. A tap makes the pop-up and
 * listens to it; its open event raises the test screen with the event's data, and both of its
 * events end in closePopup.
 */
#include "ScreenExam.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/ZEQEvent.h"

namespace zeq {

ScreenExam::ScreenExam(QObject *parent) : PagedListScreen(ScreenId::SCREEN_EXAM, &m_rows, parent) {}

ScreenExam::~ScreenExam()
{
    delete m_popup.data();
}

QString ScreenExam::pageProcess() const
{
    return Server::EXAM_DATA;
}

void ScreenExam::appendPage(const QList<ExamRecord> &exams)
{
    QList<ExamRow> rows;
    rows.reserve(exams.size());
    for (const ExamRecord &exam : exams)
        rows.append(ExamRow::from(exam));
    m_rows.append(rows);
}

bool ScreenExam::followsUpdate(const QVariant &data) const
{
    // Type 0 is a results notice, for the results list.
    return data.toMap().value(QStringLiteral("type")).toInt() != 0;
}

void ScreenExam::rowTapped(int row)
{
    m_popup = new PopupExam(m_rows.at(row).record, this);
    m_popup->events().addEventListener(
        PopupExam::CLOSE, [this](const QVariant &) { closePopup(); }, this);
    m_popup->events().addEventListener(
        PopupExam::OPEN, [this](const QVariant &data) { onPopupOpen(data); }, this);
    Main::showPopUp(m_popup, false, false);
    emit popupChanged();
}

void ScreenExam::closePopup()
{
    if (!m_popup)
        return;
    PopupExam *popup = m_popup;
    // Cleared before the pop-up is disposed, so a close event raised during disposal would find no
    // pop-up and return.
    m_popup = nullptr;
    popup->dispose();
    Main::hidePopUp(popup, true);
    emit popupChanged();
}

void ScreenExam::onPopupOpen(const QVariant &data)
{
    setTestTrip(true);
    raise(ZEQEvent::PUSH_SCREEN_TEST, data);
    closePopup();
}

void ScreenExam::pickSuggestion(int index)
{
    // An index outside the list gives a null name: the search is still cleared, but no row is
    // selected.
    const QString name = suggestions().value(index);
    clearSearch();
    if (!name.isNull())
        selectName(name);
}

} // namespace zeq
