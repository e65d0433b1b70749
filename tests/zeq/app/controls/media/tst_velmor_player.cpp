// The drawn-lesson player against a package served over loopback HTTP: the one download and its
// failures (each ends in one failure report and the general error alert, never an empty player), the seek
// rules, pause and resume, the end of the audio, and an mp3 that really plays offscreen.
#include "app/lessons/JynVelmorVideoPlayer.h"
#include "LessonScript.h"
#include "MediaGenerator.h"
#include "Overlays.h"
#include "app/lessons/PanelVelmorVideo.h"
#include "ScriptedServer.h"
#include "SilentMp3.h"
#include "ViewSWF.h"
#include "consts/Server.h"
#include "consts/Texts.h"
#include "system/AppState.h"
#include "tools/NativeEvents.h"
#include "tools/User.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

namespace {
constexpr int P1 = 3;
constexpr int P2 = 9;

const QByteArray kBoard = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                          "<rect width='200' height='100' fill='#eeeeee'/></svg>";

// Commands at the given start times (ms) and durations (ms), each a short line named c<i>.
QString script(const QList<QPair<int, int>> &commands)
{
    QString text = QStringLiteral("<lesson><info platform=\"air\">1000|500|1|0|0|0</info>");
    for (int i = 0; i < commands.size(); ++i)
        text += QStringLiteral("<obj t1=\"%1\" t2=\"%2\" act=\"line\" name=\"c%3\" color=\"255\" thc=\"4\">"
                               "<po>%4|10</po><po>%4|90</po><po>%5,5|120</po></obj>")
                    .arg(commands[i].first)
                    .arg(commands[i].second)
                    .arg(i)
                    .arg(10 + i * 20)
                    .arg(20 + i * 20);
    return text + QStringLiteral("</lesson>");
}

QByteArray scrambled(const QString &scriptText)
{
    return LessonScriptReader::scramble(scriptText, P1, P2).toUtf8();
}
} // namespace

class TstVelmorPlayer : public QObject {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<JynVelmorVideoPlayer> m_player;

    QJsonObject record(const QString &movies = {}) const
    {
        return {{"video", m_server->url("/lesson.txt")},
                {"audio", m_server->url("/lesson.mp3")},
                {"swf", movies.isNull() ? m_server->url("/board0.svg") + "," + m_server->url("/board1.svg")
                                        : movies}};
    }
    void serve(const QByteArray &lesson, const QByteArray &mp3, const QByteArray &key)
    {
        m_server->route("/lesson.txt", ScriptedServer::text(lesson));
        m_server->route("/lesson.mp3", ScriptedServer::bytes(mp3));
        m_server->route("/crypt", ScriptedServer::json(key));
        m_server->route("/board0.svg", ScriptedServer::bytes(kBoard));
        m_server->route("/board1.svg", ScriptedServer::bytes(kBoard));
    }
    // A player that has become ready with the script's commands over `seconds` of sound (silent frames
    // unless `mp3` is given).
    PanelVelmorVideo *readyPanel(const QString &scriptText, double seconds = 3, const QByteArray &mp3 = {})
    {
        serve(scrambled(scriptText), mp3.isEmpty() ? server::silentMp3(seconds) : mp3,
              R"({"status":true,"crypt_key":"3|9"})");
        m_player = std::make_unique<JynVelmorVideoPlayer>();
        QSignalSpy ready(m_player.get(), &SolutionViewer::ready);
        QSignalSpy failed(m_player.get(), &SolutionViewer::failed);
        m_player->load(record());
        if (!ready.wait(15000) && ready.isEmpty()) {
            qWarning() << "not ready:" << failed;
            return nullptr;
        }
        return m_player->panel();
    }

private slots:
    void initTestCase()
    {
        NativeEvents::initialize();
        m_server = std::make_unique<ScriptedServer>();
        Server::SERVER_XML_PASSWORD = m_server->url("/crypt");
        User::token = QStringLiteral("tok-123");
    }
    void cleanup()
    {
        m_player.reset();
        platform::AppState::instance().simulate(true); // every case starts with the app in front
        Overlays::instance()->hideAlert();
    }

