// The lesson content list against the scripted server: the start of a visit (title at once, request
// after the push transition, none after a close during it), the presence check per kind, the `error`
// reply, failures that leave, coming back without a reload, a new source, offline and busy taps.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/lessons/ScreenList.h"
#include "app/lessons/ScreenQuestionList.h"
#include "app/screens/ZEQWebview.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

// Lets replies_data() hold whole server replies in a column and QFETCH take them out again.
Q_DECLARE_METATYPE(zeq::test::ScriptedServer::Reply)

namespace {
// A drawn lesson with every part it needs: video, audio and swf. The presence tests take one part
// away at a time, so a refusal can be traced to that part.
const QJsonObject lesson{{"id", 100},
                         {"nm", "Çizimli"},
                         {"solved_type", "velmor"},
                         {"video", "http://h/l.txt"},
                         {"audio", "http://h/l.mp3"},
                         {"swf", "http://h/b.swf"}};
// Builds a list reply without a "status" key. This list takes its rows without one and tells an
// error by the "error" key instead.
ScriptedServer::Reply contents(const QJsonArray &rows, int delayMs = 0)
{
    return test::ScreenFixture::reply({{"contents", rows}}, delayMs);
}
// Works on its own copy, so the shared lesson stays whole. A key can be removed or set to null,
// because the server may leave a value out either way and both have to count as absent.
QJsonObject without(QJsonObject o, const QString &key, bool asNull = false)
{
    if (asNull)
        o.insert(key, QJsonValue::Null);
    else
        o.remove(key);
    return o;
}
} // namespace

// The source reaches the screen by receive(), the title appears at transitionInStart(), and the
// request waits for transitionInComplete(). Most tests run these steps through visit() and then
// look at rows, alerts, raised events and the request count. The tests about the transition itself
// call the steps one by one.
class TstScreenQuestionList : public QObject {
    Q_OBJECT
    test::ScreenFixture f;
    std::unique_ptr<ScreenQuestionList> screen;
    // Payloads of PUSH_SCREEN_SOLUTION, one for each content opened.
    QVariantList pushed;

    // Pushes the screen with a source and lets the list arrive.
    void visit(const ScriptedServer::Reply &reply, const QJsonObject &source = {{"id", 3}, {"nm", "Türkçe"}})
    {
        // The reply is queued first and the count read before the steps that send. The calls
        // follow the order of a real push; the wait at the end covers both the request's arrival
        // and the screen's handling of the reply.
        f.server->enqueue(reply);
        const int before = f.server->requestCount();
        screen->receive(source);
        screen->transitionInStart();
        screen->transitionInComplete();
        QVERIFY(f.server->waitForRequests(before + 1));
        QTRY_VERIFY(!screen->busy());
    }

private slots:
    void init()
    {
        f.setUp();
        // This screen takes its address from the settings of ScreenList, where the third value is
        // the one for contents. They are static, so they are set for every test.
        ScreenList::typeObject = {Texts::SUBJECTS_CONTENT, f.server->url("/video.php?action=source_list"),
                                  f.server->url("/video.php?action=content_list")};
        screen = std::make_unique<ScreenQuestionList>();
        pushed.clear();
        screen->events().addEventListener(ZEQEvent::PUSH_SCREEN_SOLUTION,
                                          [this](const QVariant &d) { pushed << d; });
        f.watch(screen.get(), {ZEQEvent::COMPLETE});
    }
    void cleanup()
    {
        // The screen is destroyed while the fixture it was using is still set up.
        screen.reset();
        f.tearDown();
    }

