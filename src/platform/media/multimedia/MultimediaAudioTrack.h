#pragma once

#include "media/AudioTrack.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>

namespace zeq::platform {

// AudioTrack on QMediaPlayer. An audio output is always attached before a source: without one the
// GStreamer backend reports no positions and no end, and playback stalls silently. It is attached in a
// turn of the event loop after the track is made (or at the first load, whichever comes first): opening
// the output took the UI thread 4-6 ms, as much again as making the player.
class MultimediaAudioTrack : public AudioTrack {
    Q_OBJECT
public:
    explicit MultimediaAudioTrack(QObject *parent = nullptr);
    ~MultimediaAudioTrack() override;

    void loadFile(const QString &path) override;
    void loadBytes(const QByteArray &bytes, const QString &suffix) override;
    void play() override
    {
        attachOutput();
        m_player->play();
    }
    void pause() override { m_player->pause(); }
    void stop() override
    {
        m_heldSeek = -1;
        m_player->stop();
    }
    void seek(qint64 ms) override;
    [[nodiscard]] qint64 position() const override;
    [[nodiscard]] qint64 duration() const override { return std::max<qint64>(0, m_player->duration()); }
    [[nodiscard]] State state() const override;

private:
    void attachOutput();

    // Declared first, so that it goes after the player that reads it.
    std::shared_ptr<QTemporaryFile> m_file;
    quint64 m_loads = 0;     // loads asked for; only the latest one's file is played
    bool m_keeping = false;  // the bytes of the latest load are being written to the file
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    // A seek asked for before the backend knew the length, made once it does (-1: none).
    qint64 m_heldSeek = -1;
};

} // namespace zeq::platform
