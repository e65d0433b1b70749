// The login screen: the checks in order, the manual login, and the password reset panel.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/account/PanelReset.h"
#include "app/account/ScreenLogin.h"
#include "app/screens/ZEQWebview.h"
#include "app/tools/PasswordDigest.h"

#include <QTest>

using namespace zeq;
using test::ScriptedServer;

// Each test builds its own login screen as a local object, so it is destroyed before cleanup()
// takes the fixture down. Inputs are set as the view would set them, then a call such as login()
// or the panel's send() is judged by the alerts, callouts, events and requests the fixture and its
// server recorded. The reset panel is reached through the screen, which creates it in
// forgotPassword().
class TstScreenLogin : public QObject {
    Q_OBJECT
    test::ScreenFixture f;
    // The events that lead away from the login screen. Both are watched together, so a comparison
    // with COMPLETE alone also proves that the sign-up screen was not asked for.
    const QStringList raised = {ZEQEvent::COMPLETE, ZEQEvent::PUSH_SCREEN_SIGN};

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // A row breaks several rules at once where it can, and only the first complaint may appear.
    // Offline with both inputs empty gives just the connection alert; a mail without "@" beside an
    // empty password gives just the mail callout. The "fields" column names the input the callout
    // points at.
    void loginChecksInOrder_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("callout");
        QTest::addColumn<QList<int>>("fields");
        QTest::newRow("offline, all empty") << false << ""
                                            << "" << Texts::ALERT_CONNECTION << "" << QList<int>{};
        QTest::newRow("mail empty") << true << ""
                                    << "p"
                                    << "" << Texts::SIGN_CALLOUT_EMPTY << QList<int>{ScreenLogin::Mail};
        QTest::newRow("mail without @") << true << "ayse.example.com"
                                        << ""
                                        << "" << Texts::SIGN_CALLOUT_MAIL << QList<int>{ScreenLogin::Mail};
        // "a@b" passes the mail check, which is what lets the empty password be reached.
        QTest::newRow("password empty")
            << true << "a@b"
            << ""
            << "" << Texts::SIGN_CALLOUT_EMPTY << QList<int>{ScreenLogin::Password};
    }
    void loginChecksInOrder()
    {
        QFETCH(bool, online);
        QFETCH(QString, mail);
        QFETCH(QString, password);
        QFETCH(QString, alert);
        QFETCH(QString, callout);
        QFETCH(QList<int>, fields);
        // Set before login() is called, since the connection is the first thing checked.
        platform::Reachability::setForced(online);
        ScreenLogin screen;
        screen.setMail(mail);
        screen.setPassword(password);
        screen.login();
        // Whole lists are compared, so a second alert or callout after the first complaint would
        // fail the test.
        QCOMPARE(f.alerts, alert.isEmpty() ? QStringList{} : QStringList{alert});
        QCOMPARE(f.callouts, callout.isEmpty() ? QStringList{} : QStringList{callout});
        QCOMPARE(f.calloutFields(), fields);
        if (!callout.isEmpty())
            QCOMPARE(f.calloutsShown.first().screen, ScreenId::SCREEN_LOGIN);
        // A failed check must end the login before anything is sent.
        QCOMPARE(f.server->requestCount(), 0);
    }

    void manualLoginSendsMailAsTypedAndLeaves()
    {
        f.server->enqueue(
            test::ScreenFixture::reply({{"status", true}, {"id", 3}, {"token", "tok"}, {"name", "Ali"}}));
        ScreenLogin screen;
        f.watch(&screen, raised);
        // The spaces and capitals are there on purpose: the mail must reach the server unchanged,
        // neither trimmed nor lowered. The password goes out only as its digest.
        screen.setMail(" Ali@Example.com ");
        screen.setPassword("şifre 1");
        screen.login();
        // COMPLETE comes with the reply, so it is awaited; the token and the emptied inputs are
        // read after it. Emptying them keeps the password from standing there at the next visit.
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        QCOMPARE(f.server->requests().first().field("mail"), QString(" Ali@Example.com "));
        QCOMPARE(f.server->requests().first().field("password"), passwordDigest("şifre 1"));
        QVERIFY(screen.mail().isEmpty());
        QVERIFY(screen.password().isEmpty());
        QCOMPARE(User::token, QString("tok"));
    }

    void failedLoginKeepsTheInputs()
    {
        // A refusal shows the server's text and leaves the user on the screen with the mail still
        // filled in, ready for another try.
        f.server->enqueue(ScriptedServer::refusal("Kullanıcı bulunamadı"));
        ScreenLogin screen;
        f.watch(&screen, raised);
        screen.setMail("a@b");
        screen.setPassword("p");
        screen.login();
        QTRY_COMPARE(f.alerts, QStringList{"Kullanıcı bulunamadı"});
        QVERIFY(f.events.isEmpty());
        QCOMPARE(screen.mail(), QString("a@b"));
    }

    // The calls build up a count: back() gives the first COMPLETE even before the screen is shown,
    // the bridge's BACK gives the second while it is shown, and the same BACK after
    // transitionOutStart() adds none.
    void backLeavesAndFollowsTheBridgeOnlyWhileShown()
    {
        ScreenLogin screen;
        f.watch(&screen, raised);
        screen.back();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        screen.transitionInStart();
        ZEQWebview::dispatchEvent(ZEQEvent::BACK);
        QCOMPARE(f.events.size(), 2);
        screen.transitionOutStart();
        ZEQWebview::dispatchEvent(ZEQEvent::BACK);
        QCOMPARE(f.events.size(), 2);
        screen.signUp();
        QCOMPARE(f.events.last(), ZEQEvent::PUSH_SCREEN_SIGN);
    }

    void forgotPasswordTwiceOpensOnePanel()
    {
        ScreenLogin screen;
        screen.forgotPassword();
        // The second call must find the panel already open; another one would stack a second modal
        // pop-up over the first.
        screen.forgotPassword();
        QCOMPARE(Overlays::instance()->popUps().size(), 1);
        QVERIFY(Overlays::instance()->popUpModal(screen.resetPanel()));
        QVERIFY(Overlays::instance()->popUpCentred(screen.resetPanel()));
        qobject_cast<PanelReset *>(screen.resetPanel())->close();
        QCOMPARE(Overlays::instance()->popUps().size(), 0);
        // After closing, the screen must no longer hold the panel, so that a later
        // forgotPassword() can open a new one.
        QVERIFY(!screen.resetPanel());
    }

    // The same order as for the login, with one input: connection, then empty, then the "@". The
    // offline row has an empty mail too, yet expects only the alert.
    void resetChecksInOrder_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("callout");
        QTest::newRow("offline") << false << "" << Texts::ALERT_CONNECTION << "";
        QTest::newRow("empty") << true << ""
                               << "" << Texts::SIGN_CALLOUT_EMPTY;
        QTest::newRow("no @") << true << "ali"
                              << "" << Texts::SIGN_CALLOUT_MAIL;
    }
    void resetChecksInOrder()
    {
        QFETCH(bool, online);
        QFETCH(QString, mail);
        QFETCH(QString, alert);
        QFETCH(QString, callout);
        platform::Reachability::setForced(online);
        ScreenLogin screen;
        screen.forgotPassword();
        // The panel exists only after forgotPassword(), so it is fetched here and not before.
        auto *panel = qobject_cast<PanelReset *>(screen.resetPanel());
        panel->setMail(mail);
        panel->send();
        QCOMPARE(f.alerts, alert.isEmpty() ? QStringList{} : QStringList{alert});
        QCOMPARE(f.callouts, callout.isEmpty() ? QStringList{} : QStringList{callout});
        // The login screen's reset mail, which the panel's view places; the panel says it belongs there.
        QCOMPARE(f.calloutFields(), callout.isEmpty() ? QList<int>{} : QList<int>{ScreenLogin::ResetMail});
        QCOMPARE(panel->screenId(), screen.screenId());
        QCOMPARE(f.server->requestCount(), 0);
    }

    void resetReplies_data()
    {
        QTest::addColumn<int>("kind"); // 0 success, 1 refusal, 2 server error
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<bool>("panelStays");
        QTest::addColumn<QStringList>("events");
        // Success closes the panel and also leaves the login screen; a refusal or a server error
        // keeps both and shows one alert.
        QTest::newRow("sent") << 0 << QStringList{} << false << QStringList{ZEQEvent::COMPLETE};
        QTest::newRow("refused") << 1 << QStringList{"Kayıt yok"} << true << QStringList{};
        QTest::newRow("failed") << 2 << QStringList{Texts::ALERT_ERROR} << true << QStringList{};
    }
    void resetReplies()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, alerts);
        QFETCH(bool, panelStays);
        QFETCH(QStringList, events);
        // Queued before send(), so the server has its answer ready when the request comes in.
        f.server->enqueue(kind == 0   ? test::ScreenFixture::reply({{"status", true}})
                          : kind == 1 ? ScriptedServer::refusal("Kayıt yok")
                                      : ScriptedServer::text("<html>", 500));
        ScreenLogin screen;
        f.watch(&screen, raised);
        screen.forgotPassword();
        auto *panel = qobject_cast<PanelReset *>(screen.resetPanel());
        panel->setMail(" Ali@X ");
        panel->send();
        // The loading mark must be up as soon as send() returns, since it covers the time until
        // the reply. Its fall tells the test that the reply was handled.
        QVERIFY(Overlays::instance()->loading());
        QTRY_VERIFY(!Overlays::instance()->loading());
        QTRY_COMPARE(f.events, events);
        QCOMPARE(f.alerts, alerts);
        // The screen's pointer and the list of pop-ups are checked separately: the panel has to
        // vanish from both or stay in both.
        QCOMPARE(bool(screen.resetPanel()), panelStays);
        QCOMPARE(Overlays::instance()->popUps().size(), panelStays ? 1 : 0);
        // As with the login, the mail is sent exactly as typed, spaces and capitals included.
        QCOMPARE(f.server->requests().first().field("mail"), QString(" Ali@X "));
        QCOMPARE(f.server->requests().first().method, QByteArray("POST"));
    }
};

QTEST_MAIN(TstScreenLogin)
#include "tst_screen_login.moc"
