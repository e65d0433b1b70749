#include "PanelVelmorVideo.h"

#include "app/replay/ViewSWF.h"
#include "tools/Logger.h"
#include "tools/NativeEvents.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zeq {

namespace {
constexpr const char *kLog = "PanelVelmorVideo";
}

PanelVelmorVideo::PanelVelmorVideo(LessonScript script, QList<MovieEntry> movies, QObject *parent)
    : QObject(parent), m_script(std::move(script)), m_movies(std::move(movies))
{
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(PREPARE_TIMEOUT_MS);
    connect(&m_prepareTimer, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("the audio did not load")); });
    connect(&m_frames, &paint::FrameDriver::frame, this, &PanelVelmorVideo::onFrame);
}

PanelVelmorVideo::~PanelVelmorVideo()
{
    dispose();
}

void PanelVelmorVideo::prepare(platform::AudioTrack *track, bool loaded)
{
    if (m_player || m_prepared || m_failed || m_disposed)
        return;
    if (!track) {
        // Without the media plugin (the loader logged why) the lesson fails as an mp3 that does not play.
        QMetaObject::invokeMethod(
            this, [this] { fail(QStringLiteral("the audio does not play")); }, Qt::QueuedConnection);
        return;
    }
    m_player = track;
    track->setParent(this);
    const auto ready = [this] {
        if (m_prepared || m_failed || m_disposed)
            return;
        m_prepared = true;
        m_prepareTimer.stop();
        emit prepared();
    };
    connect(m_player, &platform::AudioTrack::loaded, this, ready);
    connect(m_player, &platform::AudioTrack::invalid, this,
            [this] { fail(QStringLiteral("the audio does not play")); });
    connect(m_player, &platform::AudioTrack::ended, this, [this] {
        if (m_started)
            audioEnded();
    });
    connect(m_player, &platform::AudioTrack::errorOccurred, this,
            [this](const QString &text) { fail(QStringLiteral("audio error: ") + text); });
    connect(m_player, &platform::AudioTrack::positionChanged, this, [this] { onFrame(); });
    connect(m_player, &platform::AudioTrack::durationChanged, this, &PanelVelmorVideo::lengthKnown);
    if (loaded) {
        // Reported later, as a load would be: the caller connects after this call.
        QMetaObject::invokeMethod(this, ready, Qt::QueuedConnection);
        return;
    }
    m_prepareTimer.start();
}

void PanelVelmorVideo::start(QQuickItem *stage)
{
    if (m_started || m_disposed || m_failed)
        return;
    m_started = true;
    m_canvas = new ViewSWF(m_movies, m_script.info, m_script.mobile());
    // Parented after construction, so that the item hears it enter the window and follows its scale.
    m_canvas->setParentItem(stage);
    m_canvas->setObjectName(QStringLiteral("lessonCanvas"));
    m_canvas->setAcceptedMouseButtons(Qt::NoButton);
    m_canvas->setAcceptTouchEvents(false);
    m_playback = std::make_unique<LessonPlayback>(*m_canvas, m_script.commands);
    // The position is read on every frame of the canvas's window while the lesson plays.
    m_frames.setItem(m_canvas);
    fit();
    NativeEvents::addEventListener(
        NativeEvents::SYSTEM_STATUS, [this](const QVariant &) { setPaused(true); }, this);
    m_time = 0;
    m_progress = 0;
    emit positionChanged();
    if (m_player) {
        m_player->seek(0);
        m_player->play();
    }
    m_paused = false;
    emit pausedChanged();
    updateFrames();
}

void PanelVelmorVideo::updateFrames()
{
    m_frames.setRunning(m_started && !m_paused && !m_completed && !m_failed && !m_disposed && m_player);
}

// Called on every frame while the lesson plays, and on the player's own (coarser) position reports.
void PanelVelmorVideo::onFrame()
{
    if (!m_started || m_paused || !m_player || m_completed)
        return;
    if (m_player->state() == platform::AudioTrack::State::Playing)
        reportPosition(double(m_player->position()) / 1000.0);
}

double PanelVelmorVideo::duration() const
{
    return m_player ? double(m_player->duration()) / 1000.0 : 0.0;
}

void PanelVelmorVideo::reportPosition(double time)
{
    if (!m_playback || !std::isfinite(time))
        return;
    m_time = std::max(0.0, time);
    const double d = duration();
    // Until the audio knows its length the bar stays at its start.
    m_progress = d > 0 ? std::clamp(m_time / d, 0.0, 1.0) : 0.0;
    emit positionChanged();
    m_playback->report(m_time);
}

void PanelVelmorVideo::audioEnded()
{
    if (!m_playback || m_completed)
        return;
    // The commands of the last moments fire before the lesson pauses.
    const double end = std::max(duration(), m_time);
    reportPosition(end);
    setPaused(true);
    m_completed = true;
    updateFrames();
}

void PanelVelmorVideo::setPaused(bool paused)
{
    // A pause asked for while a seek redraws (the app was left, say) holds once the seek is done.
    if (paused && m_seeking)
        m_resumeAfterSeek = false;
    if (paused == m_paused || !m_started || m_disposed)
        return;
    m_paused = paused;
    emit pausedChanged();
    if (m_seeking) {
        // A choice made while a seek redraws: a pause keeps the lesson paused after it, a play finishes it.
        m_resumeAfterSeek = false;
        if (!m_paused)
            finishSeek();
    }
    if (m_completed) {
        // After the end the next play starts the lesson again on a cleared canvas.
        m_completed = false;
        m_heldSeekFraction = -1;
        seekTo(0, false);
        finishSeek();
    }
    if (m_paused) {
        if (m_player)
            m_player->pause();
        if (m_canvas)
            m_canvas->pauseTween();
    } else {
        if (m_player)
            m_player->play();
        if (m_canvas)
            m_canvas->playTween();
    }
    updateFrames();
}

