// The solution screen with viewers of its own kind registered: the viewer or play button by
// `solved_type`, the indicator until a viewer reports (and after any failure), the automatic play
// after 0.75 s and the tap, only http/https leaving the app, one log request per entry, back with
// full screen, orientation, a close during the push transition, and release.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/controls/SolutionViewer.h"
#include "app/results/ScreenSolution.h"
#include "device/DeviceInfo.h"
#include "stage/NativeStage.h"
#include "tools/ZEQStageOrientation.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zeq;

namespace {
// A viewer that records what the screen asks of it and reports when the test says.
class ProbeViewer : public SolutionViewer {
public:
    // The kind given at registration is kept so that a test can tell which factory made the
    // viewer. The object adds itself to a shared list here and takes itself out in the destructor,
    // so the list holds no dead pointers.
    ProbeViewer(const QString &kind, QObject *parent) : SolutionViewer(parent), kind(kind) { made << this; }
    ~ProbeViewer() override { made.removeAll(this); }
    void load(const QJsonObject &r) override { record = r; }
    void release() override { ++released; }
    void changeOrientation() override { ++turned; }
    void transitionInComplete() override { ++completed; }
    bool fullScreen() const override { return full; }
    void setFullScreen(bool on) override { full = on; }
    // Posts the report through a zero timer, so it reaches the screen from the event loop and not
    // inside the test's own call. The viewer is the timer's context: if it is destroyed first, the
    // report is dropped. Callers must therefore wait with QTRY_ macros.
    void report(bool ok)
    {
        QTimer::singleShot(0, this, [this, ok] { ok ? emit ready() : emit failed("probe"); });
    }

    QString kind;
    QJsonObject record;
    // The counters start at zero for a new viewer, so after a second entry they show only what
    // that entry asked for.
    int released = 0, turned = 0, completed = 0;
    bool full = false;
    static inline QList<ProbeViewer *> made;
};

// Builds a record as the screen receives it. A "velmor" record replaces the whole object: its id
// is the text "100" where the others hold the number 42, and the address stands under three keys
// with no "url".
QJsonObject solution(const QString &kind, const QString &url = "http://127.0.0.1/x")
{
    QJsonObject o{{"id", 42}, {"nm", "Soru 3 Çözümü"}, {"solved_type", kind}, {"url", url}};
    if (kind == "velmor")
        o = {{"id", "100"},  {"nm", "Çizimli"}, {"solved_type", kind},
             {"video", url}, {"audio", url},    {"swf", url}};
    return o;
}
} // namespace

class TstScreenSolution : public QObject {
    Q_OBJECT
    test::ScreenFixture f;
    std::unique_ptr<ScreenSolution> screen;

    // The cast holds because the kinds registered in init() all make a ProbeViewer. A null viewer
    // stays null.
    ProbeViewer *viewer() const { return static_cast<ProbeViewer *>(screen->viewer()); }
    // The record must be handed over before the transition starts, since the start acts on it. The
    // end of the transition is left out here; a test that needs it calls transitionInComplete()
    // itself.
    void enter(const QJsonObject &record)
    {
        screen->receive(record);
        screen->transitionInStart();
    }
    [[nodiscard]] static bool loading() { return Overlays::instance()->loading(); }

private slots:
    // The kinds are registered before a record is shown, because the viewer is looked up on entry.
    // "youtube" and "browser" get no factory: they open an address and need no viewer. The
    // orientation relay is set up here for the tests that turn the device.
    void init()
    {
        f.setUp();
        ZEQStageOrientation::initialize();
        for (const char *kind : {"velmor", "swf", "image", "video"})
            SolutionViewer::registerKind(kind, [kind](QObject *p) { return new ProbeViewer(kind, p); });
        screen = std::make_unique<ScreenSolution>();
        f.watch(screen.get(), {ZEQEvent::COMPLETE});
    }
    void cleanup()
    {
        // The screen goes first, while the fixture and the registered kinds it may still use are
        // in place.
        screen.reset();
        for (const char *kind : {"velmor", "swf", "image", "video"})
            SolutionViewer::unregisterKind(kind);
        f.tearDown();
    }

