#pragma once

#include "app/replay/LessonScript.h"
#include "app/replay/MovieEntry.h"
#include "app/controls/OverlayView.h"
#include "PanelVelmorVideo.h"
#include "app/controls/SolutionViewer.h"
#include "media/AudioTrack.h"
#include "net/DownloadQueue.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// The drawn-lesson viewer ("velmor"): downloads the lesson file, its mp3, the key and the board movies as
// one queue behind a download box; reads the script off the UI thread as soon as the file and the key are
// in and loads the audio as soon as the mp3 is, while the rest still downloads; shows the player only once
// the whole package is in. Any failure on the way, or a later media error, disposes everything, shows the
// general error alert and reports failed() once, on which the screen closes.
class JynVelmorVideoPlayer : public SolutionViewer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the solution screen")
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY panelChanged)
    Q_PROPERTY(zeq::PanelVelmorVideo *panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(QString downloadText READ downloadText CONSTANT)
public:
    explicit JynVelmorVideoPlayer(QObject *parent = nullptr);
    ~JynVelmorVideoPlayer() override;

    // setData then startLoad.
    void load(const QJsonObject &record) override;
    void release() override { dispose(); }
    void setArea(const QRectF &area) override;
    void changeOrientation() override;
    void transitionInComplete() override;
    [[nodiscard]] bool fullScreen() const override;
    void setFullScreen(bool on) override;

    // Builds the queue from the record's `video`, `audio` and `swf`; nothing is fetched yet.
    void setData(const QJsonObject &record);
    // Starts the queue; again after "ready" it reports ready once more; while running or after a failure
    // it does nothing.
    void startLoad();
    void dispose();
    Q_INVOKABLE void toggleFullScreen() { setFullScreen(!fullScreen()); }

    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] bool downloading() const { return !m_panel; }
    [[nodiscard]] PanelVelmorVideo *panel() const { return m_ready ? m_panel.data() : nullptr; }
    [[nodiscard]] PanelVelmorVideo *preparingPanel() const { return m_panel; }
    [[nodiscard]] platform::DownloadQueue *queue() const { return m_queue; }
    [[nodiscard]] QString downloadText() const;
    [[nodiscard]] OverlayView *view() const { return m_view; }
    [[nodiscard]] QList<MovieEntry> movieList() const { return m_movies; }

signals:
    void progressChanged();
    void panelChanged();

private:
    void onItemLoaded(const QString &name);
    void startReading();
    void makeTrack();
    void loadAudio();
    void onDownloaded();
    void onRead(LessonReadResult result);
    void makePanel();
    void onPrepared();
    void fail(const QString &reason);
    void layout();

    QPointer<platform::DownloadQueue> m_queue;
    QList<MovieEntry> m_movies;
    QFutureWatcher<LessonReadResult> m_reader;
    std::optional<LessonScript> m_script; // read, waiting for the rest of the package
    // The lesson's track, loading from when the mp3 is in until the panel takes it over.
    QPointer<platform::AudioTrack> m_audio;
    bool m_audioMade = false;
    bool m_audioLoading = false;
    bool m_audioLoaded = false;
    bool m_scriptIn = false;
    bool m_keyIn = false;
    bool m_reading = false;
    bool m_downloaded = false;
    QPointer<PanelVelmorVideo> m_panel;
    QPointer<OverlayView> m_view;
    double m_progress = 0;
    bool m_ready = false;
    bool m_reported = false;
    bool m_failed = false;
    bool m_disposed = false;
};

} // namespace zeq
