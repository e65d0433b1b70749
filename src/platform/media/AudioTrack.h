#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace zeq::platform {

// One sound played from a file or from bytes (an mp3): play, pause, seek, its position read on demand.
// The backend (Qt Multimedia, with GStreamer under it) is a feature plugin, loaded by the first create():
// a launch that plays nothing never maps it.
//
// Reports: loaded() once it can play, invalid() when it is not a sound that plays, ended() at its end,
// errorOccurred() for anything else that stops it. A file that cannot be opened may be reported before
// the load call returns.
class AudioTrack : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused };
    Q_ENUM(State)

    ~AudioTrack() override;

    // A new track of the media plugin; nullptr when the plugin is missing or does not load (logged by
    // the loader). The caller owns it through `parent`.
    [[nodiscard]] static AudioTrack *create(QObject *parent = nullptr);
    // Loads the media plugin and readies its backend on a worker thread (the first load and the
    // backend's start took tens of milliseconds of the UI thread). Call it when a sound will soon be
    // needed; create() waits for a warm-up still under way, so the backend is never set up by two
    // threads at once. Later calls do nothing.
    static void warmUpInBackground();
    // Calls `then` on `context`'s thread once a warm-up under way is done (at the next turn of the event
    // loop when none is), so that create() is made without waiting; nothing when `context` is gone by then.
    static void whenWarm(QObject *context, std::function<void()> then);

    virtual void loadFile(const QString &path) = 0;
    // The bytes are kept in a private temporary file of the track (the backend plays from files); a
    // failure to keep them is an errorOccurred(). `suffix` tells the backend the format.
    virtual void loadBytes(const QByteArray &bytes, const QString &suffix = QStringLiteral("mp3")) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Milliseconds from the start. Asked before the length is known, the track goes there once it is
    // (position() says the target meanwhile).
    virtual void seek(qint64 ms) = 0;
    // The position now, in milliseconds, asked of the backend at each call (precise between the
    // backend's own position reports).
    [[nodiscard]] virtual qint64 position() const = 0;
    // Milliseconds; 0 while unknown (an mp3 without a length header: until it has played a little).
    [[nodiscard]] virtual qint64 duration() const = 0;
    [[nodiscard]] virtual State state() const = 0;

signals:
    void loaded();
    void invalid();
    void ended();
    // The length became known (or changed).
    void durationChanged();
    void errorOccurred(const QString &text);
    // The backend's own position reports, a few each second while playing.
    void positionChanged();

protected:
    explicit AudioTrack(QObject *parent = nullptr);
};

// What the media plugin's entry implements.
class AudioTrackMaker {
public:
    virtual ~AudioTrackMaker();
    [[nodiscard]] virtual AudioTrack *makeTrack(QObject *parent) = 0;
    // Readies the backend; called on a worker thread, before any track exists.
    virtual void warmUp() {}
};

} // namespace zeq::platform
