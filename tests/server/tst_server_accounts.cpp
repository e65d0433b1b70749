// Accounts and token checks of the demo server, over real HTTP on 127.0.0.1.

#include "TestServer.h"

#include <QJsonArray>
#include <QtTest>

#include <atomic>

using namespace zeq::server::test;

class TestServerAccounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    // QtTest calls this after the last slot even when a slot has failed, so the server is taken
    // down on both paths.
    void cleanupTestCase() { m_server.reset(); }

    void seededAccountLogsIn();
    void loginRefusals_data();
    void loginRefusals();
    void tokenChecks_data();
    void tokenChecks();
    void anotherUsersIdIsRefused();
    void signUpThenLogin();
    void signUpRefusals_data();
    void signUpRefusals();
    void duplicateMailIsRefused();
    void passwordResetIsRecorded();
    void profileUpdateChangesPassword();
    void passwordsAreStoredOnlyAsSlowHashes();
    void tokensExpireAndExpiredRowsAreRemoved();
    void passwordChangeRevokesOtherTokens();
    void repeatedWrongLoginsLockTheMail();

private:
    // Turns the status into text so that a failed QCOMPARE prints it. toBool() yields false for a
    // missing or non-boolean value too, so an empty reply also reads "false"; tests that expect a
    // refusal therefore look at the error message as well.
    [[nodiscard]] static QString status(const QJsonObject &reply)
    {
        return reply.value(QStringLiteral("status")).toBool() ? QStringLiteral("true")
                                                              : QStringLiteral("false");
    }
    std::unique_ptr<TestServer> m_server;
};

void TestServerAccounts::seededAccountLogsIn()
{
    // The password goes out as the digest of the typed text. The "password in clear" row of
    // loginRefusals_data shows that the bare text is refused.
    const QJsonObject reply =
        m_server->api(QStringLiteral("user_login"),
                      {{QStringLiteral("mail"), QStringLiteral("demo@ornek.com")},
                       {QStringLiteral("password"), TestServer::digest(QStringLiteral("demo1234"))}});
    QVERIFY(reply.value(QStringLiteral("status")).toBool());
    // isDouble() is Qt's test for a JSON number, so an id sent as a quoted string fails here.
    QVERIFY(reply.value(QStringLiteral("id")).isDouble());
    QCOMPARE(reply.value(QStringLiteral("token")).toString().size(), 64);
    QCOMPARE(reply.value(QStringLiteral("name")).toString(), QStringLiteral("Deniz Yılmaz"));
    QCOMPARE(reply.value(QStringLiteral("phone")).toString(), QStringLiteral("5321234567"));
    QVERIFY(!reply.value(QStringLiteral("date")).toString().isEmpty());
    // Two logins give two different tokens, and both work.
    const Session a = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    // Both logins happen before either token is used, so the loop below also shows that the second
    // login does not end the first session.
    const Session b = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    QVERIFY(a.token != b.token);
    // Only the token is sent here, without an id; filtre_list finds the user from it alone.
    for (const Session &s : {a, b})
        QVERIFY(m_server->api(QStringLiteral("filtre_list"), {{QStringLiteral("token"), s.token}})
                    .value(QStringLiteral("status"))
                    .toBool());
}

void TestServerAccounts::loginRefusals_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("password");
    // A well-formed digest of another word, so the refusal comes from the comparison and not from
    // the form of the field.
    QTest::newRow("wrong password") << "demo@ornek.com" << TestServer::digest(QStringLiteral("yanlis"));
    QTest::newRow("unknown mail") << "yok@ornek.com" << TestServer::digest(QStringLiteral("demo1234"));
    QTest::newRow("password in clear") << "demo@ornek.com"
                                       << "demo1234";
    QTest::newRow("empty password") << "demo@ornek.com"
                                    << "";
    QTest::newRow("empty mail") << "" << TestServer::digest(QStringLiteral("demo1234"));
}

