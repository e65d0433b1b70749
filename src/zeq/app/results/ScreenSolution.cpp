/*
 * Shows the content of one record. receive() stores it, transitionInStart() puts it on screen, and
 * transitionOutStart() tears it down and forgets it. The record's solved_type decides the path: an
 * embedded viewer held in m_viewer, or a play button that, pressed or left alone for a moment,
 * starts a player held in m_video or opens the record's url outside the app. release() brings both
 * paths back to the idle state and runs before each showing as well as on leaving.
 */
#include "ScreenSolution.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/controls/SolutionViewer.h"
#include "app/tools/RecordReader.h"
#include "device/DeviceInfo.h"
#include "stage/NativeStage.h"
#include "system/ExternalBrowser.h"
#include "tools/Logger.h"
#include "tools/ZEQStageOrientation.h"

namespace zeq {

namespace {
const QString VELMOR = QStringLiteral("velmor");
const QString VIDEO = QStringLiteral("video");

// Kinds that get the play button instead of an embedded viewer. runPlay() later sends VIDEO to the
// player and the other two to the browser.
bool playsNatively(const QString &kind)
{
    return kind == VIDEO || kind == QLatin1String("youtube") || kind == QLatin1String("browser");
}
} // namespace

ScreenSolution::ScreenSolution(QObject *parent) : Screen(ScreenId::SCREEN_SOLUTION, parent)
{
    // One automatic play per showing: show() starts the timer, and play(), back() and release()
    // cancel it.
    m_autoPlay.setSingleShot(true);
    m_autoPlay.setInterval(AUTO_PLAY_MS);
    connect(&m_autoPlay, &QTimer::timeout, this, &ScreenSolution::runPlay);
}

ScreenSolution::~ScreenSolution()
{
    // The orientation callback captures this object, so it must be gone before the object is.
    ZEQStageOrientation::removeEventListener(ZEQStageOrientation::ORIENTATION_CHANGE, this);
    if (m_viewer)
        m_viewer->release();
    if (m_video)
        m_video->release();
}

void ScreenSolution::setBodyArea(const QRectF &area)
{
    // Setting an equal area again neither moves the viewer nor signals. The area is kept even with
    // no viewer, because showViewer() hands it to the next one.
    if (m_bodyArea == area)
        return;
    m_bodyArea = area;
    if (m_viewer)
        m_viewer->setArea(area);
    emit bodyAreaChanged();
}

void ScreenSolution::receive(const QVariant &data)
{
    // Data that converts to no map leaves an empty record, and transitionInStart() then shows
    // nothing.
    m_record = data.typeId() == QMetaType::QJsonObject ? data.toJsonObject()
                                                       : QJsonObject::fromVariantMap(data.toMap());
}

void ScreenSolution::transitionInStart()
{
    Screen::transitionInStart();
    m_entering = true;
    if (m_record.isEmpty())
        return;
    show();
}

void ScreenSolution::show()
{
    // Clears what an earlier showing left. It also hides the loading indicator, so it has to come
    // before showLoading().
    release();
    Main::showLoading();
    const QJsonValue nm = m_record.value(QStringLiteral("nm"));
    m_title = nm.isString() ? nm.toString() : QString();
    emit titleChanged();
    const QJsonValue kind = m_record.value(QStringLiteral("solved_type"));
    m_kind = kind.isString() ? kind.toString() : QString();
    if (playsNatively(m_kind)) {
        // Nothing loads until play starts, so the indicator goes at once.
        Main::hideLoading();
        setPlayVisible(true);
        m_autoPlay.start();
    } else if (m_kind == VELMOR || m_kind == QLatin1String("swf") || m_kind == QLatin1String("image")) {
        showViewer(m_kind);
    } else {
        Logger::log(this, "no viewer for the kind", m_kind);
        showFailure();
    }
    ZEQStageOrientation::stage().setAutoOrients(true);
    if (!m_listening) {
        m_listening = true;
        // The callback looks m_viewer up at each change, so it copes with a showing that has no
        // viewer or has lost it.
        ZEQStageOrientation::addEventListener(
            ZEQStageOrientation::ORIENTATION_CHANGE,
            [this](const QVariant &) {
                if (m_viewer)
                    m_viewer->changeOrientation();
            },
            this);
    }
    sendLog();
}

void ScreenSolution::showViewer(const QString &kind)
{
    m_viewer = SolutionViewer::create(kind, this);
    if (!m_viewer) {
        Logger::log(this, "no viewer for the kind in this build:", kind);
        showFailure();
        return;
    }
    SolutionViewer *viewer = m_viewer;
    connect(viewer, &SolutionViewer::ready, this, [] { Main::hideLoading(); });
    connect(viewer, &SolutionViewer::closeRequested, this, &ScreenSolution::back);
    const bool lesson = kind == VELMOR;
    connect(viewer, &SolutionViewer::failed, this, [this, lesson](const QString &reason) {
        Logger::log(this, "the content failed:", reason);
        showFailure();
        // The drawn-lesson player's failure ends as its close: back.
        if (lesson)
            back();
    });
    // The signals are connected and the area is set before load(), so a result reported during
    // loading is already handled.
    viewer->setArea(m_bodyArea);
    viewer->load(m_record);
    // The drawn-lesson player shows its own download progress.
    if (lesson)
        Main::hideLoading();
}

void ScreenSolution::showFailure()
{
    Main::hideLoading();
    if (m_viewer) {
        SolutionViewer *viewer = m_viewer;
        // The member is cleared and the signals cut before release(), so nothing the viewer does
        // while closing comes back here. Deletion is deferred because this can run inside the
        // viewer's own failed signal.
        m_viewer = nullptr;
        viewer->disconnect(this);
        viewer->release();
        viewer->deleteLater();
    }
    Main::showAlert(Texts::ALERT_ERROR);
}

void ScreenSolution::transitionInComplete()
{
    if (!m_entering)
        return; // closed while it slid in
    m_entering = false;
    if (m_viewer)
        m_viewer->transitionInComplete();
}

void ScreenSolution::transitionOutStart()
{
    Screen::transitionOutStart();
    m_entering = false;
    release();
    // Without a new receive(), the next transition in finds an empty record and shows nothing.
    m_record = {};
}

void ScreenSolution::back()
{
    // The native video player covers the stage: back closes it before anything else.
    if (m_video && m_video->fullScreen()) {
        // Each call undoes one layer: with a full-screen player, the first back only shrinks it
        // and a second one leaves.
        m_video->setFullScreen(false);
        return;
    }
    if (m_viewer && m_viewer->fullScreen()) {
        m_viewer->setFullScreen(false);
        return;
    }
    m_entering = false;
    // release() waits for transitionOutStart(), so without this stop a play could still start
    // before the screen begins to leave.
    m_autoPlay.stop();
    raise(ZEQEvent::COMPLETE);
    ZEQStageOrientation::setOrientationToDefault();
}

void ScreenSolution::play()
{
    m_autoPlay.stop();
    // Ignored once release() has hidden the button, when there is nothing left to play.
    if (m_playVisible)
        runPlay();
}

void ScreenSolution::runPlay()
{
    if (m_kind == VIDEO) {
        // A repeated play replaces the running player instead of adding a second one.
        releaseVideo();
        m_video = SolutionViewer::create(VIDEO, this);
        if (!m_video) {
            Logger::log(this, "no video player in this build");
            Main::showAlert(Texts::ALERT_ERROR);
            return;
        }
        connect(m_video, &SolutionViewer::failed, this, [this](const QString &reason) {
            Logger::log(this, "the video failed:", reason);
            // Only the player goes. The play button stays visible, so the user can try again.
            releaseVideo();
            Main::showAlert(Texts::ALERT_ERROR);
        });
        m_video->load(m_record);
        return;
    }
    const QJsonValue url = m_record.value(QStringLiteral("url"));
    // Only http and https addresses leave the app; anything else gets the error alert.
    if (!platform::ExternalBrowser::open(QUrl(url.isString() ? url.toString() : QString())))
        Main::showAlert(Texts::ALERT_ERROR);
}

void ScreenSolution::release()
{
    // Can be called repeatedly and with nothing shown, since each part checks its own state first.
    Main::hideLoading();
    if (m_listening) {
        m_listening = false;
        ZEQStageOrientation::removeEventListener(ZEQStageOrientation::ORIENTATION_CHANGE, this);
    }
    if (m_viewer) {
        SolutionViewer *viewer = m_viewer;
        m_viewer = nullptr;
        viewer->disconnect(this);
        viewer->release();
        viewer->deleteLater();
    }
    m_autoPlay.stop();
    setPlayVisible(false);
    releaseVideo();
}

void ScreenSolution::releaseVideo()
{
    if (!m_video)
        return;
    SolutionViewer *video = m_video;
    // Same order as for the viewer: forget, disconnect, release, then delete later, as the
    // player's failed signal may be what called this.
    m_video = nullptr;
    video->disconnect(this);
    video->release();
    video->deleteLater();
}

void ScreenSolution::setPlayVisible(bool on)
{
    if (m_playVisible == on)
        return;
    m_playVisible = on;
    emit playVisibleChanged();
}

void ScreenSolution::sendLog()
{
    const QString id = RecordReader::idText(m_record.value(QStringLiteral("id")));
    sendAndForget({Server::LOG,
                   QStringLiteral("GET"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("os"), QStringLiteral("Mobil/") + platform::DeviceInfo::os()}}});
}

} // namespace zeq
