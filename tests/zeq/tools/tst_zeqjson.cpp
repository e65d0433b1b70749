// Requests against the scripted HTTP server: the failure table, one signal per request, disposal,
// the form encoding and the log lines.
#include "ScriptedServer.h"
#include "tools/Logger.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

// Sends ZEQJSON requests to a local scripted server and checks their outcome, their wire format
// and what they log. A request ends in exactly one of complete or ioError, or in neither once it
// is disposed; several tests wait a little longer after the first signal to catch a second one.
// What the server recorded shows the method, query and form as they arrived, and a sink set in
// init collects the log lines in m_log. The transfer timeout is a static setting shared by
// requests, so init restores it each time.
class TstZeqJson : public QObject {
    Q_OBJECT
    QStringList m_log;

private slots:
    void init()
    {
        m_log.clear();
        Logger::setSink([this](const QString &line) { m_log << line; });
        // timeoutIsIoError lowers this static value to 200 ms; without the reset, later tests with
        // slow replies could fail for the wrong reason.
        ZEQJSON::setTransferTimeout(30000);
    }
    // The sink captures this object, so it is taken off when the test ends.
    void cleanup() { Logger::setSink({}); }

    // A request completes when a JSON object arrives with a good HTTP status. A "status" of false
    // inside it is still complete, since judging it is the caller's work; a 500 fails even when
    // its body is valid JSON.
    void replyTable_data()
    {
        QTest::addColumn<int>("kind"); // 0 body, 1 drop
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("complete");
        QTest::newRow("status true") << 0 << 200 << QByteArray(R"({"status":true,"x":1})") << true;
        QTest::newRow("status false is complete")
            << 0 << 200 << QByteArray(R"({"status":false,"error_message":"Hayır"})") << true;
        QTest::newRow("empty body") << 0 << 200 << QByteArray() << false;
        QTest::newRow("html error page")
            << 0 << 200 << QByteArray("<html><body>Fatal error</body></html>") << false;
        QTest::newRow("cut off json") << 0 << 200 << QByteArray(R"({"status":true,"list":[1,2)") << false;
        QTest::newRow("http 500") << 0 << 500 << QByteArray(R"({"status":true})") << false;
        QTest::newRow("http 404") << 0 << 404 << QByteArray("not found") << false;
        QTest::newRow("dropped connection") << 1 << 0 << QByteArray() << false;
    }
    void replyTable()
    {
        QFETCH(int, kind);
        QFETCH(int, http);
        QFETCH(QByteArray, body);
        QFETCH(bool, complete);
        ScriptedServer server;
        // A dropped connection has no body or status, so the http and body columns are unused in
        // that row.
        ScriptedServer::Reply reply = kind == 1 ? ScriptedServer::drop() : ScriptedServer::text(body, http);
        server.enqueue(reply);
        if (kind == 1)
            server.setDefault(reply); // the network stack retries a dropped request once
        ZEQJSON request(server.url("/api.php?ver=1&os=linux&process=x"));
        QSignalSpy done(&request, &ZEQJSON::complete);
        QSignalSpy failed(&request, &ZEQJSON::ioError);
        request.start();
        // start() sets the state itself, before any event is handled, so a caller can rely on
        // InFlight straight away.
        QCOMPARE(request.status(), int(ZEQJSON::InFlight));
        // Waits for whichever signal comes first; the sum also fails if both have been raised.
        QTRY_COMPARE(done.count() + failed.count(), 1);
        QTest::qWait(50); // nothing more follows
        QCOMPARE(done.count(), complete ? 1 : 0);
        QCOMPARE(failed.count(), complete ? 0 : 1);
        QCOMPARE(request.status(), complete ? int(ZEQJSON::Completed) : int(ZEQJSON::Failed));
        // The signal's first argument carries the parsed reply, so a handler need not parse it
        // again.
        if (complete)
            QVERIFY(done.first().first().value<QJsonValue>().isObject());
    }