void TestServerAccounts::loginRefusals()
{
    QFETCH(QString, mail);
    QFETCH(QString, password);
    const QJsonObject reply =
        m_server->api(QStringLiteral("user_login"),
                      {{QStringLiteral("mail"), mail}, {QStringLiteral("password"), password}});
    QCOMPARE(status(reply), QStringLiteral("false"));
    QVERIFY(!reply.value(QStringLiteral("error_message")).toString().isEmpty());
    // The key itself must be absent; an empty token in a refusal would fail here too.
    QVERIFY(!reply.contains(QStringLiteral("token")));
}

void TestServerAccounts::tokenChecks_data()
{
    // QFETCH looks a column up by name and type, so these must match the fetches in tokenChecks.
    // An empty token is still sent as a field with no value, and the server answers it with a
    // different message from a token it does not know.
    QTest::addColumn<QString>("process");
    QTest::addColumn<bool>("sendId");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("message");
    const QString invalid = QStringLiteral("Oturumunuz geçersiz. Lütfen tekrar giriş yapın.");
    const QString missing = QStringLiteral("Oturum bilgisi eksik. Lütfen giriş yapın.");
    // As long as a real token (64 characters, see seededAccountLogsIn), so it is refused for what
    // it contains and not for its length.
    const QString wrong = QString(64, QLatin1Char('a'));
    QTest::newRow("exam page, wrong token") << "exam_data" << true << wrong << invalid;
    QTest::newRow("exam page, no token") << "exam_data" << true << "" << missing;
    QTest::newRow("results page, wrong token") << "exam_result_data" << true << wrong << invalid;
    QTest::newRow("temporary answer, wrong token") << "exam_save_temp_answer" << true << wrong << invalid;
    QTest::newRow("profile, wrong token") << "user_update" << true << wrong << invalid;
    QTest::newRow("filters, token only, wrong") << "filtre_list" << false << wrong << invalid;
    QTest::newRow("filters, no token") << "filtre_list" << false << "" << missing;
    QTest::newRow("exam types, wrong token") << "exam_systems" << false << wrong << invalid;
    QTest::newRow("history, wrong token") << "exam_point_history_data" << false << wrong << invalid;
}

void TestServerAccounts::tokenChecks()
{
    QFETCH(QString, process);
    QFETCH(bool, sendId);
    QFETCH(QString, token);
    QFETCH(QString, message);
    // The login supplies a genuine id for the rows with sendId. It runs again for each row and
    // leaves one more valid token in the database each time.
    const Session real = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    // One set of fields covers the needs of the different operations: user_update finds a name,
    // phone and password, exam_save_temp_answer an exam, question and answer. The token is then
    // the one thing wrong with the request. The name differs from the seeded one, so an update
    // that got through would show in the query at the end.
    Fields fields{{QStringLiteral("token"), token},
                  {QStringLiteral("offset"), QStringLiteral("0")},
                  {QStringLiteral("exam_id"), QStringLiteral("2")},
                  {QStringLiteral("question_id"), QStringLiteral("201")},
                  {QStringLiteral("answer"), QStringLiteral("A")},
                  {QStringLiteral("selected_id"), QStringLiteral("1")},
                  {QStringLiteral("name"), QStringLiteral("Kimse")},
                  {QStringLiteral("phone"), QStringLiteral("5550000000")},
                  {QStringLiteral("password"), TestServer::digest(QStringLiteral("x"))}};
    // With sendId false the request has no id field at all, rather than an empty one.
    if (sendId)
        fields.prepend({QStringLiteral("id"), real.id});
    const QJsonObject reply = m_server->api(process, fields);
    QCOMPARE(status(reply), QStringLiteral("false"));
    // Comparing the exact text separates "missing" from "invalid"; the status alone is the same
    // for both.
    QCOMPARE(reply.value(QStringLiteral("error_message")).toString(), message);
    // Nothing was changed on behalf of the real user.
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT name FROM users WHERE id = %1").arg(real.id)),
             QStringLiteral("Deniz Yılmaz"));
}

