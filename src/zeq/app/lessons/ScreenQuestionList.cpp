/*
 * Shows the contents of one source for the length of a visit. receive() stores the source record,
 * transitionInStart() empties the rows and marks a request as due, and transitionInComplete()
 * sends it, so the first load waits for the end of the push. m_startDue is true between visits and
 * m_requestDue between the two transition steps; leave() sets both back for the next visit.
 */
#include "ScreenQuestionList.h"

#include "ScreenList.h"
#include "app/Main.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/tools/RecordReader.h"
#include "tools/Logger.h"
#include "tools/Network.h"

#include <QJsonArray>

namespace zeq {

ScreenQuestionList::ScreenQuestionList(QObject *parent) : Screen(ScreenId::SCREEN_QUESTION, parent) {}

void ScreenQuestionList::receive(const QVariant &data)
{
    // Accepts a JSON object or a variant map; any value that converts to neither leaves an empty
    // record and thus an empty title.
    m_source = data.typeId() == QMetaType::QJsonObject ? data.toJsonObject()
                                                       : QJsonObject::fromVariantMap(data.toMap());
}

void ScreenQuestionList::transitionInStart()
{
    Screen::transitionInStart();
    // A transition in without a leave() before it, as on return from a content, keeps the title
    // and rows and sends nothing.
    if (!m_startDue)
        return;
    m_startDue = false;
    const QJsonValue nm = m_source.value(QStringLiteral("nm"));
    m_title = nm.isString() ? nm.toString() : QString();
    emit titleChanged();
    m_rows.reset();
    m_requestDue = true;
}

void ScreenQuestionList::transitionInComplete()
{
    if (!m_requestDue)
        return;
    m_requestDue = false;
    request();
}

void ScreenQuestionList::refresh()
{
    // Between visits a pull does nothing, as the stored source may belong to the visit that ended.
    if (!m_startDue)
        request();
}

void ScreenQuestionList::request()
{
    Main::hideAlert();
    if (!Network::status()) {
        Main::showAlert(Texts::ALERT_CONNECTION);
        setRefreshing(false);
        setSelection(-1);
        return;
    }
    setRefreshing(true);
    RequestOptions options;
    options.loading = false;
    options.envelope = false;
    // A failed request ends the visit, whereas the offline case above stays on the screen so that
    // the user can pull again.
    options.failed = [this] {
        setRefreshing(false);
        leave();
    };
    const QString id = RecordReader::idText(m_source.value(QStringLiteral("id")));
    send(
        {ScreenList::typeObject.videoURL, QStringLiteral("GET"), {{QStringLiteral("id"), id}}},
        [this](const QJsonObject &reply) { onReply(reply); }, options);
}

void ScreenQuestionList::onReply(const QJsonObject &reply)
{
    setRefreshing(false);
    const QJsonValue error = reply.value(QStringLiteral("error"));
    if (RecordReader::isTrue(error)) {
        // A message stands in for the list; a flag without text gets the general one.
        Main::showAlert(error.isString() ? error.toString() : Texts::ALERT_ERROR);
        // Returning before the reset keeps rows that an earlier reply brought.
        return;
    }
    const QJsonValue contents = reply.value(QStringLiteral("contents"));
    // Missing or null contents count as an empty list without a log line. Any other type is
    // logged, and toArray() turns it into an empty array, so the old rows go in each of these
    // cases.
    if (!contents.isArray() && !contents.isUndefined() && !contents.isNull())
        Logger::log(this, "contents is not a list: shown empty");
    m_rows.reset(ContentRecord::listFrom(contents.toArray()));
    setSelection(-1);
}

void ScreenQuestionList::select(int row)
{
    if (busy() || row < 0 || row >= m_rows.count()) {
        setSelection(-1);
        return;
    }
    setSelection(row);
    if (!Network::status()) {
        Main::showAlert(Texts::ALERT_CONNECTION);
    } else {
        const ContentRecord &content = m_rows.at(row);
        // An entry without content stays in the list and can be tapped; the alert then puts its
        // name in front of the general text.
        if (content.hasContent())
            raise(ZEQEvent::PUSH_SCREEN_SOLUTION, content.record);
        else
            Main::showAlert(content.nm + Texts::ALERT_EMPTY_QUESTION);
    }
    setSelection(-1);
}

void ScreenQuestionList::leave()
{
    if (m_startDue)
        return; // already left
    dropRequest();
    setRefreshing(false);
    m_requestDue = false;
    // Set before COMPLETE is raised, so a leave() or refresh() called from that event does
    // nothing.
    m_startDue = true;
    raise(ZEQEvent::COMPLETE);
    m_rows.reset();
    setSelection(-1);
}

void ScreenQuestionList::setRefreshing(bool on)
{
    if (m_refreshing == on)
        return;
    m_refreshing = on;
    emit refreshingChanged();
}

void ScreenQuestionList::setSelection(int row)
{
    if (m_selection == row)
        return;
    m_selection = row;
    emit selectionChanged();
}

} // namespace zeq
