// The download queue against real HTTP on 127.0.0.1: kinds, progress, order, at most N transfers,
// the first failure stopping the rest, dispose at any time, and logs without queries.
#include "Movie.h"
#include "ScriptedServer.h"
#include "net/DownloadQueue.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

using namespace zeq::platform;
using zeq::test::ScriptedServer;

// The macro makes Reply storable in a QVariant, which the "reply" column of
// firstFailureStopsTheRest needs for both addColumn and QFETCH. It has to stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(zeq::test::ScriptedServer::Reply)

namespace {
// Encodes a plain image in memory, so the tests need no files on disk. The caller gets a complete
// PNG and cuts it itself where a damaged one is wanted.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Binary bytes with NULs inside (split literals: a hex escape would swallow the letters after it).
const QByteArray kAudio("ID3\x03\x00" "binary" "\x00" "data", 16);

const QByteArray kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="red"/></svg>)";

// Everything a queue reports, in order.
struct Reports {
    // Values in the order the signal gave them, repeats included, so monotonic() can check the
    // whole course and last() the end.
    QList<double> progress;
    QStringList loaded;
    int completed = 0;
    QList<QPair<QString, QString>> failures;
    bool completedInsideStart = false;

    // The connections have no context object, so they last as long as the queue does. The lambdas
    // hold this, so a Reports must stay at its address for as long as the queue can still emit.
    void watch(DownloadQueue &q)
    {
        QObject::connect(&q, &DownloadQueue::progressChanged, [this](double p) { progress << p; });
        QObject::connect(&q, &DownloadQueue::itemLoaded, [this](const QString &n) { loaded << n; });
        QObject::connect(&q, &DownloadQueue::completed, [this] { ++completed; });
        QObject::connect(&q, &DownloadQueue::failed,
                         [this](const QString &n, const QString &r) { failures.append({n, r}); });
    }
    // True after either kind of ending. Waiting on this rather than on completed lets a test that
    // fails early stop at once instead of running into its time-out.
    [[nodiscard]] bool reported() const { return completed + failures.size() > 0; }
    // Accepts equal neighbours but no step back and nothing outside 0..1: 0.2, 0.2, 0.9 passes,
    // 0.5, 0.4 does not. An empty list passes too, so tests that need progress also look at
    // last().
    [[nodiscard]] bool monotonic() const
    {
        for (qsizetype i = 0; i < progress.size(); ++i)
            if (progress[i] < 0 || progress[i] > 1 || (i > 0 && progress[i] < progress[i - 1]))
                return false;
        return true;
    }
};

// Captures the debug log while alive.
struct LogCapture {
    // Static because a message handler is a plain function pointer and its lambda can capture
    // nothing. The list is therefore shared, and the constructor empties it, so two captures must
    // not be alive together.
    static inline QStringList lines;
    QtMessageHandler previous;
    LogCapture()
    {
        lines.clear();
        // The severity is ignored, so warnings land in the list beside debug lines. The handler
        // does not pass messages on, which keeps them off the console until the destructor puts
        // the previous one back.
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { lines << msg; });
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
};
} // namespace

