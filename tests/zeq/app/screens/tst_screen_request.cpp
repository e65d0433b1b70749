// The one request path of every screen and its form checks, against the scripted server: the
// network guard, the loading indicator, the hold, the general error alert, the refusal alert (or the
// screen's own refusal handler), the accepted reply; fire-and-forget requests; guards in order.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"

#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

namespace {
// A screen that sends what the test says and records what comes back.
class RequestScreen : public Screen {
public:
    // formChecksStopAtTheFirstFailure expects this same id in the callout, so changing one means
    // changing the other.
    RequestScreen() : Screen(ScreenId::SCREEN_EDIT) {}
    // Returns what send() returns: true once the request is under way, false when the network
    // guard stops it. Without ownRefusal the refused handler stays empty, which is what sends a
    // refusal to the alert.
    bool ask(const QString &process, bool loading = true, bool ownRefusal = false)
    {
        RequestOptions options;
        options.loading = loading;
        if (ownRefusal)
            options.refused = [this](const QJsonObject &reply) {
                refused << reply.value("error_message").toString();
            };
        // What the alert says when the failure hook runs: it comes after the alert.
        options.failed = [this] { failures << Overlays::instance()->alertMessage(); };
        return send(
            {Server::BASE, QStringLiteral("POST"), {{"process", process}}},
            [this](const QJsonObject &reply) { accepted << reply.value("value").toString(); }, options);
    }
    // Takes no handlers, so nothing lands in the three lists. Tests of this path look at the
    // server, the alerts and the indicator instead.
    void forget(const QString &process)
    {
        sendAndForget({Server::BASE, QStringLiteral("POST"), {{"process", process}}});
    }
    bool check(std::initializer_list<FormCheck> checks) { return checkForm(checks); }
    QStringList accepted, refused, failures;
};
} // namespace