void TestServerAccounts::anotherUsersIdIsRefused()
{
    // This token is valid in itself, so the refusals below come from the pairing of id and token.
    // That is why the expected message differs from the one tokenChecks expects for an unknown
    // token.
    const Session mine = m_server->newUser(QStringLiteral("kendim@ornek.com"));
    const Session other = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    QVERIFY(!mine.token.isEmpty());
    QVERIFY(mine.id != other.id);
    const QString mismatch = QStringLiteral("Oturum bilgileri uyuşmuyor. Lütfen tekrar giriş yapın.");
    // My token with the other user's id: refused for reading and for writing.
    const QJsonObject page =
        m_server->api(QStringLiteral("exam_result_data"), {{QStringLiteral("id"), other.id},
                                                           {QStringLiteral("token"), mine.token},
                                                           {QStringLiteral("offset"), QStringLiteral("0")}});
    QCOMPARE(status(page), QStringLiteral("false"));
    QCOMPARE(page.value(QStringLiteral("error_message")).toString(), mismatch);
    const QJsonObject update =
        m_server->api(QStringLiteral("user_update"),
                      {{QStringLiteral("id"), other.id},
                       {QStringLiteral("token"), mine.token},
                       {QStringLiteral("name"), QStringLiteral("Ele Geçirildi")},
                       {QStringLiteral("phone"), QStringLiteral("5550000000")},
                       {QStringLiteral("password"), TestServer::digest(QStringLiteral("x"))}});
    // The message shows that the update was refused, and the query after it that nothing was
    // written before the refusal.
    QCOMPARE(update.value(QStringLiteral("error_message")).toString(), mismatch);
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT name FROM users WHERE id = %1").arg(other.id)),
             QStringLiteral("Deniz Yılmaz"));
    // An id that is not a number is refused the same way.
    const QJsonObject garbage =
        m_server->api(QStringLiteral("exam_data"), {{QStringLiteral("id"), QStringLiteral("1 OR 1=1")},
                                                    {QStringLiteral("token"), mine.token},
                                                    {QStringLiteral("offset"), QStringLiteral("0")}});
    // The text begins with a digit, so a parser that stops at the first non-digit would read it as
    // id 1. The whole field has to be the user's id.
    QCOMPARE(garbage.value(QStringLiteral("error_message")).toString(), mismatch);
    // The lesson key wants the token in both fields.
    const QJsonObject key =
        m_server->api(QStringLiteral("crypt"),
                      {{QStringLiteral("id"), mine.id}, {QStringLiteral("token"), mine.token}}, false);
    // A matching id and token, which other operations accept, is refused here. The accepted form,
    // with the token also sent as the id, is used in tokensExpireAndExpiredRowsAreRemoved.
    QCOMPARE(key.value(QStringLiteral("error_message")).toString(), mismatch);
    QVERIFY(!key.contains(QStringLiteral("crypt_key")));
}

void TestServerAccounts::signUpThenLogin()
{
    // The name has letters outside ASCII, so the comparison after the login also checks the way
    // through the form body, the database and the JSON reply.
    const QJsonObject created =
        m_server->api(QStringLiteral("user_create"),
                      {{QStringLiteral("name"), QStringLiteral("Şule Öztürk")},
                       {QStringLiteral("mail"), QStringLiteral("sule@ornek.com")},
                       {QStringLiteral("phone"), QStringLiteral("5301234567")},
                       {QStringLiteral("password"), TestServer::digest(QStringLiteral("gizli"))}});
    QVERIFY(created.value(QStringLiteral("status")).toBool());
    // The mail is typed in capitals although it was signed up in small letters: the login must
    // ignore case.
    const QJsonObject login =
        m_server->api(QStringLiteral("user_login"),
                      {{QStringLiteral("mail"), QStringLiteral("SULE@ornek.com")},
                       {QStringLiteral("password"), TestServer::digest(QStringLiteral("gizli"))}});
    QVERIFY(login.value(QStringLiteral("status")).toBool());
    QCOMPARE(login.value(QStringLiteral("name")).toString(), QStringLiteral("Şule Öztürk"));
    QCOMPARE(login.value(QStringLiteral("phone")).toString(), QStringLiteral("5301234567"));
}