    void downloadsOnceThenPlays()
    {
        PanelVelmorVideo *panel = readyPanel(script({{0, 0}, {500, 0}}));
        QVERIFY(panel);
        QCOMPARE(m_player->progress(), 1.0);
        QCOMPARE(panel->commands().size(), size_t(2));
        QVERIFY(panel->canvas());
        QCOMPARE(panel->canvas()->rWidth(), 1000.0);
        QVERIFY(!panel->paused());
        // The key request carries the user's token in both fields, by GET.
        const auto crypt = std::find_if(m_server->requests().begin(), m_server->requests().end(),
                                        [](const auto &r) { return r.path == "/crypt"; });
        QVERIFY(crypt != m_server->requests().end());
        QCOMPARE(crypt->method, QByteArray("GET"));
        QCOMPARE(crypt->query.queryItemValue("id"), QStringLiteral("tok-123"));
        QCOMPARE(crypt->query.queryItemValue("token"), QStringLiteral("tok-123"));
        // Both boards arrived and were handed to the canvas by their position.
        QCOMPARE(m_player->movieList().size(), 2);
        QVERIFY(m_player->movieList().at(1).swf);

        // A second start after "ready" says ready again, with no second download or panel.
        const int requests = m_server->requestCount();
        QSignalSpy again(m_player.get(), &SolutionViewer::ready);
        m_player->startLoad();
        QCOMPARE(again.size(), 1);
        QCOMPARE(m_player->panel(), panel);
        QCOMPARE(m_server->requestCount(), requests);
    }

    void boardsMayBeMissing_data()
    {
        QTest::addColumn<QString>("swf");
        QTest::addColumn<int>("movies");
        QTest::newRow("no boards") << "" << 0;
        QTest::newRow("an empty place keeps the index") << ",BOARD" << 2;
    }
    void boardsMayBeMissing()
    {
        QFETCH(QString, swf);
        QFETCH(int, movies);
        serve(scrambled(script({{0, 0}})), server::silentMp3(1), R"({"crypt_key":"3|9"})");
        m_player = std::make_unique<JynVelmorVideoPlayer>();
        QSignalSpy ready(m_player.get(), &SolutionViewer::ready);
        m_player->load(record(QString(swf).replace("BOARD", m_server->url("/board0.svg"))));
        QVERIFY(ready.wait(15000));
        QCOMPARE(m_player->movieList().size(), movies);
        if (movies) {
            QVERIFY(!m_player->movieList().at(0).swf);
            QVERIFY(m_player->movieList().at(1).swf);
        }
    }

    // The script is read while the mp3 still downloads (the server holds it here): a script that does not
    // read fails the lesson before the mp3 is in; one that reads waits for it, and the player shows only
    // once the whole package has arrived.
    void scriptIsReadWhileTheAudioDownloads()
    {
        serve(scrambled("<lesson><info>1|1"), server::silentMp3(1), R"({"crypt_key":"3|9"})");
        m_server->route("/lesson.mp3", ScriptedServer::bytes(server::silentMp3(1), 60000));
        m_player = std::make_unique<JynVelmorVideoPlayer>();
        QSignalSpy failed(m_player.get(), &SolutionViewer::failed);
        m_player->load(record());
        QVERIFY(failed.wait(15000));
        QVERIFY2(failed.first().first().toString().startsWith("lesson not read"),
                 qPrintable(failed.first().first().toString()));

        serve(scrambled(script({{0, 0}})), server::silentMp3(1), R"({"crypt_key":"3|9"})");
        m_server->route("/lesson.mp3", ScriptedServer::bytes(server::silentMp3(1), 1500));
        m_player = std::make_unique<JynVelmorVideoPlayer>();
        QSignalSpy ready(m_player.get(), &SolutionViewer::ready);
        m_player->load(record());
        QTest::qWait(700);
        QVERIFY(!m_player->preparingPanel());
        QVERIFY(ready.isEmpty());
        QVERIFY(ready.wait(15000));
        QVERIFY(m_player->panel());
        QVERIFY(m_player->panel()->canvas());
    }