    void eachKindGetsItsViewer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<bool>("play");
        // True where the indicator must still show right after entry, because the viewer has not
        // reported yet.
        QTest::addColumn<bool>("loadingAfter");
        QTest::addColumn<QStringList>("alerts");
        const QStringList none;
        QTest::newRow("drawn lesson") << "velmor"
                                      << "velmor" << false << false << none;
        QTest::newRow("movie") << "swf"
                               << "swf" << false << true << none;
        QTest::newRow("picture") << "image"
                                 << "image" << false << true << none;
        // A viewer is registered for "video", but none is expected on entry: the player is made
        // when play starts.
        QTest::newRow("video") << "video"
                               << "" << true << false << none;
        QTest::newRow("youtube") << "youtube"
                                 << "" << true << false << none;
        QTest::newRow("browser") << "browser"
                                 << "" << true << false << none;
        QTest::newRow("unknown kind") << "hologram"
                                      << "" << false << false << QStringList{Texts::ALERT_ERROR};
        QTest::newRow("no kind") << ""
                                 << "" << false << false << QStringList{Texts::ALERT_ERROR};
    }
    void eachKindGetsItsViewer()
    {
        QFETCH(QString, kind);
        QFETCH(QString, viewer);
        QFETCH(bool, play);
        QFETCH(bool, loadingAfter);
        QFETCH(QStringList, alerts);
        // Set before entry, so the viewer has to receive this area when it is made.
        screen->setBodyArea(QRectF(0, 50, 360, 590));
        const QJsonObject record = solution(kind);
        enter(record);
        QCOMPARE(screen->title(), record.value("nm").toString());
        // A missing viewer is turned into an empty text, so rows with and without a viewer share
        // one comparison.
        QCOMPARE(screen->viewer() ? this->viewer()->kind : QString(), viewer);
        if (!viewer.isEmpty()) {
            QCOMPARE(this->viewer()->record, record);
            QCOMPARE(this->viewer()->area(), QRectF(0, 50, 360, 590));
        }
        QCOMPARE(screen->playVisible(), play);
        // The same column serves both checks: whenever the play button shows on entry, the
        // automatic play is waiting too.
        QCOMPARE(screen->autoPlayPending(), play);
        QCOMPARE(loading(), loadingAfter);
        QCOMPARE(f.alerts, alerts);
        QVERIFY(f.events.isEmpty()); // every case stays leavable: back leaves
        screen->back();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
    }

    void viewerReports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("alerts");
        // Whether a failure also closes the screen. It does for the drawn lesson; the movie and
        // the picture leave the user on the screen with an alert.
        QTest::addColumn<bool>("leaves");
        QTest::newRow("movie ready") << "swf" << true << QStringList{} << false;
        QTest::newRow("movie failed") << "swf" << false << QStringList{Texts::ALERT_ERROR} << false;
        QTest::newRow("picture failed") << "image" << false << QStringList{Texts::ALERT_ERROR} << false;
        QTest::newRow("drawn lesson failed") << "velmor" << false << QStringList{Texts::ALERT_ERROR} << true;
    }
    void viewerReports()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        QFETCH(QStringList, alerts);
        QFETCH(bool, leaves);
        enter(solution(kind));
        // A guarded pointer, because a failed viewer is destroyed during the test and a plain
        // pointer would dangle.
        QPointer<ProbeViewer> probe = viewer();
        probe->report(ok);
        QTRY_VERIFY(!loading());
        // For "velmor" the indicator was never on, so the wait above passes at once and this one
        // waits for the failure to arrive.
        QTRY_COMPARE(f.alerts, alerts);
        QCOMPARE(f.events, leaves ? QStringList{ZEQEvent::COMPLETE} : QStringList{});
        // The screen keeps a viewer that is ready and lets go of one that failed.
        QCOMPARE(screen->viewer() != nullptr, ok);
        if (!ok)
            QTRY_VERIFY(!probe); // released and gone
    }

    void drawnLessonCloseIsBack()
    {
        enter(solution("velmor"));
        emit viewer()->closeRequested();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
    }

    void noViewerInThisBuildAlerts()
    {
        // The screen knows this kind but finds no factory for it. The result must match an unknown
        // kind: an alert and no indicator left turning.
        SolutionViewer::unregisterKind("image");
        enter(solution("image"));
        QVERIFY(!loading());
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_ERROR});
    }

    void addressPlaysByItselfAfterTheDelay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("youtube") << "youtube";
        QTest::newRow("browser") << "browser";
    }
    void addressPlaysByItselfAfterTheDelay()
    {
        QFETCH(QString, kind);
        enter(solution(kind, "https://video.example/v"));
        // Nothing may open on entry itself. The wait below allows several seconds, well over the
        // 0.75 s delay.
        QVERIFY(f.opened.isEmpty());
        QTRY_COMPARE(f.opened, QList<QUrl>{QUrl("https://video.example/v")});
        QVERIFY(!screen->autoPlayPending());
        screen->play(); // each tap plays again
        QCOMPARE(f.opened.size(), 2);
    }

    void tapPlaysAtOnceAndCancelsTheAutomaticPlay()
    {
        enter(solution("browser", "https://web.example/notlar"));
        screen->play();
        QCOMPARE(f.opened.size(), 1);
        QVERIFY(!screen->autoPlayPending());
        // Waits 250 ms past the delay. A timer that survived the tap would open the address a
        // second time within this wait.
        QTest::qWait(ScreenSolution::AUTO_PLAY_MS + 250);
        QCOMPARE(f.opened.size(), 1);
    }

    void leavingBeforeTheDelayCancelsIt()
    {
        enter(solution("youtube", "https://video.example/v"));
        screen->back();
        // The test starts the way out itself after back(). Leaving has to hide the play button and
        // stop the waiting play.
        screen->transitionOutStart();
        QVERIFY(!screen->playVisible());
        QTest::qWait(ScreenSolution::AUTO_PLAY_MS + 250);
        QVERIFY(f.opened.isEmpty());
    }

    void onlyWebAddressesLeaveTheApp_data()
    {
        QTest::addColumn<QJsonValue>("url");
        QTest::newRow("javascript") << QJsonValue("javascript:alert(1)");
        QTest::newRow("file") << QJsonValue("file:///etc/passwd");
        QTest::newRow("custom scheme") << QJsonValue("intent://x#Intent;end");
        QTest::newRow("relative") << QJsonValue("/pages/video");
        // An address that is not text at all must be refused like a bad scheme, without opening
        // anything.
        QTest::newRow("number") << QJsonValue(5);
    }
    void onlyWebAddressesLeaveTheApp()
    {
        QFETCH(QJsonValue, url);
        platform::ExternalBrowser::setHandler({}); // the real check, not the recorder
        QJsonObject record = solution("youtube");
        record.insert("url", url);
        enter(record);
        // Playing at once cancels the automatic play, so exactly one alert is expected.
        screen->play();
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_ERROR});
        QVERIFY(!loading());
    }

    void videoPlaysInTheNativePlayer()
    {
        const QJsonObject record = solution("video", "http://127.0.0.1/v.avi");
        enter(record);
        QVERIFY(!screen->videoPlayer());
        QTRY_VERIFY(screen->videoPlayer());
        // The player comes from the same registry as the viewers, under "video", so it is a
        // ProbeViewer as well.
        QPointer<ProbeViewer> first = static_cast<ProbeViewer *>(screen->videoPlayer());
        QCOMPARE(first->record, record);
        screen->play(); // a new player replaces the old one
        // The old player may be destroyed a little later than it is replaced, so the test waits
        // for it to go.
        QTRY_VERIFY(!first);
        auto *second = static_cast<ProbeViewer *>(screen->videoPlayer());
        QVERIFY(second);
        second->full = true; // playing over the stage: back closes it first
        screen->back();
        QVERIFY(!second->full);
        QVERIFY(f.events.isEmpty());
        // A failed player is dropped but the play button stays, so the user can try again.
        second->report(false);
        QTRY_COMPARE(f.alerts, QStringList{Texts::ALERT_ERROR});
        QVERIFY(!screen->videoPlayer());
        QVERIFY(screen->playVisible());
    }

    void everyEntrySendsOneLog()
    {
        // One screen object is entered three times. An unknown kind is logged as well, although it
        // shows nothing but an alert.
        for (const QString &kind : {QString("swf"), QString("hologram"), QString("velmor")}) {
            enter(solution(kind));
            screen->transitionOutStart();
        }
        QVERIFY(f.server->waitForRequests(3));
        // Leaves time for a surplus request to arrive before the exact count is checked.
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 3);
        // The number 42 and the text "100" must both reach the log as plain text.
        const QStringList ids{"42", "42", "100"};
        for (int i = 0; i < 3; ++i) {
            const auto &r = f.server->requests().at(i);
            QCOMPARE(r.method, QByteArray("GET"));
            QCOMPARE(r.query.queryItemValue("process"), QString("log"));
            QCOMPARE(r.field("id"), ids.at(i));
            // The address's own os comes first; the log's field follows it.
            QCOMPARE(r.query.allQueryItemValues("os", QUrl::FullyDecoded).last(),
                     "Mobil/" + platform::DeviceInfo::os());
        }
        // Entering again without a new record shows nothing and logs nothing.
        screen->transitionInStart();
        QVERIFY(!screen->viewer());
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 3);
    }

    void backLeavesFullScreenFirst()
    {
        enter(solution("image"));
        viewer()->full = true;
        auto &stage = ZEQStageOrientation::stage();
        // The device may rotate while the solution shows. The second back below must lock it again
        // and return the stage to its default orientation.
        QVERIFY(stage.autoOrients());
        screen->back();
        QVERIFY(!viewer()->full);
        QVERIFY(f.events.isEmpty());
        screen->back();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        QVERIFY(!stage.autoOrients());
        QCOMPARE(stage.orientation(), platform::NativeStage::Default);
    }

    void turningRefitsTheViewerWhileShown()
    {
        enter(solution("image"));
        QPointer<ProbeViewer> probe = viewer();
        ZEQStageOrientation::stage().simulateDeviceOrientation(platform::NativeStage::RotatedLeft);
        QTRY_COMPARE(probe->turned, 1);
        // back() stops the rotation and the transition out releases the viewer. The viewer object
        // can still be read on the next line because it is deleted later.
        screen->back();
        screen->transitionOutStart();
        QCOMPARE(probe->released, 1);
        // Rotation is allowed again by hand so that the turn below is really reported. Without it
        // the test would pass even if the screen were still listening.
        ZEQStageOrientation::stage().setAutoOrients(true);
        ZEQStageOrientation::stage().simulateDeviceOrientation(platform::NativeStage::RotatedRight);
        QTest::qWait(50);
        // The viewer may be gone after the wait. If it still exists, its count must not have
        // moved.
        if (probe)
            QCOMPARE(probe->turned, 1);
    }

    void closeDuringThePushStopsWhatItsEndStarts()
    {
        enter(solution("velmor"));
        // First the normal order: the end of the push is passed on to the viewer once.
        screen->transitionInComplete();
        QCOMPARE(viewer()->completed, 1);
        screen->transitionOutStart();
        enter(solution("velmor"));
        // Back comes while the push is still running. Its end must then not start the viewer,
        // since the screen is about to leave.
        screen->back();
        screen->transitionInComplete();
        QCOMPARE(viewer()->completed, 0);
    }

    void leavingReleasesEverything()
    {
        enter(solution("swf"));
        QPointer<ProbeViewer> probe = viewer();
        QVERIFY(loading());
        // Leaves while the movie is still loading, so no report will ever turn the indicator off;
        // the screen has to do it.
        screen->transitionOutStart();
        QVERIFY(!loading());
        QCOMPARE(probe->released, 1);
        QVERIFY(!screen->viewer());
        QTRY_VERIFY(!probe);
        probe = nullptr;
    }
};

// Supplies main() and runs the private slots. The class is declared in a .cpp file, so its moc
// output has to be included below.
QTEST_MAIN(TstScreenSolution)
#include "tst_screen_solution.moc"
