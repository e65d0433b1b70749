/*
 * Shows exams as a growing list whose row count steers the paging: loadData asks for the page
 * starting at m_rows.count(), so calling emptyRows first means a fresh first page. A usable page
 * turns listening on, and only then do loadMore and row taps send requests. A tap goes through
 * setSelectedRow and requestResult to openPopup. m_tripMark is shared by the transitions: leaving
 * for the test or the calculation sets it, so rows and push listener outlive the trip, and back
 * clears it, so the next entry loads anew.
 */
#include "ScreenResult.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/controls/PopupResult.h"
#include "app/tools/User.h"
#include "app/tools/ZEQFirebase.h"
#include "tools/Logger.h"
#include "tools/Network.h"

#include <QJsonArray>
#include <QVariantMap>

namespace zeq {

namespace {
// The items of a filter list (id and name each); an element without them is left out.
QVariantList filterItems(const QJsonValue &list)
{
    // toArray gives an empty array for a missing or wrongly typed value, so such a reply yields an
    // empty picker.
    QVariantList out;
    for (const QJsonValue &v : list.toArray()) {
        const QJsonObject o = v.toObject();
        const QString id = RecordReader::idText(o.value(QStringLiteral("id")));
        if (id.isEmpty() || !o.value(QStringLiteral("name")).isString())
            continue;
        out.append(
            QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), o.value("name").toString()}});
    }
    return out;
}
} // namespace

ScreenResult::ScreenResult(QObject *parent) : Screen(ID, parent) {}

ScreenResult::~ScreenResult()
{
    // The listener's lambda captures this, so it has to go before the object does.
    ZEQFirebase::removeEventListener(ZEQFirebase::UPDATE, this);
    if (m_filters)
        m_filters->dispose();
    delete m_popup;
}

void ScreenResult::build()
{
    // Set before the network check, so the filter request is tried once per instance, even when
    // the first entry is offline.
    m_built = true;
    if (!Network::status())
        return; // the pickers stay empty, as after any failure of this request
    // Has its own ZEQJSON instead of send(), because transitionInStart calls loadData right after
    // and a second send() would drop the first.
    m_filters =
        new ZEQJSON({Server::FILTER_LIST, QStringLiteral("POST"), {{"token", User::token}}}, true, this);
    connect(m_filters, &ZEQJSON::complete, this, [this](const QJsonValue &value) {
        const QJsonObject reply = value.toObject();
        if (!reply.value(QStringLiteral("status")).toBool())
            return;
        m_branches = filterItems(reply.value(QStringLiteral("branch_list")));
        m_types = filterItems(reply.value(QStringLiteral("type_list")));
        emit filtersChanged();
    });
    m_filters->start();
}

void ScreenResult::transitionInStart()
{
    Screen::transitionInStart();
    if (!m_built)
        build();
    if (m_tripMark)
        return; // back from the review or the score screen: the list as it was left
    loadData();
}

void ScreenResult::transitionOutStart()
{
    // Only the push listener goes here; m_listening and the rows stay until transitionOutComplete,
    // so the list is still drawn while the screen moves out.
    Screen::transitionOutStart();
    if (!m_tripMark)
        ZEQFirebase::removeEventListener(ZEQFirebase::UPDATE, this);
}

void ScreenResult::transitionOutComplete()
{
    if (m_tripMark)
        return;
    setListening(false);
    emptyRows();
}

void ScreenResult::setListening(bool on)
{
    // Removing first keeps a single listener, since loadData calls this with true for each page
    // that arrives.
    ZEQFirebase::removeEventListener(ZEQFirebase::UPDATE, this);
    if (on)
        ZEQFirebase::addEventListener(
            ZEQFirebase::UPDATE, [this](const QVariant &data) { update(data); }, this);
    if (m_listening == on)
        return;
    m_listening = on;
    emit listeningChanged();
}

void ScreenResult::emptyRows()
{
    m_rows.reset();
    if (!m_searchNames.isEmpty()) {
        m_searchNames.clear();
        emit searchNamesChanged();
    }
}

// The id to send for a picker's index. With three items, index 1 gives the second item's id; the
// initial index -1, or any index past the end, gives "-1".
QString ScreenResult::filterId(const QVariantList &items, int index) const
{
    if (index < 0 || index >= items.size())
        return QStringLiteral("-1");
    return items.at(index).toMap().value(QStringLiteral("id")).toString();
}