    void secondStartWhileLoadingIsOneDownload()
    {
        serve(scrambled(script({{0, 0}})), server::silentMp3(1), R"({"crypt_key":"3|9"})");
        m_player = std::make_unique<JynVelmorVideoPlayer>();
        const int before = m_server->requestCount();
        QSignalSpy ready(m_player.get(), &SolutionViewer::ready);
        m_player->load(record());
        m_player->startLoad();
        m_player->transitionInComplete();
        QVERIFY(ready.wait(15000));
        QCOMPARE(ready.size(), 1);
        QCOMPARE(m_server->requestCount() - before, 5); // lesson, mp3, key, two boards
    }

    // Every way a package can be unusable ends like a failed download: one failure, "close", the alert.
    void unusablePackageFails_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("key refused by the server") << "key500";
        QTest::newRow("key reply not JSON") << "keyText";
        QTest::newRow("key without crypt_key") << "keyMissing";
        QTest::newRow("key positions that do not unscramble") << "keyWrong";
        QTest::newRow("script that is not XML") << "notXml";
        QTest::newRow("mp3 that does not play") << "badMp3";
        QTest::newRow("board movie missing") << "movie404";
        QTest::newRow("lesson address not http") << "fileAddress";
        QTest::newRow("dropped connection") << "drop";
    }
    void unusablePackageFails()
    {
        QFETCH(QString, what);
        const QString good = script({{0, 0}});
        serve(scrambled(good), server::silentMp3(1), R"({"crypt_key":"3|9"})");
        QJsonObject rec = record();
        if (what == "key500")
            m_server->route("/crypt", ScriptedServer::text("no", 500));
        else if (what == "keyText")
            m_server->route("/crypt", ScriptedServer::text("3|9"));
        else if (what == "keyMissing")
            m_server->route("/crypt", ScriptedServer::json(R"({"status":true})"));
        else if (what == "keyWrong")
            m_server->route("/crypt", ScriptedServer::json(R"({"crypt_key":"0|1"})"));
        else if (what == "notXml")
            m_server->route("/lesson.txt", ScriptedServer::text(scrambled("<lesson><info>1|1")));
        else if (what == "badMp3")
            m_server->route("/lesson.mp3", ScriptedServer::bytes(QByteArray(4000, 'x')));
        else if (what == "movie404")
            m_server->route("/board1.svg", ScriptedServer::text("gone", 404));
        else if (what == "fileAddress")
            rec["video"] = "file:///etc/passwd";
        else if (what == "drop")
            m_server->route("/lesson.mp3", ScriptedServer::drop());

        m_player = std::make_unique<JynVelmorVideoPlayer>();
        QSignalSpy ready(m_player.get(), &SolutionViewer::ready);
        QSignalSpy failed(m_player.get(), &SolutionViewer::failed);
        QSignalSpy close(m_player.get(), &SolutionViewer::closeRequested);
        m_player->load(rec);
        QVERIFY(failed.wait(20000));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(close.size(), 0); // the failure is the close: one back, not two
        QCOMPARE(ready.size(), 0);
        QVERIFY(!m_player->panel());
        QVERIFY(Overlays::instance()->alertVisible());
        QCOMPARE(Overlays::instance()->alertMessage(), Texts::ALERT_ERROR);
        // After a failure a start does nothing.
        m_player->startLoad();
        QTest::qWait(50);
        QCOMPARE(ready.size(), 0);
        QCOMPARE(failed.size(), 1);
    }

    // Seeking where a touch on the bar ends: snap to the command in progress, redraw what started
    // before, play the audio from 0.1 s earlier, and always end playing.
    void seek_data()
    {
        QTest::addColumn<double>("x"); // on a bar 100 wide
        QTest::addColumn<bool>("pausedFirst");
        QTest::addColumn<double>("audioAt"); // seconds
        QTest::addColumn<QList<bool>>("fired");
        // Commands: 0.5 s (1 s long), 1.2 s (at once), 2.0 s (0.4 s long); the audio is 3 s.
        QTest::newRow("inside the first command's interval: back to its start")
            << 30.0 << false << 0.4 << QList<bool>{false, false, false};
        QTest::newRow("between commands: everything before is drawn")
            << 60.0 << false << 1.7 << QList<bool>{true, true, false};
        QTest::newRow("inside the last command: snapped, the earlier two drawn")
            << 70.0 << true << 1.9 << QList<bool>{true, true, false};
        QTest::newRow("very left: nothing drawn, audio from 0")
            << 0.0 << false << 0.0 << QList<bool>{false, false, false};
        QTest::newRow("beyond the right end: the end")
            << 130.0 << false << 2.9 << QList<bool>{true, true, true};
    }
    void seek()
    {
        QFETCH(double, x);
        QFETCH(bool, pausedFirst);
        QFETCH(double, audioAt);
        QFETCH(QList<bool>, fired);
        PanelVelmorVideo *panel = readyPanel(script({{500, 1000}, {1200, 0}, {2000, 400}}), 3);
        QVERIFY(panel);
        QTRY_VERIFY(panel->duration() > 2.9);
        const double d = panel->duration();
        if (pausedFirst)
            panel->setPaused(true);
        // The bar's x for the time the row means on a 3 s audio (the real one is a few ms longer).
        panel->seekAt(x * 3.0 / d, 100);
        QVERIFY(!panel->paused());
        QCOMPARE(qRound(panel->time() * 10), qRound(audioAt * 10));
        QVERIFY2(std::abs(panel->audio()->position() - audioAt * 1000) < 100,
                 qPrintable(QString::number(panel->audio()->position())));
        for (qsizetype i = 0; i < fired.size(); ++i)
            QCOMPARE(panel->commands()[size_t(i)].status, fired[i]);
        size_t drawn = 0;
        for (bool f : fired)
            drawn += f;
        QCOMPARE(panel->canvas()->shapes(ViewSWF::Layer::Drawing).size(), drawn);
    }

    // A seek ends with the lesson playing on from the tapped place, whether it was playing or paused, also
    // in the first moments, before an mp3 without a length header has told its length (the demo's sound
    // is one); after the end it starts again from the beginning.
    void seekPlaysOnFromTheBar_data()
    {
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("before"); // what the lesson did when the bar was tapped
        QTest::addColumn<double>("from");    // seconds: where it plays on from
        // Commands: 0.5 s (1 s long), 1.2 s (at once), 2.0 s (0.4 s long); the bar is tapped at 60 %
        // of a 3 s sound, between the second and the third command.
        for (const char *sound : {"silent frames", "the demo's tone"}) {
            QTest::addRow("%s, playing", sound) << sound << "playing" << 1.7;
            QTest::addRow("%s, paused at once", sound) << sound << "paused" << 1.7;
            QTest::addRow("%s, paused after a moment", sound) << sound << "pausedSoon" << 1.7;
            QTest::addRow("%s, paused once the length is known", sound) << sound << "pausedLater" << 1.7;
            QTest::addRow("%s, after the end", sound) << sound << "ended" << 0.0;
        }
    }
    void seekPlaysOnFromTheBar()
    {
        QFETCH(QString, sound);
        QFETCH(QString, before);
        QFETCH(double, from);
        QByteArray mp3 = server::silentMp3(3);
        if (sound == "the demo's tone") {
            QTemporaryDir media;
            QVERIFY(media.isValid());
            server::MediaGenerator(media.path().toStdString()).sound(QStringLiteral("tone.mp3"), 3);
            QFile file(media.filePath(QStringLiteral("tone.mp3")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            mp3 = file.readAll();
        }
        PanelVelmorVideo *panel = readyPanel(script({{500, 1000}, {1200, 0}, {2000, 400}}), 3, mp3);
        QVERIFY(panel);
        if (before == "paused") {
            panel->setPaused(true); // at once: the length is not known yet
        } else if (before == "pausedSoon") {
            QTRY_VERIFY(panel->time() > 0.1); // most likely before the length is known
            panel->setPaused(true);
        } else if (before == "pausedLater") {
            QTRY_VERIFY(panel->duration() > 2.9);
            panel->setPaused(true);
        } else if (before == "ended") {
            QTRY_VERIFY_WITH_TIMEOUT(panel->completed(), 10000);
        }
        // Every time the lesson passes after the tap: at most a moment at the start while the length
        // is still unknown, then from the tapped place on.
        QList<double> times;
        QObject listening; // goes before `times` does
        connect(panel, &PanelVelmorVideo::positionChanged, &listening, [&] { times.append(panel->time()); });
        panel->seekAt(60, 100);
        QVERIFY(!panel->paused());
        // Playing from there: the time passes through the next moments with the lesson not ended.
        QTRY_VERIFY2_WITH_TIMEOUT(!panel->completed() && !panel->paused() && panel->time() > from + 0.05 &&
                                      panel->time() < from + 0.8,
                                  qPrintable(QStringLiteral("at %1 s, %2").arg(panel->time()).arg(
                                      panel->completed() ? "ended" : panel->paused() ? "paused" : "playing")),
                                  10000);
        QVERIFY2(std::abs(panel->audio()->position() / 1000.0 - panel->time()) < 0.5,
                 qPrintable(QStringLiteral("audio %1 s, lesson %2 s")
                                .arg(panel->audio()->position() / 1000.0)
                                .arg(panel->time())));
        for (double t : times)
            QVERIFY2(t <= 0.15 || t >= from - 0.15, qPrintable(QStringLiteral("passed %1 s").arg(t)));
        // What started before the place is drawn, what comes after only once the time reaches it.
        QCOMPARE(panel->commands()[1].status, from > 1.2);
        QCOMPARE(panel->commands()[2].status, panel->time() >= 2.0);
        // And it goes on to the end.
        QTRY_VERIFY_WITH_TIMEOUT(panel->commands()[2].status, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(panel->completed(), 10000);
    }

    // A seek far into a long lesson redraws in slices between frames; the lesson goes on once it is done,
    // or stays paused when the user paused it meanwhile.
    void longSeekRedrawsInSlices_data()
    {
        QTest::addColumn<bool>("pauseMeanwhile");
        QTest::newRow("left alone: plays on") << false;
        QTest::newRow("app left meanwhile: stays paused") << true;
    }
    void longSeekRedrawsInSlices()
    {
        QFETCH(bool, pauseMeanwhile);
        QList<QPair<int, int>> many;
        for (int i = 0; i < 3000; ++i)
            many.append({i / 2, 0}); // 3,000 lines within the first two seconds
        PanelVelmorVideo *panel = readyPanel(script(many), 3);
        QVERIFY(panel);
        QTRY_VERIFY(panel->duration() > 2.9);
        panel->setSeekSlice(0); // one slice per turn of the event loop, whatever the machine's speed
        panel->seekAt(90, 100);
        QVERIFY(panel->seeking());
        QVERIFY(panel->paused());
        if (pauseMeanwhile)
            platform::AppState::instance().simulate(false);
        QTRY_VERIFY(!panel->seeking());
        QCOMPARE(panel->paused(), pauseMeanwhile);
        for (const DrawCommand &command : panel->commands())
            QVERIFY(command.status);
        QCOMPARE(panel->canvas()->shapes(ViewSWF::Layer::Drawing).size(), size_t(3000));
        QVERIFY(std::abs(panel->time() - (panel->duration() * 0.9 - 0.1)) < 0.01);
        // Playing while a seek redraws finishes it at once.
        panel->seekAt(95, 100);
        QVERIFY(panel->seeking());
        panel->setPaused(false);
        QVERIFY(!panel->seeking());
        QVERIFY(!panel->paused());
        QCOMPARE(panel->canvas()->shapes(ViewSWF::Layer::Drawing).size(), size_t(3000));
    }

    void seekWithUnknownLengthGoesToTheStart()
    {
        LessonScript lesson = *LessonScriptReader::parse(script({{0, 0}, {400, 0}}));
        PanelVelmorVideo panel(lesson, {});
        panel.start(nullptr); // no audio loaded: its length is unknown
        panel.reportPosition(0.5);
        QCOMPARE(panel.progress(), 0.0);
        QCOMPARE(panel.timeText(), QStringLiteral("00:00"));
        QVERIFY(panel.commands()[1].status);
        panel.seekAt(80, 100);
        QCOMPARE(panel.time(), 0.0);
        QCOMPARE(panel.progress(), 0.0);
        QVERIFY(!panel.commands()[1].status);
        QVERIFY(!panel.paused());
    }

    void pauseResumeAndAppSwitch()
    {
        PanelVelmorVideo *panel = readyPanel(script({{0, 2000}}), 3);
        QVERIFY(panel);
        QTRY_VERIFY(panel->canvas()->hasAnimation());
        panel->togglePaused();
        QVERIFY(panel->paused());
        QTRY_COMPARE(panel->audio()->state(), platform::AudioTrack::State::Paused);
        QVERIFY(panel->canvas()->isAnimationPaused());
        panel->togglePaused();
        QTRY_COMPARE(panel->audio()->state(), platform::AudioTrack::State::Playing);
        QVERIFY(!panel->canvas()->isAnimationPaused());
        // Leaving the app (and coming back) leaves the lesson paused.
        QVERIFY(!panel->paused());
        platform::AppState::instance().simulate(false);
        QVERIFY(panel->paused());
        panel->togglePaused();
        platform::AppState::instance().simulate(true);
        QVERIFY(panel->paused());
        QTRY_COMPARE(panel->audio()->state(), platform::AudioTrack::State::Paused);
    }

    // The mp3 plays for real: positions move, a command just before the end fires at the end, the
    // lesson pauses there, and the next play starts it again from the beginning on a cleared canvas.
    void playsToTheEndAndStartsAgain()
    {
        PanelVelmorVideo *panel = readyPanel(script({{0, 0}, {300, 0}, {1010, 0}}), 1.0);
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(panel->time() > 0.2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(panel->completed(), 8000);
        QVERIFY(panel->paused());
        QCOMPARE(panel->progress(), 1.0);
        for (const DrawCommand &command : panel->commands())
            QVERIFY2(command.status, qPrintable(command.id));
        QCOMPARE(panel->canvas()->shapes(ViewSWF::Layer::Drawing).size(), size_t(3));

        panel->togglePaused();
        QVERIFY(!panel->completed());
        QVERIFY(!panel->paused());
        QVERIFY(panel->time() < 0.1);
        QVERIFY(!panel->commands()[1].status);
        QVERIFY(!panel->commands()[2].status);
        QTRY_VERIFY_WITH_TIMEOUT(panel->commands()[1].status, 5000); // playing again
    }

    void fullScreenTogglesTheBarOnlyThere()
    {
        PanelVelmorVideo *panel = readyPanel(script({{0, 0}}), 2);
        QVERIFY(panel);
        m_player->setArea(QRectF(0, 60, 400, 300));
        const QRectF normal = panel->canvasRect();
        QCOMPARE(normal, QRectF(0, 25, 400, 200)); // 1000 x 500 centred in 400 x 250 above the bar
        panel->tapLesson();
        QVERIFY(panel->controlBarShown()); // not in full screen: a tap does nothing

        m_player->setFullScreen(true);
        QVERIFY(m_player->fullScreen());
        QVERIFY(Overlays::instance()->isPopUp(m_player.get()));
        panel->tapLesson();
        QVERIFY(!panel->controlBarShown());
        panel->tapLesson();
        QVERIFY(panel->controlBarShown());
        panel->tapLesson();
        m_player->changeOrientation(); // turning the device leaves full screen
        QVERIFY(!m_player->fullScreen());
        QVERIFY(panel->controlBarShown());
        QVERIFY(!Overlays::instance()->isPopUp(m_player.get()));
        QCOMPARE(panel->canvasRect(), normal);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TstVelmorPlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_velmor_player.moc"