// Each test slot builds its own server and queue, so no state passes from one test to the next. A
// slot ending in _data fills the table that the slot of the same name reads row by row with
// QFETCH.
class TstDownloadQueue : public QObject {
    Q_OBJECT

private slots:
    void everyKindByName()
    {
        ScriptedServer server;
        server.route("/a.txt", ScriptedServer::text("Merhaba dünya"));
        server.route("/b.json", ScriptedServer::json(R"({"crypt_key":"3|7"})"));
        server.route("/c.mp3", ScriptedServer::bytes(kAudio));
        server.route("/d.png", ScriptedServer::bytes(pngBytes(8, 6)));
        server.route("/e.svg", ScriptedServer::text(kSvg));
        DownloadQueue q("mainQueue");
        Reports r;
        r.watch(q);
        q.append("text", server.url("/a.txt"), DownloadKind::Text);
        q.append("key", server.url("/b.json"), DownloadKind::Json);
        q.append("audio", server.url("/c.mp3"), DownloadKind::Binary);
        q.append("q1", server.url("/d.png"), DownloadKind::Movie);
        q.append("q2", server.url("/e.svg"), DownloadKind::Movie);
        // Checked before start(): the names follow the order of the append calls, whatever order
        // the transfers finish in later.
        QCOMPARE(q.names(), (QStringList{"text", "key", "audio", "q1", "q2"}));
        q.start();
        QTRY_VERIFY_WITH_TIMEOUT(r.reported(), 10000);
        // One more short run of the event loop gives a wrong second report time to arrive before
        // the counts are compared.
        QTest::qWait(50);
        QCOMPARE(r.completed, 1);
        QVERIFY(r.failures.isEmpty());
        QVERIFY(q.isCompleted());
        QCOMPARE(q.text("text"), QStringLiteral("Merhaba dünya"));
        QCOMPARE(q.json("key").object().value("crypt_key").toString(), QStringLiteral("3|7"));
        // The audio bytes hold a NUL at index 4, so a result that passed through a C string would
        // be cut there and differ from the 16 bytes sent.
        QCOMPARE(q.bytes("audio"), kAudio);
        QVERIFY(q.movie("q1"));
        // A still image becomes a movie whose stage is the image's own size in pixels; for the SVG
        // below it is the width and height of its root element.
        QCOMPARE(q.movie("q1")->stageSize(), QSizeF(8, 6));
        QVERIFY(q.movie("q2"));
        QCOMPARE(q.movie("q2")->stageSize(), QSizeF(40, 30));
        QVERIFY(!q.movie("unknown"));
        // Compared as sets because transfers running side by side may finish in any order.
        QCOMPARE(QSet<QString>(r.loaded.begin(), r.loaded.end()),
                 (QSet<QString>{"text", "key", "audio", "q1", "q2"}));
        QVERIFY(r.monotonic());
        QCOMPARE(r.progress.last(), 1.0);
        QCOMPARE(q.progress(), 1.0);
    }

    // By bytes while every size is known; by finished items when one size is unknown. The big item sends
    // 90 % of its body, then waits: the bar shows ~0.9 by bytes, exactly 0.5 by items.
    void progress_data()
    {
        QTest::addColumn<bool>("sizeKnown");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        // With the small item done, 1000 + 90000 of 101000 bytes are in, a share of 0.901, and the
        // range leaves room on both sides. By items it is one of two, which a double holds exactly
        // as 0.5.
        QTest::newRow("sizes known: by bytes") << true << 0.85 << 0.95;
        QTest::newRow("size unknown: by items") << false << 0.5 << 0.5;
    }
    void progress()
    {
        QFETCH(bool, sizeKnown);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        ScriptedServer server;
        server.route("/small", ScriptedServer::bytes(QByteArray(1000, 's')));
        ScriptedServer::Reply big = ScriptedServer::bytes(QByteArray(100000, 'b'));
        big.sendLength = sizeKnown;
        big.firstBytes = 90000;
        // The pause must outlast the 100 ms wait and the checks after it, or the queue would
        // complete before the halfway value is read.
        big.restDelayMs = 1500;
        big.delayMs = 250; // Qt reports a reply's progress at most every 100 ms from its start
        server.route("/big", big);
        DownloadQueue q("progress");
        Reports r;
        r.watch(q);
        q.append("big", server.url("/big"), DownloadKind::Binary);
        q.append("small", server.url("/small"), DownloadKind::Binary);
        q.start();
        QTRY_VERIFY_WITH_TIMEOUT(q.progress() >= lowest || r.reported(), 10000);
        // Leaves time for a further progress report, so that a bar running past the highest
        // allowed value is caught as well as one that stops short.
        QTest::qWait(100);
        QVERIFY(!r.reported()); // the big item's rest is still on its way
        QVERIFY2(q.progress() >= lowest && q.progress() <= highest, qPrintable(QString::number(q.progress())));
        QTRY_VERIFY_WITH_TIMEOUT(r.completed == 1, 10000);
        QVERIFY(r.monotonic());
        QCOMPARE(r.progress.last(), 1.0);
        QCOMPARE(q.bytes("big").size(), 100000);
    }

