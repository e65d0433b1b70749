// The lesson source list against the scripted server: folders and the path, up one level (also after
// a failure), refusals with and without back_status, replies that do not fit, taps while loading, a
// leaf to the content list and the way back, the shop link, search by name, both list settings.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/lessons/ScreenList.h"
#include "app/screens/ZEQWebview.h"
#include "uikit/models/RecordFilterModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

// Makes the reply type known to Qt's meta-type system, so that failedUpKeepsThePath_data() can use
// it as a column and QFETCH can read it back. The macro has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(zeq::test::ScriptedServer::Reply)

namespace {
// Builds one source record as the server sends it. The folder mark is the text "true" or "false"
// under "parent", not a JSON boolean, because the screen reads only the text as a folder. Without
// a shop link the "buy_url" key is absent rather than empty.
QJsonObject row(int id, const QString &nm, bool folder, const QString &buy = {})
{
    QJsonObject o{
        {"id", id}, {"nm", nm}, {"cover", "http://127.0.0.1/c.png"}, {"parent", folder ? "true" : "false"}};
    if (!buy.isEmpty())
        o.insert("buy_url", buy);
    return o;
}
// Wraps rows in an accepted reply. A delay in milliseconds keeps the request under way long enough
// for a test to act while the screen is busy.
ScriptedServer::Reply sources(const QJsonArray &rows, int delayMs = 0)
{
    return test::ScreenFixture::reply({{"status", true}, {"sources", rows}}, delayMs);
}
// The tests pick rows by index: 0 and 1 are folders (ids 1 and 2), 2 is a leaf and the one row
// here with a shop link.
const QJsonArray rootRows{row(1, "TYT Hazırlık", true), row(2, "Sınav Hazırlık Seti", true),
                          row(6, "Fen Video", false, "https://shop.example/6")};
// The content of folder 1. Index 0 is a leaf and index 1 the folder 7, so select(1) goes a level
// deeper while select(0) would open the content list.
const QJsonArray aRows{row(3, "Türkçe", false), row(7, "Deneme Analizleri", true)};
const QJsonArray bRows{row(8, "Deneme Çözümleri", false)};
} // namespace

// Each test drives a new screen through its public calls and then compares three things: the
// requests the server saw, the state the screen shows, and what the fixture recorded as alerts,
// events and opened links. The scripted replies are queued before the call that uses them.
class TstScreenList : public QObject {
    Q_OBJECT
    test::ScreenFixture f;
    std::unique_ptr<ScreenList> screen;
    // Payloads of PUSH_SCREEN_QUESTION_LIST, one for each leaf opened. An empty list proves that a
    // tap led nowhere.
    QVariantList opened;

    // The folder id in the latest request, as text. It needs at least one request to have arrived,
    // since last() may not be called on an empty list.
    QString lastId() const { return f.server->requests().last().field("id"); }
    // Sends the next folder request and waits for its reply.
    void answer(const ScriptedServer::Reply &reply, const std::function<void()> &action)
    {
        // The reply is queued and the count read before the action, because the action itself may
        // send the request. waitForRequests() takes a total, not an increase: with 2 requests seen
        // so far it waits for the third. The request's arrival alone is not enough, so busy() must
        // also drop before the caller looks at rows or path.
        f.server->enqueue(reply);
        const int before = f.server->requestCount();
        action();
        QVERIFY(f.server->waitForRequests(before + 1));
        QTRY_VERIFY(!screen->busy());
    }
    // Root, then folder A (1), then its folder B (7).
    void walkDown()
    {
        // Index 0 of rootRows is folder 1 and index 1 of aRows is folder 7. This leaves three
        // requests on the server, with ids -1, 1 and 7, and one row on screen; later tests count
        // from there.
        answer(sources(rootRows), [this] { screen->transitionInStart(); });
        answer(sources(aRows), [this] { screen->select(0); });
        answer(sources(bRows), [this] { screen->select(1); });
        QCOMPARE(screen->pathIds(), (QStringList{"-1", "1", "7"}));
    }

private slots:
    void init()
    {
        f.setUp();
        // The settings are static and outlive a screen, and closeStartsAfreshWithNewSettings()
        // replaces them, so they are set again before every test. The second value is the address
        // for folder requests; the third belongs to the content list.
        ScreenList::typeObject = {Texts::SUBJECTS_CONTENT, f.server->url("/video.php?action=source_list"),
                                  f.server->url("/video.php?action=content_list")};
        screen = std::make_unique<ScreenList>();
        // The test object lives through all the tests, so payloads of the previous one have to be
        // dropped by hand.
        opened.clear();
        screen->events().addEventListener(ZEQEvent::PUSH_SCREEN_QUESTION_LIST,
                                          [this](const QVariant &d) { opened << d; });
        f.watch(screen.get(), {ZEQEvent::COMPLETE});
    }
    void cleanup()
    {
        // The screen goes first, while the fixture and its server are still set up; tearDown()
        // then ends what the screen was using.
        screen.reset();
        f.tearDown();
    }

