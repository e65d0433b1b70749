#pragma once

#include "app/replay/LessonPlayback.h"
#include "app/replay/LessonScript.h"
#include "app/replay/MovieEntry.h"
#include "ScaledPaintedItem.h"
#include "app/replay/ViewSWF.h"
#include "media/AudioTrack.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickItem;

namespace zeq {

// The drawn-lesson player: plays the lesson's mp3 and fires its drawing commands on the replay canvas as
// the audio passes them, with play/pause, a seek bar that seeks where the touch ends, the elapsed time,
// full screen (a touch on the lesson then shows or hides the control bar) and a pause whenever the app
// is left or re-entered. The audio is loaded before the player is shown: one that does not play fails.
class PanelVelmorVideo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the drawn-lesson player")
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool controlBarShown READ controlBarShown NOTIFY controlBarChanged)
    Q_PROPERTY(double progress READ progress NOTIFY positionChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY positionChanged)
public:
    // Height of the control bar, in points.
    static constexpr double BAR_HEIGHT = 50;
    // How long the audio may take to load before the lesson counts as failed.
    static constexpr int PREPARE_TIMEOUT_MS = 15000;
    // A seek redraws in slices of this many commands, as many as fit in this time, then lets frames in.
    // Two slices can run between frames (the next slice's event goes with the one pass of posted events
    // before timers and frames), so a slice takes at most a fifth of a frame.
    static constexpr size_t SEEK_STEP_COMMANDS = 128;
    static constexpr qint64 SEEK_SLICE_NS = 3'000'000;

    PanelVelmorVideo(LessonScript script, QList<MovieEntry> movies, QObject *parent = nullptr);
    ~PanelVelmorVideo() override;

    // Takes over the lesson's track, loading or (as `loaded` says) loaded already: prepared() once it can
    // play, failed() when it cannot. No track (the media plugin is missing) fails as an mp3 that does not
    // play. The player starts the track's load as soon as the mp3 is in, while the script is still read.
    void prepare(platform::AudioTrack *track, bool loaded);
    // Puts the canvas into `stage` (the player's view, or none), fits it and plays from 0.
    void start(QQuickItem *stage);
    // The rectangle the panel occupies (in its parent's coordinates).
    void resize(const QRectF &bounds);
    void dispose();

    [[nodiscard]] bool paused() const { return m_paused; }
    // A change of the play/pause toggle, by the user or by the player.
    void setPaused(bool paused);
    Q_INVOKABLE void togglePaused() { setPaused(!m_paused); }
    // A touch on the seek bar ended at x on a bar of that width.
    Q_INVOKABLE void seekAt(double x, double barWidth);
    // A touch ended on the lesson, not on the control bar: in full screen it shows or hides the bar.
    Q_INVOKABLE void tapLesson();

    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    // Enters or leaves full screen over `stage` (the whole stage's rectangle).
    void setFullScreen(bool on, const QRectF &stage);
    [[nodiscard]] bool controlBarShown() const { return m_barShown; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QString timeText() const { return convertTime(m_time); }
    [[nodiscard]] bool completed() const { return m_completed; }
    // A seek is still redrawing what lies before its target (the lesson waits paused meanwhile).
    [[nodiscard]] bool seeking() const { return m_seeking; }
    // The time one slice of a seek may take (0: one step of SEEK_STEP_COMMANDS per turn of the loop).
    void setSeekSlice(qint64 ns) { m_seekSliceNs = ns; }
    [[nodiscard]] double time() const { return m_time; }
    // The audio's length in seconds, 0 while unknown.
    [[nodiscard]] double duration() const;
    [[nodiscard]] QRectF bounds() const { return m_bounds; }
    // Where the panel lies now: its bounds, or the stage in full screen.
    [[nodiscard]] QRectF panelRect() const { return m_fullScreen ? m_stage : m_bounds; }
    [[nodiscard]] ViewSWF *canvas() const { return m_canvas; }
    [[nodiscard]] QRectF canvasRect() const;
    [[nodiscard]] platform::AudioTrack *audio() const { return m_player; }
    [[nodiscard]] const std::vector<DrawCommand> &commands() const { return m_script.commands; }

    // A position report of the audio at `time` seconds: progress, time label and the commands due.
    void reportPosition(double time);
    // The audio reached its end.
    void audioEnded();

    // The elapsed-time text: "mm:ss", with "hh:" in front from one hour on; "00:00" for 0 or no number.
    [[nodiscard]] static QString convertTime(double seconds);

signals:
    void prepared();
    void failed(const QString &reason);
    void pausedChanged();
    void fullScreenChanged();
    void controlBarChanged();
    void positionChanged();

private:
    void fit();
    void seekTo(double target, bool resume);
    void seekSteps(quint64 generation);
    void finishSeek();
    void lengthKnown();
    void onFrame();
    // Frames are asked for while the lesson plays, and only then.
    void updateFrames();
    void fail(const QString &reason);

    LessonScript m_script;
    QList<MovieEntry> m_movies;
    // Owned from prepare() on.
    QPointer<platform::AudioTrack> m_player;
    QPointer<ViewSWF> m_canvas;
    std::unique_ptr<LessonPlayback> m_playback;
    QTimer m_prepareTimer;
    paint::FrameDriver m_frames;
    QRectF m_bounds;
    QRectF m_stage;
    double m_time = 0;
    double m_progress = 0;
    bool m_paused = true;
    bool m_fullScreen = false;
    bool m_barShown = true;
    bool m_completed = false;
    bool m_prepared = false;
    bool m_started = false;
    bool m_failed = false;
    bool m_disposed = false;
    bool m_seeking = false;
    bool m_resumeAfterSeek = false;
    double m_seekFrom = 0;
    // Where on the bar (0 to 1) a seek made while the length was unknown was tapped; -1: none.
    double m_heldSeekFraction = -1;
    quint64 m_seekGeneration = 0;
    qint64 m_seekSliceNs = SEEK_SLICE_NS;
};

} // namespace zeq