void TestServerAccounts::signUpRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");
    // One valid digest shared by the rows, so that a row is refused for the field it is named
    // after.
    const QString ok = TestServer::digest(QStringLiteral("gizli"));
    QTest::newRow("mail without @") << "Ad Soyad"
                                    << "adsoyad.ornek.com"
                                    << "5301234567" << ok;
    QTest::newRow("empty name") << ""
                                << "a1@ornek.com"
                                << "5301234567" << ok;
    // The third character is the letter O, not a zero. The length is still ten, so a check of the
    // length alone would let it pass.
    QTest::newRow("phone with letters") << "Ad Soyad"
                                        << "a2@ornek.com"
                                        << "53O1234567" << ok;
    QTest::newRow("eleven digits") << "Ad Soyad"
                                   << "a3@ornek.com"
                                   << "53012345678" << ok;
    QTest::newRow("password not a digest") << "Ad Soyad"
                                           << "a4@ornek.com"
                                           << "5301234567"
                                           << "gizli";
    // The quote would close a text literal if the mail were pasted into the SQL. signUpRefusals
    // counts the users again afterwards, which works only while the table still exists.
    QTest::newRow("quote in mail") << "Ad Soyad"
                                   << "x'); DROP TABLE users;--@ornek.com"
                                   << "" << ok;
}

void TestServerAccounts::signUpRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, mail);
    QFETCH(QString, phone);
    QFETCH(QString, password);
    // Read anew for each row, because earlier slots have added users and the total is not a fixed
    // number.
    const QString before = m_server->scalar(QStringLiteral("SELECT count(*) FROM users"));
    const QJsonObject reply =
        m_server->api(QStringLiteral("user_create"), {{QStringLiteral("name"), name},
                                                      {QStringLiteral("mail"), mail},
                                                      {QStringLiteral("phone"), phone},
                                                      {QStringLiteral("password"), password}});
    QCOMPARE(status(reply), QStringLiteral("false"));
    QVERIFY(!reply.value(QStringLiteral("error_message")).toString().isEmpty());
    // A reply can say "false" after a row was already inserted; the unchanged count rules that
    // out.
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM users")), before);
}

void TestServerAccounts::duplicateMailIsRefused()
{
    const Fields fields{{QStringLiteral("name"), QStringLiteral("İkinci Kayıt")},
                        {QStringLiteral("mail"), QStringLiteral("Demo@Ornek.com")},
                        {QStringLiteral("phone"), QStringLiteral("5301234567")},
                        {QStringLiteral("password"), TestServer::digest(QStringLiteral("baska"))}};
    const QJsonObject reply = m_server->api(QStringLiteral("user_create"), fields);
    QCOMPARE(status(reply), QStringLiteral("false"));
    QCOMPARE(reply.value(QStringLiteral("error_message")).toString(),
             QStringLiteral("Bu mail adresiyle kayıtlı bir hesap zaten var."));
    // The original account still logs in with its own password.
    QVERIFY(!m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234")).token.isEmpty());
}

void TestServerAccounts::passwordResetIsRecorded()
{
    const QString before = m_server->scalar(QStringLiteral("SELECT count(*) FROM password_resets"));
    QVERIFY(m_server
                ->api(QStringLiteral("user_reset_password"),
                      {{QStringLiteral("mail"), QStringLiteral("ogrenci@ornek.com")}})
                .value(QStringLiteral("status"))
                .toBool());
    // Exactly one new row, counted from the value read above. The conversion to a number is needed
    // for the sum, as scalar() returns text.
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM password_resets")).toInt(),
             before.toInt() + 1);
    const QJsonObject unknown = m_server->api(QStringLiteral("user_reset_password"),
                                              {{QStringLiteral("mail"), QStringLiteral("kimse@ornek.com")}});
    QCOMPARE(status(unknown), QStringLiteral("false"));
    const QJsonObject noAt = m_server->api(QStringLiteral("user_reset_password"),
                                           {{QStringLiteral("mail"), QStringLiteral("kimse")}});
    QCOMPARE(noAt.value(QStringLiteral("error_message")).toString(),
             QStringLiteral("Mail adresini doğru girin"));
    // The same total as after the first request: neither the unknown mail nor the malformed one
    // left a row behind.
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM password_resets")).toInt(),
             before.toInt() + 1);
}

