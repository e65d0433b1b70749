// The saved login, its migration out of the plain store, and both login types against real HTTP.
#include "AppStatics.h"
#include "ScriptedServer.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/exam/AnswerOutbox.h"
#include "app/tools/LocalStore.h"
#include "app/tools/LoginHelper.h"
#include "app/tools/PasswordDigest.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "store/SecureStore.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

// Runs LoginHelper against a scripted HTTP server and checks what ends up in User, SOData, the
// plain store and the secure store. A test queues the server's reply, calls tryLogin and then lets
// the event loop run until complete or ioError arrives. User, SOData, Overlays and Server hold
// static state, so init and cleanup reset it around each test and give each one a fresh data
// folder. A new run of the app is imitated by closing the secure store and calling
// SOData::initialize() again, which has to read the login back from disk.
class TstLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept between init calls, like the folder, because Qt Test uses one object for the whole
    // class; the next init replaces it.
    std::unique_ptr<ScriptedServer> m_server;

    // Needs m_server to exist already, since the base address holds the port that server listens
    // on.
    void configure()
    {
        Server::setPublisher(QJsonObject{{"BASE", m_server->url("/api.php")},
                                         {"VERSION", "1.0.4"},
                                         {"COLOR", "0x325E81"},
                                         {"PUBLISHER", "Demo"}});
    }

