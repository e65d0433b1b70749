#include "MultimediaAudioTrack.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace zeq::platform {

MultimediaAudioTrack::MultimediaAudioTrack(QObject *parent)
    : AudioTrack(parent), m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_output.get());
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia)
            emit loaded();
        else if (status == QMediaPlayer::InvalidMedia)
            emit invalid();
        else if (status == QMediaPlayer::EndOfMedia)
            emit ended();
    });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &text) {
                if (error != QMediaPlayer::NoError)
                    emit errorOccurred(text);
            });
    connect(m_player.get(), &QMediaPlayer::positionChanged, this, &AudioTrack::positionChanged);
    connect(m_player.get(), &QMediaPlayer::durationChanged, this, [this](qint64 length) {
        if (length <= 0)
            return;
        if (m_heldSeek >= 0)
            m_player->setPosition(std::exchange(m_heldSeek, -1));
        emit durationChanged();
    });
}

MultimediaAudioTrack::~MultimediaAudioTrack()
{
    m_player->disconnect(this);
}

void MultimediaAudioTrack::loadFile(const QString &path)
{
    m_heldSeek = -1;
    m_player->setSource(QUrl::fromLocalFile(path));
}

// The GStreamer backend ends a seek's segment at the length it knows at that moment: before an mp3
// without a length header has played long enough for the length to be estimated, that end is 0, so a
// seek to the start ends the track at once and one further on is refused. Such a seek waits for the
// length.
void MultimediaAudioTrack::seek(qint64 ms)
{
    ms = std::max<qint64>(0, ms);
    if (m_player->duration() <= 0 && !m_player->source().isEmpty()) {
        // Before the first play the track is where it starts: nothing to wait for there.
        const bool atRest = m_player->playbackState() == QMediaPlayer::StoppedState && ms == m_player->position();
        m_heldSeek = atRest ? -1 : ms;
        return;
    }
    m_heldSeek = -1;
    m_player->setPosition(ms);
}

qint64 MultimediaAudioTrack::position() const
{
    return m_heldSeek >= 0 ? m_heldSeek : m_player->position();
}

void MultimediaAudioTrack::loadBytes(const QByteArray &bytes, const QString &suffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    m_player->setSource({});
    m_file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/audio-XXXXXX.") + suffix);
    if (!m_file->open() || m_file->write(bytes) != bytes.size() || !m_file->flush()) {
        m_file.reset();
        QMetaObject::invokeMethod(
            this, [this] { emit errorOccurred(QStringLiteral("the audio could not be kept")); },
            Qt::QueuedConnection);
        return;
    }
    loadFile(m_file->fileName());
}

AudioTrack::State MultimediaAudioTrack::state() const
{
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        return State::Playing;
    case QMediaPlayer::PausedState:
        return State::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return State::Stopped;
}

namespace {
class MultimediaEntry : public QObject, public AudioTrackMaker {
public:
    AudioTrack *makeTrack(QObject *parent) override { return new MultimediaAudioTrack(parent); }
};
} // namespace

} // namespace zeq::platform

extern "C" Q_DECL_EXPORT QObject *zeq_feature_multimedia()
{
    static zeq::platform::MultimediaEntry entry;
    return &entry;
}