void TestServerAccounts::profileUpdateChangesPassword()
{
    // A separate account, because changing the password of a seeded one would break the logins of
    // other slots.
    const Session s = m_server->newUser(QStringLiteral("profil@ornek.com"), QStringLiteral("eski"));
    QVERIFY(!s.token.isEmpty());
    const QJsonObject reply =
        m_server->api(QStringLiteral("user_update"),
                      {{QStringLiteral("id"), s.id},
                       {QStringLiteral("token"), s.token},
                       {QStringLiteral("name"), QStringLiteral("Yeni İsim")},
                       {QStringLiteral("phone"), QStringLiteral("5559998877")},
                       {QStringLiteral("password"), TestServer::digest(QStringLiteral("yeni"))}});
    QVERIFY(reply.value(QStringLiteral("status")).toBool());
    // login() returns an empty Session on a refusal, so an empty token means that the old password
    // no longer works.
    QVERIFY(m_server->login(QStringLiteral("profil@ornek.com"), QStringLiteral("eski")).token.isEmpty());
    // Logs in through api() because a Session carries only the id and the token, while the name
    // and phone are compared here.
    const QJsonObject login =
        m_server->api(QStringLiteral("user_login"),
                      {{QStringLiteral("mail"), QStringLiteral("profil@ornek.com")},
                       {QStringLiteral("password"), TestServer::digest(QStringLiteral("yeni"))}});
    QCOMPARE(login.value(QStringLiteral("name")).toString(), QStringLiteral("Yeni İsim"));
    QCOMPARE(login.value(QStringLiteral("phone")).toString(), QStringLiteral("5559998877"));
}

void TestServerAccounts::passwordsAreStoredOnlyAsSlowHashes()
{
    const QString digest = TestServer::digest(QStringLiteral("demo1234"));
    // arg() fills in both places marked %1. The first condition finds the digest stored as text,
    // the second finds it stored as raw bytes; hex() gives capital letters, hence upper(). With
    // either kind of storage the count would be above 0.
    QCOMPARE(
        m_server->scalar(
            QStringLiteral("SELECT count(*) FROM users WHERE pw_hash = '%1' OR hex(pw_hash) = upper('%1')")
                .arg(digest)),
        QStringLiteral("0"));
    // The minimum speaks for every account, seeded or signed up. The limit of 1000 equals the
    // default hashIterations of TestServer, so lowering that default makes this fail.
    QVERIFY(m_server->scalar(QStringLiteral("SELECT min(pw_iterations) FROM users")).toInt() >= 1000);
    // The comparison yields 1 or 0 in SQLite. Three users with two different salts give 2 = 3, so
    // 0. A missing salt fails as well, since count(DISTINCT) leaves out NULL.
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(DISTINCT pw_salt) = count(*) FROM users")),
             QStringLiteral("1"));
    // Tokens are kept as their SHA-256 only.
    const Session s = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    // Looks for the token as it was handed out; a stored digest of it does not match, so the count
    // must be 0.
    QCOMPARE(
        m_server->scalar(QStringLiteral("SELECT count(*) FROM tokens WHERE token_key = '%1'").arg(s.token)),
        QStringLiteral("0"));
}