private slots:
    void init()
    {
        // Assigning a new folder destroys the previous QTemporaryDir, which deletes the last
        // test's files. By then cleanup has pointed AppPaths away from it and closed the secure
        // store.
        m_dir = std::make_unique<QTemporaryDir>();
        platform::AppPaths::setDataDir(m_dir->path());
        platform::SecureStore::instance().close();
        m_server = std::make_unique<ScriptedServer>();
        test::resetAppStatics();
        configure();
        Main::create();
    }
    void cleanup()
    {
        // The statics and the secure store are let go while the data folder is still set, so
        // anything they write or close still refers to this test's folder.
        test::resetAppStatics();
        platform::SecureStore::instance().close();
        platform::AppPaths::setDataDir({});
    }

    void digestIsSha256Hex()
    {
        // The expected text is the well-known SHA-256 test vector for "abc", so the digest is
        // checked against the standard and not against itself.
        QCOMPARE(passwordDigest("abc"),
                 QString("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // SHA-256 gives 32 bytes, hence 64 hex digits however long the input is or how many bytes
        // its letters take in UTF-8.
        QCOMPARE(passwordDigest("şifre").size(), 64);
        QCOMPARE(passwordDigest("şifre"), passwordDigest(QString::fromUtf8("şifre")));
    }

    // With nothing stored, mail and password must be without a value, which is different from
    // holding an empty string.
    void emptyStoresMeanSignedOut()
    {
        SOData::initialize();
        QCOMPARE(SOData::login().status, false);
        QVERIFY(!SOData::login().mail);
        QVERIFY(!SOData::login().password);
    }

    void manualLoginSavesDigestOnlyInSecureStore()
    {
        SOData::initialize();
        m_server->enqueue(ScriptedServer::json(
            R"({"status":true,"id":42,"token":"tok","name":"Ayşe Yılmaz","phone":"5551234567","date":"2026-12-22"})"));
        LoginHelper helper;
        QSignalSpy done(&helper, &LoginHelper::complete);
        QSignalSpy failed(&helper, &LoginHelper::ioError);
        const QString digest = passwordDigest("gizli parola");
        // The caller hashes the typed password and passes the digest; the request must then carry
        // that same text unchanged.
        helper.tryLogin("ayse@example.com", digest, LoginHelper::MANUAL);
        // The spinner is checked before the event loop runs, so tryLogin has to show it itself and
        // not wait for the reply.
        QVERIFY(Overlays::instance()->loading());
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!Overlays::instance()->loading());

        const auto &req = m_server->requests().first();
        QCOMPARE(req.query.queryItemValue("process"), QString("user_login"));
        QCOMPARE(req.field("mail"), QString("ayse@example.com"));
        QCOMPARE(req.field("password"), digest);
        // A login request carries no id or token, because its reply is what supplies them.
        QVERIFY(!req.hasField("token"));
        QVERIFY(!req.hasField("id"));

        // The reply has the id as the JSON number 42 while User keeps text, so it must arrive as
        // "42". The next test sends it as a string.
        QCOMPARE(User::id, QString("42"));
        QCOMPARE(User::token, QString("tok"));
        QCOMPARE(User::name, QString("Ayşe Yılmaz"));
        QCOMPARE(User::phone, QString("5551234567"));
        QCOMPARE(User::password, digest);
        QCOMPARE(SOData::login().password.value_or(""), User::password);
        QVERIFY(SOData::login().status);

        // Reads the raw file instead of asking LocalStore, so a leftover digest or even the bare
        // key name would be found. Converting the digest to Latin-1 loses nothing, as it is all
        // hex digits.
        QFile plain(LocalStore::pathFor("so"));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        const QByteArray text = plain.readAll();
        QVERIFY(!text.contains(digest.toLatin1()));
        QVERIFY(!text.contains("password"));

        // A new run reads it back.
        platform::SecureStore::instance().close();
        // With the secure store closed first, this has to load the login from the files again;
        // otherwise the checks could pass on values still held in memory.
        SOData::initialize();
        QCOMPARE(SOData::login().password.value_or(""), digest);
        QCOMPARE(SOData::login().mail.value_or(""), QString("ayse@example.com"));
    }

    void legacyDigestMovesAndAutoLoginSendsIt()
    {
        // Builds a plain store that still holds the digest. The inner block ends the LocalStore's
        // life after its flush, so SOData opens a finished file and no second object holds the old
        // values.
        const QString digest = passwordDigest("eski");
        {
            LocalStore plain("so");
            plain.setValue("status", true);
            plain.setValue("mail", "eski@example.com");
            plain.setValue("password", digest);
            plain.flush();
        }
        SOData::initialize();
        QCOMPARE(SOData::login().password.value_or(""), digest);
        // A new LocalStore shows that the key has left the plain file, not just that SOData found
        // the digest somewhere.
        QVERIFY(!LocalStore("so").contains("password"));
        QFile secure(platform::SecureStore::instance().filePath());
        // Masks out the owner's bits and expects nothing to remain: neither the group nor others
        // may read or write the secure file.
        QCOMPARE(secure.permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        m_server->enqueue(
            ScriptedServer::json(R"({"status":true,"id":"7","token":"t2","name":"N","phone":"5550000000"})"));
        LoginHelper helper;
        QSignalSpy done(&helper, &LoginHelper::complete);
        // An AUTO login passes the saved digest as it is. Hashing it again would give a different
        // 64 digits and the server would refuse it.
        helper.tryLogin(SOData::login().mail.value_or(""), SOData::login().password.value_or(""),
                        LoginHelper::AUTO);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(m_server->requests().first().field("password"), digest); // not hashed again
        // The reply has no mail field, so this value can only come from the argument to tryLogin.
        QCOMPARE(User::mail, QString("eski@example.com"));
        QCOMPARE(User::password, digest);
    }

    void signInSendsAnswersLeftByAKilledRun()
    {
        {
            // The journal is written by hand, as an earlier run would have left it: two users'
            // answers to the same question. The block closes the file before the outbox reads it.
            QFile journal(platform::AppPaths::dataFile(AnswerOutbox::JOURNAL_FILE));
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write(R"({"entries":[{"user":"7","exam":"5","question":"11","answer":"C"},
                                        {"user":"9","exam":"5","question":"11","answer":"A"}]})");
        }
        Server::EXAM_SAVE_TEMP_ANSWER = m_server->url("/api.php?process=exam_save_temp_answer");
        AnswerOutbox::followSignIns(); // as the app does at start
        // Just the login reply is queued; the answer's request gets the server's default reply,
        // which counts as a confirmation below.
        m_server->enqueue(ScriptedServer::json(R"({"status":true,"id":7,"token":"t3","name":"N"})"));
        LoginHelper helper;
        QSignalSpy done(&helper, &LoginHelper::complete);
        helper.tryLogin("ayse@example.com", passwordDigest("x"), LoginHelper::MANUAL);
        QTRY_COMPARE(done.count(), 1);
        // The answer is sent after the login has succeeded, because it needs the token "t3" from
        // that reply. It is therefore the second request, at index 1.
        QVERIFY(m_server->waitForRequests(2));
        const auto &sent = m_server->requests().at(1);
        QCOMPARE(sent.query.queryItemValue("process"), QString("exam_save_temp_answer"));
        QCOMPARE(sent.field("id"), QString("7"));
        QCOMPARE(sent.field("token"), QString("t3"));
        QCOMPARE(sent.field("answer"), QString("C"));
        // User 9's answer waits; user 7's is confirmed and kept until the exam's sheet is accepted.
        QTRY_COMPARE(AnswerOutbox::instance().unconfirmed("5").size(), 0);
        // Confirming an answer does not remove it: user 7's entry stays beside user 9's, so the
        // size is still 2.
        QCOMPARE(AnswerOutbox::instance().journal().entries().size(), 2);
        QVERIFY(!AnswerOutbox::instance().journal().find("9", "5", "11")->confirmed);
        // One login and one answer. A third request would mean user 9's answer had gone out under
        // user 7's token.
        QCOMPARE(m_server->requestCount(), 2);
    }

    // A refusal is a proper reply from the server, so the saved login survives it, unlike the
    // failures in noReplyClearsSavedLogin.
    void refusedLoginKeepsSavedLogin()
    {
        SOData::initialize();
        // saveloginData takes no mail or digest, so both are put in User first. User is cleared
        // afterwards, so the checks below see what the login attempt itself sets.
        User::mail = "kayitli@example.com";
        User::password = passwordDigest("x");
        SOData::saveloginData(true);
        User::clear();

        m_server->enqueue(ScriptedServer::refusal("Şifreniz hatalı."));
        LoginHelper helper;
        QSignalSpy done(&helper, &LoginHelper::complete);
        QSignalSpy failed(&helper, &LoginHelper::ioError);
        helper.tryLogin("kayitli@example.com", passwordDigest("x"), LoginHelper::AUTO);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(done.count(), 0);
        QVERIFY(Overlays::instance()->alertVisible());
        QCOMPARE(Overlays::instance()->alertMessage(), QString("Şifreniz hatalı."));
        QVERIFY(SOData::login().status);
        QVERIFY(User::token.isEmpty());
    }

    // A refusal that brings no text of its own still has to tell the user something, so the
    // general message is shown.
    void refusalWithoutTextShowsTheGeneralError()
    {
        m_server->enqueue(ScriptedServer::json(R"({"status":false})"));
        LoginHelper helper;
        QSignalSpy failed(&helper, &LoginHelper::ioError);
        helper.tryLogin("a@b", passwordDigest("x"), LoginHelper::MANUAL);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(Overlays::instance()->alertMessage(), QString("Bir hata oluştu tekrar deneyin."));
    }

    // Three ways to get no usable reply: 0 closes the connection, 1 sends HTML with status 200, 2
    // sends valid JSON with status 500.
    void noReplyClearsSavedLogin_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("dropped") << 0;
        QTest::newRow("not json") << 1;
        QTest::newRow("http 500") << 2;
    }
    // Unlike a refusal, a failed AUTO login drops the saved login, so the next start is signed
    // out.
    void noReplyClearsSavedLogin()
    {
        QFETCH(int, kind);
        SOData::initialize();
        User::mail = "kayitli@example.com";
        User::password = passwordDigest("x");
        SOData::saveloginData(true);
        User::clear();
        // The network stack retries a dropped request once: every reply is the same.
        m_server->setDefault(
            kind == 0 ? ScriptedServer::drop()
                      : ScriptedServer::text(kind == 1 ? "<html>hata</html>" : "{}", kind == 1 ? 200 : 500));
        LoginHelper helper;
        QSignalSpy failed(&helper, &LoginHelper::ioError);
        helper.tryLogin("kayitli@example.com", passwordDigest("x"), LoginHelper::AUTO);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(Overlays::instance()->alertMessage(), QString("Bir hata oluştu tekrar deneyin."));
        QVERIFY(!Overlays::instance()->loading());
        QVERIFY(!SOData::login().status);
        QVERIFY(!SOData::login().password);
        // Loading again from disk proves that the clearing was written and did not merely change
        // the values in memory.
        platform::SecureStore::instance().close();
        SOData::initialize();
        QVERIFY(!SOData::login().status);
        QVERIFY(!SOData::login().password);
    }
};

// The tests need an event loop for the network but no window. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstLogin)
#include "tst_login.moc"
