/*
 * Plays a video address in an overlay view over the stage and tells the solution screen how that
 * went. load checks the address and opens the view; the view's player then calls mediaLoaded,
 * mediaError or close, and the closing paths meet in removeView. Whether a view exists is the
 * full-screen state. After release, load and the player's reports do nothing.
 */
#include "NativeVideoPlayer.h"

#include "app/controls/OverlayView.h"
#include "app/Main.h"
#include "app/consts/Texts.h"
#include "net/SafeUrl.h"
#include "tools/Logger.h"

#include <QQuickItem>
#include <QTimer>

namespace zeq {

namespace {
constexpr const char *kLog = "NativeVideoPlayer";
const QUrl kView(QStringLiteral("qrc:/Zeq/Media/NativeVideoPlayer.qml"));
} // namespace

NativeVideoPlayer::NativeVideoPlayer(QObject *parent) : SolutionViewer(parent) {}

NativeVideoPlayer::~NativeVideoPlayer()
{
    release();
}

void NativeVideoPlayer::load(const QJsonObject &record)
{
    if (m_released)
        return;
    // A player still open from the last load goes first; without one this does nothing.
    removeView();
    m_loaded = false;
    m_failedThisPlay = false;
    QString reason;
    m_source = platform::SafeUrl::check(record.value(QStringLiteral("url")).toString(), &reason);
    emit sourceChanged();
    if (m_source.isEmpty()) {
        // Reported through the event loop, never inside load.
        QTimer::singleShot(0, this, [this, reason] { fail(QStringLiteral("address refused: ") + reason); });
        return;
    }
    m_view = new OverlayView(kView, this, this);
    m_view->setPinned(true);
    m_view->setGeometry(OverlayView::stageRect().isEmpty() ? area() : OverlayView::stageRect());
    Main::showPopUp(this, true, false);
    emit fullScreenChanged();
}

void NativeVideoPlayer::mediaLoaded()
{
    if (m_loaded || m_released)
        return;
    m_loaded = true;
    if (!m_reported) {
        // Ready goes out once per viewer, not once per load, and not after a failure, since fail
        // sets the same flag.
        m_reported = true;
        emit ready();
    }
}

void NativeVideoPlayer::mediaError(const QString &text)
{
    fail(QStringLiteral("player error: ") + text);
}

void NativeVideoPlayer::fail(const QString &reason)
{
    if (m_released)
        return;
    // One failure per playing: a stream may load and fail only then (a media error after "ready").
    if (!m_view && m_failedThisPlay)
        return;
    Logger::log(kLog, reason);
    removeView();
    // With the view gone and this flag set, a second error of the same playing is dropped above
    // until load clears the flag.
    m_failedThisPlay = true;
    m_reported = true;
    emit failed(reason);
    Main::showAlert(Texts::ALERT_ERROR);
}

void NativeVideoPlayer::close()
{
    removeView();
}

void NativeVideoPlayer::setFullScreen(bool on)
{
    if (!on)
        close();
}

void NativeVideoPlayer::removeView()
{
    if (!m_view)
        return;
    // The view may be the one reporting: it goes once its handler has returned, which stops its player.
    if (QQuickItem *item = m_view->item())
        item->setVisible(false);
    m_view->deleteLater();
    // Cleared before the signal, so that listeners already read fullScreen() as false.
    m_view = nullptr;
    Main::hidePopUp(this, false);
    m_loaded = false;
    emit fullScreenChanged();
}

void NativeVideoPlayer::release()
{
    if (m_released)
        return;
    removeView();
    m_released = true;
}

} // namespace zeq
