// The home screen: the build's buttons, the guards in order, the automatic login, logout and sharing.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/account/ScreenIntro.h"
#include "app/lessons/ScreenList.h"
#include "app/tools/PasswordDigest.h"
#include "system/ShareSheet.h"

#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

// Exercises the home screen from button press to result: alerts, callouts, pushed events, opened
// links and server requests, all recorded by the shared fixture. The saved login, the User fields
// and the forced network state are global, so tests set them before the screen acts and init() and
// cleanup() bracket each run. Buttons go through activate(), which applies that button's guards
// and then sends an event or opens a link. The automatic login runs in transitionInStart() and
// decides whether the bottom button leads to the login screen or to the user's panel.
class TstScreenIntro : public QObject {
    Q_OBJECT
    test::ScreenFixture f;
    // The events a test listens for when it checks navigation. A push missing from this list would
    // go unrecorded, and a test expecting no events would pass wrongly.
    const QStringList pushes = {ZEQEvent::PUSH_SCREEN_LOGIN,  ZEQEvent::PUSH_SCREEN_EDIT,
                                ZEQEvent::PUSH_SCREEN_EXAM,   ZEQEvent::PUSH_SCREEN_RESULT,
                                ZEQEvent::PUSH_SCREEN_LIST,   ZEQEvent::PUSH_SCREEN_CALCULATE,
                                ZEQEvent::PUSH_SCREEN_WEBVIEW};

    // Reads the labels in display order, so a comparison checks both which buttons exist and how
    // they are arranged.
    static QStringList labels(const ScreenIntro &s)
    {
        QStringList out;
        for (const QVariant &b : s.buttons())
            out << b.toMap().value("label").toString();
        return out;
    }

private slots:
    void init() { f.setUp(); }
    void cleanup()
    {
        // The handler is static and outlives the test. The one set in the sharing test captures
        // local variables by reference, so leaving it in place would let a later share() write to
        // dead objects.
        platform::ShareSheet::setHandler({});
        f.tearDown();
    }

    void buttonsFollowTheFeatures_data()
    {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<QStringList>("expected");
        // These three buttons do not depend on the configuration. The optional ones are slotted in
        // between and after them, not simply appended.
        QTest::newRow("none") << QJsonObject{}
                              << QStringList{Texts::INTRO_BUTTON_1, Texts::INTRO_BUTTON_2,
                                             Texts::INTRO_BUTTON_4};
        QTest::newRow("all") << QJsonObject{{"BASE_WEBVIEW_EXAM", "http://127.0.0.1:9/w"},
                                            {"BASE_INKREEL_VIDEO", "http://127.0.0.1:9/v"},
                                            {"INKREEL_APP_BUNDLE", "com.example.s"}}
                             << QStringList{Texts::INTRO_BUTTON_1, Texts::INTRO_BUTTON_2,
                                            Texts::INTRO_BUTTON_3, Texts::INTRO_BUTTON_4,
                                            Texts::INTRO_BUTTON_5, Texts::INTRO_BUTTON_6};
        QTest::newRow("lessons only") << QJsonObject{{"BASE_INKREEL_VIDEO", "http://127.0.0.1:9/v"}}
                                      << QStringList{Texts::INTRO_BUTTON_1, Texts::INTRO_BUTTON_2,
                                                     Texts::INTRO_BUTTON_4, Texts::INTRO_BUTTON_5};
    }
    void buttonsFollowTheFeatures()
    {
        QFETCH(QJsonObject, config);
        QFETCH(QStringList, expected);
        // init() has already set up the default configuration. It is taken down and replaced
        // before the screen is built, so the buttons reflect the features of this row.
        f.tearDown();
        f.setUp(config);
        ScreenIntro screen;
        QCOMPARE(labels(screen), expected);
    }