    // No limit is set here, so this pins the queue's default of six. The 300 ms delay of each
    // reply keeps the first six transfers open while they are counted.
    void atMostSixAtOnceTheRestInOrder()
    {
        ScriptedServer server;
        server.setDefault(ScriptedServer::bytes("x", 300));
        DownloadQueue q("many");
        Reports r;
        r.watch(q);
        for (int i = 0; i < 10; ++i)
            q.append(QString::number(i), server.url(QStringLiteral("/%1").arg(i)), DownloadKind::Binary);
        q.start();
        QVERIFY(server.waitForRequests(6));
        // waitForRequests(6) returns without proving that no more will come; this pause gives a
        // seventh request the chance to show itself before the exact count.
        QTest::qWait(100);
        QCOMPARE(server.requestCount(), 6);
        QCOMPARE(q.activeTransfers(), 6);
        // Six parallel connections can reach the server in any order, so the test asks which paths
        // came first, not in what sequence.
        QSet<QString> first;
        for (const auto &req : server.requests())
            first << req.path;
        QCOMPARE(first, (QSet<QString>{"/0", "/1", "/2", "/3", "/4", "/5"}));
        QTRY_VERIFY_WITH_TIMEOUT(r.completed == 1, 10000);
        QCOMPARE(server.requestCount(), 10);
    }

    void oneAtATimeKeepsTheOrder()
    {
        ScriptedServer server;
        server.setDefault(ScriptedServer::bytes("x"));
        DownloadQueue q("ordered");
        // With a single slot an item has to finish before the next is asked for, so both the
        // request order and the order of itemLoaded are fixed and can be compared as lists.
        q.setMaxConnections(1);
        Reports r;
        r.watch(q);
        QStringList expected;
        for (int i = 0; i < 5; ++i) {
            q.append(QString::number(i), server.url(QStringLiteral("/%1").arg(i)), DownloadKind::Binary);
            expected << QStringLiteral("/%1").arg(i);
        }
        q.start();
        QTRY_VERIFY_WITH_TIMEOUT(r.completed == 1, 10000);
        QStringList paths;
        for (const auto &req : server.requests())
            paths << req.path;
        QCOMPARE(paths, expected);
        QCOMPARE(r.loaded, (QStringList{"0", "1", "2", "3", "4"}));
    }

    // A slow first item: the others finish first, each result stays under its own name.
    void slowItem()
    {
        ScriptedServer server;
        server.route("/slow", ScriptedServer::bytes("slow", 400));
        server.route("/f1", ScriptedServer::bytes("fast one"));
        server.route("/f2", ScriptedServer::bytes("fast two"));
        DownloadQueue q("slow");
        Reports r;
        r.watch(q);
        q.append("slow", server.url("/slow"), DownloadKind::Text);
        q.append("f1", server.url("/f1"), DownloadKind::Text);
        q.append("f2", server.url("/f2"), DownloadKind::Text);
        q.start();
        QTRY_VERIFY_WITH_TIMEOUT(r.completed == 1, 10000);
        // Three items fit into the default limit, so they are in flight together and the 400 ms
        // delay puts the first one appended last in the reports.
        QCOMPARE(r.loaded.last(), QStringLiteral("slow"));
        QCOMPARE(q.text("slow"), QStringLiteral("slow"));
        QCOMPARE(q.text("f1"), QStringLiteral("fast one"));
        QCOMPARE(q.text("f2"), QStringLiteral("fast two"));
        QVERIFY(r.monotonic());
    }

