#include "PanelADS.h"

#include "net/SafeUrl.h"
#include "system/ExternalBrowser.h"

#include <algorithm>

namespace zeq {

PanelADS::PanelADS(const QVariantMap &record, std::function<void()> close, QObject *parent)
    : QObject(parent), m_record(record), m_close(std::move(close))
{
    // A link that is not plain http/https is dropped here (with its log line): the ad then shows as not linked.
    const QString redirect = m_record.value(QStringLiteral("redirect")).toString();
    if (!redirect.isEmpty())
        m_link = platform::SafeUrl::check(redirect);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PanelADS::closePanel);
    // The picture or video comes from a server-given address too; one that is refused leaves nothing to
    // show, so the panel closes as soon as its owner has it (the ad check stays silent, as on any failure).
    m_media = platform::SafeUrl::check(m_record.value(QStringLiteral("url")).toString());
    if (m_media.isEmpty()) {
        QTimer::singleShot(0, this, &PanelADS::closePanel);
        return;
    }
    if (time() > 0)
        m_timer.start(int(time() * 1000));
}

PanelADS::~PanelADS() = default;

bool PanelADS::isVideo() const
{
    return m_record.value(QStringLiteral("type")).toString() == QLatin1String("video");
}

QUrl PanelADS::url() const
{
    return m_media;
}

bool PanelADS::linked() const
{
    return !m_link.isEmpty();
}

bool PanelADS::closable() const
{
    // An image without a time limit has the button too: nothing else would close it, and it would cover
    // the app for the rest of the run (a video closes at its end).
    if (!isVideo() && time() <= 0)
        return true;
    const QVariant pass = m_record.value(QStringLiteral("pass"));
    if (pass.typeId() == QMetaType::Bool)
        return pass.toBool();
    if (pass.typeId() == QMetaType::QString)
        return pass.toString().trimmed() == QLatin1String("1");
    bool ok = false;
    const double n = pass.toDouble(&ok);
    return ok && n == 1;
}

double PanelADS::time() const
{
    bool ok = false;
    const double t = m_record.value(QStringLiteral("time")).toDouble(&ok);
    // A day at most: the timer counts milliseconds in an int, which a server-given time past ~24.8 days
    // overflows, and a panel without a close button would then stay up for the whole run.
    constexpr double longestSeconds = 24 * 60 * 60;
    return ok && t > 0 ? std::min(t, longestSeconds) : 0;
}

void PanelADS::clear()
{
    m_timer.stop();
    if (!m_cleared) {
        m_cleared = true;
        emit clearedChanged();
    }
}

void PanelADS::openLink()
{
    if (linked())
        platform::ExternalBrowser::open(m_link);
}

void PanelADS::closeByButton()
{
    if (closable())
        closePanel();
}

void PanelADS::videoComplete()
{
    if (isVideo())
        closePanel();
}

void PanelADS::closePanel()
{
    if (m_closed)
        return;
    m_closed = true;
    clear();
    if (m_close)
        m_close();
}

} // namespace zeq
