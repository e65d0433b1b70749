// The navigator and the root's screen set-up: the wiring, transitions and hooks, one object per
// screen for the run, the test screen's life cycle, the back key and the bridge's "BACK", the notices.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/AppScreens.h"
#include "app/consts/ZEQEvent.h"
#include "app/controls/PanelADS.h"
#include "app/account/ScreenIntro.h"
#include "app/account/ScreenLogin.h"
#include "app/screens/ScreenNavigator.h"
#include "app/screens/ZEQWebview.h"
#include "tools/Logger.h"

#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

namespace {
// A screen that records its hooks.
class ProbeScreen : public Screen {
public:
    // Counts the living probes together with the destructor, so a test can tell whether a screen
    // was destroyed or made twice.
    explicit ProbeScreen(ScreenId id, QObject *parent = nullptr) : Screen(id, parent) { ++alive; }
    ~ProbeScreen() override { --alive; }
    void transitionInStart() override
    {
        Screen::transitionInStart();
        hooks << "inStart";
    }
    void transitionInComplete() override { hooks << "inComplete"; }
    void transitionOutStart() override
    {
        Screen::transitionOutStart();
        hooks << "outStart";
    }
    void transitionOutComplete() override { hooks << "outComplete"; }
    bool hasBackAction() const override { return true; }
    // Raises COMPLETE, which moves nothing by itself: the screen's wiring must name it as the
    // event that leaves the screen.
    void back() override { raise(ZEQEvent::COMPLETE); }
    void receive(const QVariant &data) override { received << data; }
    void finish() { raise(ZEQEvent::CLOSE); }
    // Raises any event from outside the class. The navigator follows it only when the screen's
    // wiring knows the event and the screen is on top.
    void push(const QString &event, const QVariant &data = {}) { raise(event, data); }
    QStringList hooks;
    QVariantList received;
    static inline int alive = 0;
};
} // namespace

// Drives the navigator and Main as a user would: a test sets the first screen, then calls a
// screen's action or lets a ProbeScreen raise an event, and checks the resulting stack. Screen
// factories, the screen table, the notice delay and the log sink are set through static calls and
// outlive a single test, so init() sets a known start and cleanup() takes the registrations back.
// Factories and tables have to be in place before setFirstScreen(), which builds the screens from
// them. One test uses a navigator of its own, apart from Main.
class TstNavigation : public QObject {
    Q_OBJECT
    test::ScreenFixture f;

    ScreenNavigator *nav() const { return Main::instance()->navigator(); }
    // Gives null when the screen is absent or of another type. It suits only classes with
    // Q_OBJECT; ProbeScreen has none, so the tests reach probes with static_cast.
    template <typename T> T *screen(ScreenId id) const { return qobject_cast<T *>(nav()->screen(id)); }

private slots:
    void init()
    {
        f.setUp();
        Main::setScreenTable(&appScreens);
        // An hour in milliseconds, 3,600,000: the delayed notices cannot fire during a test and
        // add requests or alerts to it. A test that wants them sets a short delay itself.
        Main::setNoticeDelay(60 * 60 * 1000);
    }
    void cleanup()
    {
        // An empty factory withdraws what a test registered. This runs after a failed check too,
        // so a probe never leaks into the next test.
        Main::registerTestScreen({});
        Main::registerScreen(ScreenId::SCREEN_EXAM, {});
        Main::registerScreen(ScreenId::SCREEN_RESULT, {});
        Main::registerScreen(ScreenId::SCREEN_LIST, {});
        Main::registerScreen(ScreenId::SCREEN_QUESTION, {});
        Main::registerScreen(ScreenId::SCREEN_WEBVIEW, {});
        Main::setScreenTable(&appScreens);
        // The sink set by wiringFaultsAreNeverSilent() writes to a list local to that test, so it
        // must be gone before anything else is logged.
        Logger::setSink({});
        f.tearDown();
    }

