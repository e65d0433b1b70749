/*
 * Runs a list screen that loads exam records page by page, with two filters, a name search and
 * reloads on update events. Entering the screen asks for the filter lists once and loads the first
 * page; each further page starts at the number of rows already held. Whatever restarts the list
 * therefore empties the rows before it calls loadData. m_listening turns true when a page has
 * arrived and gates row taps and further pages, while m_testTrip keeps the rows during a visit to
 * a pushed screen.
 */
#include "PagedListScreen.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/exam/ExamRecord.h"
#include "app/tools/RecordReader.h"
#include "app/tools/User.h"
#include "app/tools/ZEQFirebase.h"
#include "tools/Logger.h"
#include "tools/Network.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

namespace zeq {

PagedListScreen::PagedListScreen(ScreenId id, RecordListModel *model, QObject *parent)
    : Screen(id, parent), m_model(model)
{
    m_search.setFilterRoleName(QStringLiteral("name"));
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(SEARCH_DELAY_MS);
    connect(&m_searchTimer, &QTimer::timeout, this, &PagedListScreen::runSearch);
}

PagedListScreen::~PagedListScreen()
{
    // The listener's lambda holds this, so it must not outlive the screen.
    ZEQFirebase::removeEventListener(ZEQFirebase::UPDATE, this);
    if (m_filterRequest)
        m_filterRequest->dispose();
}

// All or nothing: one entry without a number or text id, or without a text name, rejects the whole
// list. Ids keep their received type here; filterValue turns them into text when a page is
// requested.
std::optional<QVariantList> PagedListScreen::strictFilterItems(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QVariantList items;
    for (const QJsonValue &v : value.toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        if (!v.isObject() || !(id.isDouble() || id.isString()) || !o.value(QStringLiteral("name")).isString())
            return std::nullopt;
        items.append(QVariantMap{{QStringLiteral("id"), id.toVariant()},
                                 {QStringLiteral("name"), o.value(QStringLiteral("name")).toString()}});
    }
    return items;
}

// Skips bad entries instead of rejecting the list, and stores ids as text. A value that is not an
// array gives an empty list.
QVariantList PagedListScreen::lenientFilterItems(const QJsonValue &value)
{
    QVariantList items;
    for (const QJsonValue &v : value.toArray()) {
        const QJsonObject o = v.toObject();
        const QString id = RecordReader::idText(o.value(QStringLiteral("id")));
        if (id.isEmpty() || !o.value(QStringLiteral("name")).isString())
            continue;
        items.append(QVariantMap{{QStringLiteral("id"), id},
                                 {QStringLiteral("name"), o.value(QStringLiteral("name")).toString()}});
    }
    return items;
}

std::optional<QVariantList> PagedListScreen::readFilterItems(const QJsonValue &value) const
{
    return strictFilterItems(value);
}

void PagedListScreen::transitionInStart()
{
    Screen::transitionInStart();
    // Set before the request goes out, so a failed filter request is not repeated when the screen
    // is entered again.
    if (!m_built) {
        m_built = true;
        requestFilters();
    }
    // Coming back from a pushed screen, the rows are still there; loading now would append another
    // page to them.
    if (!m_testTrip)
        loadData();
}

void PagedListScreen::transitionOutStart()
{
    Screen::transitionOutStart();
    // Stops update events from starting a refresh while the screen is leaving; m_listening itself
    // drops only in transitionOutComplete.
    if (!m_testTrip)
        ZEQFirebase::removeEventListener(ZEQFirebase::UPDATE, this);
}

void PagedListScreen::transitionOutComplete()
{
    if (m_testTrip)
        return; // gone to a pushed screen: the list stays as it was left
    setListening(false);
    emptyRows();
}

void PagedListScreen::back()
{
    // One step at a time: an open pop-up takes the first back, and the screen is left only by the
    // next.
    if (popupShown()) {
        closePopup();
        return;
    }
    if (busy()) {
        dropRequest();
        Main::hideLoading();
    }
    // Cleared before COMPLETE is raised, because transitionOutComplete would otherwise keep the
    // rows and the next entry would load nothing.
    setTestTrip(false);
    raise(ZEQEvent::COMPLETE);
}

void PagedListScreen::requestFilters()
{
    if (!Network::status())
        return; // the pickers stay empty and inert, as after any failure of this request
    auto *call = new ZEQJSON(
        ZEQRequest{Server::FILTER_LIST, QStringLiteral("POST"), {{QStringLiteral("token"), User::token}}},
        true, this);
    m_filterRequest = call;
    connect(call, &ZEQJSON::complete, this, [this](const QJsonValue &value) {
        const QJsonObject reply = value.toObject();
        if (!reply.value(QStringLiteral("status")).toBool())
            return;
        const auto branches = readFilterItems(reply.value(QStringLiteral("branch_list")));
        const auto types = readFilterItems(reply.value(QStringLiteral("type_list")));
        // Both lists must be readable before either is stored, so the pickers never open with only
        // one of them. Until m_filtersReady is set, chooseBranch and chooseType ignore every
        // choice.
        if (!branches || !types) {
            Logger::log(this, "filter lists unusable");
            return;
        }
        m_branches = *branches;
        m_types = *types;
        m_filtersReady = true;
        emit filtersChanged();
    });
    call->start();
}

QString PagedListScreen::filterValue(const QVariantList &items, int index)
{
    // Also the case while the filter lists have not arrived: with an empty list any index gives
    // "-1", so pages can load without waiting for the filters.
    if (index < 0 || index >= items.size())
        return QStringLiteral("-1");
    return RecordReader::idText(QJsonValue::fromVariant(items.at(index).toMap().value(QStringLiteral("id"))));
}

FormFields PagedListScreen::pageFields(int offset, const QString &branch, const QString &type) const
{
    return {{QStringLiteral("id"), User::id},
            {QStringLiteral("token"), User::token},
            {QStringLiteral("offset"), QString::number(offset)},
            {QStringLiteral("branch"), branch},
            {QStringLiteral("type"), type}};
}

void PagedListScreen::loadData()
{
    // The offset is the row count: with 20 rows held the next request asks from 20, and after
    // emptyRows from the start.
    ZEQRequest request{pageProcess(), QStringLiteral("POST"),
                       pageFields(m_model->count(), filterValue(m_branches, m_branchIndex),
                                  filterValue(m_types, m_typeIndex))};
    send(std::move(request), [this](const QJsonObject &reply) { onPage(reply); });
}

void PagedListScreen::onPage(const QJsonObject &reply)
{
    const ReadResult<QList<ExamRecord>> page = ExamRecord::listFromReply(reply);
    // A refused page leaves the rows and m_listening as they were. After a failed first page the
    // list thus stays deaf to taps and scrolling until a later load succeeds.
    if (!page.ok()) {
        Logger::log(this, "page refused:", page.error);
        Main::showAlert(Texts::ALERT_ERROR);
        return;
    }
    appendPage(*page.value);
    m_mayHaveMore = !page.value->isEmpty();
    // Done for an empty page too, so a list without records still follows update events.
    setListening(true);
    rowsChanged();
    emit pageArrived();
}

void PagedListScreen::refresh()
{
    // Checked first, so that without a network the rows already shown are kept.
    if (!networkGuard())
        return;
    // Taps and end-of-list loads are held off until onPage turns listening on again with the new
    // first page.
    setListening(false);
    emptyRows();
    loadData();
}

void PagedListScreen::scrolledToEnd()
{
    // One page at a time: a second request would drop the page under way.
    if (m_listening && !busy())
        loadData();
}

void PagedListScreen::select(int row)
{
    if (row < 0 || row >= m_model->count() || !m_listening || popupShown())
        return;
    rowTapped(row);
}

bool PagedListScreen::selectName(const QString &name)
{
    // The first row with the name wins when names repeat. True means the name was found, even if
    // select then ignored the tap because a pop-up is open or the list is not listening.
    for (int i = 0; i < m_model->count(); ++i) {
        if (rowName(i) == name) {
            select(i);
            return true;
        }
    }
    return false;
}

void PagedListScreen::chooseBranch(int index)
{
    // Choosing the current entry again is ignored, as it would empty the list and load the same
    // rows anew.
    if (!m_filtersReady || index < 0 || index >= m_branches.size() || index == m_branchIndex)
        return;
    m_branchIndex = index;
    emit filtersChanged();
    filterChanged();
}

void PagedListScreen::chooseType(int index)
{
    if (!m_filtersReady || index < 0 || index >= m_types.size() || index == m_typeIndex)
        return;
    m_typeIndex = index;
    emit filtersChanged();
    filterChanged();
}

void PagedListScreen::filterChanged()
{
    // Rows of the old filter must go first: they would mix with the new ones, and their count
    // would be sent as the offset.
    emptyRows();
    loadData();
}

void PagedListScreen::emptyRows()
{
    m_mayHaveMore = true;
    clearRows();
    clearSearch();
    // Comes last, so it runs with the rows and the search already cleared.
    rowsChanged();
}

void PagedListScreen::search(const QString &text)
{
    m_searchText = text;
    // Starting a running timer restarts it, so typing quickly leads to one search, SEARCH_DELAY_MS
    // after the last change.
    m_searchTimer.start();
}

void PagedListScreen::runSearch()
{
    if (m_searchText.size() < SEARCH_MIN_CHARS) {
        clearSearch();
        return;
    }
    // Joined here, not in the constructor: the list's own model is made after this base.
    if (m_search.sourceModel() != m_model)
        m_search.setSourceModel(m_model);
    m_search.setFilterText(m_searchText);
    QStringList names;
    // Rows of the filtered model are numbered differently from the list's own, and rowName expects
    // the latter, hence sourceRow.
    for (int i = 0; i < m_search.rowCount(); ++i)
        names.append(rowName(m_search.sourceRow(i)));
    if (names != m_suggestions) {
        m_suggestions = names;
        emit suggestionsChanged();
    }
}

void PagedListScreen::clearSearch()
{
    m_searchText.clear();
    // A search still waiting on the timer would otherwise run against the emptied list.
    m_searchTimer.stop();
    if (m_suggestions.isEmpty())
        return;
    m_suggestions.clear();
    emit suggestionsChanged();
}

void PagedListScreen::setListening(bool on)
{
    // Removed even when turning on: onPage calls this after each page, and listeners must not pile
    // up and refresh several times for one update.
    ZEQFirebase::removeEventListener(ZEQFirebase::UPDATE, this);
    if (on)
        ZEQFirebase::addEventListener(
            ZEQFirebase::UPDATE,
            [this](const QVariant &data) {
                if (followsUpdate(data))
                    refresh();
            },
            this);
    if (m_listening == on)
        return;
    m_listening = on;
    emit listeningChanged();
}

void PagedListScreen::setTestTrip(bool on)
{
    if (m_testTrip == on)
        return;
    m_testTrip = on;
    emit testTripChanged();
}

} // namespace zeq
