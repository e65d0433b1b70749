/*
 * Asks the server two things, whether there is a version notice and whether there is an
 * advertisement, and turns each positive reply into an overlay. Both replies go through one gate,
 * which shows at once or queues the action while a test screen is open; the queue is run when that
 * screen closes. The advertisement's record is kept from its reply until the panel is skipped.
 */
#include "Notices.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/controls/PanelADS.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>

#include <utility>

namespace zeq {

void Notices::check()
{
    if (m_checked)
        return;
    m_checked = true;
    // Fire and forget: a failure or a refusal shows nothing.
    auto *update = new ZEQJSON(Server::CHECK_VERSION_UPDATE, true, this);
    connect(update, &ZEQJSON::complete, this, [this](const QJsonValue &reply) {
        // A reply that is not an object becomes an empty one, whose status reads false, so nothing
        // is shown.
        const QJsonObject o = reply.toObject();
        if (o.value("status").toBool())
            whenNoTestScreen([info = o.value("info").toString()] { Main::showAlert(info); });
    });
    auto *ads = new ZEQJSON(Server::CHECK_ADS, true, this);
    connect(ads, &ZEQJSON::complete, this, [this](const QJsonValue &reply) {
        const QJsonObject o = reply.toObject();
        if (!o.value("status").toBool())
            return;
        m_adRecord = o.toVariantMap();
        whenNoTestScreen([this] { showADS(); });
    });
    for (ZEQJSON *r : {update, ads}) {
        // Either outcome releases the request, and deleteLater keeps it alive until its handlers
        // have returned.
        connect(r, &ZEQJSON::complete, r, &QObject::deleteLater);
        connect(r, &ZEQJSON::ioError, r, &QObject::deleteLater);
        r->start();
    }
}

void Notices::whenNoTestScreen(std::function<void()> show)
{
    Main *main = Main::instance();
    if (!main || !main->testScreen()) {
        show();
        return;
    }
    if (m_held.isEmpty())
        connect(main, &Main::testScreenClosed, this, &Notices::showHeld, Qt::UniqueConnection);
    m_held.append(std::move(show));
}

void Notices::showHeld()
{
    Main *main = Main::instance();
    if (main && main->testScreen())
        return; // another exam opened at once: still held
    if (main)
        disconnect(main, &Main::testScreenClosed, this, &Notices::showHeld);
    // The queue is emptied before it is run, so an action queued meanwhile goes to the new list
    // and not into the one being walked.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const std::function<void()> &show : held)
        show();
}

void Notices::showADS()
{
    // A held call may run after skipAds has cleared the record; then there is nothing left to
    // show.
    if (m_adPanel || m_adRecord.isEmpty())
        return;
    m_adPanel = new PanelADS(
        m_adRecord, [this] { skipAds(); }, this);
    Main::showPopUp(m_adPanel, true, true);
}

void Notices::skipAds()
{
    m_adRecord.clear();
    // The member is cleared before the pop-up is hidden, so a repeated call finds no panel and
    // returns.
    PanelADS *panel = m_adPanel;
    m_adPanel = nullptr;
    if (!panel)
        return;
    Main::hidePopUp(panel, false);
    panel->clear();
    panel->deleteLater();
}

} // namespace zeq