    // The second of four items fails: one failure report naming it, nothing after it is asked for.
    void firstFailureStopsTheRest_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        // The kind travels through the table as an int and is cast back to DownloadKind when the
        // item is appended.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address"); // empty: the server's /1
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("mayAsk");      // items that may be asked for (a decoding movie frees its slot)
        using R = ScriptedServer;
        const int bin = int(DownloadKind::Binary);
        // 5000 bytes against the cap of 4096 that the test sets. The copy below sends no length,
        // so there the excess can show only while the body arrives.
        R::Reply capByLength = R::bytes(QByteArray(5000, 'c'));
        R::Reply capNoLength = capByLength;
        capNoLength.sendLength = false;
        // An address that was acceptable when appended leads to a local file, so the target of a
        // redirect has to be checked as well as the address given.
        R::Reply redirect = R::text("", 302);
        redirect.headers = {{"Location", "file:///etc/passwd"}};
        QTest::newRow("HTTP 500") << R::text("oops", 500) << bin << QString() << "HTTP 500" << 2;
        QTest::newRow("HTTP 404") << R::text("none", 404) << bin << QString() << "HTTP 404" << 2;
        QTest::newRow("dropped connection") << R::drop() << bin << QString() << "network error" << 2;
        // The reply is held back 3000 ms, ten times the 300 ms transfer time-out set in the test.
        QTest::newRow("time-out") << R::bytes("late", 3000) << bin << QString() << "timed out" << 2;
        QTest::newRow("over the cap, length sent") << capByLength << bin << QString() << "size cap" << 2;
        QTest::newRow("over the cap, no length") << capNoLength << bin << QString() << "size cap" << 2;
        QTest::newRow("JSON that is not") << R::text("<html>") << int(DownloadKind::Json) << QString()
                                          << "not JSON" << 2;
        QTest::newRow("bad movie") << R::bytes("not a movie at all") << int(DownloadKind::Movie) << QString()
                                   << "movie does not decode" << 3;
        // The first 40 bytes hold the PNG signature (8) and the whole header chunk (25) but no
        // usable pixel data, so the type and size can be read and the failure comes from decoding.
        QTest::newRow("truncated PNG") << R::bytes(pngBytes(30, 30).left(40)) << int(DownloadKind::Movie)
                                       << QString() << "movie does not decode" << 3;
        QTest::newRow("redirect to file") << redirect << bin << QString() << "redirect" << 2;
        R::Reply loop = R::text("", 302);
        // The target is the path being asked for, so following it leads straight back. The server
        // sees just "/1" however often it is followed, which keeps the set of allowed paths at
        // two.
        loop.headers = {{"Location", "/1"}};
        QTest::newRow("redirect loop") << loop << bin << QString() << "redirect loop" << 2;
        R::Reply cut = R::bytes(QByteArray(100, 'c'));
        cut.sendLength = false;
        // The length is written by hand with the server's own turned off, and promises 2000 bytes
        // where 100 come. 2000 is below the 4096 cap, so the cap cannot be the reason reported.
        cut.headers = {{"Content-Length", "2000"}};
        QTest::newRow("body cut short") << cut << bin << QString() << "body cut off after 100 of 2000 bytes" << 2;
        // Never silent for the time-out, but far past the item's deadline in all.
        R::Reply trickle = R::bytes(QByteArray(2000, 't'));
        // Steps of 15 ms stay far below the 300 ms time-out and 2000 bytes below the cap, which
        // leaves the 1500 ms deadline as the limit that ends the item.
        trickle.trickleMs = 15;
        QTest::newRow("trickled past the deadline") << trickle << bin << QString() << "took longer than 1500 ms" << 2;
        // With 0 as the last column even "/0" must not be requested: a bad address anywhere in the
        // list stops the queue before its first transfer.
        QTest::newRow("file address") << R::bytes("x") << bin << "file:///etc/passwd" << "address refused" << 0;
        QTest::newRow("javascript address") << R::bytes("x") << bin << "javascript:alert(1)" << "address refused"
                                            << 0;
        // "repeat" is a mark for the test body, not an address: it makes the second append use the
        // name "0" again.
        QTest::newRow("repeated name") << R::bytes("x") << bin << "repeat" << "repeated item name" << 0;
    }
    void firstFailureStopsTheRest()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, reason);
        QFETCH(int, mayAsk);
        ScriptedServer server;
        // The next item is still in flight when a movie's decoding fails.
        server.setDefault(ScriptedServer::bytes("fine", 150));
        server.route("/1", reply);
        DownloadQueue q("failing");
        // One slot makes the items strictly sequential, so the set of paths the server saw tells
        // how far the queue went before it stopped.
        q.setMaxConnections(1);
        q.setTransferTimeout(300);
        q.setItemDeadline(1500);
        q.setMaxItemBytes(4096);
        Reports r;
        r.watch(q);
        q.append("0", server.url("/0"), DownloadKind::Binary);
        if (address == "repeat")
            q.append("0", server.url("/1"), DownloadKind(kind));
        else
            q.append("1", address.isEmpty() ? server.url("/1") : address, DownloadKind(kind));
        q.append("2", server.url("/2"), DownloadKind::Binary);
        q.append("3", server.url("/3"), DownloadKind::Binary);
        q.start();
        QVERIFY(!r.reported()); // reports come through the event loop, never inside start()
        QTRY_VERIFY_WITH_TIMEOUT(r.reported(), 10000);
        // Longer than the 150 ms of the default reply, so an item still in flight at the failure
        // would have had time to load or to cause a second report.
        QTest::qWait(400);
        QCOMPARE(r.completed, 0);
        QCOMPARE(r.failures.size(), 1);
        // The report names the item at fault. For the repeated name that is "0", since the second
        // append used it again.
        QCOMPARE(r.failures[0].first, address == "repeat" ? QStringLiteral("0") : QStringLiteral("1"));
        QVERIFY2(r.failures[0].second.contains(reason), qPrintable(r.failures[0].second));
        QVERIFY(q.isFailed());
        QSet<QString> asked;
        for (const auto &req : server.requests())
            asked << req.path;
        QSet<QString> allowed;
        for (int i = 0; i < mayAsk; ++i)
            allowed << QStringLiteral("/%1").arg(i);
        // This is a subset test: for mayAsk = 3 the paths /0, /1 and /2 are permitted but not
        // required, while /3 is not permitted. The next line adds that the failing item itself was
        // really requested.
        QVERIFY(allowed.contains(asked));
        QCOMPARE(asked.contains("/1"), mayAsk > 0);
        // Item 2 may have been requested while a movie was decoding, but its result must not be
        // reported after the failure.
        QVERIFY(!r.loaded.contains("2"));
        QVERIFY(r.monotonic());
        // Disposing after a failure, and then once more, must be harmless.
        q.dispose();
        q.dispose();
    }

    void disposeMidFlightIsSilent_data()
    {
        QTest::addColumn<int>("when"); // 0: transfers in flight, 1: inside itemLoaded, 2: failure not yet reported
        QTest::newRow("transfers in flight") << 0;
        QTest::newRow("inside an item's report") << 1;
        QTest::newRow("before the failure report") << 2;
    }
    void disposeMidFlightIsSilent()
    {
        QFETCH(int, when);
        ScriptedServer server;
        server.setDefault(ScriptedServer::bytes("x", 500));
        server.route("/fast", ScriptedServer::bytes(pngBytes(4, 4)));
        // Held by pointer so that the test chooses the moment of destruction; the lambdas use the
        // raw pointer and end with the queue, which is their context object.
        auto q = std::make_unique<DownloadQueue>("disposed");
        Reports r;
        r.watch(*q);
        q->append("fast", when == 2 ? QStringLiteral("file:///etc/passwd") : server.url("/fast"), DownloadKind::Movie);
        for (int i = 0; i < 8; ++i)
            q->append(QString::number(i), server.url(QStringLiteral("/%1").arg(i)), DownloadKind::Binary);
        DownloadQueue *raw = q.get();
        // The hardest moment to dispose: the queue is still inside its own emit when the slot
        // runs, and has to return through code that finds it disposed.
        if (when == 1)
            connect(raw, &DownloadQueue::itemLoaded, raw, [raw] { raw->dispose(); });
        // QFAIL returns from the lambda alone, but it marks the test as failed, which is enough
        // here.
        if (when == 2)
            connect(raw, &DownloadQueue::failed, raw, [] { QFAIL("failure reported after dispose"); });
        q->start();
        if (when == 0) {
            QVERIFY(server.waitForRequests(6));
            q->dispose();
        } else if (when == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(q->isDisposed(), 10000);
        } else {
            QVERIFY(q->isFailed()); // the refused address failed it inside start(); the report waits
            q->dispose();
        }
        q->dispose(); // twice is fine
        QVERIFY(q->isDisposed());
        QCOMPARE(q->activeTransfers(), 0);
        // Longer than the 500 ms delay of the default reply, so answers to the dropped transfers
        // would have come in by now.
        QTest::qWait(700);
        QCOMPARE(r.completed, 0);
        QVERIFY(r.failures.isEmpty());
        // Disposing drops finished results too: in the second case the movie had already loaded.
        QVERIFY(!q->movie("fast"));
        // Six transfers start at once and the quick item may free its slot for one more, so 7 is
        // the most the server can have seen.
        QVERIFY(server.requestCount() <= 7);
        q.reset(); // destroying a disposed queue is fine too
        QTest::qWait(50);
    }

    // A long body is moved out of its reply over several turns of the event loop: it arrives whole and in
    // order, and a queue disposed or destroyed meanwhile reports nothing.
    void longBodyReadInTurns_data()
    {
        QTest::addColumn<int>("end"); // 0: left alone, 1: disposed while read, 2: destroyed while read
        QTest::newRow("left alone") << 0;
        QTest::newRow("disposed while read") << 1;
        QTest::newRow("destroyed while read") << 2;
    }
    void longBodyReadInTurns()
    {
        QFETCH(int, end);
        // 24 << 20 is 25165824 bytes, long enough that reading it takes more than one turn.
        QByteArray body(24 << 20, Qt::Uninitialized);
        // Gives 0, 131, 11 and so on, repeating after 251 bytes. As 251 is odd and prime, blocks
        // of a power-of-two size start at different points of the pattern, so a lost or swapped
        // block changes the content.
        for (qsizetype i = 0; i < body.size(); ++i)
            body[i] = char(i * 131 % 251);
        ScriptedServer server;
        server.route("/long.bin", ScriptedServer::bytes(body));
        auto q = std::make_unique<DownloadQueue>("long");
        Reports r;
        r.watch(*q);
        q->append("long", server.url("/long.bin"), DownloadKind::Binary);
        // Running with no transfer left: the body is being read. A timer of 0 ms gets every turn.
        int turnsWhileRead = 0;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The test for null comes first because the timer keeps firing after the queue was
            // destroyed below. The other two conditions skip the time before start, the transfer
            // itself and the time after the end.
            if (!q || !q->isRunning() || q->activeTransfers() != 0)
                return;
            ++turnsWhileRead;
            if (end == 1)
                q->dispose();
            else if (end == 2)
                q.reset();
        });
        poll.start();
        q->start();
        if (end == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(r.reported(), 20000);
            // At least one tick during the read shows that the event loop kept running; a body
            // moved in one go would leave this at 0.
            QVERIFY(turnsWhileRead > 0);
            QCOMPARE(r.completed, 1);
            QVERIFY(r.failures.isEmpty());
            // A plain comparison keeps a mismatch from formatting two 24 MiB arrays into the
            // failure message.
            QVERIFY(q->bytes("long") == body);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(turnsWhileRead > 0, 20000);
        QTest::qWait(300);
        QVERIFY(!r.reported());
        // Null in the destroyed case, where silence is all that can be checked.
        if (q) {
            QVERIFY(q->isDisposed());
            QVERIFY(q->bytes("long").isEmpty());
        }
    }

    void destroyedMidFlight()
    {
        ScriptedServer server;
        server.setDefault(ScriptedServer::bytes("x", 300));
        // Declared outside the block so that it outlives the queue and can still record a report
        // made during or after destruction.
        Reports r;
        {
            DownloadQueue q("gone");
            r.watch(q);
            for (int i = 0; i < 3; ++i)
                q.append(QString::number(i), server.url(QStringLiteral("/%1").arg(i)), DownloadKind::Movie);
            q.start();
            QVERIFY(server.waitForRequests(3));
        }
        // The replies are due 300 ms after the requests, so by now they have reached whatever was
        // left to receive them.
        QTest::qWait(500);
        QVERIFY(!r.reported());
    }

    void followsSafeRedirects()
    {
        ScriptedServer server;
        ScriptedServer::Reply moved = ScriptedServer::text("", 302);
        moved.headers = {{"Location", server.url("/real.svg").toUtf8()}};
        server.route("/moved", moved);
        server.route("/real.svg", ScriptedServer::text(kSvg));
        DownloadQueue q("redirect");
        Reports r;
        r.watch(q);
        q.append("q", server.url("/moved"), DownloadKind::Movie);
        q.start();
        QTRY_VERIFY_WITH_TIMEOUT(r.reported(), 10000);
        QCOMPARE(r.completed, 1);
        QVERIFY(q.movie("q"));
        // One request for /moved and one for its target: the redirect is followed once and nothing
        // is fetched twice.
        QCOMPARE(server.requestCount(), 2);
    }

    void emptyQueueCompletesLater()
    {
        DownloadQueue q("empty");
        Reports r;
        r.watch(q);
        q.start();
        // Even with nothing to do, completed must not come from inside start(), so a caller may
        // connect or store state after that call. Progress is then 1.0, although there are no
        // items to divide by.
        QCOMPARE(r.completed, 0);
        QTRY_COMPARE(r.completed, 1);
        QCOMPARE(q.progress(), 1.0);
    }

    // The key request: the token travels in the query, and no log line carries the query.
    void tokenTravelsButIsNeverLogged()
    {
        ScriptedServer server;
        server.route("/api.php", ScriptedServer::json(R"({"crypt_key":"1|2"})"));
        server.route("/lesson.txt", ScriptedServer::text("missing", 404));
        // Declared before the queue and so destroyed after it: lines logged by the queue's
        // destructor still go to the capture.
        LogCapture log;
        DownloadQueue q("lesson");
        Reports r;
        r.watch(q);
        QUrlQuery fields;
        // '+' and '&' have meanings of their own in a query, so the exact comparison below shows
        // that the value was encoded and came through whole.
        fields.addQueryItem("id", "tok+en&SECRET");
        fields.addQueryItem("token", "tok+en&SECRET");
        q.setMaxConnections(1);
        // The address already carries a query. The fields must be added to it, which is why
        // process is checked on the server beside id and token.
        q.append("key", server.url("/api.php?process=crypt"), DownloadKind::Json, fields);
        // The 404 makes this item fail, so the log lines and the reason written on the failure
        // path are searched for the secret as well.
        q.append("video", server.url("/lesson.txt?sig=SECRET2"), DownloadKind::Text);
        q.start();
        QTRY_VERIFY_WITH_TIMEOUT(r.reported(), 10000);
        QCOMPARE(r.failures.size(), 1);
        QCOMPARE(server.requests().value(0).query.queryItemValue("process"), QStringLiteral("crypt"));
        QCOMPARE(server.requests().value(0).field("token"), QStringLiteral("tok+en&SECRET"));
        QCOMPARE(server.requests().value(0).field("id"), QStringLiteral("tok+en&SECRET"));
        // Without this the loop below would pass on an empty log and prove nothing.
        QVERIFY(!log.lines.isEmpty());
        for (const QString &line : log.lines) {
            QVERIFY2(!line.contains("SECRET") && !line.contains("process="), qPrintable(line));
        }
        // The path itself must still be logged: leaving out the query is the rule, not leaving out
        // the address.
        QVERIFY(log.lines.join('\n').contains("/lesson.txt"));
        QVERIFY(!r.failures[0].second.contains("SECRET"));
    }
};

// Supplies main() with an application object, which the queue's signals and timers need for their
// event loop. The include below it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TstDownloadQueue)
#include "tst_download_queue.moc"