    void foldersDownAndUpReloadEachLevel()
    {
        walkDown();
        QCOMPARE(screen->title(), Texts::SUBJECTS_CONTENT);
        QCOMPARE(f.server->requests().first().query.queryItemValue("action"), QString("source_list"));
        QCOMPARE(f.server->requests().first().field("id"), QString("-1"));
        QCOMPARE(screen->records().records().size(), 1);
        QVERIFY(screen->upVisible());
        // Going up is a fresh request for the parent, not a return to remembered rows: from -1, 1,
        // 7 it asks for 1, and the path loses its last id once the reply is in.
        answer(sources(aRows), [this] { screen->goUp(); });
        QCOMPARE(lastId(), QString("1"));
        QCOMPARE(screen->pathIds(), (QStringList{"-1", "1"}));
        answer(sources(rootRows), [this] { screen->back(); }); // the back key goes up too
        QCOMPARE(lastId(), QString("-1"));
        QCOMPARE(screen->pathIds(), QStringList{"-1"});
        QVERIFY(!screen->upVisible());
        // At the root neither way up sends anything; the header's back closes.
        const int sent = f.server->requestCount();
        screen->goUp();
        screen->back();
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), sent);
        QVERIFY(f.events.isEmpty());
        // Only close() raises COMPLETE here. The event list was still empty after back() at the
        // root, so exactly one entry is expected.
        screen->close();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
    }

    // A failed step up keeps the path: going up again or refreshing asks for the folder above the
    // rows shown, never the one above that.
    void failedUpKeepsThePath_data()
    {
        // Each row pairs a kind of failure with the alert it must show and the way the user tries
        // again: false repeats goUp(), true calls refresh(). A refusal shows the server's own
        // text, the other failures the general error text.
        QTest::addColumn<ScriptedServer::Reply>("failure");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<bool>("retryByRefresh");
        QTest::newRow("server error, up again")
            << ScriptedServer::text("", 500) << Texts::ALERT_ERROR << false;
        QTest::newRow("not JSON, refresh") << ScriptedServer::text("<html>") << Texts::ALERT_ERROR << true;
        QTest::newRow("refusal, up again") << ScriptedServer::refusal("Yok") << QString("Yok") << false;
    }
    void failedUpKeepsThePath()
    {
        QFETCH(ScriptedServer::Reply, failure);
        QFETCH(QString, alert);
        QFETCH(bool, retryByRefresh);
        walkDown();
        // The request for folder 1 fails, yet folder 7 stays both in the path and on screen. If
        // the path were cut when the request leaves, the next goUp() would ask for -1 and skip a
        // level.
        answer(failure, [this] { screen->goUp(); });
        QCOMPARE(lastId(), QString("1"));
        QCOMPARE(f.alerts.last(), alert);
        QVERIFY(!screen->refreshing());
        QCOMPARE(screen->pathIds(), (QStringList{"-1", "1", "7"}));
        QCOMPARE(screen->records().at(0).nm, QString("Deneme Çözümleri"));
        // Both ways must ask for folder 1. For refresh() this means repeating the request that
        // failed, not reloading folder 7 whose rows are shown.
        answer(sources(aRows),
               [this, retryByRefresh] { retryByRefresh ? screen->refresh() : screen->goUp(); });
        QCOMPARE(lastId(), QString("1"));
        QCOMPARE(screen->pathIds(), (QStringList{"-1", "1"}));
        QVERIFY(f.events.isEmpty());
    }

    // The same rule on the way down: a folder joins the path only when its rows arrive. The
    // cut-off JSON leaves path -1 and the three root rows, but the wanted id 2 is remembered, so
    // refresh() asks for it and success makes the path -1, 2.
    void failedDescentRefreshesTheFailedFolder()
    {
        answer(sources(rootRows), [this] { screen->transitionInStart(); });
        answer(ScriptedServer::json("{\"status\":tr"), [this] { screen->select(1); });
        QCOMPARE(f.alerts.last(), Texts::ALERT_ERROR);
        QCOMPARE(screen->pathIds(), QStringList{"-1"});
        QCOMPARE(screen->records().records().size(), 3);
        answer(sources(bRows), [this] { screen->refresh(); });
        QCOMPARE(lastId(), QString("2"));
        QCOMPARE(screen->pathIds(), (QStringList{"-1", "2"}));
    }

    void repliesThatChangeNothing_data()
    {
        // The alerts column is the full list expected, so an empty list means the reply is passed
        // over silently. That holds for an accepted reply whose "sources" is missing or is no
        // list, while a reply that is not an object at all counts as an error.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<bool>("closes");
        // A true "back_status" makes the refusal close the screen after its alert; with false the
        // screen stays and keeps its list.
        QTest::newRow("refusal that closes")
            << QByteArray(R"({"status":false,"error_message":"Kaynak bulunamadı.","back_status":true})")
            << QStringList{"Kaynak bulunamadı."} << true;
        QTest::newRow("refusal that stays")
            << QByteArray(R"({"status":false,"error_message":"Bekleyin","back_status":false})")
            << QStringList{"Bekleyin"} << false;
        QTest::newRow("no sources") << QByteArray(R"({"status":true})") << QStringList{} << false;
        QTest::newRow("sources not a list")
            << QByteArray(R"({"status":true,"sources":{"id":1}})") << QStringList{} << false;
        QTest::newRow("array reply") << QByteArray(R"([1,2])") << QStringList{Texts::ALERT_ERROR} << false;
    }
    void repliesThatChangeNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, alerts);
        QFETCH(bool, closes);
        answer(sources(rootRows), [this] { screen->transitionInStart(); });
        answer(ScriptedServer::json(body), [this] { screen->select(0); });
        QCOMPARE(f.alerts, alerts);
        QCOMPARE(f.events, closes ? QStringList{ZEQEvent::COMPLETE} : QStringList{});
        QCOMPARE(screen->active(), !closes);
        // The three root rows survive unless the refusal closed the screen, which empties rows and
        // path together. With the screen still open, folder 1 must not have entered the path.
        QCOMPARE(screen->records().records().size(), closes ? 0 : 3);
        QCOMPARE(screen->pathIds(), closes ? QStringList{} : QStringList{"-1"});
        QVERIFY(!screen->refreshing());
    }

    void rowsThatCannotBeReadAreLeftOut()
    {
        // Of four entries two remain: the plain text and the record without an id are dropped. The
        // last record is kept, but loses its cover and shop link because neither is a web address.
        const QJsonArray rows{row(1, "Bir", true), QJsonValue("metin"), QJsonObject{{"nm", "kimliksiz"}},
                              QJsonObject{{"id", 9},
                                          {"nm", "Güvensiz"},
                                          {"cover", "file:///etc/passwd"},
                                          {"buy_url", "javascript:alert(1)"},
                                          {"parent", true}}};
        answer(sources(rows), [this] { screen->transitionInStart(); });
        QCOMPARE(screen->records().records().size(), 2);
        // Index 1, not 3: positions count the rows that were kept. The numeric id 9 is read as
        // text.
        const SourceRecord unsafe = screen->records().at(1);
        QCOMPARE(unsafe.id, QString("9"));
        QVERIFY(unsafe.cover.isEmpty());
        QVERIFY(unsafe.buy_url.isEmpty());
        QVERIFY(!unsafe.folder); // only the text "true" makes a folder
        screen->buy(1);
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(screen->names(), (QStringList{"Bir", "Güvensiz"}));
    }

    void offlineSendsNothingAndKeepsRows()
    {
        answer(sources(rootRows), [this] { screen->transitionInStart(); });
        // Both calls must be turned down before a request leaves, each with its own connection
        // alert. The refresh mark and the selection have to be back at rest, or the view would
        // show work that never ends.
        platform::Reachability::setForced(false);
        screen->select(0);
        screen->refresh();
        QCOMPARE(f.alerts, (QStringList{Texts::ALERT_CONNECTION, Texts::ALERT_CONNECTION}));
        QVERIFY(!screen->refreshing());
        QCOMPARE(screen->selection(), -1);
        QTest::qWait(50);
        // The one request is the root list loaded before the connection went.
        QCOMPARE(f.server->requestCount(), 1);
        QCOMPARE(screen->records().records().size(), 3);
    }

    void tapsWhileLoadingAreIgnored()
    {
        answer(sources(rootRows), [this] { screen->transitionInStart(); });
        // The 300 ms delay keeps the refresh under way during the next calls. A folder, a leaf and
        // the step up are tried; the count of 2 (root and refresh) and the empty payload list show
        // that none was acted on or saved for later.
        f.server->enqueue(sources(aRows, 300));
        screen->refresh();
        QVERIFY(screen->refreshing());
        screen->select(0);
        screen->select(2);
        screen->goUp();
        QCOMPARE(screen->selection(), -1);
        QTRY_VERIFY(!screen->busy());
        QCOMPARE(f.server->requestCount(), 2);
        QVERIFY(opened.isEmpty());
    }

    // A leaf opens the content list; coming back finds folder, rows and search text as they were.
    void leafAndTheWayBack()
    {
        walkDown();
        screen->setSearchText("Den");
        screen->select(0);
        QCOMPARE(opened.size(), 1);
        // The payload is the record as the server sent it, so the id is still the number 8 here
        // although the screen compares ids as text.
        const QJsonObject leaf = opened.first().toJsonObject();
        QCOMPARE(leaf.value("id").toInt(), 8);
        QCOMPARE(leaf.value("cover").toString(), QString("http://127.0.0.1/c.png"));
        // A leaf does not join the path; the current folder remains 7, which is what makes the
        // return possible without a reload.
        QCOMPARE(screen->currentId(), QString("7"));
        // Leaving the view must take the screen off the bridge, or a BACK meant for the content
        // list would also move this list up.
        screen->transitionOutStart();
        QVERIFY(!ZEQWebview::hasListener(ZEQEvent::BACK, screen.get()));
        const int sent = f.server->requestCount();
        // With a path in place the transition only shows the list again. The first request of a
        // visit is sent only when the path is empty, as after close().
        screen->transitionInStart();
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), sent);
        QCOMPARE(screen->searchText(), QString("Den"));
        QCOMPARE(screen->pathIds(), (QStringList{"-1", "1", "7"}));
        // The bridge's "BACK" goes up while the list is shown.
        answer(sources(aRows), [] { ZEQWebview::dispatchEvent(ZEQEvent::BACK); });
        QCOMPARE(lastId(), QString("1"));
        QVERIFY(screen->searchText().isEmpty()); // a new list empties the search
    }

    void shopLinkOpensWithoutSelecting()
    {
        answer(sources(rootRows), [this] { screen->transitionInStart(); });
        // Index 2 carries the shop link, index 0 has none. One opened address, no payload and no
        // second request show that buying neither selects the row nor enters the folder.
        screen->buy(2);
        screen->buy(0); // no shop link
        QCOMPARE(f.opened, QList<QUrl>{QUrl("https://shop.example/6")});
        QVERIFY(opened.isEmpty());
        QCOMPARE(f.server->requestCount(), 1);
    }

    void searchByExactNameOpensTheRow_data()
    {
        // An empty "requested" means that no folder may be opened.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("requested");
        QTest::newRow("exact folder name") << "Sınav Hazırlık Seti"
                                           << "2";
        QTest::newRow("part of a name") << "Sınav"
                                        << "";
        QTest::newRow("other case") << "sınav hazırlık seti"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void searchByExactNameOpensTheRow()
    {
        QFETCH(QString, text);
        QFETCH(QString, requested);
        answer(sources(rootRows), [this] { screen->transitionInStart(); });
        // The filter itself is lenient and finds this row by "sinav". Opening on close is stricter
        // and takes only the full name in its exact case, so a half-typed search does not lead
        // into a folder.
        QVERIFY(RecordFilterModel::matches("Sınav Hazırlık Seti", "sinav"));
        // Queued in every case, so a request sent by mistake would be answered normally and show
        // up in the count.
        f.server->enqueue(sources(aRows));
        screen->searchClosed(text);
        if (requested.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(f.server->requestCount(), 1);
        } else {
            QVERIFY(f.server->waitForRequests(2));
            QCOMPARE(lastId(), requested);
        }
    }

    // Closing empties the screen; the next visit takes the list settings of its time, such as a
    // question's outcomes with its id in every folder request.
    void closeStartsAfreshWithNewSettings()
    {
        walkDown();
        screen->close();
        QVERIFY(!screen->active());
        QVERIFY(!screen->upVisible());
        QCOMPARE(screen->records().records().size(), 0);
        QVERIFY(screen->pathIds().isEmpty());
        // Changed between the visits, on the same screen object: the new address and title must be
        // taken at transitionInStart(), not at construction.
        ScreenList::typeObject = {Texts::SUBJECTS,
                                  f.server->url("/video.php?action=subject_list&content_id=55"),
                                  f.server->url("/video.php?action=subject_content_list")};
        answer(sources(aRows), [this] { screen->transitionInStart(); });
        QCOMPARE(screen->title(), Texts::SUBJECTS);
        answer(sources(bRows), [this] { screen->select(1); });
        // walkDown() used requests 0 to 2, so 3 and 4 belong to the new visit. The query part of
        // the address has to survive in both, while the folder id travels beside it as -1 and then
        // 7.
        for (int i : {3, 4}) {
            const auto &r = f.server->requests().at(i);
            QCOMPARE(r.query.queryItemValue("action"), QString("subject_list"));
            QCOMPARE(r.query.queryItemValue("content_id"), QString("55"));
        }
        QCOMPARE(f.server->requests().at(3).field("id"), QString("-1"));
        QCOMPARE(lastId(), QString("7"));
    }
};

QTEST_MAIN(TstScreenList)
#include "tst_screen_list.moc"