void TestServerAccounts::tokensExpireAndExpiredRowsAreRemoved()
{
    // The server's clock is moved on by the test; the token is checked at each point of the table.
    std::atomic<qint64> shiftDays{0};
    // The shift is declared before the server and captured by reference, so it outlives the server
    // that reads it. It is atomic because the server runs on its own thread while the test writes
    // the value.
    const TestServer server(1000, [&shiftDays](zeq::server::ServerOptions &options) {
        // The shift is loaded at each call and not when the option is set, so a later store moves
        // the clock of the running server.
        options.clock = [&shiftDays] { return QDateTime::currentDateTimeUtc().addDays(shiftDays.load()); };
    });
    const Session s = server.login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    QVERIFY(!s.token.isEmpty());
    // Asks two addresses that check the token separately: an ordinary operation with the user's
    // id, and the lesson key, which wants the token in both fields.
    auto accepted = [&](const Session &session) {
        const bool api = server
                             .api(QStringLiteral("filtre_list"), {{QStringLiteral("id"), session.id},
                                                                  {QStringLiteral("token"), session.token}})
                             .value(QStringLiteral("status"))
                             .toBool();
        const bool lessonKey = server
                                   .api(QStringLiteral("crypt"), {{QStringLiteral("id"), session.token},
                                                                  {QStringLiteral("token"), session.token}})
                                   .value(QStringLiteral("status"))
                                   .toBool();
        // QVERIFY returns without a value, so it cannot stand in a lambda that returns bool. The
        // warning tells a disagreement apart from a plain refusal.
        if (api != lessonKey)
            qWarning("the API and the lesson key disagree about a token");
        return api && lessonKey;
    };
    // The token was issued at shift 0, so the shift is its age. Days 29 and 30 enclose the limit:
    // still accepted at 29, refused from 30 on. The last row leaves the clock at day 365 for the
    // login below.
    const struct {
        qint64 days;
        bool accepted;
    } table[] = {{0, true}, {29, true}, {30, false}, {365, false}};
    for (const auto &row : table) {
        shiftDays = row.days;
        QVERIFY2(accepted(s) == row.accepted, qPrintable(QStringLiteral("day %1").arg(row.days)));
    }
    // A login after the expiry removes the expired rows: only the new token of the account is left.
    const Session later = server.login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    // This token is issued under the shifted clock and is accepted under it, so its life is
    // counted from that clock and not from real time.
    QVERIFY(accepted(later));
    QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM tokens WHERE user_id = %1").arg(s.id)),
             QStringLiteral("1"));
}

void TestServerAccounts::passwordChangeRevokesOtherTokens()
{
    // newUser() logs in as part of signing up, so this is already the first session, and the login
    // below opens a second one beside it.
    const Session phone = m_server->newUser(QStringLiteral("oturum@ornek.com"), QStringLiteral("eski"));
    const Session tablet = m_server->login(QStringLiteral("oturum@ornek.com"), QStringLiteral("eski"));
    QVERIFY(!phone.token.isEmpty() && !tablet.token.isEmpty());
    auto works = [&](const Session &s) {
        return m_server
            ->api(QStringLiteral("filtre_list"),
                  {{QStringLiteral("id"), s.id}, {QStringLiteral("token"), s.token}})
            .value(QStringLiteral("status"))
            .toBool();
    };
    // Name and phone are the same in each call, so the password is the only difference between the
    // two updates below.
    auto update = [&](const Session &s, const QString &password) {
        return m_server
            ->api(QStringLiteral("user_update"), {{QStringLiteral("id"), s.id},
                                                  {QStringLiteral("token"), s.token},
                                                  {QStringLiteral("name"), QStringLiteral("Oturum Deneme")},
                                                  {QStringLiteral("phone"), QStringLiteral("5551112233")},
                                                  {QStringLiteral("password"), TestServer::digest(password)}})
            .value(QStringLiteral("status"))
            .toBool();
    };
    // The same password again changes nothing about the sessions.
    QVERIFY(update(phone, QStringLiteral("eski")));
    QVERIFY(works(phone));
    QVERIFY(works(tablet));
    // A new password keeps the session that set it and ends the other.
    QVERIFY(update(phone, QStringLiteral("yeni")));
    // The token from before the change still works; the session that set the password needs no new
    // login.
    QVERIFY(works(phone));
    QVERIFY(!works(tablet));
    QVERIFY(!m_server->login(QStringLiteral("oturum@ornek.com"), QStringLiteral("yeni")).token.isEmpty());
}

