// What one client can cost the demo server: bodies past the limit in any framing, slow heads, and a first
// start cut short, over real connections on 127.0.0.1.

#include "RawConnection.h"
#include "Schema.h"
#include "TestServer.h"

#include <sqlite3.h>

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace zeq::server::test;
using namespace std::chrono_literals;

namespace {

// Encodes a body in HTTP chunked framing: size in hex, line end, data, line end, then a zero
// chunk. With a piece of 2, "hello" goes out as chunks of 2, 2 and 1. The piece must be above
// zero, or the loop would not advance.
std::string chunked(const std::string &body, std::size_t piece)
{
    std::string out;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        const std::string part = body.substr(at, piece);
        char size[32];
        // Chunk sizes are hexadecimal, so 65536 is written as 10000.
        std::snprintf(size, sizeof(size), "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::string loginForm()
{
    return TestServer::encode({{QStringLiteral("mail"), QStringLiteral("demo@ornek.com")},
                               {QStringLiteral("password"), TestServer::digest(QStringLiteral("demo1234"))}});
}

// Opens the file separately from any server, and read-only, so a missing file is not created. A
// failed open, a failed query, no row and NULL all give an empty string.
QString scalarOf(const QString &dbPath, const char *sql)
{
    sqlite3 *db = nullptr;
    QString value;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        // The statement has to go before the connection, since sqlite3_close refuses while one is
        // open. Finalizing a null statement does nothing, so a failed prepare needs no branch.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

} // namespace

class TestServerLimits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void requestSizes_data();
    void requestSizes();
    void slowClientsDoNotStarveOthers();
    void slowBodiesDoNotStarveOthers();
    void ambiguousFramingRefused_data();
    void ambiguousFramingRefused();
    void interruptedFirstStartIsFinishedLater_data();
    void interruptedFirstStartIsFinishedLater();

private:
    std::unique_ptr<TestServer> m_server;
};

void TestServerLimits::requestSizes_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    // 0: the server closes the connection without a reply (a request line that never ends).
    QTest::addColumn<int>("status");

    const std::string big(2 * 1024 * 1024, 'a');
    // The blank line that ends a head is missing here on purpose: each row adds its own framing
    // header and then closes the head.
    const std::string api = "POST /api.php?ver=1.0.0&os=android&process=user_login HTTP/1.1\r\nHost: x\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\n";
    auto row = [](const char *name, const std::string &head, const std::string &body, int status) {
        QTest::newRow(name) << QByteArray::fromStdString(head) << QByteArray::fromStdString(body) << status;
    };
    row("chunked, under the limit", api + "Transfer-Encoding: chunked\r\n\r\n", chunked(loginForm(), 7), 200);
    row("chunked, over the limit", api + "Transfer-Encoding: chunked\r\n\r\n", chunked(big, 65536), 413);
    // Here 1,126,400 bytes travel in chunks of 3, each taking 8 bytes on the wire, about 3 MB in
    // all. The limit has to hold however small the single pieces are.
    row("chunked in tiny pieces, over the limit", api + "Transfer-Encoding: chunked\r\n\r\n",
        chunked(std::string(1100 * 1024, 'a'), 3), 413);
    row("chunked to another path", "POST /media/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
        chunked(big, 65536), 413);
    row("sized, over the limit", api + "Content-Length: " + std::to_string(big.size()) + "\r\n\r\n", big,
        413);
    // The head announces far more than the 2 MiB that follow, so the 413 cannot wait for the whole
    // body to arrive.
    row("sized beyond reason", api + "Content-Length: 1000000000000\r\n\r\n", big, 413);
    row("unsized, over the limit", api + "Connection: close\r\n\r\n", big, 413);
    row("request line without an end", "GET /" + big, std::string(), 0);
    row("headers without an end", "GET / HTTP/1.1\r\nX-Long: " + big, std::string(), 400);
}

// Sends one raw request, reads until the server closes the connection and compares the status. An
// ordinary request afterwards shows that the server still answers.
void TestServerLimits::requestSizes()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    RawConnection connection(m_server->port());
    QVERIFY(connection.isOpen());
    // The body goes out from its own thread: the server may stop reading it half-way.
    std::thread sender([&] {
        if (connection.send(head.toStdString()))
            connection.send(body.toStdString());
    });
    const std::string reply = connection.readUntilClosed(30s);
    // The join comes before the comparisons because a failed one returns from the function, and
    // destroying a thread that is still joinable ends the program.
    sender.join();
    QCOMPARE(RawConnection::statusOf(reply), status);
    if (status == 200)
        QVERIFY2(reply.find("\"status\":true") != std::string::npos, reply.c_str());
    // Whatever one connection sent, the next is served.
    QCOMPARE(m_server->get("/publisher.json").status, 200);
}

