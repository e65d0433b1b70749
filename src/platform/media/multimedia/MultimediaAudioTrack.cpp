#include "MultimediaAudioTrack.h"

#include "system/PoolTask.h"

#include <QDir>
#include <QMediaFormat>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace zeq::platform {

MultimediaAudioTrack::MultimediaAudioTrack(QObject *parent)
    : AudioTrack(parent), m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    // A timer, not a posted call: posted calls run in the same pass as the one that made the track.
    QTimer::singleShot(0, this, &MultimediaAudioTrack::attachOutput);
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

void MultimediaAudioTrack::attachOutput()
{
    if (!m_player->audioOutput())
        m_player->setAudioOutput(m_output.get());
}

MultimediaAudioTrack::~MultimediaAudioTrack()
{
    m_player->disconnect(this);
}

void MultimediaAudioTrack::loadFile(const QString &path)
{
    ++m_loads; // the bytes of an earlier load still being kept are not played
    m_keeping = false;
    m_heldSeek = -1;
    attachOutput();
    m_player->setSource(QUrl::fromLocalFile(path));
}

// The GStreamer backend ends a seek's segment at the length it knows at that moment: before an mp3
// without a length header has played long enough for the length to be estimated, that end is 0, so a
// seek to the start ends the track at once and one further on is refused. Such a seek waits for the
// length.
void MultimediaAudioTrack::seek(qint64 ms)
{
    ms = std::max<qint64>(0, ms);
    if (m_player->duration() <= 0 && (!m_player->source().isEmpty() || m_keeping)) {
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
    m_player->setSource({});
    m_file.reset();
    m_heldSeek = -1;
    m_keeping = true;
    // Writing a long lesson's mp3 took the UI thread 20 ms: a worker keeps the bytes, and the player
    // is given the file once it is there. A later load makes this one's file moot.
    const quint64 load = ++m_loads;
    QThread *home = thread();
    const QString pattern = QStringLiteral("/audio-XXXXXX.") + suffix;
    runOnPool([bytes, folder, pattern, home]() mutable -> std::shared_ptr<QTemporaryFile> {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            folder = QDir::tempPath();
        auto file = std::make_shared<QTemporaryFile>(folder + pattern);
        if (!file->open() || file->write(bytes) != bytes.size() || !file->flush())
            return nullptr;
        file->moveToThread(home);
        return file;
    }).then(this, [this, load](std::shared_ptr<QTemporaryFile> file) {
        if (load != m_loads)
            return;
        m_keeping = false;
        if (!file) {
            emit errorOccurred(QStringLiteral("the audio could not be kept"));
            return;
        }
        m_file = std::move(file);
        attachOutput();
        m_player->setSource(QUrl::fromLocalFile(m_file->fileName()));
    });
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
    // The formats are asked of the backend, which starts it (GStreamer and its registry) and reads what
    // it decodes; no device, player or object of the backend is made here.
    void warmUp() override { static_cast<void>(QMediaFormat().supportedFileFormats(QMediaFormat::Decode)); }
};
} // namespace

} // namespace zeq::platform

extern "C" Q_DECL_EXPORT QObject *zeq_feature_multimedia()
{
    static zeq::platform::MultimediaEntry entry;
    return &entry;
}