    void firstScreenIsHomeAndScreensLiveForTheRun()
    {
        Main::instance()->setFirstScreen();
        QCOMPARE(nav()->stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        auto *intro = screen<ScreenIntro>(ScreenId::SCREEN_INTRO);
        QVERIFY(intro);
        // Created after the first screen is set, so the count below covers only the pushes made by
        // this test.
        QSignalSpy pushed(nav(), &ScreenNavigator::pushed);
        intro->bottomAction(); // signed out: to the login screen
        QCOMPARE(nav()->stack(), (QList<ScreenId>{ScreenId::SCREEN_INTRO, ScreenId::SCREEN_LOGIN}));
        QCOMPARE(pushed.count(), 1);
        const auto t = pushed.first().at(1).value<Transition>();
        QCOMPARE(t.kind, QString("iris"));
        QCOMPARE(t.duration, 300);
        // Kept to compare with the screen shown after the second push: going back must not destroy
        // the login screen.
        QObject *login = nav()->activeScreen();
        screen<ScreenLogin>(ScreenId::SCREEN_LOGIN)->back();
        QCOMPARE(nav()->stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        intro->bottomAction();
        QCOMPARE(nav()->activeScreen(), login); // the same object again
        screen<ScreenLogin>(ScreenId::SCREEN_LOGIN)->signUp();
        QCOMPARE(nav()->stack().last(), ScreenId::SCREEN_SIGN);
        QCOMPARE(pushed.last().at(1).value<Transition>().kind, QString("slide"));
    }

    void transitionHooksRunInOrder()
    {
        // A navigator apart from Main, with only two screens. The probes are local objects
        // declared after it, so they are destroyed first and stay owned by this function.
        ScreenNavigator navigator;
        using S = ScreenId;
        ProbeScreen a(S::SCREEN_EXAM), b(S::SCREEN_RESULT);
        navigator.addScreen(S::SCREEN_EXAM, {&a, {{"GO", S::SCREEN_RESULT}}, {}, {}, {}, {}});
        // COMPLETE is the event that takes this screen off the stack, the one b.back() raises
        // below. The first probe names no such event, as it is the root.
        navigator.addScreen(S::SCREEN_RESULT, {&b, {}, {}, ZEQEvent::COMPLETE, {"cover", 100}, {"default", 50}});
        navigator.setRootScreen(S::SCREEN_EXAM);
        a.push("GO", 5);
        QCOMPARE(b.received, QVariantList{5}); // the event's data, before the hooks
        // No event loop has run since the push, so just the start hooks are there; the complete
        // hooks follow when the transition ends.
        QCOMPARE(a.hooks, (QStringList{"inStart", "outStart"}));
        QCOMPARE(b.hooks, QStringList{"inStart"});
        // Runs the event loop until the transition is over, which lets the complete hooks arrive.
        QTRY_VERIFY(!navigator.transitioning());
        QCOMPARE(a.hooks.last(), QString("outComplete"));
        QCOMPARE(b.hooks.last(), QString("inComplete"));
        // Only the top screen's events count: A's push event is not followed while B is on top.
        a.push("GO");
        QCOMPARE(navigator.stack(), (QList<S>{S::SCREEN_EXAM, S::SCREEN_RESULT}));
        QCOMPARE(navigator.stackNames(), (QStringList{"SCREEN_EXAM", "SCREEN_RESULT"}));
        b.back();
        QCOMPARE(navigator.stack(), QList<S>{S::SCREEN_EXAM});
        // The root is never popped.
        navigator.popScreen();
        QCOMPARE(navigator.stack(), QList<S>{S::SCREEN_EXAM});
    }

    void backKeyAndBridgeBack()
    {
        Main::instance()->setFirstScreen();
        QVERIFY(!Main::instance()->handleBackKey()); // home has no back action
        screen<ScreenIntro>(ScreenId::SCREEN_INTRO)->bottomAction();
        QVERIFY(Main::instance()->handleBackKey());
        QCOMPARE(nav()->stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        screen<ScreenIntro>(ScreenId::SCREEN_INTRO)->bottomAction();
        // Stands in for a page sending "BACK" over the bridge. It must have the same effect as the
        // device's back key above.
        ZEQWebview::dispatchEvent(ZEQEvent::BACK);
        QCOMPARE(nav()->stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        // Once left, the login screen no longer follows the bridge.
        QVERIFY(!ZEQWebview::hasListener(ZEQEvent::BACK, nav()->screen(ScreenId::SCREEN_LOGIN)));
    }

    // A callout belongs to its screen: the home's own, shown as it comes in, stays; once another
    // screen is on top, pushed or back, it closes by itself and raises nothing.
    void aCalloutClosesWhenItsScreenIsLeft()
    {
        f.saveLogin("ayse@example.com", QString(64, 'a'));
        // Being offline is what makes the home show its callout, so this has to be set before the
        // first screen comes in.
        platform::Reachability::setForced(false);
        Main::instance()->setFirstScreen();
        const Overlays *overlays = Overlays::instance();
        QVERIFY(overlays->calloutVisible());
        QCOMPARE(overlays->calloutScreen(), QString("SCREEN_INTRO"));
        platform::Reachability::setForced(true);
        QList<bool> status;
        // Added once the home's callout is already open, so the list holds only what is raised
        // from here on.
        const int listener = Main::addEventListener(Main::NATIVE_STAGE_STATUS,
                                                    [&status](const QVariant &v) { status << v.toBool(); });
        screen<ScreenIntro>(ScreenId::SCREEN_INTRO)->bottomAction(); // signed out: the login screen
        QCOMPARE(nav()->stack().last(), ScreenId::SCREEN_LOGIN);
        QVERIFY(!overlays->calloutVisible());
        // The home's callout has just closed because its screen was left, and no status event came
        // with it.
        QVERIFY(status.isEmpty());
        screen<ScreenLogin>(ScreenId::SCREEN_LOGIN)->login(); // nothing typed
        QVERIFY(overlays->calloutVisible());
        QVERIFY(Main::instance()->handleBackKey());
        QCOMPARE(nav()->stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        QVERIFY(!overlays->calloutVisible());
        // Since the empty check above, login() and the back key together have brought one false
        // and then one true.
        QCOMPARE(status, (QList<bool>{false, true}));
        // The listener writes to the local `status`, so it has to go before the function returns.
        Main::removeEventListener(Main::NATIVE_STAGE_STATUS, listener);
    }

    void testScreenIsMadeForEachUse()
    {
        QList<QVariant> given;
        Main::registerScreen(ScreenId::SCREEN_RESULT,
                             [](QObject *p) { return new ProbeScreen(ScreenId::SCREEN_RESULT, p); });
        // Unlike the other factories, this one is also handed the data of the event that pushes
        // the screen, so a new screen can be built for each exam.
        Main::registerTestScreen([&given](const QVariant &data, QObject *p) {
            given << data;
            return new ProbeScreen(ScreenId::SCREEN_TEST, p);
        });
        // Read before setFirstScreen() makes the results probe, so that probe is part of the
        // difference checked at the end.
        const int before = ProbeScreen::alive;
        Main::instance()->setFirstScreen();
        auto *intro = screen<ScreenIntro>(ScreenId::SCREEN_INTRO);
        // Needed before the button is used: with a login saved, Results leads to the results list
        // and not to the login screen.
        f.saveLogin("a@b", "d");
        intro->activate(ScreenIntro::Results);
        QCOMPARE(nav()->stack().last(), ScreenId::SCREEN_RESULT);
        auto *results = static_cast<ProbeScreen *>(nav()->screen(ScreenId::SCREEN_RESULT));
        results->push(ZEQEvent::PUSH_SCREEN_TEST, QVariantMap{{"exam", 1}});
        QCOMPARE(nav()->stack().last(), ScreenId::SCREEN_TEST);
        // A QPointer turns null when its object is destroyed, which is how the check further down
        // can see the end of the first test screen.
        QPointer<Screen> first = Main::instance()->testScreen();
        QCOMPARE(given.last().toMap().value("exam").toInt(), 1);
        static_cast<ProbeScreen *>(first.data())->finish();
        QCOMPARE(nav()->stack().last(), ScreenId::SCREEN_RESULT); // back to the results list
        // Closing removes the screen's entry from the navigator as well as from the stack, which
        // leaves the id free for the next one.
        QVERIFY(!nav()->hasScreen(ScreenId::SCREEN_TEST));
        // The object may outlive the pop for a moment, so the test lets the event loop run until
        // it is gone.
        QTRY_VERIFY(!first); // destroyed
        results->push(ZEQEvent::PUSH_SCREEN_TEST, QVariantMap{{"exam", 2}});
        QVERIFY(Main::instance()->testScreen() && Main::instance()->testScreen() != first);
        // Counted from `before`: the results probe makes 1, the first test screen 2, its end 1
        // again, and the second test screen 2. A leaked first screen would give 3.
        QCOMPARE(ProbeScreen::alive, before + 2); // results list, one test screen
    }

    void pushedDataReachesTheScreenBeforeItShows()
    {
        Main::registerScreen(ScreenId::SCREEN_LIST,
                             [](QObject *p) { return new ProbeScreen(ScreenId::SCREEN_LIST, p); });
        Main::registerScreen(ScreenId::SCREEN_QUESTION,
                             [](QObject *p) { return new ProbeScreen(ScreenId::SCREEN_QUESTION, p); });
        Main::instance()->setFirstScreen();
        f.saveLogin("a@b", "d");
        Server::BASE_INKREEL_VIDEO = "http://127.0.0.1:9/lessons";
        screen<ScreenIntro>(ScreenId::SCREEN_INTRO)->activate(ScreenIntro::Lessons);
        QCOMPARE(nav()->stack().last(), ScreenId::SCREEN_LIST);
        auto *list = static_cast<ProbeScreen *>(nav()->screen(ScreenId::SCREEN_LIST));
        // Fetched before it was ever pushed: the screens exist from set-up on, so the probe can
        // record the data from the very first push.
        auto *questions = static_cast<ProbeScreen *>(nav()->screen(ScreenId::SCREEN_QUESTION));
        list->push(ZEQEvent::PUSH_SCREEN_QUESTION_LIST, QVariantMap{{"folder", 4}});
        QCOMPARE(nav()->stack().last(), ScreenId::SCREEN_QUESTION);
        // Exactly one delivery: data handed over twice would make the screen load its folder
        // twice.
        QCOMPARE(questions->received.size(), 1);
        QCOMPARE(questions->received.first().toMap().value("folder").toInt(), 4);
        QCOMPARE(questions->hooks.first(), QString("inStart"));
    }

    void wiringFaultsAreNeverSilent()
    {
#ifndef QT_NO_DEBUG
        QSKIP("a wiring fault stops a debug build at start-up");
#endif
        QStringList log;
        Logger::setSink([&log](const QString &line) { log << line; });
        // A table without the web exam row, as a build without that screen has it.
        Main::setScreenTable([] {
            // Works on a copy of the real table, so only the faults made here differ from the
            // app's wiring.
            QList<ScreenWiring> rows = appScreens();
            rows.removeIf([](const ScreenWiring &row) { return row.id == ScreenId::SCREEN_WEBVIEW; });
            // Two changes: the calculate screen keeps its row but loses its factory, and the home
            // loses its pushes to the web view. Without the second, those pushes would point to a
            // screen that has no row, which is a further fault.
            for (ScreenWiring &row : rows)
                if (row.id == ScreenId::SCREEN_CALCULATE)
                    row.factory = {};
                else if (row.id == ScreenId::SCREEN_INTRO)
                    row.pushes.removeIf([](const auto &push) { return push.second == ScreenId::SCREEN_WEBVIEW; });
            return rows;
        });
        // A factory whose row was removed above: this is the mismatch that the first message must
        // report.
        Main::registerScreen(ScreenId::SCREEN_WEBVIEW, [](QObject *p) { return new ProbeScreen(ScreenId::SCREEN_WEBVIEW, p); });
        Main::instance()->setFirstScreen();
        // The faults are logged but do not stop the start: the home still comes up.
        QCOMPARE(nav()->stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        QVERIFY2(log.contains("[Main] wiring: SCREEN_WEBVIEW has a factory but no row"),
                 qPrintable(log.join('\n')));
        // A row without a factory says that its screen is not in this build.
        QVERIFY2(log.contains("[Main] SCREEN_CALCULATE not in this build: its push events lead nowhere"),
                 qPrintable(log.join('\n')));
    }

    void noticesRunOnceAfterSetUp()
    {
        // Replaces the hour set in init(), and has to come before setFirstScreen(), which starts
        // the wait.
        Main::setNoticeDelay(100);
        // One reply answers both requests, so it carries the fields of both: "info" is the text of
        // the alert, while "type", "url" and "time" describe the ad. The time is in seconds, so
        // the panel stays for about 0.3 s.
        f.server->setDefault(test::ScreenFixture::reply({{"status", true},
                                                         {"info", "Güncelleme var"},
                                                         {"type", "image"},
                                                         {"url", f.server->url("/nonexistent.png")},
                                                         {"time", 0.3}}));
        Main::instance()->setFirstScreen();
        // Setting the first screen sends nothing by itself; the requests wait for the delay.
        QCOMPARE(f.server->requestCount(), 0);
        QVERIFY(f.server->waitForRequests(2));
        QTRY_COMPARE(f.alerts, QStringList{"Güncelleme var"});
        QTRY_VERIFY(Main::instance()->adPanel());
        QCOMPARE(Overlays::instance()->popUps().size(), 1);
        QStringList paths;
        for (const auto &r : f.server->requests()) {
            paths << r.query.queryItemValue("process");
            QCOMPARE(r.method, QByteArray("GET"));
            QVERIFY(r.form.isEmpty());
        }
        // An image ad with a time closes itself.
        QTRY_VERIFY(!Main::instance()->adPanel());
        QCOMPARE(Overlays::instance()->popUps().size(), 0);
        Main::instance()->checkUpdateAndAds();
        // Gives an unwanted request time to arrive. Without the wait the count would still be 2
        // even if a third were on its way.
        QTest::qWait(100);
        QCOMPARE(f.server->requestCount(), 2); // once per run
    }

    void noticesSilentOnFailure_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("status false") << 0;
        QTest::newRow("not JSON") << 1;
        QTest::newRow("server error") << 2;
    }
    void noticesSilentOnFailure()
    {
        QFETCH(int, kind);
        // Kind 0 is well-formed but has status false, so its "info" must not be shown; kind 1 is a
        // body that is not JSON; kind 2 is an empty body with HTTP status 500.
        f.server->setDefault(kind == 0   ? test::ScreenFixture::reply({{"status", false}, {"info", "x"}})
                             : kind == 1 ? ScriptedServer::text("not json")
                                         : ScriptedServer::text("", 500));
        // Called directly, without a first screen, so the notice delay plays no part.
        Main::instance()->checkUpdateAndAds();
        QVERIFY(f.server->waitForRequests(2));
        // The server has seen both requests, but the app may not have handled the replies yet. A
        // polling check would pass at once here, as nothing is shown at the start either.
        QTest::qWait(100);
        QVERIFY(f.alerts.isEmpty());
        QVERIFY(!Main::instance()->adPanel());
    }
};

QTEST_MAIN(TstNavigation)
#include "tst_navigation.moc"