    void listArrivesAfterThePushTransition()
    {
        f.server->enqueue(contents({lesson}));
        // A QVariantMap here and a QJsonObject in the other tests: receive() has to accept both
        // forms of the source.
        screen->receive(QVariantMap{{"id", 3}, {"nm", "Türkçe Konu Anlatımı"}});
        screen->transitionInStart();
        QCOMPARE(screen->title(), QString("Türkçe Konu Anlatımı"));
        // Gives an early request 50 ms to show itself. The title is already there, so the user
        // sees where the push leads before the list is asked for.
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 0);
        screen->transitionInComplete();
        // The reply may land while the server is awaited; refreshing is on from the moment the request leaves.
        QVERIFY(screen->refreshing());
        QVERIFY(f.server->waitForRequests(1));
        QTRY_COMPARE(screen->records().records().size(), 1);
        QVERIFY(!screen->refreshing());
        const auto &r = f.server->requests().first();
        // The list is fetched with GET, and the numeric id 3 of the source arrives as the text
        // "3".
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.query.queryItemValue("action"), QString("content_list"));
        QCOMPARE(r.field("id"), QString("3"));
        QVERIFY(f.alerts.isEmpty());
    }

    void closeDuringThePushSendsNothing()
    {
        screen->receive(QJsonObject{{"id", 3}, {"nm", "Türkçe"}});
        screen->transitionInStart();
        // The user leaves while the push is still running, and the end of that transition is
        // reported afterwards. transitionInComplete() must notice that the visit is over;
        // otherwise it would load a list for a screen already left.
        screen->back();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        screen->transitionOutStart();
        screen->transitionInComplete();
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 0);
    }

    // A drawn lesson needs all of its three parts, and a "url" does not stand in for them. Every
    // other kind needs just a "url" that is present and not null. That includes a kind the program
    // does not know, which is passed on instead of refused.
    void presenceDecidesWhatOpens_data()
    {
        QTest::addColumn<QJsonObject>("content");
        QTest::addColumn<bool>("opens");
        QTest::newRow("drawn lesson whole") << lesson << true;
        QTest::newRow("drawn lesson without audio") << without(lesson, "audio") << false;
        QTest::newRow("drawn lesson with null video") << without(lesson, "video", true) << false;
        QTest::newRow("drawn lesson without swf") << without(lesson, "swf") << false;
        QTest::newRow("drawn lesson with only url")
            << QJsonObject{{"nm", "Çizimli"}, {"solved_type", "velmor"}, {"url", "http://h/x"}} << false;
        QTest::newRow("video with url, nothing else")
            << QJsonObject{{"nm", "Video"}, {"solved_type", "video"}, {"url", "http://h/v.avi"}} << true;
        QTest::newRow("image with null url")
            << QJsonObject{{"nm", "Resim"}, {"solved_type", "image"}, {"url", QJsonValue::Null}} << false;
        QTest::newRow("browser without url")
            << QJsonObject{{"nm", "Web"}, {"solved_type", "browser"}} << false;
        QTest::newRow("unknown kind with url")
            << QJsonObject{{"nm", "Yeni"}, {"solved_type", "hologram"}, {"url", "http://h/x"}} << true;
    }
    void presenceDecidesWhatOpens()
    {
        QFETCH(QJsonObject, content);
        QFETCH(bool, opens);
        visit(contents({content}));
        screen->select(0);
        // The selection is cleared whether or not the content opens, so the same row can be tapped
        // again.
        QCOMPARE(screen->selection(), -1);
        if (opens) {
            QCOMPARE(pushed.size(), 1);
            QCOMPARE(pushed.first().toJsonObject(), content); // the record goes whole
            QVERIFY(f.alerts.isEmpty());
        } else {
            QVERIFY(pushed.isEmpty());
            // The alert begins with the content's own name, which tells the user which row has
            // nothing to show.
            QCOMPARE(f.alerts, QStringList{content.value("nm").toString() + Texts::ALERT_EMPTY_QUESTION});
        }
    }

    // "rows" is the count after the reply, starting from one row shown. An error reply leaves that
    // row (1), an accepted reply replaces it even with nothing (0), and a failed request leaves
    // the screen, which empties it (0).
    void replies_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<bool>("leaves");
        const QStringList none;
        QTest::newRow("error text") << test::ScreenFixture::reply(
                                           {{"status", false}, {"error", "Hazırlanıyor."}})
                                    << 1 << QStringList{"Hazırlanıyor."} << false;
        // With no text to show, a true flag still counts as an error and gets the general alert.
        QTest::newRow("error flag without text")
            << test::ScreenFixture::reply({{"error", true}}) << 1 << QStringList{Texts::ALERT_ERROR} << false;
        // An empty text is not an error, so the two rows beside it are taken.
        QTest::newRow("error empty text is no error")
            << test::ScreenFixture::reply({{"error", ""}, {"contents", QJsonArray{lesson, lesson}}}) << 2
            << none << false;
        QTest::newRow("empty contents") << contents({}) << 0 << none << false;
        QTest::newRow("contents missing") << test::ScreenFixture::reply({}) << 0 << none << false;
        QTest::newRow("contents not a list")
            << test::ScreenFixture::reply({{"contents", "yok"}}) << 0 << none << false;
        // The number and the null are skipped and the one real record stays; a bad entry does not
        // spoil the list.
        QTest::newRow("non-records left out")
            << contents({lesson, 5, QJsonValue::Null}) << 1 << none << false;
        QTest::newRow("server error")
            << ScriptedServer::text("", 500) << 0 << QStringList{Texts::ALERT_ERROR} << true;
        QTest::newRow("not JSON") << ScriptedServer::text("<html>") << 0 << QStringList{Texts::ALERT_ERROR}
                                  << true;
        QTest::newRow("JSON that is not an object")
            << ScriptedServer::json("[1]") << 0 << QStringList{Texts::ALERT_ERROR} << true;
    }
    // The second list request of a visit (pull to refresh) meets each reply over one row shown.
    void replies()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(int, rows);
        QFETCH(QStringList, alerts);
        QFETCH(bool, leaves);
        // Uses up the first request, so the reply under test is met by the second, which is why
        // the wait below names 2.
        visit(contents({lesson}));
        f.server->enqueue(reply);
        screen->refresh();
        QVERIFY(f.server->waitForRequests(2));
        QTRY_VERIFY(!screen->busy());
        QCOMPARE(f.alerts, alerts);
        QCOMPARE(screen->records().records().size(), rows);
        // Only a failed request raises COMPLETE. After an error reply from the server the user
        // stays and can refresh again.
        QCOMPARE(f.events, leaves ? QStringList{ZEQEvent::COMPLETE} : QStringList{});
        QVERIFY(!screen->refreshing());
    }

    // A cover from the server may be shown only when it is a full web address. Local files,
    // built-in resources, relative paths and values that are no text become empty, so the view
    // never loads them.
    void onlyWebCoversAreShown_data()
    {
        QTest::addColumn<QJsonValue>("cover");
        QTest::addColumn<QString>("shown");
        QTest::newRow("https") << QJsonValue("https://h/c.png") << "https://h/c.png";
        QTest::newRow("file") << QJsonValue("file:///etc/passwd") << "";
        QTest::newRow("qrc") << QJsonValue("qrc:/Zeq/app/Main.qml") << "";
        QTest::newRow("relative") << QJsonValue("covers/c.png") << "";
        QTest::newRow("number") << QJsonValue(3) << "";
    }
    void onlyWebCoversAreShown()
    {
        QFETCH(QJsonValue, cover);
        QFETCH(QString, shown);
        QJsonObject content = lesson;
        content.insert("cover", cover);
        visit(contents({content}));
        // Checked twice, in the record and in the row model the view reads, since a cover blanked
        // in just one of them would still be shown.
        QCOMPARE(screen->records().at(0).cover, shown);
        QCOMPARE(screen->rows()->get(0).value("cover").toString(), shown);
    }

    void comingBackKeepsRowsAndSendsNothing()
    {
        visit(contents({lesson, lesson}));
        screen->select(0);
        // Goes through a full leave and return with no receive() between. Without a new source
        // even transitionInComplete() must not send, so the count stays at the 1 request of the
        // first visit.
        screen->transitionOutStart();
        screen->transitionInStart();
        screen->transitionInComplete();
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 1);
        QCOMPARE(screen->records().records().size(), 2);
    }

    void aNewSourceStartsEmptyWithItsTitle()
    {
        visit(contents({lesson}));
        ZEQWebview::dispatchEvent(ZEQEvent::BACK); // the bridge leaves too
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        screen->transitionOutStart();
        // The 200 ms delay leaves a gap in which rows of the old source would be noticed. They
        // must be gone at transitionInStart(), before the new request has even been sent.
        f.server->enqueue(contents({lesson, lesson}, 200));
        // The id is text here and a number in visit(); both forms have to reach the server as the
        // same kind of field.
        screen->receive(QJsonObject{{"id", "8"}, {"nm", "Deneme Çözümleri"}});
        screen->transitionInStart();
        QCOMPARE(screen->title(), QString("Deneme Çözümleri"));
        QCOMPARE(screen->records().records().size(), 0);
        screen->transitionInComplete();
        QTRY_COMPARE(screen->records().records().size(), 2);
        QCOMPARE(f.server->requests().last().field("id"), QString("8"));
    }

    void offlineAndBusyTapsOpenNothing()
    {
        visit(contents({lesson}));
        // The delay keeps the refresh under way when the tap comes. That tap is dropped without an
        // alert, so the two connection alerts checked at the end belong to the offline tap and the
        // offline refresh alone.
        f.server->enqueue(contents({lesson}, 300));
        screen->refresh();
        screen->select(0);
        QVERIFY(pushed.isEmpty());
        QTRY_VERIFY(!screen->busy());
        platform::Reachability::setForced(false);
        screen->select(0);
        screen->refresh();
        QVERIFY(pushed.isEmpty());
        QCOMPARE(f.alerts, (QStringList{Texts::ALERT_CONNECTION, Texts::ALERT_CONNECTION}));
        // The visit and the first refresh. The offline refresh adds none, and unlike a failed
        // request it does not leave the screen.
        QCOMPARE(f.server->requestCount(), 2);
        QVERIFY(f.events.isEmpty());
    }
};

QTEST_MAIN(TstScreenQuestionList)
#include "tst_screen_question_list.moc"
