/*
 * Shows exams page by page, narrowed by two filters and a local search, and opens one in a pop-up
 * that can lead to a test. Pages travel through the single held request of Screen, which the
 * pop-up borrows, while the filter lists use a call of their own. m_listening turns on once a page
 * has been read, and scrolling and row taps need it. m_testTrip marks a departure to the test and
 * makes the transition hooks keep the rows rather than clear and reload them.
 */
#include "ScreenExam.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/controls/PopupExam.h"
#include "app/exam/RecordReader.h"
#include "app/tools/User.h"
#include "app/tools/ZEQFirebase.h"
#include "tools/Logger.h"
#include "tools/Network.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

namespace zeq {

namespace {
// The items of one filter list, or nothing when the list is not an array of {id, name}.
std::optional<QVariantList> filterItems(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QVariantList items;
    for (const QJsonValue &v : value.toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        // One bad entry rejects the whole list. An id may be a number or a string: {id: 3, name:
        // "A"} passes, {id: null, name: "A"} does not. An empty array gives an empty list, not a
        // failure.
        if (!v.isObject() || !(id.isDouble() || id.isString()) || !o.value(QStringLiteral("name")).isString())
            return std::nullopt;
        items.append(QVariantMap{{QStringLiteral("id"), id.toVariant()},
                                 {QStringLiteral("name"), o.value(QStringLiteral("name")).toString()}});
    }
    return items;
}
} // namespace

ScreenExam::ScreenExam(QObject *parent) : Screen(ID, parent)
{
    m_search.setSourceModel(&m_rows);
    m_search.setFilterRoleName(QStringLiteral("name"));
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(SEARCH_DELAY_MS);
    connect(&m_searchTimer, &QTimer::timeout, this, &ScreenExam::runSearch);
}

ScreenExam::~ScreenExam()
{
    delete m_popup.data();
    if (m_filterRequest)
        m_filterRequest->dispose();
}

void ScreenExam::transitionInStart()
{
    Screen::transitionInStart();
    if (!m_built) {
        // Set before the call, so the filter lists are asked for on the first entry only, whatever
        // comes of it.
        m_built = true;
        requestFilters();
    }
    if (!m_testTrip)
        loadData();
}

void ScreenExam::transitionOutStart()
{
    Screen::transitionOutStart();
    if (!m_testTrip)
        unsubscribeUpdate();
}

void ScreenExam::transitionOutComplete()
{
    if (m_testTrip)
        return; // back from the test screen, the list is as it was left
    setListening(false);
    m_rows.reset();
    clearSuggestions();
    unsubscribeUpdate();
}

void ScreenExam::back()
{
    if (m_popup) {
        closePopup();
        return;
    }
    if (busy()) {
        dropRequest();
        Main::hideLoading();
    }
    // Cleared before COMPLETE, because the out hooks read the flag and would otherwise keep the
    // rows and the update listener.
    setTestTrip(false);
    raise(ZEQEvent::COMPLETE);
}

void ScreenExam::requestFilters()
{
    if (!Network::status())
        return; // the pickers stay empty and inert
    auto *call = new ZEQJSON(
        ZEQRequest{Server::FILTER_LIST, QStringLiteral("POST"), {{QStringLiteral("token"), User::token}}},
        true, this);
    m_filterRequest = call;
    connect(call, &ZEQJSON::complete, this, [this](const QJsonValue &value) {
        const QJsonObject reply = value.toObject();
        if (!reply.value(QStringLiteral("status")).toBool())
            return;
        const auto branches = filterItems(reply.value(QStringLiteral("branch_list")));
        const auto types = filterItems(reply.value(QStringLiteral("type_list")));
        if (!branches || !types) {
            Logger::log("ScreenExam", "filter lists unusable");
            return;
        }
        m_branches = *branches;
        m_types = *types;
        m_filtersReady = true;
        emit filtersChanged();
    });
    call->start();
}

QString ScreenExam::filterValue(const QVariantList &items, int index)
{
    // No choice (-1) or an index past the end is sent as the text "-1", as on the first page,
    // which is requested without waiting for the filter lists.
    if (index < 0 || index >= items.size())
        return QStringLiteral("-1");
    return RecordReader::idText(QJsonValue::fromVariant(items.at(index).toMap().value(QStringLiteral("id"))));
}

void ScreenExam::loadData()
{
    // The row count doubles as the paging offset: with 20 rows loaded the next request sends 20,
    // and after a reset 0. Rows must therefore be reset when a filter changes, or pages of
    // different filters would mix.
    ZEQRequest request{Server::EXAM_DATA,
                       QStringLiteral("POST"),
                       {{QStringLiteral("id"), User::id},
                        {QStringLiteral("token"), User::token},
                        {QStringLiteral("offset"), QString::number(m_rows.count())},
                        {QStringLiteral("branch"), filterValue(m_branches, m_branchIndex)},
                        {QStringLiteral("type"), filterValue(m_types, m_typeIndex)}}};
    send(std::move(request), [this](const QJsonObject &reply) { onPage(reply); });
}

void ScreenExam::onPage(const QJsonObject &reply)
{
    const ReadResult<QList<ExamRecord>> page = ExamRecord::listFromReply(reply);
    if (!page.ok()) {
        Logger::log("ScreenExam", "exam page refused:", page.error);
        Main::showAlert(Texts::ALERT_ERROR);
        return;
    }
    QList<ExamRow> rows;
    rows.reserve(page.value->size());
    for (const ExamRecord &exam : *page.value)
        rows.append(ExamRow::from(exam));
    m_rows.append(rows);
    // Reached for an empty page too; a refused page returns above and leaves rows and listening as
    // they were.
    setListening(true);
}

void ScreenExam::refresh()
{
    // Checked before the reset, so being offline does not cost the user the loaded rows.
    if (!networkGuard())
        return;
    setListening(false);
    m_rows.reset();
    loadData();
}

void ScreenExam::scrolledToEnd()
{
    // A new send drops the held request, so without the busy test repeated scroll events would
    // keep cancelling the page on its way.
    if (m_listening && !busy())
        loadData();
}

void ScreenExam::select(int row)
{
    if (row < 0 || row >= m_rows.count() || !m_listening || m_popup)
        return;
    PopupExam::Requests requests{[this](ZEQRequest r, Accepted a, RequestOptions o) {
                                     return send(std::move(r), std::move(a), std::move(o));
                                 },
                                 [this] { dropRequest(); }};
    m_popup = new PopupExam(m_rows.at(row).record, std::move(requests), this);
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
    m_popup = nullptr;
    popup->dispose();
    Main::hidePopUp(popup, true);
    emit popupChanged();
}

void ScreenExam::onPopupOpen(const QVariant &data)
{
    // Must precede the event: the out hooks that follow a push read this flag to keep the list.
    setTestTrip(true);
    raise(ZEQEvent::PUSH_SCREEN_TEST, data);
    closePopup();
}

void ScreenExam::chooseBranch(int index)
{
    if (!m_filtersReady || index < 0 || index >= m_branches.size() || index == m_branchIndex)
        return;
    m_branchIndex = index;
    emit filtersChanged();
    filterChanged();
}

void ScreenExam::chooseType(int index)
{
    if (!m_filtersReady || index < 0 || index >= m_types.size() || index == m_typeIndex)
        return;
    m_typeIndex = index;
    emit filtersChanged();
    filterChanged();
}

void ScreenExam::filterChanged()
{
    m_rows.reset();
    clearSuggestions();
    loadData();
}

void ScreenExam::search(const QString &text)
{
    m_searchText = text;
    // start() restarts a running timer: keys at 0, 100 and 200 ms lead to one search, at about 450
    // ms.
    m_searchTimer.start();
}

void ScreenExam::runSearch()
{
    if (m_searchText.size() < SEARCH_MIN_CHARS) {
        clearSuggestions();
        return;
    }
    m_search.setFilterText(m_searchText);
    QStringList names;
    // Filtered positions differ from list positions, so each is mapped back first; if only rows 3
    // and 7 match, in list order, i = 1 stands for row 7.
    for (int i = 0; i < m_search.rowCount(); ++i)
        names.append(m_rows.at(m_search.sourceRow(i)).name);
    if (names != m_suggestions) {
        m_suggestions = names;
        emit suggestionsChanged();
    }
}

void ScreenExam::clearSuggestions()
{
    // A search still waiting would bring the suggestions back after they were cleared.
    m_searchTimer.stop();
    if (m_suggestions.isEmpty())
        return;
    m_suggestions.clear();
    emit suggestionsChanged();
}

void ScreenExam::pickSuggestion(int index)
{
    // Copied before clearSuggestions empties the list; value() gives a null string for an index
    // out of range.
    const QString name = m_suggestions.value(index);
    m_searchText.clear();
    clearSuggestions();
    if (name.isNull())
        return;
    const QList<ExamRow> &rows = m_rows.records();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).name == name) {
            select(i);
            return;
        }
    }
}

void ScreenExam::setListening(bool on)
{
    // Runs even when the flag is unchanged, since transitionOutStart can have removed the listener
    // while m_listening stayed true.
    if (on)
        subscribeUpdate();
    else
        unsubscribeUpdate();
    if (m_listening == on)
        return;
    m_listening = on;
    emit listeningChanged();
}

void ScreenExam::setTestTrip(bool on)
{
    if (m_testTrip == on)
        return;
    m_testTrip = on;
    emit testTripChanged();
}

void ScreenExam::subscribeUpdate()
{
    // Removing first keeps a single listener, so successive pages do not make one update refresh
    // several times.
    ZEQFirebase::removeEventListener(ZEQFirebase::UPDATE, this);
    ZEQFirebase::addEventListener(
        ZEQFirebase::UPDATE,
        [this](const QVariant &data) {
            // Type 0 is a results notice, for the results list.
            if (data.toMap().value(QStringLiteral("type")).toInt() != 0)
                refresh();
        },
        this);
}

void ScreenExam::unsubscribeUpdate()
{
    ZEQFirebase::removeEventListener(ZEQFirebase::UPDATE, this);
}

} // namespace zeq
