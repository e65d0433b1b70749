// The sign-up and profile screens: the checks in order, the messages sent, success and failure,
// the phone filter and the back action while a request is in flight.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/account/AccountForm.h"
#include "app/account/ScreenEdit.h"
#include "app/account/ScreenSign.h"
#include "app/tools/PasswordDigest.h"

#include <QRegularExpression>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

// Each test builds its screen as a local object, so the screen is destroyed before cleanup() tears
// the fixture down. Replies are queued on the scripted server before the call that sends the
// request, and results are read from the fixture's recorded alerts, callouts, events and opened
// links.
class TstScreenAccount : public QObject {
    Q_OBJECT
    test::ScreenFixture f;

private slots:
    // Qt Test runs this before every test function and again before every data row. The rows
    // depend on it, because they compare whole lists: a callout left over from an earlier row
    // would make f.callouts longer than the single entry expected.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void phoneFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << "5551234567"
                                << "5551234567";
        QTest::newRow("letters refused") << "55a5b"
                                         << "555";
        // Eleven digits go in and ten are kept. The surplus is cut from the end, so the final 8
        // disappears.
        QTest::newRow("eleventh digit refused") << "55512345678"
                                                << "5551234567";
        // The plus sign, the blank and the dash are dropped, but the 90 stays because it consists
        // of digits.
        QTest::newRow("blanks and signs") << "+90 555-12"
                                          << "9055512";
        // The first character is an Arabic-Indic three, which Unicode classes as a decimal digit.
        // A filter built on QChar::isDigit() would let it through, so only 0 to 9 may count.
        QTest::newRow("other digits refused") << "٣5"
                                              << "5";
    }
    // Runs the same expectation through the static filter and through the setters of both screens,
    // so a setter that stored the raw text would fail here even if the filter itself were right.
    void phoneFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(AccountForm::filterPhone(typed), kept);
        ScreenSign sign;
        sign.setPhone(typed);
        QCOMPARE(sign.phone(), kept);
        ScreenEdit edit;
        edit.setPhone(typed);
        QCOMPARE(edit.phone(), kept);
    }

    void signChecksInOrder_data()
    {
        QTest::addColumn<QStringList>("fields"); // name, mail, phone, password, again
        QTest::addColumn<QString>("callout");
        QTest::addColumn<ScreenSign::Field>("field");
        // Every field is wrong in this row, yet only the name is reported: the first failing check
        // ends the run.
        QTest::newRow("name first") << QStringList{"", "nomail", "", "", ""} << Texts::SIGN_CALLOUT_EMPTY
                                    << ScreenSign::Name;
        // An empty mail gets the general "empty" text, not the one about a malformed address.
        QTest::newRow("mail empty") << QStringList{"Ada", "", "5", "p", "p"} << Texts::SIGN_CALLOUT_EMPTY
                                    << ScreenSign::Mail;
        // Phone and passwords are empty too, so this row fixes that the form of the mail is
        // checked before the phone is looked at.
        QTest::newRow("mail without @")
            << QStringList{"Ada", "ada.x", "", "", ""} << Texts::SIGN_CALLOUT_MAIL << ScreenSign::Mail;
        QTest::newRow("phone empty") << QStringList{"Ada", "a@x", "", "p", "p"} << Texts::SIGN_CALLOUT_EMPTY
                                     << ScreenSign::Phone;
        QTest::newRow("password empty")
            << QStringList{"Ada", "a@x", "5", "", "p"} << Texts::SIGN_CALLOUT_EMPTY << ScreenSign::Password;
        QTest::newRow("repetition empty") << QStringList{"Ada", "a@x", "5", "p", ""}
                                          << Texts::SIGN_CALLOUT_EMPTY << ScreenSign::PasswordAgain;
        QTest::newRow("differ") << QStringList{"Ada", "a@x", "5", "p", "q"} << Texts::SIGN_CALLOUT_PASSWORD
                                << ScreenSign::PasswordAgain;
        // A single blank counts as a filled name and a lone "@" passes as a mail, so the checks
        // get as far as comparing "p " with "p". These differ by the trailing blank only.
        QTest::newRow("blank is not trimmed") << QStringList{" ", "@", "5", "p ", "p"}
                                              << Texts::SIGN_CALLOUT_PASSWORD << ScreenSign::PasswordAgain;
    }
    void signChecksInOrder()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, callout);
        QFETCH(ScreenSign::Field, field);
        ScreenSign screen;
        screen.setFields(fields[0], fields[1], fields[2], fields[3], fields[4]);
        screen.create();
        QCOMPARE(f.callouts, QStringList{callout});
        // Compares the whole callout, so the right text pointing at the wrong field still fails.
        QVERIFY(f.calloutsShown.first() == (Callout{ScreenId::SCREEN_SIGN, field, -1, callout}));
        QCOMPARE(f.server->requestCount(), 0);
        // When the passwords differ only the repetition is emptied. The rest of the form survives,
        // so the user retypes one field.
        if (callout == Texts::SIGN_CALLOUT_PASSWORD) {
            QVERIFY(screen.passwordAgain().isEmpty());
            QCOMPARE(screen.password(), fields[3]);
            QCOMPARE(screen.name(), fields[0]);
        }
    }

    // All fields are still empty here. That no callout appears shows that the connection is
    // checked before the fields.
    void signOfflineAlertsFirst()
    {
        platform::Reachability::setForced(false);
        ScreenSign screen;
        screen.create();
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_CONNECTION});
        QVERIFY(f.callouts.isEmpty());
    }

    void signUpSuccess()
    {
        // The 200 ms delay keeps the request in flight long enough for the busy() and back()
        // checks below to run before the answer arrives.
        f.server->enqueue(test::ScreenFixture::reply({{"status", true}}, 200));
        ScreenSign screen;
        f.watch(&screen, {ZEQEvent::COMPLETE});
        screen.setFields("Ada Yıldız", "Ada@X.com", "555", "çok gizli", "çok gizli");
        screen.create();
        QVERIFY(screen.busy());
        screen.back(); // ignored while the request is in flight
        QVERIFY(f.events.isEmpty());
        // The list must hold exactly one COMPLETE. Had the earlier back() been queued instead of
        // ignored, there would be two.
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        QCOMPARE(f.alerts, QStringList{Texts::SIGN_ALERT});
        const auto &request = f.server->requests().first();
        QCOMPARE(request.field("name"), QString("Ada Yıldız"));
        QCOMPARE(request.field("mail"), QString("Ada@X.com"));
        QCOMPARE(request.field("phone"), QString("555"));
        // Checks the form independently of passwordDigest(). If that helper ever returned its
        // input unchanged, the comparison on the next line would still pass, but this one would
        // not.
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(request.field("password")).hasMatch());
        QCOMPARE(request.field("password"), passwordDigest("çok gizli"));
        QVERIFY(!request.hasField("token") && !request.hasField("id"));
        QVERIFY(screen.name().isEmpty() && screen.mail().isEmpty() && screen.phone().isEmpty() &&
                screen.password().isEmpty() && screen.passwordAgain().isEmpty());
        QVERIFY(User::token.isEmpty()); // not signed in
        screen.back();
        // The first event came from the successful sign-up, the second from this back().
        QCOMPARE(f.events.size(), 2); // back works again
    }

    void signUpFailures_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("alert");
        QTest::newRow("refused") << true << "Bu mail kayıtlı";
        QTest::newRow("failed") << false << Texts::ALERT_ERROR;
    }
    void signUpFailures()
    {
        QFETCH(bool, refused);
        QFETCH(QString, alert);
        // A refusal shows the server's own message, while a 500 with a body that is not JSON falls
        // back to the general error text.
        f.server->enqueue(refused ? ScriptedServer::refusal("Bu mail kayıtlı")
                                  : ScriptedServer::text("<html>", 500));
        ScreenSign screen;
        f.watch(&screen, {ZEQEvent::COMPLETE});
        screen.setFields("Ada", "a@x", "5", "p", "p");
        screen.create();
        QTRY_COMPARE(f.alerts, QStringList{alert});
        QVERIFY(f.events.isEmpty());
        // Not waited for: by the time the alert is seen, the busy state must already be cleared.
        // The typed name stays so that the user can try again.
        QVERIFY(!screen.busy());
        QCOMPARE(screen.name(), QString("Ada"));
        QVERIFY(!Overlays::instance()->loading());
    }

    void signOpensTheTwoTexts()
    {
        ScreenSign screen;
        screen.openContract();
        screen.openKvkk();
        QCOMPARE(f.opened, (QList<QUrl>{QUrl(Server::CONTRACT_TEXT), QUrl(Server::KVKK_TEXT)}));
        QCOMPARE(f.server->requestCount(), 0);
    }

    void editLoadsTheUserAtEveryVisit()
    {
        User::name = "Can";
        User::mail = "can@x";
        User::phone = "555";
        ScreenEdit screen;
        screen.transitionInStart();
        QCOMPARE(screen.name(), QString("Can"));
        QCOMPARE(screen.mail(), QString("can@x"));
        QCOMPARE(screen.phone(), QString("555"));
        // Unsaved edits are made on purpose, so that the second transitionInStart() has something
        // to discard. It reloads the name and empties both passwords.
        screen.setFields("Changed", "1", "a", "a");
        screen.transitionInStart();
        QCOMPARE(screen.name(), QString("Can"));
        QVERIFY(screen.password().isEmpty() && screen.passwordAgain().isEmpty());
    }

    void editChecksInOrder_data()
    {
        QTest::addColumn<QStringList>("fields"); // name, phone, password, again
        QTest::addColumn<QString>("callout");
        QTest::addColumn<ScreenEdit::Field>("field");
        QTest::newRow("name") << QStringList{"", "", "", ""} << Texts::SIGN_CALLOUT_EMPTY << ScreenEdit::Name;
        QTest::newRow("phone") << QStringList{"Can", "", "a", "a"} << Texts::SIGN_CALLOUT_EMPTY
                               << ScreenEdit::Phone;
        // The form has no way to save a name or phone alone: a password and its repetition are
        // required for every update.
        QTest::newRow("only the name changed still needs the passwords")
            << QStringList{"Can", "5", "", ""} << Texts::SIGN_CALLOUT_EMPTY << ScreenEdit::Password;
        QTest::newRow("repetition") << QStringList{"Can", "5", "a", ""} << Texts::SIGN_CALLOUT_EMPTY
                                    << ScreenEdit::PasswordAgain;
        QTest::newRow("differ") << QStringList{"Can", "5", "a", "b"} << Texts::SIGN_CALLOUT_PASSWORD
                                << ScreenEdit::PasswordAgain;
    }
    void editChecksInOrder()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, callout);
        QFETCH(ScreenEdit::Field, field);
        ScreenEdit screen;
        screen.setFields(fields[0], fields[1], fields[2], fields[3]);
        screen.update();
        QCOMPARE(f.callouts, QStringList{callout});
        QVERIFY(f.calloutsShown.first() == (Callout{ScreenId::SCREEN_EDIT, field, -1, callout}));
        QCOMPARE(f.server->requestCount(), 0);
        if (callout == Texts::SIGN_CALLOUT_PASSWORD)
            QVERIFY(screen.passwordAgain().isEmpty());
    }

    void editSuccessUpdatesUserAndSavedLogin()
    {
        User::id = "7";
        User::token = "tok";
        User::mail = "can@x";
        User::name = "Can";
        User::password = passwordDigest("old");
        // The login is saved while User::password still holds the digest of "old". Finding the
        // digest of "new" at the end therefore proves that the screen saved it again.
        SOData::saveloginData(true);
        f.server->enqueue(test::ScreenFixture::reply({{"status", true}}, 150));
        ScreenEdit screen;
        f.watch(&screen, {ZEQEvent::COMPLETE});
        // Has to come before setFields(), because entering the screen loads the fields from User
        // and would overwrite the typed values.
        screen.transitionInStart();
        screen.setFields("Can Demir", "5559876543", "new", "new");
        screen.update();
        screen.back();
        QVERIFY(f.events.isEmpty());
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        // Unlike a successful sign-up, a successful edit finishes without an alert.
        QVERIFY(f.alerts.isEmpty());
        const auto &request = f.server->requests().first();
        QCOMPARE(request.field("id"), QString("7"));
        QCOMPARE(request.field("token"), QString("tok"));
        QCOMPARE(request.field("name"), QString("Can Demir"));
        QCOMPARE(request.field("phone"), QString("5559876543"));
        QCOMPARE(request.field("password"), passwordDigest("new"));
        // The mail is shown on this screen but is not part of the update, so it must not be sent.
        QVERIFY(!request.hasField("mail"));
        QCOMPARE(User::name, QString("Can Demir"));
        QCOMPARE(User::phone, QString("5559876543"));
        QCOMPARE(User::password, passwordDigest("new"));
        SOData::initialize(); // what the next start's automatic login reads
        // value_or() turns a missing password into an empty string, which then fails against the
        // 64-character digest instead of throwing.
        QCOMPARE(SOData::login().password.value_or(QString()), passwordDigest("new"));
    }

    // User may change only after the server has accepted the update. Writing the new values before
    // the answer would leave the app with a name and password digest the server refused.
    void editRefusalChangesNothing()
    {
        User::name = "Can";
        User::password = passwordDigest("old");
        f.server->enqueue(ScriptedServer::refusal("Oturum süresi doldu"));
        ScreenEdit screen;
        screen.transitionInStart();
        screen.setFields("Other", "5", "new", "new");
        screen.update();
        QTRY_COMPARE(f.alerts, QStringList{"Oturum süresi doldu"});
        QCOMPARE(User::name, QString("Can"));
        QCOMPARE(User::password, passwordDigest("old"));
    }
};

// Generates main(). The .moc file is included below because the Q_OBJECT class is defined in this
// .cpp file and not in a header.
QTEST_MAIN(TstScreenAccount)
#include "tst_screen_account.moc"