// Requests the next page for the current filters and appends it. With 20 rows loaded the offset is
// "20"; after emptyRows it is "0".
void ScreenResult::loadData()
{
    send({Server::EXAM_RESULT_DATA,
          QStringLiteral("POST"),
          {{"id", User::id},
           {"token", User::token},
           {"offset", QString::number(m_rows.count())},
           {"branch", filterId(m_branches, m_branchIndex)},
           {"type", filterId(m_types, m_typeIndex)}}},
         [this](const QJsonObject &reply) {
             auto page = ExamRecord::listFromReply(reply);
             // An unusable page leaves rows and listening as they were, so after a failed first
             // page loadMore stays idle until a refresh or a new filter choice succeeds.
             if (!page.ok()) {
                 Logger::log(this, "results page not usable:", page.error);
                 Main::showAlert(Texts::ALERT_ERROR);
                 return;
             }
             QList<ResultRow> rows;
             for (const ExamRecord &exam : *page.value)
                 rows.append(ResultRow::fromExam(exam));
             m_rows.append(rows);
             setListening(true);
             m_searchNames.clear();
             for (const ResultRow &row : m_rows.records())
                 m_searchNames.append(row.name);
             emit searchNamesChanged();
         });
}

void ScreenResult::loadMore()
{
    // One page at a time: a second request would drop the page under way.
    if (m_listening && !busy())
        loadData();
}

void ScreenResult::refresh()
{
    // Checked before anything is emptied, so a refused refresh keeps the rows on screen.
    if (!networkGuard())
        return;
    setListening(false);
    emptyRows();
    loadData();
}

void ScreenResult::chooseBranch(int index)
{
    if (index < 0 || index >= m_branches.size() || index == m_branchIndex)
        return;
    // The old rows must be emptied before loadData: otherwise their count would become the offset
    // and the two filters' rows would mix.
    m_branchIndex = index;
    emit filtersChanged();
    emptyRows();
    loadData();
}

void ScreenResult::chooseType(int index)
{
    if (index < 0 || index >= m_types.size() || index == m_typeIndex)
        return;
    m_typeIndex = index;
    emit filtersChanged();
    emptyRows();
    loadData();
}

void ScreenResult::pickSuggestion(const QString &name)
{
    const QList<ResultRow> &rows = m_rows.records();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).name == name) {
            setSelectedRow(i);
            return;
        }
    }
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
    // A tap on row 3 signals twice: first with 3, then with -1 from the call at the end. That
    // reset lets the same row be tapped again.
    m_selectedRow = row;
    emit selectedRowChanged();
    if (m_listening)
        requestResult(row);
    setSelectedRow(-1);
}

void ScreenResult::requestResult(int row)
{
    // Copied, because the rows can be emptied or reloaded before the reply opens the popup.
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
    // One popup at a time: a result arriving while one is open is dropped.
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
    // m_popup is cleared before the popup is disposed of, so a nested closePopup call returns at
    // once; the local pointer keeps it reachable for hidePopUp.
    PopupResult *popup = m_popup;
    m_popup = nullptr;
    popup->dispose();
    Main::hidePopUp(popup, true);
}

void ScreenResult::popupOpen(const QVariant &data)
{
    // Set before the raise, so a transition started by it already sees the mark and keeps the
    // list.
    m_tripMark = true;
    raise(ZEQEvent::PUSH_SCREEN_TEST, data);
    closePopup();
}

void ScreenResult::calculate()
{
    if (!networkGuard())
        return;
    m_tripMark = true;
    raise(ZEQEvent::PUSH_SCREEN_CALCULATE);
}

void ScreenResult::update(const QVariant &data)
{
    // toInt also returns 0 for a missing or non-numeric type; ok tells that apart from a real 0.
    bool ok = false;
    const int type = data.toMap().value(QStringLiteral("type")).toInt(&ok);
    if (ok && type == 0)
        refresh();
}

void ScreenResult::back()
{
    // With a popup open, back closes just the popup and the screen stays; leaving takes a second
    // back.
    if (m_popup) {
        closePopup();
        return;
    }
    if (busy()) {
        dropRequest();
        Main::hideLoading();
    }
    // Cleared before COMPLETE is raised, so the transition out removes the listener and empties
    // the rows.
    m_tripMark = false;
    raise(ZEQEvent::COMPLETE);
}

} // namespace zeq