// Qt Test runs init and cleanup around each data row as well as each plain test, so the fixture is
// set up anew for every row.
class TstScreenRequest : public QObject {
    Q_OBJECT
    test::ScreenFixture f;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void repliesGoOneWay_data()
    {
        QTest::addColumn<int>(
            "kind"); // 0 accepted, 1 refusal, 2 refusal without text, 3 HTTP 500, 4 not JSON, 5 dropped
        QTest::addColumn<bool>("ownRefusal");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("alerts");
        const QStringList none;
        QTest::newRow("accepted") << 0 << false << QStringList{"v"} << none << none;
        QTest::newRow("refusal alert") << 1 << false << none << none << QStringList{"Sonuç açıklanmadı"};
        QTest::newRow("refusal to the screen")
            << 1 << true << none << QStringList{"Sonuç açıklanmadı"} << none;
        QTest::newRow("refusal without text")
            << 2 << false << none << none << QStringList{Texts::ALERT_ERROR};
        // ownRefusal is true here to show that an HTTP failure goes to the general alert even when
        // the screen has its own refusal handler.
        QTest::newRow("server error") << 3 << true << none << none << QStringList{Texts::ALERT_ERROR};
        QTest::newRow("not JSON") << 4 << false << none << none << QStringList{Texts::ALERT_ERROR};
        QTest::newRow("dropped") << 5 << false << none << none << QStringList{Texts::ALERT_ERROR};
    }
    void repliesGoOneWay()
    {
        QFETCH(int, kind);
        QFETCH(bool, ownRefusal);
        QFETCH(QStringList, accepted);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, alerts);
        // The order is the meaning of kind in the data rows: kind 3 picks the HTTP 500 reply. A
        // new reply goes at the end, or the rows and the kind >= 3 test below must move with it.
        const ScriptedServer::Reply replies[] = {
            test::ScreenFixture::reply({{"status", true}, {"value", "v"}}),
            ScriptedServer::refusal("Sonuç açıklanmadı"),
            test::ScreenFixture::reply({{"status", false}}),
            ScriptedServer::text("<html>", 500),
            ScriptedServer::text("not json"),
            ScriptedServer::drop(),
        };
        f.server->setDefault(replies[kind]); // a dropped request may be sent again once
        RequestScreen screen;
        QVERIFY(screen.ask("p", true, ownRefusal));
        // Checked before the event loop runs again, so send() must set the hold and the indicator
        // before it returns.
        QVERIFY(screen.busy());
        QVERIFY(Overlays::instance()->loading());
        QTRY_VERIFY(!screen.busy());
        // Not retried on purpose: the indicator has to be down by the time busy() turns false.
        QVERIFY(!Overlays::instance()->loading());
        QCOMPARE(screen.accepted, accepted);
        QCOMPARE(screen.refused, refused);
        QCOMPARE(f.alerts, alerts);
        // Only a failed request (no reply, or no JSON) runs the failure hook; a refusal is a reply.
        QCOMPARE(screen.failures, kind >= 3 ? QStringList{Texts::ALERT_ERROR} : QStringList{});
        // Looks at the first request because a dropped one may have reached the server twice.
        QCOMPARE(f.server->requests().first().field("process"), QString("p"));
    }

    void offlineSendsNothing()
    {
        platform::Reachability::setForced(false);
        RequestScreen screen;
        QVERIFY(!screen.ask("p"));
        screen.forget("q");
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_CONNECTION}); // the forgotten one says nothing
        QVERIFY(!screen.busy());
        // Gives a request that slipped past the guard time to arrive; a count of 0 taken at once
        // would prove little.
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 0);
    }

    void withoutIndicatorTheAlertsStay()
    {
        f.server->enqueue(ScriptedServer::refusal("Yok"));
        RequestScreen screen;
        // The spy is made before the request goes out, so a brief on and off of the indicator
        // would be counted too.
        QSignalSpy loading(Overlays::instance(), &Overlays::loadingChanged);
        QVERIFY(screen.ask("page2", false));
        QTRY_VERIFY(!screen.busy());
        QCOMPARE(loading.count(), 0);
        QCOMPARE(f.alerts, QStringList{"Yok"});
    }

    void aNewRequestDropsTheHeldOne()
    {
        // The first reply is held back for 300 ms while the second comes at once, so the replies
        // would arrive in reverse order if both requests lived.
        f.server->enqueue(test::ScreenFixture::reply({{"status", true}, {"value", "first"}}, 300));
        f.server->enqueue(test::ScreenFixture::reply({{"status", true}, {"value", "second"}}));
        RequestScreen screen;
        QVERIFY(screen.ask("1"));
        // The first request must have taken the first queued reply before the second is sent;
        // otherwise the slow reply could go to the wrong one.
        QVERIFY(f.server->waitForRequests(1));
        QVERIFY(screen.ask("2"));
        QTRY_COMPARE(screen.accepted, QStringList{"second"});
        // 400 ms outlasts the 300 ms delay, so a late "first" would have been recorded by now.
        QTest::qWait(400);
        QCOMPARE(screen.accepted, QStringList{"second"});
        QVERIFY(!Overlays::instance()->loading());
    }

    void forgottenRequestsShowNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("accepted") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("server error") << 2;
    }
    void forgottenRequestsShowNothing()
    {
        QFETCH(int, kind);
        f.server->enqueue(kind == 0   ? test::ScreenFixture::reply({{"status", true}})
                          : kind == 1 ? ScriptedServer::refusal("x")
                                      : ScriptedServer::text("", 500));
        RequestScreen screen;
        QSignalSpy loading(Overlays::instance(), &Overlays::loadingChanged);
        screen.forget("seen");
        QVERIFY(!screen.busy());
        QVERIFY(f.server->waitForRequests(1));
        // The server has the request at this point, but its reply still needs time to come back
        // and cause an alert, if it were going to.
        QTest::qWait(50);
        QCOMPARE(f.server->requests().first().field("process"), QString("seen"));
        QCOMPARE(loading.count(), 0);
        QVERIFY(f.alerts.isEmpty());
    }

    void formChecksStopAtTheFirstFailure()
    {
        RequestScreen screen;
        int ran = 0;
        QVERIFY(screen.check({{false, 0, "x"}, {false, 1, "y"}}));
        // The first member of a check is true when the field has failed. Field 0 passes, field 1
        // fails and runs its hook, and field 2 is never reached although it would fail too: one
        // callout, and ran is 1.
        QVERIFY(!screen.check({{false, 0, "x"}, {true, 1, "y", [&ran] { ++ran; }}, {true, 2, "z"}}));
        // The failed check's field and text, on the screen that checked.
        QCOMPARE(f.calloutsShown.size(), 1);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        QVERIFY(f.calloutsShown.first() == (Callout{ScreenId::SCREEN_EDIT, 1, -1, "y"}));
        QCOMPARE(ran, 1);
    }

    // A pop-up holds the same path: the failure hook runs after the general error alert, and only then.
    void aHeldRequestRunsItsFailureHookAfterTheAlert_data()
    {
        QTest::addColumn<int>("kind"); // 0 accepted, 1 refusal, 2 HTTP 500, 3 dropped
        // The length says how often the hook ran and each value whether the alert was up at that
        // moment. {true} is one run with the alert visible, and an empty list is no run.
        QTest::addColumn<QList<bool>>("hooks");
        QTest::newRow("accepted") << 0 << QList<bool>{};
        QTest::newRow("refusal") << 1 << QList<bool>{};
        QTest::newRow("server error") << 2 << QList<bool>{true};
        QTest::newRow("dropped") << 3 << QList<bool>{true};
    }
    void aHeldRequestRunsItsFailureHookAfterTheAlert()
    {
        QFETCH(int, kind);
        QFETCH(QList<bool>, hooks);
        const ScriptedServer::Reply replies[] = {
            test::ScreenFixture::reply({{"status", true}}),
            ScriptedServer::refusal("Yok"),
            ScriptedServer::text("<html>", 500),
            ScriptedServer::drop(),
        };
        // Set as the default rather than queued once, so a dropped request that is sent again
        // meets the same reply.
        f.server->setDefault(replies[kind]);
        HeldRequest held;
        QList<bool> seen;
        HeldRequest::Options options;
        options.failed = [&seen] { seen << Overlays::instance()->alertVisible(); };
        QVERIFY(held.send({Server::BASE, QStringLiteral("POST"), {{"process", "p"}}}, {}, options));
        QVERIFY(held.busy());
        QTRY_VERIFY(!held.busy());
        QCOMPARE(seen, hooks);
        QVERIFY(!Overlays::instance()->loading());
    }
};

// The moc include has to follow, because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(TstScreenRequest)
#include "tst_screen_request.moc"