    void timeoutIsIoError()
    {
        ScriptedServer server;
        // The reply is held back for 2000 ms and the limit is 200 ms, so the timeout must win. The
        // wait of up to 3000 ms leaves room for a slow machine.
        server.enqueue(ScriptedServer::json(R"({"status":true})", 2000));
        ZEQJSON::setTransferTimeout(200);
        ZEQJSON request(server.url("/slow?a=1"));
        QSignalSpy failed(&request, &ZEQJSON::ioError);
        QSignalSpy done(&request, &ZEQJSON::complete);
        request.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 3000);
        QCOMPARE(done.count(), 0);
    }

    void disposeInFlightIsSilent()
    {
        ScriptedServer server;
        // A delay of 300 ms leaves time to dispose the request before its reply, and the 500 ms
        // wait below goes past the moment the reply would have come.
        server.enqueue(ScriptedServer::json(R"({"status":true})", 300));
        ZEQJSON request(server.url("/api?x=1"));
        QSignalSpy done(&request, &ZEQJSON::complete);
        QSignalSpy failed(&request, &ZEQJSON::ioError);
        request.start();
        // Makes sure the request has really reached the server; disposing it earlier would test a
        // request that was never sent.
        QVERIFY(server.waitForRequests(1));
        request.dispose();
        QCOMPARE(request.status(), int(ZEQJSON::Disposed));
        request.dispose(); // twice is harmless
        QTest::qWait(500);
        QCOMPARE(done.count() + failed.count(), 0);
        QCOMPARE(request.status(), int(ZEQJSON::Disposed));
        request.start(); // a disposed wrapper sends nothing
        QTest::qWait(100);
        QCOMPARE(server.requestCount(), 1);
    }

    // One body parses and one does not, so disposal is checked after both signals.
    void disposeAfterReadsFive_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("after complete") << QByteArray(R"({"status":true})");
        QTest::newRow("after ioError") << QByteArray("oops");
    }
    // The second constructor argument makes the wrapper dispose itself once its signal has been
    // handled. The handler must still see Completed or Failed, and Disposed comes after it.
    void disposeAfterReadsFive()
    {
        QFETCH(QByteArray, body);
        ScriptedServer server;
        server.enqueue(ScriptedServer::text(body));
        ZEQJSON request(server.url("/a?b=c"), true);
        // The value -1 equals neither accepted state, so the last check also fails if no handler
        // ran.
        int seenInHandler = -1;
        connect(&request, &ZEQJSON::complete, this, [&] { seenInHandler = request.status(); });
        connect(&request, &ZEQJSON::ioError, this, [&] { seenInHandler = request.status(); });
        request.start();
        QTRY_COMPARE(request.status(), int(ZEQJSON::Disposed));
        QVERIFY(seenInHandler == ZEQJSON::Completed || seenInHandler == ZEQJSON::Failed);
    }

    // The handler deletes the sender while its signal is still being delivered, although
    // self-disposal is due next. Whatever runs after the signal must therefore not touch the
    // object; the test passes by reaching its end without a crash.
    void deleteInHandlerIsSafe()
    {
        ScriptedServer server;
        auto *request = new ZEQJSON(server.url("/a?b=c"), true);
        bool called = false;
        connect(request, &ZEQJSON::complete, this, [&] {
            called = true;
            delete request;
        });
        request->start();
        QTRY_VERIFY(called);
    }

    // For GET, the fields are added behind the endpoint's own query in the order given. The "&" in
    // "a b&c" must become %26, or the server would read a new field named "c"; the raw query and
    // the decoded field are both compared.
    void getFieldsFollowTheEndpointQuery()
    {
        ScriptedServer server;
        ZEQRequest r{
            server.url("/api.php?ver=1.0.4&os=ios&process=log"), "GET", {{"id", "7"}, {"content", "a b&c"}}};
        ZEQJSON request(r);
        QSignalSpy done(&request, &ZEQJSON::complete);
        request.start();
        QTRY_COMPARE(done.count(), 1);
        const auto &got = server.requests().first();
        QCOMPARE(got.method, QByteArray("GET"));
        QCOMPARE(got.rawQuery, QByteArray("ver=1.0.4&os=ios&process=log&id=7&content=a%20b%26c"));
        QCOMPARE(got.field("content"), QString("a b&c"));
    }

    void postFormRoundTripsExactly()
    {
        ScriptedServer server;
        // Holds the characters that form encoding tends to spoil: a plain "+" would be decoded as
        // a space, "&" and "=" would split the field, and the literal "%20" must come back as
        // those three characters.
        const QString tricky = QString::fromUtf8("Çağrı Şükrü İĞÜÖ ıöüşç + & = %20 a+b c=d&e");
        // The method is given in lower case and must go out as "POST".
        ZEQRequest r{server.url("/api.php?process=user_create"),
                     "post",
                     {{"name", tricky}, {"mail", "a+b@örnek.com"}, {"empty", ""}}};
        ZEQJSON request(r);
        QSignalSpy done(&request, &ZEQJSON::complete);
        request.start();
        QTRY_COMPARE(done.count(), 1);
        const auto &got = server.requests().first();
        QCOMPARE(got.method, QByteArray("POST"));
        QVERIFY(got.headers.value("content-type").startsWith("application/x-www-form-urlencoded"));
        // Proves that the empty field was sent. The comparison with QString() further down cannot,
        // because a missing field would look the same.
        QCOMPARE(got.form.size(), 3);
        QCOMPARE(got.field("name"), tricky);
        QCOMPARE(got.field("mail"), QString::fromUtf8("a+b@örnek.com"));
        QCOMPARE(got.field("empty"), QString());
        // The query is just the endpoint's own, so POST fields travel in the body and do not
        // appear in the address.
        QCOMPARE(got.rawQuery, QByteArray("process=user_create"));
    }

    // The second row loses the connection after the server has the body, when the client cannot
    // know whether the request was carried out. A retry there could submit the exam twice.
    void oneShotRequestIsNeverSentTwice_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::addColumn<bool>("completes");
        QTest::newRow("taken") << ScriptedServer::json(R"({"status":true})") << true;
        QTest::newRow("connection lost after the body arrived") << ScriptedServer::drop() << false;
    }
    void oneShotRequestIsNeverSentTwice()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(bool, completes);
        ScriptedServer server;
        // Set as the default and not queued once, so a second sending would be answered the same
        // way and show up in the count.
        server.setDefault(reply);
        ZEQRequest r{server.url("/api.php?process=exam_save_answer"), "POST", {{"answerJSON", "[]"}}};
        // Turns off the network stack's automatic retry, which the dropped row of replyTable has
        // to allow for.
        r.oneShot = true;
        ZEQJSON request(r);
        QSignalSpy done(&request, &ZEQJSON::complete);
        QSignalSpy failed(&request, &ZEQJSON::ioError);
        request.start();
        QTRY_COMPARE(done.count() + failed.count(), 1);
        QCOMPARE(done.count(), completes ? 1 : 0);
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests().first().field("answerJSON"), QString("[]"));
        // Nothing comes later either.
        QTest::qWait(300);
        QCOMPARE(server.requestCount(), 1);
    }

    void logLinesHoldNoSecrets()
    {
        ScriptedServer server;
        // Places a token at the top, inside an object and inside a list in that object, so
        // redaction has to go down through the nesting.
        server.enqueue(ScriptedServer::json(
            R"({"status":true,"id":5,"token":"SECRET1","data":{"token":"SECRET2","list":[{"token":"SECRET3","a":1}]}})"));
        const QString login = server.url("/api.php?ver=1&os=linux&process=user_login");
        ZEQRequest r{login, "POST", {{"mail", "ogrenci@example.com"}, {"password", QString(64, 'a')}}};
        ZEQJSON request(r);
        QSignalSpy done(&request, &ZEQJSON::complete);
        request.start();
        QTRY_COMPARE(done.count(), 1);
        // One line for the address when the request starts and one for the reply. The first holds
        // the URL alone, so the mail and password in the form are not logged.
        QCOMPARE(m_log.size(), 2);
        QCOMPARE(m_log[0], "[ZEQJSON] " + login);
        const QString all = m_log.join('\n');
        QVERIFY(!all.contains("ogrenci@example.com"));
        QVERIFY(!all.contains(QString(64, 'a')));
        QVERIFY(!all.contains("SECRET"));
        // The harmless field beside a token stays readable, so the line is still of use for
        // finding faults.
        QVERIFY(m_log[1].contains(R"("a":1)"));
        // The caller still gets the token.
        QCOMPARE(done.first().first().value<QJsonValue>().toObject().value("token").toString(),
                 QString("SECRET1"));
    }

    // The kept column names a part that must survive, so a redaction that simply blanked the line
    // would fail. The last row breaks off in the middle of a key and has the phone as a bare
    // number, so neither a JSON parser nor a search for quoted values is enough.
    void personalFieldsLeaveNoTrace_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kept");
        QTest::newRow("login reply") << QByteArray("{\"status\":true,\"id\":5,\"token\":\"tk-77\",\"name\":\"Ayşe Yılmaz\","
                                                   "\"phone\":\"5321234567\",\"mail\":\"ayse@example.com\","
                                                   "\"date\":\"2026-01-02\"}")
                                     << QString("\"date\":\"2026-01-02\"");
        QTest::newRow("nested in a list")
            << QByteArray("{\"status\":true,\"list\":[{\"user\":{\"name\":\"Ayşe Yılmaz\",\"phone\":\"5321234567\"},"
                          "\"n\":3}]}")
            << QString("\"n\":3");
        QTest::newRow("cut off, not JSON")
            << QByteArray("{\"status\":true,\"name\":\"Ayşe Yılmaz\",\"phone\":5321234567,"
                          "\"mail\":\"ayse@example.com\",\"tok")
            << QString("\"status\":true");
    }
    void personalFieldsLeaveNoTrace()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, kept);
        const QString line = ZEQJSON::redactForLog(body);
        // The full list is tried on each row, also on rows whose body lacks some of the values.
        // The offending line is printed on failure.
        for (const char *secret : {"Ayşe", "5321234567", "ayse@example.com", "tk-77"})
            QVERIFY2(!line.contains(QString::fromUtf8(secret)), qPrintable(line));
        QVERIFY2(line.contains(kept), qPrintable(line));
    }

    void redactsTokensInTextThatIsNotJson()
    {
        // The body breaks off after a comma and cannot be parsed, so the token has to be found in
        // the text itself.
        const QString line = ZEQJSON::redactForLog(R"({"status":true,"token":"SECRET","cut)");
        QVERIFY(!line.contains("SECRET"));
    }

    void readsLocalFile()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("publisher.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"BASE":"http://127.0.0.1/x"})");
        // Closed before the request starts, so the whole content is on disk when it is read.
        f.close();
        // A file address goes through the same class and signals as an HTTP one, so a caller
        // handles both alike.
        ZEQJSON request(QUrl::fromLocalFile(f.fileName()).toString(), true);
        QSignalSpy done(&request, &ZEQJSON::complete);
        request.start();
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().first().value<QJsonValue>().toObject().value("BASE").toString(),
                 QString("http://127.0.0.1/x"));

        // A file that does not exist ends in ioError, just as a failed connection does.
        ZEQJSON missing(QUrl::fromLocalFile(dir.filePath("nope.json")).toString(), true);
        QSignalSpy failed(&missing, &ZEQJSON::ioError);
        missing.start();
        QTRY_COMPARE(failed.count(), 1);
    }

    void severalInFlightRaiseTheirOwn()
    {
        ScriptedServer server;
        // The 100 ms delay keeps the first request open while the second starts, so both are in
        // flight together and a mixed-up reply would show as a count other than one.
        server.setDefault(ScriptedServer::json(R"({"status":true})", 100));
        ZEQJSON a(server.url("/a?x=1")), b(server.url("/b?x=1"));
        QSignalSpy da(&a, &ZEQJSON::complete), db(&b, &ZEQJSON::complete);
        a.start();
        b.start();
        QTRY_COMPARE(da.count(), 1);
        QTRY_COMPARE(db.count(), 1);
        QTest::qWait(50);
        QCOMPARE(da.count(), 1);
        QCOMPARE(db.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TstZeqJson)
#include "tst_zeqjson.moc"