void TestServerAccounts::repeatedWrongLoginsLockTheMail()
{
    std::atomic<qint64> shiftSecs{0};
    const TestServer server(1000, [&shiftSecs](zeq::server::ServerOptions &options) {
        options.clock = [&shiftSecs] { return QDateTime::currentDateTimeUtc().addSecs(shiftSecs.load()); };
    });
    const QString locked = QStringLiteral("Çok sayıda hatalı giriş denemesi yapıldı. Lütfen 15 dakika sonra tekrar deneyin.");
    // Returns the whole reply, since the messages are compared; TestServer::login() would reduce a
    // refusal to an empty Session.
    const auto login = [&](const QString &mail, const QString &typed) {
        return server.api(QStringLiteral("user_login"), {{QStringLiteral("mail"), mail},
                                                         {QStringLiteral("password"), TestServer::digest(typed)}});
    };
    const QString wrongMessage = QStringLiteral("Mail adresi veya şifre hatalı.");
    // A good login clears the count: four failures, a success, four more do not lock.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(login(QStringLiteral("demo@ornek.com"), QStringLiteral("yanlis")).value(QStringLiteral("error_message")).toString(), wrongMessage);
    // Without this success the failures would add up to eight, and the fifth would lock the mail
    // inside the second loop.
    QVERIFY(login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234")).value(QStringLiteral("status")).toBool());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(login(QStringLiteral("demo@ornek.com"), QStringLiteral("yanlis")).value(QStringLiteral("error_message")).toString(), wrongMessage);
    // The fifth in a row locks the mail, also against the right password and in another spelling.
    QCOMPARE(login(QStringLiteral("demo@ornek.com"), QStringLiteral("yanlis")).value(QStringLiteral("error_message")).toString(), wrongMessage);
    // The second spelling has capitals and outer spaces. It must meet the same lock, so the
    // failures are counted under a trimmed, case-folded mail.
    for (const QString &mail : {QStringLiteral("demo@ornek.com"), QStringLiteral(" DEMO@ornek.com ")}) {
        const QJsonObject reply = login(mail, "demo1234");
        QCOMPARE(reply.value(QStringLiteral("status")).toBool(), false);
        QCOMPARE(reply.value(QStringLiteral("error_message")).toString(), locked);
        QVERIFY(!reply.contains(QStringLiteral("token")));
    }
    // Another mail is not affected; an unknown mail is counted like a known one.
    QVERIFY(!server.login(QStringLiteral("ogrenci@ornek.com"), QStringLiteral("ogrenci1234")).token.isEmpty());
    // These five replies are not looked at; they only fill the count. The sixth attempt, after the
    // loop, gets the lock message, so the lock does not tell whether an account exists.
    for (int i = 0; i < 5; ++i)
        login(QStringLiteral("yok@ornek.com"), QStringLiteral("x"));
    QCOMPARE(login(QStringLiteral("yok@ornek.com"), QStringLiteral("x")).value(QStringLiteral("error_message")).toString(), locked);
    // After the lock the mail logs in again.
    shiftSecs = 16 * 60;
    // The clock now stands 16 * 60 = 960 seconds ahead, a minute past the 15 minutes (900 seconds)
    // named in the message.
    QVERIFY(login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234")).value(QStringLiteral("status")).toBool());
    // The successful login removes the mail's failures from the table, so the next wrong password
    // starts counting from nothing.
    QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM login_failures WHERE mail = 'demo@ornek.com'")),
             QStringLiteral("0"));
}

// Provides main(): it creates the application object, runs the slots and returns the result as the
// exit code. The moc output is included after it because a class with Q_OBJECT that is defined in
// a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestServerAccounts)
#include "tst_server_accounts.moc"