void PanelVelmorVideo::seekAt(double x, double barWidth)
{
    if (!m_started || m_disposed)
        return;
    setPaused(true);
    const double d = duration();
    // With the length still unknown (an mp3 that has not played long enough to tell) a seek goes to the
    // start, and to the tapped place once the length is known.
    m_heldSeekFraction = d > 0 || barWidth <= 0 ? -1.0 : std::max(0.0, x / barWidth);
    seekTo(d > 0 ? LessonPlayback::seekTime(x, barWidth, d) : 0.0, true);
}

void PanelVelmorVideo::lengthKnown()
{
    const double fraction = std::exchange(m_heldSeekFraction, -1.0);
    if (fraction < 0 || !m_started || m_disposed || m_completed || duration() <= 0)
        return;
    // The lesson goes on as the user left it meanwhile: playing, or paused.
    const bool playing = m_seeking ? m_resumeAfterSeek : !m_paused;
    setPaused(true);
    seekTo(LessonPlayback::seekTime(fraction, 1.0, duration()), playing);
}

void PanelVelmorVideo::seekTo(double target, bool resume)
{
    if (!m_playback)
        return;
    ++m_seekGeneration;
    m_seekFrom = m_playback->beginSeek(target);
    m_resumeAfterSeek = resume;
    m_seeking = true;
    m_time = m_seekFrom;
    const double d = duration();
    m_progress = d > 0 ? std::clamp(m_seekFrom / d, 0.0, 1.0) : 0.0;
    emit positionChanged();
    seekSteps(m_seekGeneration);
}

// Redraws what lies before the target in slices of at most a few milliseconds, each in its own turn of
// the event loop: a seek far into a long lesson never holds a frame.
void PanelVelmorVideo::seekSteps(quint64 generation)
{
    if (!m_seeking || generation != m_seekGeneration || m_disposed || !m_playback)
        return;
    QElapsedTimer slice;
    slice.start();
    bool done = false;
    while (!(done = m_playback->seekStep(SEEK_STEP_COMMANDS)) && slice.nsecsElapsed() < m_seekSliceNs) {
    }
    if (!done) {
        QTimer::singleShot(0, this, [this, generation] { seekSteps(generation); });
        return;
    }
    finishSeek();
}

void PanelVelmorVideo::finishSeek()
{
    if (!m_seeking)
        return;
    if (m_playback)
        m_playback->seekStep(m_script.commands.size());
    m_seeking = false;
    if (m_player)
        m_player->seek(qint64(std::llround(m_seekFrom * 1000.0)));
    if (m_resumeAfterSeek)
        setPaused(false);
}

void PanelVelmorVideo::tapLesson()
{
    if (!m_fullScreen)
        return;
    m_barShown = !m_barShown;
    emit controlBarChanged();
    fit();
}

void PanelVelmorVideo::setFullScreen(bool on, const QRectF &stage)
{
    if (m_disposed)
        return;
    if (on) {
        m_stage = stage;
        m_fullScreen = true;
    } else {
        m_fullScreen = false;
        if (!m_barShown) {
            m_barShown = true;
            emit controlBarChanged();
        }
    }
    emit fullScreenChanged();
    fit();
}

void PanelVelmorVideo::resize(const QRectF &bounds)
{
    m_bounds = bounds;
    fit();
}

QRectF PanelVelmorVideo::canvasRect() const
{
    const qreal rw = m_canvas ? m_canvas->rWidth() : 0;
    const qreal rh = m_canvas ? m_canvas->rHeight() : 0;
    const QRectF b(QPointF(0, 0), panelRect().size());
    const double h = std::max(0.0, b.height() - (m_barShown ? BAR_HEIGHT : 0.0));
    if (rw <= 0 || rh <= 0 || b.width() <= 0 || h <= 0)
        return {};
    const double s = std::min(b.width() / rw, h / rh);
    return QRectF(b.x() + (b.width() - rw * s) / 2, b.y() + (h - rh * s) / 2, rw * s, rh * s);
}

// The canvas keeps the recording space's proportions, centred above the control bar.
void PanelVelmorVideo::fit()
{
    if (!m_canvas)
        return;
    const QRectF rect = canvasRect();
    m_canvas->setVisible(!rect.isEmpty());
    m_canvas->setPosition(rect.topLeft());
    m_canvas->setSize(rect.size());
}

void PanelVelmorVideo::fail(const QString &reason)
{
    if (m_failed || m_disposed)
        return;
    m_failed = true;
    m_prepareTimer.stop();
    updateFrames();
    Logger::log(kLog, reason);
    if (m_player)
        m_player->stop();
    emit failed(reason);
}

void PanelVelmorVideo::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_prepareTimer.stop();
    NativeEvents::removeEventListener(NativeEvents::SYSTEM_STATUS, this);
    m_frames.setRunning(false);
    m_frames.setItem(nullptr);
    // The track may be the one reporting (an error): it goes once its report has returned.
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
        m_player->deleteLater();
    }
    m_playback.reset();
    if (m_canvas) {
        m_canvas->dispose();
        delete m_canvas.data();
    }
    m_script.commands.clear();
}

QString PanelVelmorVideo::convertTime(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return QStringLiteral("00:00");
    const qint64 total = qint64(std::floor(seconds));
    const qint64 h = total / 3600;
    const qint64 m = (total % 3600) / 60;
    const qint64 s = total % 60;
    const QString ms =
        QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h ? QStringLiteral("%1:").arg(h, 2, 10, QLatin1Char('0')) + ms : ms;
}

} // namespace zeq
