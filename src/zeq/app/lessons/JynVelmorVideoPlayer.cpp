#include "JynVelmorVideoPlayer.h"

#include "app/controls/OverlayView.h"
#include "PanelVelmorVideo.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "media/AudioTrack.h"
#include "net/DownloadQueue.h"
#include "tools/Logger.h"
#include "app/tools/User.h"

#include <QJsonDocument>

namespace zeq {

using platform::DownloadKind;
using platform::DownloadQueue;

namespace {
constexpr const char *kLog = "JynVelmorVideoPlayer";
const QUrl kView(QStringLiteral("qrc:/Zeq/Lessons/JynVelmorVideoPlayer.qml"));
const QString kXml = QStringLiteral("xml");
const QString kMp3 = QStringLiteral("mp3");
const QString kKey = QStringLiteral("xmlPassword");
} // namespace

JynVelmorVideoPlayer::JynVelmorVideoPlayer(QObject *parent) : SolutionViewer(parent)
{
    // Taken, not copied: a long script is not copied on the UI thread.
    connect(&m_reader, &QFutureWatcher<LessonReadResult>::finished, this, [this] {
        QFuture<LessonReadResult> future = m_reader.future();
        if (future.isValid() && future.resultCount() > 0)
            onRead(future.takeResult());
    });
}

JynVelmorVideoPlayer::~JynVelmorVideoPlayer()
{
    dispose();
}

QString JynVelmorVideoPlayer::downloadText() const
{
    return Texts::LABEL_DOWNLOADING;
}

void JynVelmorVideoPlayer::load(const QJsonObject &record)
{
    setData(record);
    startLoad();
}

void JynVelmorVideoPlayer::setData(const QJsonObject &record)
{
    if (m_disposed)
        return;
    if (m_queue) {
        m_queue->dispose();
        m_queue->deleteLater();
    }
    if (!m_view) {
        m_view = new OverlayView(kView, this, this);
        layout();
    }
    m_queue = new DownloadQueue(QStringLiteral("mainQueue"), this);
    m_queue->append(kXml, record.value(QStringLiteral("video")).toString(), DownloadKind::Binary);
    m_queue->append(kMp3, record.value(QStringLiteral("audio")).toString(), DownloadKind::Binary);
    // Both fields carry the user's token; the queue never logs them.
    QUrlQuery key;
    key.addQueryItem(QStringLiteral("id"), User::token);
    key.addQueryItem(QStringLiteral("token"), User::token);
    m_queue->append(kKey, Server::SERVER_XML_PASSWORD, DownloadKind::Json, key);
    m_movies.clear();
    // A lesson without boards has none to fetch; an empty place in the list keeps its index, without a movie.
    const QString swf = record.value(QStringLiteral("swf")).toString().trimmed();
    const QStringList movies = swf.isEmpty() ? QStringList() : swf.split(QLatin1Char(','));
    for (qsizetype i = 0; i < movies.size(); ++i) {
        m_movies.append(MovieEntry{movies[i].trimmed(), nullptr});
        if (!movies[i].trimmed().isEmpty())
            m_queue->append(QString::number(i), movies[i].trimmed(), DownloadKind::Movie);
    }
    m_progress = 0;
    // A read of an earlier package under way is not this one's.
    m_reader.cancel();
    m_reader.setFuture(QFuture<LessonReadResult>());
    m_script.reset();
    m_scriptIn = m_keyIn = m_reading = m_downloaded = false;
    delete m_audio.data();
    m_audioMade = m_audioLoading = m_audioLoaded = false;
    emit progressChanged();
    connect(m_queue, &DownloadQueue::itemLoaded, this, &JynVelmorVideoPlayer::onItemLoaded);
    connect(m_queue, &DownloadQueue::progressChanged, this, [this](double progress) {
        m_progress = progress;
        emit progressChanged();
    });
    connect(m_queue, &DownloadQueue::completed, this, &JynVelmorVideoPlayer::onDownloaded);
    connect(m_queue, &DownloadQueue::failed, this, [this](const QString &item, const QString &reason) {
        fail(item + QStringLiteral(": ") + reason);
    });
}

void JynVelmorVideoPlayer::startLoad()
{
    if (m_disposed || m_failed)
        return;
    if (m_ready) {
        emit ready();
        return;
    }
    if (m_queue && !m_queue->isRunning() && !m_queue->isCompleted()) {
        m_queue->start();
        // The audio backend gets ready on a worker while the package downloads.
        platform::AudioTrack::warmUpInBackground();
    }
}

void JynVelmorVideoPlayer::transitionInComplete()
{
    if (!m_reported)
        startLoad();
}

// The script is read once its file and the key are in, and the audio loaded once the mp3 is, each while
// the rest still downloads.
void JynVelmorVideoPlayer::onItemLoaded(const QString &name)
{
    if (name == kMp3)
        loadAudio();
    m_scriptIn = m_scriptIn || name == kXml;
    m_keyIn = m_keyIn || name == kKey;
    if (m_scriptIn && m_keyIn)
        startReading();
}

void JynVelmorVideoPlayer::startReading()
{
    if (m_reading || !m_queue || m_disposed)
        return;
    m_reading = true;
    const QByteArray key = m_queue->json(kKey).toJson(QJsonDocument::Compact);
    // Read once: the reader unscrambles the file in its own buffer.
    m_reader.setFuture(LessonScriptReader::readInBackground(m_queue->takeBytes(kXml), key));
    // The track is made in a turn of its own once the read has begun and the backend is warm: making it
    // took the UI thread 5-8 ms, which would have held the start of the read.
    platform::AudioTrack::whenWarm(this, [this] { makeTrack(); });
}

void JynVelmorVideoPlayer::makeTrack()
{
    if (m_audioMade || !m_queue || m_disposed || m_failed)
        return;
    m_audioMade = true;
    m_audio = platform::AudioTrack::create(this);
    if (!m_audio)
        return; // the panel reports the missing plugin
    connect(m_audio, &platform::AudioTrack::loaded, this, [this] { m_audioLoaded = true; });
    connect(m_audio, &platform::AudioTrack::invalid, this,
            [this] { fail(QStringLiteral("the audio does not play")); });
    connect(m_audio, &platform::AudioTrack::errorOccurred, this,
            [this](const QString &text) { fail(QStringLiteral("audio error: ") + text); });
}

void JynVelmorVideoPlayer::loadAudio()
{
    if (m_audioLoading || !m_queue || m_disposed || m_failed)
        return;
    makeTrack();
    if (!m_audio)
        return;
    m_audioLoading = true;
    // Taken: the track keeps the one copy while it writes its file.
    m_audio->loadBytes(m_queue->takeBytes(kMp3));
}

// The script read and the audio loaded before the player is shown: a package that cannot be played
// fails like a download.
void JynVelmorVideoPlayer::onDownloaded()
{
    if (!m_queue || m_disposed)
        return;
    for (qsizetype i = 0; i < m_movies.size(); ++i)
        m_movies[i].swf = m_queue->movie(QString::number(i));
    m_downloaded = true;
    startReading();
    makePanel();
}

void JynVelmorVideoPlayer::onRead(LessonReadResult result)
{
    if (m_disposed || m_failed || !m_queue)
        return;
    if (!result.script) {
        fail(QStringLiteral("lesson not read: ") + result.error);
        return;
    }
    m_script = std::move(result.script);
    makePanel();
}

void JynVelmorVideoPlayer::makePanel()
{
    if (!m_downloaded || !m_script || m_panel || m_failed || m_disposed || !m_queue)
        return;
    loadAudio();
    m_panel = new PanelVelmorVideo(std::move(*m_script), m_movies, this);
    m_script.reset();
    connect(m_panel, &PanelVelmorVideo::prepared, this, &JynVelmorVideoPlayer::onPrepared);
    connect(m_panel, &PanelVelmorVideo::failed, this, &JynVelmorVideoPlayer::fail);
    // The panel reports for the track from now on.
    if (m_audio)
        m_audio->disconnect(this);
    m_panel->prepare(std::exchange(m_audio, nullptr), m_audioLoaded);
}

void JynVelmorVideoPlayer::onPrepared()
{
    if (m_disposed || m_failed || !m_panel)
        return;
    m_ready = true;
    emit panelChanged();
    layout();
    m_panel->start(m_view ? m_view->find(QStringLiteral("lessonStage")) : nullptr);
    layout();
    if (!m_reported) {
        m_reported = true;
        emit ready();
    }
}

void JynVelmorVideoPlayer::fail(const QString &reason)
{
    if (m_failed || m_disposed)
        return;
    m_failed = true;
    Logger::log(kLog, reason);
    if (m_queue) {
        m_queue->dispose();
        m_queue->deleteLater();
    }
    delete m_audio.data();
    // The player is left in the state of a failed download: nothing to play, the screen closes.
    const bool wasFullScreen = fullScreen();
    if (m_panel) {
        m_panel->dispose();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    if (wasFullScreen)
        Main::hidePopUp(this, false);
    if (m_view)
        m_view->setPinned(false);
    m_ready = false;
    emit panelChanged();
    // The one failure report, also after "ready" (a media error): the screen closes on it, so no
    // separate close request follows, which would close it twice.
    m_reported = true;
    emit failed(reason);
    Main::showAlert(Texts::ALERT_ERROR);
}

void JynVelmorVideoPlayer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_reader.cancel();
    delete m_audio.data();
    if (m_queue) {
        m_queue->dispose();
        m_queue->deleteLater();
    }
    if (m_panel) {
        if (m_panel->fullScreen())
            Main::hidePopUp(this, false);
        m_panel->dispose();
        delete m_panel.data();
    }
    delete m_view.data();
}

void JynVelmorVideoPlayer::setArea(const QRectF &area)
{
    SolutionViewer::setArea(area);
    // A new place in full screen: leave it and enter again, refitting everything to the stage.
    if (fullScreen()) {
        setFullScreen(false);
        setFullScreen(true);
        return;
    }
    layout();
}

void JynVelmorVideoPlayer::layout()
{
    const bool full = fullScreen();
    QRectF rect = area();
    if (full && m_panel)
        rect = m_panel->panelRect();
    if (m_view)
        m_view->setGeometry(rect);
    if (m_panel && !full)
        m_panel->resize(QRectF(QPointF(0, 0), area().size()));
}

bool JynVelmorVideoPlayer::fullScreen() const
{
    return m_ready && m_panel && m_panel->fullScreen();
}

void JynVelmorVideoPlayer::setFullScreen(bool on)
{
    if (!m_ready || !m_panel || on == m_panel->fullScreen())
        return;
    if (on) {
        const QRectF stage = OverlayView::stageRect();
        m_panel->setFullScreen(true, stage.isEmpty() ? area() : stage);
        if (m_view)
            m_view->setPinned(true);
        Main::showPopUp(this, true, false);
    } else {
        m_panel->setFullScreen(false, {});
        Main::hidePopUp(this, false);
        if (m_view)
            m_view->setPinned(false);
    }
    layout();
    emit fullScreenChanged();
}

void JynVelmorVideoPlayer::changeOrientation()
{
    if (fullScreen())
        setFullScreen(false);
}

} // namespace zeq