    void guardsInOrder_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<QStringList>("events");
        using S = ScreenIntro;
        // Shared by the rows for both "no alert" and "no event".
        const QStringList none;
        QTest::newRow("exams offline")
            << int(S::Exams) << false << true << QStringList{Texts::ALERT_CONNECTION} << none;
        // Both guards would fail here, and a single alert is expected. The network check comes
        // first and ends the action, so the login screen is not pushed.
        QTest::newRow("exams offline, not registered: network first")
            << int(S::Exams) << false << false << QStringList{Texts::ALERT_CONNECTION} << none;
        QTest::newRow("exams not registered")
            << int(S::Exams) << true << false << QStringList{Texts::INTRO_ALERT}
            << QStringList{ZEQEvent::PUSH_SCREEN_LOGIN};
        QTest::newRow("exams") << int(S::Exams) << true << true << none
                               << QStringList{ZEQEvent::PUSH_SCREEN_EXAM};
        QTest::newRow("results") << int(S::Results) << true << true << none
                                 << QStringList{ZEQEvent::PUSH_SCREEN_RESULT};
        QTest::newRow("web exams offline")
            << int(S::WebExams) << false << true << QStringList{Texts::ALERT_CONNECTION} << none;
        // This button skips the network guard but keeps the one for a saved login, as the next row
        // shows by being offline and still getting the login alert.
        QTest::newRow("calculate offline still opens")
            << int(S::Calculate) << false << true << none << QStringList{ZEQEvent::PUSH_SCREEN_CALCULATE};
        QTest::newRow("calculate not registered")
            << int(S::Calculate) << false << false << QStringList{Texts::INTRO_ALERT}
            << QStringList{ZEQEvent::PUSH_SCREEN_LOGIN};
        QTest::newRow("lessons") << int(S::Lessons) << true << true << none
                                 << QStringList{ZEQEvent::PUSH_SCREEN_LIST};
        // Neither guard applies. The outcome is the opened link, which the test checks separately,
        // so both lists are empty.
        QTest::newRow("solution app offline, not registered")
            << int(S::SolutionApp) << false << false << none << none;
    }
    void guardsInOrder()
    {
        QFETCH(int, button);
        QFETCH(bool, online);
        QFETCH(bool, saved);
        QFETCH(QStringList, alerts);
        QFETCH(QStringList, events);
        // A saved login is enough to pass the guard. The screen is not shown in this test, so no
        // automatic login runs and nobody is signed in.
        if (saved)
            f.saveLogin("a@b.c", passwordDigest("x"));
        platform::Reachability::setForced(online);
        ScreenIntro screen;
        f.watch(&screen, pushes);
        screen.activate(button);
        QCOMPARE(f.alerts, alerts);
        QCOMPARE(f.events, events);
        // Deciding where a button leads must not contact the server, whatever the guards say.
        QCOMPARE(f.server->requestCount(), 0);
        // The list screen reads its title and addresses from a static object, so activate() has to
        // fill it as well as push the event.
        if (button == ScreenIntro::Lessons) {
            QCOMPARE(ScreenList::typeObject.title, QString("Konu Anlatımları"));
            QCOMPARE(ScreenList::typeObject.url, Server::LIST);
            QCOMPARE(ScreenList::typeObject.videoURL, Server::QUESTION);
        }
        if (button == ScreenIntro::SolutionApp)
            QCOMPARE(f.opened, QList<QUrl>{QUrl(Server::OPEN_INKREEL_APP)});
    }

    // Follows the saved login from storage to the request and on to the greeting. The stored
    // digest is sent as it is; hashing it a second time would give a different password.
    void automaticLoginGreetsTheUser()
    {
        const QString digest = passwordDigest("gizli");
        f.saveLogin("ayse@example.com", digest);
        f.server->enqueue(test::ScreenFixture::reply(
            {{"status", true}, {"id", 7}, {"token", "t"}, {"name", "Ayşe"}, {"phone", "5551234567"}}));
        ScreenIntro screen;
        // Having a saved login is not being signed in. Until the server answers, the bottom button
        // still offers the sign-up text.
        QVERIFY(!screen.signedIn());
        QCOMPARE(screen.bottomLabel(), Texts::INTRO_BUTTON_SIGN_UP);
        screen.transitionInStart();
        QTRY_VERIFY(screen.signedIn());
        QCOMPARE(f.server->requestCount(), 1);
        QCOMPARE(f.server->requests().first().field("mail"), QString("ayse@example.com"));
        QCOMPARE(f.server->requests().first().field("password"), digest);
        QCOMPARE(screen.bottomLabel(), QString("Merhaba Ayşe!\nBilgi ve çıkış için tıkla."));
        // Coming back signed in needs no second login.
        screen.transitionInStart();
        // Gives a wrongly sent second request time to reach the server before the count is
        // compared.
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 1);
    }

    void refusedAutomaticLoginStaysSignedOut()
    {
        f.saveLogin("ayse@example.com", passwordDigest("gizli"));
        f.server->enqueue(ScriptedServer::refusal("Şifre hatalı"));
        ScreenIntro screen;
        screen.transitionInStart();
        // A refusal reaches the user in the server's own words, and the screen stays usable but
        // signed out.
        QTRY_COMPARE(f.alerts, QStringList{"Şifre hatalı"});
        QVERIFY(!screen.signedIn());
    }

    // Without a network the automatic login cannot run. The screen shows a callout in place of an
    // alert and drops the saved login, all before transitionInStart() returns.
    void offlineStartDropsTheSavedLogin()
    {
        f.saveLogin("ayse@example.com", passwordDigest("gizli"));
        platform::Reachability::setForced(false);
        ScreenIntro screen;
        screen.transitionInStart();
        QCOMPARE(f.callouts, QStringList{Texts::INTRO_CALLOUT_CONNECTION});
        QVERIFY(f.calloutsShown.first() == (Callout{ScreenId::SCREEN_INTRO, ScreenIntro::SavedLogin, -1,
                                                    Texts::INTRO_CALLOUT_CONNECTION}));
        QVERIFY(f.alerts.isEmpty());
        // This is what changes the later steps: with the saved login gone, a feature button fails
        // the registration guard even when the network is back.
        QVERIFY(!SOData::login().status);
        QCOMPARE(f.server->requestCount(), 0);
        // The feature buttons then lead to the login screen.
        platform::Reachability::setForced(true);
        f.watch(&screen, pushes);
        screen.activate(ScreenIntro::Exams);
        QCOMPARE(f.events, QStringList{ZEQEvent::PUSH_SCREEN_LOGIN});
    }

    void noSavedLoginDoesNothing()
    {
        ScreenIntro screen;
        screen.transitionInStart();
        QVERIFY(f.callouts.isEmpty() && f.alerts.isEmpty());
        QCOMPARE(f.server->requestCount(), 0);
    }

    void bottomButtonOpensLoginOrPanel()
    {
        ScreenIntro screen;
        f.watch(&screen, pushes);
        screen.bottomAction();
        QCOMPARE(f.events, QStringList{ZEQEvent::PUSH_SCREEN_LOGIN});
        // With a token and a name already present, the next transitionInStart() takes the user as
        // signed in without asking the server.
        User::token = "t";
        User::name = "Can";
        f.saveLogin("can@example.com", passwordDigest("p"));
        screen.transitionInStart();
        QVERIFY(screen.signedIn());
        screen.bottomAction();
        QVERIFY(Overlays::instance()->bottomPopup());
        screen.openProfile();
        // The panel has to close before the profile screen is pushed, or it would stay on top of
        // the new screen.
        QVERIFY(!Overlays::instance()->bottomPopup());
        QCOMPARE(f.events.last(), ZEQEvent::PUSH_SCREEN_EDIT);
    }

    void logoutAsksFirst()
    {
        User::token = "t";
        User::id = "7";
        User::name = "Can";
        f.saveLogin("can@example.com", passwordDigest("p"));
        User::mail = "can@example.com";
        ScreenIntro screen;
        screen.transitionInStart();
        screen.bottomAction();
        // Set up just before askLogout(), so it counts that call alone. A count of 0 shows the
        // question belongs to this screen and does not go through the shared alerts.
        QSignalSpy stage(Overlays::instance(), &Overlays::alertChanged);
        screen.askLogout();
        QVERIFY(!Overlays::instance()->bottomPopup());
        QVERIFY(screen.confirmingLogout());
        QCOMPARE(stage.count(), 0); // not one of the root's alerts
        // Answering no must leave both the session and the saved login alone. The second round
        // then starts from the same state.
        screen.answerLogout(false);
        QVERIFY(screen.signedIn());
        QVERIFY(SOData::login().status);
        screen.askLogout();
        screen.answerLogout(true);
        QVERIFY(!screen.signedIn());
        QCOMPARE(screen.bottomLabel(), Texts::INTRO_BUTTON_SIGN_UP);
        QVERIFY(!SOData::login().status);
        // Logging out clears the User fields as well as the saved login. A leftover token would
        // let the next visit count as signed in.
        QVERIFY(User::token.isEmpty() && User::id.isEmpty() && User::mail.isEmpty() && User::name.isEmpty() &&
                User::password.isEmpty());
        // Then a feature shows the login alert and opens the login screen.
        f.watch(&screen, pushes);
        screen.activate(ScreenIntro::Exams);
        QCOMPARE(f.alerts.last(), Texts::INTRO_ALERT);
        QCOMPARE(f.events, QStringList{ZEQEvent::PUSH_SCREEN_LOGIN});
    }

    void shareSendsThreeItems()
    {
        QList<QStringList> shared;
        QPointer<platform::ShareSheet> sheet;
        platform::ShareSheet::setHandler([&](const QStringList &items, platform::ShareSheet *s) {
            shared.append(items);
            sheet = s;
            // Reports the end while share() is still running. The sheet must cope with that, so it
            // is released later through the event loop and the last check polls for it.
            emit s->cancelled();
        });
        ScreenIntro screen;
        screen.share();
        QCOMPARE(shared.size(), 1);
        QCOMPARE(shared.first().at(0), QString("Demo"));
        QCOMPARE(shared.first().at(1), Texts::SHARE);
        // The second argument lists characters to leave alone, so the separators of an address
        // stay readable while others are encoded. A space would become %20, but ":" and "/"
        // remain.
        QCOMPARE(shared.first().at(2),
                 QString::fromLatin1(QUrl::toPercentEncoding(Server::OPEN_APP_STORE, "!#$&'()*+,/:;=?@")));
        QTRY_VERIFY(!sheet); // released after its report
    }

    void shareWithoutASheetDoesNothing()
    {
        ScreenIntro screen;
        screen.share();
        // With no handler in place there is nobody to report the end of a sheet, so one left
        // behind would stay a child of the screen for as long as the screen lives.
        QCOMPARE(screen.findChildren<platform::ShareSheet *>().size(), 0);
    }
};

// The moc include below belongs to this file because the test class, with its Q_OBJECT, is defined
// here.
QTEST_MAIN(TstScreenIntro)
#include "tst_screen_intro.moc"