void TestServerLimits::slowClientsDoNotStarveOthers()
{
    // Sixty connections send a request head one line at a time, a line every second, for as long as the
    // test lasts; the ordinary requests made meanwhile are all served, and the slow ones are cut off.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 60; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_server->port()));
        QVERIFY(slow.back()->isOpen());
        // No blank line follows, so the server holds an unfinished head on every one of these
        // connections.
        slow.back()->send("GET /publisher.json HTTP/1.1\r\nHost: x\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        // Runs for about a minute at most. The second between rounds is split into ten short
        // sleeps, so the thread notices the flag within about a tenth of a second.
        for (int round = 0; round < 60 && !done; ++round) {
            for (auto &c : slow)
                c->send("X-Slow: " + std::to_string(round) + "\r\n");
            for (int i = 0; i < 10 && !done; ++i)
                std::this_thread::sleep_for(100ms);
        }
    });
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_server->get("/publisher.json").status, 200);
    QVERIFY(m_server
                ->api(QStringLiteral("user_login"),
                      {{QStringLiteral("mail"), QStringLiteral("demo@ornek.com")},
                       {QStringLiteral("password"), TestServer::digest(QStringLiteral("demo1234"))}})
                .value(QStringLiteral("status"))
                .toBool());
    int cutOff = 0;
    // The trickle is still running while this waits, so a connection has to be closed although
    // bytes keep arriving on it. That is why the flag is set only after the count.
    for (auto &c : slow)
        cutOff += c->closedByPeer(30s) ? 1 : 0;
    done = true;
    trickle.join();
    QCOMPARE(cutOff, 60);
}

void TestServerLimits::slowBodiesDoNotStarveOthers()
{
    // Three hundred connections announce a megabyte of body and then send a byte every 1.5 s, more than the
    // server has workers; the ordinary requests made meanwhile are all served, and the stalled bodies past
    // the server's share for them are told it is busy instead of holding a worker.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_server->port()));
        QVERIFY(slow.back()->isOpen());
        slow.back()->send("POST /api.php?ver=1.0.0&os=android&process=user_login HTTP/1.1\r\nHost: x\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 1048576\r\n\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int round = 0; round < 40 && !done; ++round) {
            for (auto &c : slow)
                c->send("a");
            for (int i = 0; i < 15 && !done; ++i)
                std::this_thread::sleep_for(100ms);
        }
    });
    std::this_thread::sleep_for(500ms);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(m_server->get("/publisher.json").status, 200);
    QVERIFY(m_server
                ->api(QStringLiteral("user_login"),
                      {{QStringLiteral("mail"), QStringLiteral("demo@ornek.com")},
                       {QStringLiteral("password"), TestServer::digest(QStringLiteral("demo1234"))}})
                .value(QStringLiteral("status"))
                .toBool());
    done = true;
    trickle.join();
    int busy = 0;
    for (auto &c : slow)
        busy += RawConnection::statusOf(c->readUntilClosed(100ms)) == 503 ? 1 : 0;
    QVERIFY2(busy >= 200, std::to_string(busy).c_str());
}

