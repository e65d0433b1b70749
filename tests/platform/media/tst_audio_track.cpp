// AudioTrack through the media plugin, loaded from the build's plugins folder on the first track: an mp3
// from bytes or from a file loads, plays, pauses, seeks and ends; what is not a sound fails; the bytes'
// private file goes with its track.
#include "SilentMp3.h"
#include "media/AudioTrack.h"
#include "plugins/FeaturePlugins.h"

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using zeq::platform::AudioTrack;
using zeq::platform::FeaturePlugins;

class TstAudioTrack : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    static QStringList keptFiles()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .entryList({QStringLiteral("audio-*")}, QDir::Files);
    }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }
    static std::unique_ptr<AudioTrack> loadedTrack(double seconds)
    {
        std::unique_ptr<AudioTrack> track(AudioTrack::create());
        if (!track)
            return nullptr;
        QSignalSpy loaded(track.get(), &AudioTrack::loaded);
        track->loadBytes(zeq::server::silentMp3(seconds));
        if (!loaded.wait(10000) && loaded.isEmpty())
            return nullptr;
        return track;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_audio_track"));
        QVERIFY(m_dir.isValid());
        QVERIFY(!FeaturePlugins::loaded(QStringLiteral("multimedia")));
    }

    void loadsOrFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("plays");
        const QByteArray mp3 = zeq::server::silentMp3(1.0);
        QTest::newRow("mp3 bytes") << "bytes" << mp3 << true;
        QTest::newRow("mp3 file") << "file" << mp3 << true;
        QTest::newRow("bytes that are no sound") << "bytes" << QByteArray(4000, 'x') << false;
        QTest::newRow("file that is no sound") << "file" << QByteArray("ID3 but nothing after") << false;
        QTest::newRow("no such file") << "missing" << QByteArray() << false;
    }
    void loadsOrFails()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, plays);
        std::unique_ptr<AudioTrack> track(AudioTrack::create());
        QVERIFY(track);
        QVERIFY(FeaturePlugins::loaded(QStringLiteral("multimedia")));
        QSignalSpy loaded(track.get(), &AudioTrack::loaded);
        QSignalSpy invalid(track.get(), &AudioTrack::invalid);
        QSignalSpy error(track.get(), &AudioTrack::errorOccurred);
        if (how == "bytes")
            track->loadBytes(bytes);
        else if (how == "file")
            track->loadFile(write(QStringLiteral("%1.mp3").arg(QTest::currentDataTag()), bytes));
        else
            track->loadFile(m_dir.filePath(QStringLiteral("absent.mp3")));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() + invalid.size() + error.size() > 0, 10000);
        QCOMPARE(loaded.size() > 0, plays);
        if (plays) {
            QTRY_VERIFY(track->duration() > 0);
            QVERIFY2(std::abs(track->duration() - 1000) < 100, qPrintable(QString::number(track->duration())));
            QCOMPARE(track->state(), AudioTrack::State::Stopped);
        }
    }

    // Positions are read on demand, the backend reports some on its own, the end is reported once.
    void playsPausesSeeksAndEnds()
    {
        std::unique_ptr<AudioTrack> track = loadedTrack(1.5);
        QVERIFY(track);
        QSignalSpy reports(track.get(), &AudioTrack::positionChanged);
        QSignalSpy ended(track.get(), &AudioTrack::ended);
        track->play();
        QTRY_COMPARE(track->state(), AudioTrack::State::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(track->position() > 200, 10000);
        QVERIFY(!reports.isEmpty());

        track->pause();
        QTRY_COMPARE(track->state(), AudioTrack::State::Paused);
        const qint64 held = track->position();
        QTest::qWait(200);
        QVERIFY2(std::abs(track->position() - held) < 50, qPrintable(QString::number(track->position() - held)));

        track->seek(1200);
        QTRY_VERIFY2(std::abs(track->position() - 1200) < 100, qPrintable(QString::number(track->position())));
        QVERIFY(ended.isEmpty());
        track->play();
        QVERIFY(ended.wait(10000));
        QTest::qWait(100);
        QCOMPARE(ended.size(), 1);

        track->stop();
        QTRY_COMPARE(track->state(), AudioTrack::State::Stopped);
    }

    // A seek in the first moments, before an mp3 without a length header has told its length, goes where
    // it was asked once the length is known, and the track does not end there and then.
    void seekBeforeTheLengthIsKnown_data()
    {
        QTest::addColumn<qint64>("target");
        QTest::newRow("back to the start") << qint64(0);
        QTest::newRow("ahead") << qint64(2500);
    }
    void seekBeforeTheLengthIsKnown()
    {
        QFETCH(qint64, target);
        std::unique_ptr<AudioTrack> track(AudioTrack::create());
        QVERIFY(track);
        QSignalSpy loaded(track.get(), &AudioTrack::loaded);
        QSignalSpy lengths(track.get(), &AudioTrack::durationChanged);
        QSignalSpy ended(track.get(), &AudioTrack::ended);
        track->loadBytes(zeq::server::silentMp3(4.0));
        QVERIFY(loaded.wait(10000));
        track->play();
        QTRY_VERIFY(track->position() > 100); // most likely before the length is known
        track->pause();
        track->seek(target);
        track->play();
        // Every position read from then on is at the target or past it, up to a while after it.
        QList<qint64> seen;
        const auto position = [&] { return seen.emplace_back(track->position()); };
        QTRY_VERIFY_WITH_TIMEOUT(position() > target + 400, 10000);
        for (qint64 at : seen)
            QVERIFY2(at >= target - 100, qPrintable(QStringLiteral("at %1 ms").arg(at)));
        QVERIFY(ended.isEmpty());
        QVERIFY(!lengths.isEmpty());
        QVERIFY(ended.wait(10000));
    }

    // Each track keeps its bytes in a file of its own, removed with the track; tracks are independent.
    void bytesLiveWithTheirTrack()
    {
        // Counted from what is there already: a run that was cut short leaves its files behind.
        const qsizetype before = keptFiles().size();
        std::unique_ptr<AudioTrack> first = loadedTrack(0.5);
        std::unique_ptr<AudioTrack> second = loadedTrack(0.5);
        QVERIFY(first && second);
        QCOMPARE(keptFiles().size(), before + 2);
        // Loading anew replaces the track's file.
        QSignalSpy loaded(second.get(), &AudioTrack::loaded);
        second->loadBytes(zeq::server::silentMp3(0.8));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(keptFiles().size(), before + 2);
        first->play();
        QTRY_COMPARE(first->state(), AudioTrack::State::Playing);
        QCOMPARE(second->state(), AudioTrack::State::Stopped);
        first.reset();
        QCOMPARE(keptFiles().size(), before + 1);
        second.reset();
        QCOMPARE(keptFiles().size(), before);
    }
};

QTEST_MAIN(TstAudioTrack)
#include "tst_audio_track.moc"
