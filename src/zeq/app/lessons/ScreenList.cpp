/*
 * Walks a folder tree on the server, one request for each step. A tap on a folder, a step up and a
 * pull all end in request(), which notes the wanted folder in m_current; onReply() then replaces
 * the rows and fits m_path to the folder that was answered. While browsing, m_path changes only
 * when a list arrives, so after a failed request m_current can differ from its last entry. The
 * first transition in and close() reset both.
 */
#include "ScreenList.h"

#include "app/screens/ZEQWebview.h"
#include "app/consts/Texts.h"

#include "app/Main.h"
#include "app/consts/ZEQEvent.h"
#include "app/tools/RecordReader.h"
#include "system/ExternalBrowser.h"
#include "tools/Logger.h"
#include "tools/Network.h"

#include <QJsonArray>

namespace zeq {

ScreenList::ScreenList(QObject *parent) : Screen(ScreenId::SCREEN_LIST, parent), m_current(SourceRecord::root()) {}

void ScreenList::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

QStringList ScreenList::pathIds() const
{
    QStringList ids;
    for (const SourceRecord &folder : m_path)
        ids << folder.id;
    return ids;
}

void ScreenList::transitionInStart()
{
    // Coming back from the content list keeps everything; only the first transition in starts afresh.
    const bool starting = !m_active;
    m_active = true;
    Screen::transitionInStart();
    if (!starting)
        return;
    // A copy is taken because typeObject is shared: refilling it later does not change the address
    // this visit asks.
    m_settings = typeObject;
    m_title = m_settings.title;
    emit titleChanged();
    m_path.clear();
    m_current = SourceRecord::root();
    request(m_current);
}

void ScreenList::request(const SourceRecord &folder)
{
    Main::hideAlert();
    // Set before the connection check, so a pull after an offline tap asks for the tapped folder,
    // not the one whose rows are still shown.
    m_current = folder;
    if (!Network::status()) {
        Main::showAlert(Texts::ALERT_CONNECTION);
        setRefreshing(false);
        setSelection(-1);
        return;
    }
    setRefreshing(true);
    RequestOptions options;
    options.loading = false;
    options.failed = [this] { setRefreshing(false); };
    options.refused = [this](const QJsonObject &reply) {
        setRefreshing(false);
        Main::showAlert(refusalText(reply));
        // A refusal with a true back_status also ends the visit, just as the header's back button
        // does.
        if (RecordReader::isTrue(reply.value(QStringLiteral("back_status"))))
            close();
    };
    // The id is copied for the callback because `folder` may refer to a local of select(), which
    // is gone once that returns.
    const QString id = folder.id;
    send(
        {m_settings.url, QStringLiteral("GET"), {{QStringLiteral("id"), id}}},
        [this, id](const QJsonObject &reply) { onReply(reply, id); }, options);
}

void ScreenList::onReply(const QJsonObject &reply, const QString &folderId)
{
    setRefreshing(false);
    const QJsonValue sources = reply.value(QStringLiteral("sources"));
    if (!sources.isArray()) {
        // A reply without `sources` is ignored silently and one of another type is logged; in both
        // cases the old rows, path and search text stay.
        if (!sources.isUndefined())
            Logger::log(this, "sources is not a list: nothing changes");
        return;
    }
    setSearchText({});
    const QList<SourceRecord> rows = SourceRecord::listFrom(sources.toArray());
    m_rows.reset(rows);
    // m_names runs parallel to m_rows, since searchClosed() uses an index found here as a row
    // number.
    m_names.clear();
    for (const SourceRecord &row : rows)
        m_names << row.nm;
    emit namesChanged();
    setSelection(-1);
    // The path ends at the folder whose rows are shown: going up trims it only now that the list
    // above has arrived, so a failed step up never skips a level.
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_path.size(); ++i)
        if (m_path.at(i).id == folderId)
            at = i;
    // With the path root, A, B, a reply for A gives 1 and cuts the path to root, A. A refresh of B
    // gives 2 and changes nothing. A folder not yet on the path, such as the root on the first
    // reply, is appended.
    if (at >= 0)
        m_path.resize(at + 1);
    else
        m_path.append(m_current);
    setUpVisible(folderId != SourceRecord::root().id);
}

void ScreenList::select(int row)
{
    if (busy() || row < 0 || row >= m_rows.count()) {
        setSelection(-1);
        return;
    }
    // The selection lasts only while the tap is handled; clearing it at the end lets the same row
    // signal a change again on the next tap.
    setSelection(row);
    const SourceRecord record = m_rows.at(row);
    if (record.folder)
        request(record);
    else
        raise(ZEQEvent::PUSH_SCREEN_QUESTION_LIST, record.record);
    setSelection(-1);
}

void ScreenList::goUp()
{
    // The last path entry is the folder shown, so its parent is the one before it; with fewer than
    // two entries there is no level above.
    if (!m_active || busy() || m_path.size() < 2)
        return;
    request(m_path.at(m_path.size() - 2));
}

void ScreenList::refresh()
{
    if (!m_active)
        return;
    request(m_current);
}

void ScreenList::close()
{
    if (!m_active)
        return;
    dropRequest();
    ZEQWebview::removeEventListener(ZEQEvent::BACK, this);
    setRefreshing(false);
    m_path.clear();
    m_rows.reset();
    m_names.clear();
    emit namesChanged();
    setSearchText({});
    setSelection(-1);
    setUpVisible(false);
    m_current = SourceRecord::root();
    // Cleared before COMPLETE is raised, so a close() called from that event returns at once and
    // the next transition in starts afresh.
    m_active = false;
    raise(ZEQEvent::COMPLETE);
}

void ScreenList::buy(int row)
{
    if (row < 0 || row >= m_rows.count() || m_rows.at(row).buy_url.isEmpty())
        return;
    if (!platform::ExternalBrowser::open(QUrl(m_rows.at(row).buy_url)))
        Main::showAlert(Texts::ALERT_ERROR);
}

void ScreenList::searchClosed(const QString &text)
{
    if (text.isEmpty())
        return;
    // The match is exact, including case, and among rows of the same name the first one opens.
    const qsizetype row = m_names.indexOf(text);
    if (row >= 0)
        select(int(row));
}

void ScreenList::setRefreshing(bool on)
{
    if (m_refreshing == on)
        return;
    m_refreshing = on;
    emit refreshingChanged();
}

void ScreenList::setUpVisible(bool on)
{
    if (m_upVisible == on)
        return;
    m_upVisible = on;
    emit upVisibleChanged();
}

void ScreenList::setSelection(int row)
{
    if (m_selection == row)
        return;
    m_selection = row;
    emit selectionChanged();
}

} // namespace zeq