void TestServerLimits::ambiguousFramingRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const std::string line = "POST /api.php?ver=1.0.0&os=android&process=user_login HTTP/1.1\r\nHost: x\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n";
    const std::string form = loginForm();
    const std::string length = std::to_string(form.size());
    auto row = [](const char *name, const std::string &request, int status) {
        QTest::newRow(name) << QByteArray::fromStdString(request) << status;
    };
    row("plain length", line + "Content-Length: " + length + "\r\n\r\n" + form, 200);
    row("the same length twice", line + "Content-Length: " + length + "\r\nContent-Length: " + length +
                                     "\r\n\r\n" + form, 200);
    row("length and chunked",
        line + "Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(form, 7), 400);
    row("two different lengths",
        line + "Content-Length: " + length + "\r\nContent-Length: 3\r\n\r\n" + form, 400);
    row("space before the colon", line + "Content-Length : " + length + "\r\n\r\n" + form, 400);
    row("signed length", line + "Content-Length: +" + length + "\r\n\r\n" + form, 400);
    row("unknown encoding", line + "Transfer-Encoding: gzip\r\n\r\n" + form, 400);
    row("chunked behind another encoding", line + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunked(form, 7),
        400);
    row("folded header", line + "X-Note: a\r\n b\r\nContent-Length: " + length + "\r\n\r\n" + form, 400);
    row("NUL in a header",
        line + std::string("X-Note: a\0b\r\n", 13) + "Content-Length: " + length + "\r\n\r\n" + form, 400);
}

void TestServerLimits::ambiguousFramingRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    RawConnection connection(m_server->port());
    QVERIFY(connection.isOpen());
    QVERIFY(connection.send(request.toStdString()));
    const std::string reply = connection.readUntilClosed(10s);
    QCOMPARE(RawConnection::statusOf(reply), status);
    if (status == 200)
        QVERIFY2(reply.find("\"status\":true") != std::string::npos, reply.c_str());
}

void TestServerLimits::interruptedFirstStartIsFinishedLater_data()
{
    // The step at which the first start is made to fail. An empty value selects the other case, a
    // file with tables but no rows.
    QTest::addColumn<QString>("stopAt");
    for (const char *step : {"settings", "accounts", "catalog", "lessons", "exams", "attempts", "scores"})
        QTest::newRow(step) << QString::fromLatin1(step);
    // A file with the tables and nothing in them, as an interrupted start of an older build left it.
    QTest::newRow("tables only") << QString();
}

void TestServerLimits::interruptedFirstStartIsFinishedLater()
{
    QFETCH(QString, stopAt);
    QTemporaryDir dir;
    zeq::server::ServerOptions options;
    options.dbPath = dir.filePath(QStringLiteral("demo.db")).toStdString();
    options.mediaDir = dir.filePath(QStringLiteral("media")).toStdString();
    options.hashIterations = 1000;
    options.workerThreads = 2;
    if (stopAt.isEmpty()) {
        // The connection works with this mutex, so it is declared first and destroyed last. The
        // block closes the connection before the second server opens the same file.
        std::mutex lock;
        zeq::server::Connection db(options.dbPath, lock);
        zeq::server::Transaction tx(db);
        QVERIFY(zeq::server::createSchema(db));
        tx.commit();
    } else {
        // The probe goes into a copy, so the options used for the second start stay free of it.
        auto cut = options;
        cut.seedProbe = [stopAt](const char *step) {
            if (stopAt == QLatin1String(step))
                throw std::runtime_error("stopped here");
        };
        // This server lives only until the end of the block and is gone before the second one
        // starts on the same file.
        zeq::server::DemoServer first(cut);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, static_cast<void>(first.start()));
        // Nothing of the cut start is kept: not even the tables.
        QCOMPARE(scalarOf(dir.filePath(QStringLiteral("demo.db")),
                          "SELECT count(*) FROM sqlite_master WHERE type = 'table'"),
                 QStringLiteral("0"));
    }
    zeq::server::DemoServer second(options);
    QVERIFY(second.start() > 0);
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    // Exact counts catch both a start that left rows out and one that added them twice. The
    // seeded_at setting must be there as well, and a missing row would read as empty.
    QCOMPARE(scalarOf(db, "SELECT count(*) FROM exams"), QStringLiteral("18"));
    QCOMPARE(scalarOf(db, "SELECT count(*) FROM users WHERE mail = 'demo@ornek.com'"), QStringLiteral("1"));
    QVERIFY(!scalarOf(db, "SELECT value FROM settings WHERE key = 'seeded_at'").isEmpty());
}

QTEST_MAIN(TestServerLimits)
#include "tst_server_limits.moc"
