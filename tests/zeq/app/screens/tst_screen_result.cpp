// The results list against the scripted server: the rows' texts, the first page and its fields,
// paging, filters, the refusal and error texts, the result request and its pop-up, the guards on
// a tap, the back rules, the trip to the score screen, the update notice and the search pick.
#include "ResultFixtures.h"
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/results/PopupResult.h"
#include "app/results/ScreenResult.h"
#include "app/tools/ZEQFirebase.h"

#include <QTest>

using namespace zeq;
using test::ScreenFixture;
using test::ScriptedServer;

namespace {
// One reply that serves both the filter lists and a results page.
ScriptedServer::Reply listsAndPage(const QJsonArray &exams)
{
    // The first visit sends two requests and their order of arrival is not relied on, so one reply
    // carries the keys of both. The branch id is a number and the type id is text; the filter test
    // expects them back as "7" and "t2".
    return ScreenFixture::reply({{"status", true},
                                 {"branch_list", QJsonArray{QJsonObject{{"id", 7}, {"name", "Sayısal"}}}},
                                 {"type_list", QJsonArray{QJsonObject{{"id", "t2"}, {"name", "TYT Deneme"}}}},
                                 {"exams", exams}});
}
// Makes n records with ids from .. from + n - 1, so exams(3, 2) gives "Deneme 3" and "Deneme 4".
// The last argument makes odd ids awaited (1) and even ids announced (0).
QJsonArray exams(int from, int n)
{
    QJsonArray out;
    for (int i = from; i < from + n; ++i)
        out.append(test::resultExam(i, QStringLiteral("Deneme %1").arg(i), i % 2));
    return out;
}
// Fires a static event source's event; the facade has no push service behind it in this build.
struct Firebase : ZEQFirebase {
    static void fire(const QVariant &data) { dispatcher().dispatchEvent(UPDATE, data); }
};
} // namespace

// Each test drives the screen by the calls a shell would make (transitions, back, taps) and reads
// the outcome from the rows, the fixture's alerts and events, and the requests the server
// recorded.
class TstScreenResult : public QObject {
    Q_OBJECT
    ScreenFixture f;
    // Made after the fixture is set up and destroyed before it is torn down, so the screen does
    // not outlive the server it talks to.
    std::unique_ptr<ScreenResult> m_screen;

    // Enters the screen the first time: the filter lists and the first page (n rows) have arrived.
    void enter(int n = 2)
    {
        f.server->setDefault(listsAndPage(exams(1, n)));
        m_screen->transitionInStart();
        m_screen->transitionInComplete();
        // Both entry requests are counted, which is why later checks in these tests start from 2:
        // the next request sent is the third.
        QVERIFY(f.server->waitForRequests(2));
        QTRY_VERIFY(!m_screen->busy() && m_screen->rows()->count() == n);
        // The filter lists come by their own request, so the page being complete does not mean
        // that they have arrived.
        QTRY_COMPARE(m_screen->branches().size(), 1);
        // From here on a request with no queued reply gets an empty page, so a test that queues
        // nothing sees no new rows.
        f.server->setDefault(ScreenFixture::reply({{"status", true}, {"exams", QJsonArray{}}}));
    }
    // Needs at least one recorded request, so callers first wait for the one they mean to look at.
    [[nodiscard]] const ScriptedServer::Request &last() const { return f.server->requests().last(); }

private slots:
    void init()
    {
        f.setUp();
        // These two values come back as the id and token fields in the form checks below.
        User::id = "1";
        User::token = "tok";
        m_screen = std::make_unique<ScreenResult>();
        // Only the events named here show up in f.events; a test that expects another one has to
        // add it to this list.
        f.watch(m_screen.get(),
                {ZEQEvent::COMPLETE, ZEQEvent::PUSH_SCREEN_TEST, ZEQEvent::PUSH_SCREEN_CALCULATE});
    }
    void cleanup()
    {
        // The screen goes first, while the fixture it uses still stands.
        m_screen.reset();
        f.tearDown();
    }

    void rowTexts_data()
    {
        // The changes are laid over one base record, so an empty object means the record as it is:
        // announced, with a join time.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("announced");
        // The three lines of a record with a limited time window. The join line is kept apart
        // because it appears only when there is a join time.
        const QString window = "Toplam Katılım : 120\nBaşlangıç : 01.12.2026 10:00\nBitiş : 02.12.2026 12:00";
        QTest::newRow("announced, joined")
            << QJsonObject{} << window + "\nKatılım : 01.12.2026 10:05" << true;
        QTest::newRow("awaited, no join time")
            << QJsonObject{{"result_status", 1}, {"joined_time", ""}} << window << false;
        // A null join time has the same effect as an empty one: the line is left out. Status 2
        // reads as awaited, so announced is not simply "anything but 1".
        QTest::newRow("any other value is awaited")
            << QJsonObject{{"result_status", 2}, {"joined_time", QJsonValue()}} << window << false;
        // One flag is sent as a number and the other as a boolean, and both count as set. The two
        // descriptions stand in place of the start and end lines.
        QTest::newRow("unlimited and infinite")
            << QJsonObject{{"unlimited", 1},
                           {"unlimited_description", "Sınırsız katılım"},
                           {"infinite", true},
                           {"infinite_description", "Süresiz sınav"},
                           {"joined_time", ""}}
            << "Toplam Katılım : 120\nSınırsız katılım\nSüresiz sınav" << true;
        // 1204 is shown without a thousands separator.
        QTest::newRow("participation as sent")
            << QJsonObject{{"total_user", 1204}, {"joined_time", ""}}
            << "Toplam Katılım : 1204\nBaşlangıç : 01.12.2026 10:00\nBitiş : 02.12.2026 12:00" << true;
    }
    void rowTexts()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, details);
        QFETCH(bool, announced);
        QJsonObject record = test::resultExam(5, "TYT Deneme 5");
        // insert() replaces the value of a key that is already there, so the fields not named in
        // the row keep their base values.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            record.insert(it.key(), it.value());
        const auto exam = ExamRecord::fromJson(record);
        // The value is dereferenced below, so a failed parse must stop the test here; the message
        // shows the parser's own error.
        QVERIFY2(exam.ok(), qPrintable(exam.error));
        const ResultRow row = ResultRow::fromExam(*exam.value);
        QCOMPARE(row.name, QString("TYT Deneme 5"));
        QCOMPARE(row.details, details);
        QCOMPARE(row.announced, announced);
        QCOMPARE(row.resultText,
                 announced ? QString("Sonuçlar\naçıklandı") : QString("Sonuçlar\nbekleniyor"));
    }

    void firstVisitSendsListsAndPage()
    {
        enter(3);
        QStringList processes;
        for (const auto &r : f.server->requests())
            processes << r.query.queryItemValue("process");
        // The two requests may arrive in either order, so the names are sorted before they are
        // compared.
        processes.sort();
        QCOMPARE(processes, (QStringList{"exam_result_data", "filtre_list"}));
        for (const auto &r : f.server->requests()) {
            if (r.query.queryItemValue("process") == "filtre_list") {
                // The process name travels in the query and the rest in the form. The lists need
                // the token alone, while the page also sends the user, the offset and both
                // filters.
                QCOMPARE(r.form, (QList<QPair<QString, QString>>{{"token", "tok"}}));
            } else {
                // Field order is part of the comparison. Branch and type are -1 as long as no
                // filter is chosen.
                QCOMPARE(
                    r.form,
                    (QList<QPair<QString, QString>>{
                        {"id", "1"}, {"token", "tok"}, {"offset", "0"}, {"branch", "-1"}, {"type", "-1"}}));
            }
        }
        QVERIFY(m_screen->listening());
        m_screen->search("deneme");
        // The lower-case search finds "Deneme 1", so case does not matter. The check is retried
        // because the suggestions need not be ready when search() returns.
        QTRY_COMPARE(m_screen->suggestions(), (QStringList{"Deneme 1", "Deneme 2", "Deneme 3"}));
        QCOMPARE(m_screen->rowList().at(0).announced, false); // result_status 1
        QCOMPARE(m_screen->rowList().at(1).announced, true);  // result_status 0
        QVERIFY(f.alerts.isEmpty());
    }

    void pagesFollowTheRows()
    {
        enter(2);
        m_screen->search("deneme");
        QTRY_COMPARE(m_screen->suggestions(), (QStringList{"Deneme 1", "Deneme 2"}));
        // Queued before the call, so the third request gets records 3 and 4 instead of the default
        // empty page.
        f.server->enqueue(ScreenFixture::reply({{"status", true}, {"exams", exams(3, 2)}}));
        m_screen->loadMore();
        QTRY_COMPARE(m_screen->rows()->count(), 4);
        // The offset is the number of rows already held: 2 after the first page, then 4 after the
        // second.
        QCOMPARE(last().field("offset"), QString("2"));
        // An empty page adds nothing; the end asked again asks again.
        m_screen->loadMore();
        // Two requests on entry and one for the second page make this the fourth. It asks even
        // though the row count will not change, so the request count is what shows it was sent.
        QVERIFY(f.server->waitForRequests(4));
        // The server having the request does not mean that the screen has handled the reply; the
        // row count is only final once busy() is false.
        QTRY_VERIFY(!m_screen->busy());
        QCOMPARE(last().field("offset"), QString("4"));
        QCOMPARE(m_screen->rows()->count(), 4);
        // The same search again finds the second page's rows too.
        m_screen->search("deneme");
        QTRY_COMPARE(m_screen->suggestions(), (QStringList{"Deneme 1", "Deneme 2", "Deneme 3", "Deneme 4"}));
    }

    void aFilterStartsFromTheTop()
    {
        enter(2);
        f.server->enqueue(ScreenFixture::reply({{"status", true}, {"exams", exams(10, 1)}}));
        // The argument is a position in the branch list, and the request carries that entry's id:
        // position 0 becomes "7".
        m_screen->chooseBranch(0);
        // The old rows go at once, before the reply, so rows of two filters are never shown
        // together.
        QCOMPARE(m_screen->rows()->count(), 0);
        QTRY_COMPARE(m_screen->rows()->count(), 1);
        QCOMPARE(last().field("offset"), QString("0"));
        QCOMPARE(last().field("branch"), QString("7"));
        QCOMPARE(last().field("type"), QString("-1"));
        m_screen->chooseType(0);
        QVERIFY(f.server->waitForRequests(4));
        QTRY_VERIFY(!m_screen->busy());
        // Choosing a type keeps the branch chosen before, so both filters go out together.
        QCOMPARE(last().field("branch"), QString("7"));
        QCOMPARE(last().field("type"), QString("t2"));
        m_screen->chooseBranch(0); // the same choice is no change
        // Two requests on entry, one for the branch and one for the type; choosing position 0
        // again adds none.
        QCOMPARE(f.server->requestCount(), 4);
    }

    void pageFailuresKeepTheRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("alert");
        // A refusal shows the server's own text, while a reply that cannot be read shows the
        // general one. In all of these rows the list stays as it was.
        QTest::newRow("refusal") << 0 << "Oturum süresi doldu";
        QTest::newRow("not JSON") << 1 << Texts::ALERT_ERROR;
        QTest::newRow("server error") << 2 << Texts::ALERT_ERROR;
        QTest::newRow("exams not an array") << 3 << Texts::ALERT_ERROR;
        QTest::newRow("a record of the wrong type") << 4 << Texts::ALERT_ERROR;
    }
    void pageFailuresKeepTheRows()
    {
        QFETCH(int, kind);
        QFETCH(QString, alert);
        enter(2);
        // One field of the wrong type is enough to fail the page: the name is a number where text
        // is expected, and no row is added.
        QJsonObject bad = test::resultExam(9, "x");
        bad["name"] = 5;
        const ScriptedServer::Reply replies[] = {
            ScriptedServer::refusal("Oturum süresi doldu"),
            ScriptedServer::text("<html>"),
            ScriptedServer::text("", 500),
            ScreenFixture::reply({{"status", true}, {"exams", "none"}}),
            ScreenFixture::reply({{"status", true}, {"exams", QJsonArray{bad}}}),
        };
        f.server->enqueue(replies[kind]);
        m_screen->loadMore();
        QVERIFY(m_screen->busy());
        QTRY_VERIFY(!m_screen->busy());
        QCOMPARE(f.alerts, QStringList{alert});
        // The two rows from entry are still there, so a failed page costs the user nothing already
        // loaded.
        QCOMPARE(m_screen->rows()->count(), 2);
        QVERIFY(!Overlays::instance()->loading());
    }

    void theResultOpensThePopup_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<bool>("popup");
        QTest::newRow("given") << 0 << QStringList{} << true;
        QTest::newRow("not announced yet")
            << 1 << QStringList{"Sonuçlar henüz yayıncı tarafından açıklanmadı."} << false;
        QTest::newRow("refusal without text") << 2 << QStringList{Texts::ALERT_ERROR} << false;
        // A readable reply can still fail: without its counts no pop-up is made and the general
        // alert is shown.
        QTest::newRow("counts missing") << 3 << QStringList{Texts::ALERT_ERROR} << false;
        QTest::newRow("not JSON") << 4 << QStringList{Texts::ALERT_ERROR} << false;
        QTest::newRow("dropped") << 5 << QStringList{Texts::ALERT_ERROR} << false;
    }
    void theResultOpensThePopup()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, alerts);
        QFETCH(bool, popup);
        enter(2);
        QJsonObject noCounts = test::resultReply();
        noCounts.remove("exam_result");
        const ScriptedServer::Reply replies[] = {
            ScreenFixture::reply(test::resultReply()),
            ScriptedServer::refusal("Sonuçlar henüz yayıncı tarafından açıklanmadı."),
            ScreenFixture::reply({{"status", false}}),
            ScreenFixture::reply(noCounts),
            ScriptedServer::text("oops"),
            ScriptedServer::drop(),
        };
        // The default is used because a dropped request may be sent again and must be dropped
        // again.
        f.server->setDefault(replies[kind]);
        // Positions start at 0 and ids at 1, so row 1 is the record with id 2. That gives "2" as
        // exam_id and "Deneme 2" as the pop-up's name below.
        m_screen->setSelectedRow(1);
        QCOMPARE(m_screen->selectedRow(), -1); // cleared at once, so the row can be tapped again
        QVERIFY(Overlays::instance()->loading());
        QTRY_VERIFY(!m_screen->busy());
        QVERIFY(!Overlays::instance()->loading());
        QCOMPARE(last().query.queryItemValue("process"), QString("exam_result"));
        QCOMPARE(last().form,
                 (QList<QPair<QString, QString>>{{"id", "1"}, {"token", "tok"}, {"exam_id", "2"}}));
        QCOMPARE(f.alerts, alerts);
        QCOMPARE(m_screen->popup() != nullptr, popup);
        if (popup) {
            QVERIFY(Main::isPopUp(m_screen->popup()));
            // The pop-up must be registered with Main, yet not as a modal one.
            QVERIFY(!Overlays::instance()->popUpModal(m_screen->popup()));
            QCOMPARE(m_screen->popup()->name(), QString("Deneme 2"));
        }
    }

    void anOfflineTapAlertsOnceAndLeavesNoSelection()
    {
        enter(2);
        platform::Reachability::setForced(false);
        m_screen->setSelectedRow(0);
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_CONNECTION});
        QCOMPARE(m_screen->selectedRow(), -1);
        // Still the two requests from entry: the tap was stopped before anything was sent.
        QCOMPARE(f.server->requestCount(), 2);
        // Still offline here, so if -1 were handled as a tap it would raise a second alert.
        m_screen->setSelectedRow(-1); // a cleared selection is ignored
        QCOMPARE(f.alerts.size(), 1);
        platform::Reachability::setForced(true);
        f.server->setDefault(ScreenFixture::reply(test::resultReply()));
        // The same row is tapped again. This works because the failed tap left the selection at
        // -1, so setting 0 is a change.
        m_screen->setSelectedRow(0);
        QTRY_VERIFY(m_screen->popup());
        QCOMPARE(f.alerts.size(), 1);
    }

    void onePopupAtATime()
    {
        enter(2);
        f.server->setDefault(ScreenFixture::reply(test::resultReply()));
        m_screen->setSelectedRow(0);
        QTRY_VERIFY(m_screen->popup());
        // A QPointer turns null when its object is destroyed, which lets the end of the test see
        // the deletion itself.
        QPointer<PopupResult> first = m_screen->popup();
        m_screen->setSelectedRow(1);
        QTRY_VERIFY(!m_screen->busy());
        // A tap while a pop-up is open neither replaces it nor stacks a second one on top.
        QCOMPARE(m_screen->popup(), first.data());
        QCOMPARE(Overlays::instance()->popUps().size(), 1);
        // Close: the pop-up goes and is destroyed.
        first->close();
        // The screen lets go of the pop-up at once, but the object dies later in the event loop.
        // That is why only the last check is retried.
        QVERIFY(!m_screen->popup());
        QVERIFY(!Main::isPopUp(first));
        QTRY_VERIFY(!first);
    }

    void backClosesThePopupFirst()
    {
        enter(2);
        f.server->setDefault(ScreenFixture::reply(test::resultReply()));
        m_screen->setSelectedRow(0);
        QTRY_VERIFY(m_screen->popup());
        m_screen->back();
        QVERIFY(!m_screen->popup());
        // The first back is used up by the pop-up; COMPLETE, which ends the visit, comes with the
        // second.
        QVERIFY(f.events.isEmpty());
        m_screen->back();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
    }

    void backDropsTheRequestInFlight_data()
    {
        QTest::addColumn<bool>("result");
        QTest::newRow("a page") << false;
        QTest::newRow("a result") << true;
    }
    void backDropsTheRequestInFlight()
    {
        QFETCH(bool, result);
        enter(2);
        // The 300 ms delay keeps the request in flight while back() is called.
        f.server->setDefault(ScreenFixture::reply(test::resultReply(), 300));
        if (result)
            m_screen->setSelectedRow(0);
        else
            m_screen->refresh();
        QVERIFY(m_screen->busy() && Overlays::instance()->loading());
        m_screen->back();
        QVERIFY(!m_screen->busy());
        QVERIFY(!Overlays::instance()->loading());
        // Back does not wait for the reply: the hold is released, the indicator goes down and the
        // screen completes in the same call.
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        // 450 ms goes past the 300 ms delay, so a reply that was still followed would have opened
        // a pop-up or raised an alert by now.
        QTest::qWait(450);
        QVERIFY(f.alerts.isEmpty());
        QVERIFY(!m_screen->popup());
    }

    void theScoreTripKeepsTheList()
    {
        enter(2);
        platform::Reachability::setForced(false);
        m_screen->calculate();
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_CONNECTION});
        // The guard comes before the mark. A mark left by a trip that never began would keep the
        // next visit from loading.
        QVERIFY(f.events.isEmpty() && !m_screen->tripMark());
        platform::Reachability::setForced(true);
        m_screen->calculate();
        QCOMPARE(f.events, QStringList{ZEQEvent::PUSH_SCREEN_CALCULATE});
        QVERIFY(m_screen->tripMark());
        // With the mark set, leaving keeps the rows and coming back sends nothing, so the count
        // stays at the two requests from entry.
        m_screen->transitionOutStart();
        m_screen->transitionOutComplete();
        m_screen->transitionInStart(); // back from the score screen
        QCOMPARE(m_screen->rows()->count(), 2);
        QVERIFY(m_screen->listening());
        QCOMPARE(f.server->requestCount(), 2);
        // Leaving by back clears the mark; the next visit loads again.
        m_screen->back();
        QVERIFY(!m_screen->tripMark());
        m_screen->transitionOutStart();
        m_screen->transitionOutComplete();
        // Without the mark, the same two transition calls empty the list and stop the listening.
        QCOMPARE(m_screen->rows()->count(), 0);
        QVERIFY(!m_screen->listening());
        m_screen->transitionInStart();
        QVERIFY(f.server->waitForRequests(3));
        QCOMPARE(last().field("offset"), QString("0"));
    }

    void refreshEmptiesAndLoadsFromTheTop()
    {
        enter(2);
        platform::Reachability::setForced(false);
        m_screen->refresh();
        // The guard runs before the list is emptied, so an offline refresh leaves the user with
        // the old rows.
        QCOMPARE(m_screen->rows()->count(), 2);
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_CONNECTION});
        platform::Reachability::setForced(true);
        // One row instead of two, so the count tells the new list from the old one.
        f.server->enqueue(ScreenFixture::reply({{"status", true}, {"exams", exams(1, 1)}}));
        m_screen->refresh();
        QCOMPARE(m_screen->rows()->count(), 0);
        QTRY_COMPARE(m_screen->rows()->count(), 1);
        QCOMPARE(last().field("offset"), QString("0"));
    }

    void aResultsNoticeRefreshes_data()
    {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("results") << QVariant(QVariantMap{{"type", 0}}) << true;
        // A notice may carry its type as text, and "0" counts the same as 0.
        QTest::newRow("results as text") << QVariant(QVariantMap{{"type", "0"}}) << true;
        QTest::newRow("exams") << QVariant(QVariantMap{{"type", 2}}) << false;
        // A missing type must be told apart from 0: an invalid QVariant converts to 0, which would
        // otherwise read as a results notice.
        QTest::newRow("no type") << QVariant(QVariantMap{}) << false;
    }
    void aResultsNoticeRefreshes()
    {
        QFETCH(QVariant, data);
        QFETCH(bool, refreshes);
        enter(2);
        Firebase::fire(data);
        // The event is dispatched directly, so the refresh has already begun when fire() returns,
        // and the rows are already gone.
        QCOMPARE(m_screen->busy(), refreshes);
        QCOMPARE(m_screen->rows()->count(), refreshes ? 0 : 2);
        // Once left, notices are not followed.
        QTRY_VERIFY(!m_screen->busy());
        m_screen->back();
        m_screen->transitionOutStart();
        m_screen->transitionOutComplete();
        // The count differs between the rows, 3 after a refresh and 2 without one, so it is read
        // here rather than written as a number.
        const int before = f.server->requestCount();
        Firebase::fire(QVariantMap{{"type", 0}});
        QVERIFY(!m_screen->busy());
        QCOMPARE(f.server->requestCount(), before);
    }

    void aPickedSuggestionOpensTheFirstOfItsName()
    {
        QJsonArray twins = exams(1, 3);
        // at() gives a copy, so the renamed record has to be written back. The list then holds ids
        // 1, 2 and 3 named "Deneme 1", "Deneme 2" and "Deneme 1".
        QJsonObject second = twins.at(2).toObject();
        second["name"] = "Deneme 1";
        twins[2] = second;
        f.server->setDefault(listsAndPage(twins));
        m_screen->transitionInStart();
        QTRY_COMPARE(m_screen->rows()->count(), 3);
        f.server->setDefault(ScreenFixture::reply(test::resultReply()));
        m_screen->pickSuggestion("Deneme 1");
        QTRY_VERIFY(m_screen->popup());
        // Ids 1 and 3 share the picked name, and the earlier row wins.
        QCOMPARE(last().field("exam_id"), QString("1"));
        QCOMPARE(m_screen->selectedRow(), -1);
    }

    void theReviewOpensTheTestScreen()
    {
        enter(2);
        f.server->setDefault(ScreenFixture::reply(test::resultReply()));
        m_screen->setSelectedRow(0);
        QTRY_VERIFY(m_screen->popup());
        QPointer<PopupResult> popup = m_screen->popup();
        QVariant handed;
        // The fixture records the names of events; this extra listener is needed to see the data
        // handed over with one.
        m_screen->events().addEventListener(ZEQEvent::PUSH_SCREEN_TEST,
                                            [&handed](const QVariant &d) { handed = d; });
        TestData data;
        data.id = 1;
        data.preview = true;
        // Sent from the pop-up's own dispatcher, in place of a tap on its review button. The
        // screen passes the data on under its own event, sets the trip mark and closes the pop-up.
        popup->events().dispatchEvent(PopupResult::OPEN, QVariant::fromValue(data));
        QCOMPARE(f.events, QStringList{ZEQEvent::PUSH_SCREEN_TEST});
        QVERIFY(handed.canConvert<TestData>());
        QVERIFY(handed.value<TestData>().preview);
        QVERIFY(m_screen->tripMark());
        QVERIFY(!m_screen->popup());
        QVERIFY(!Main::isPopUp(popup));
        // Back from the review: the same rows, nothing asked.
        const int before = f.server->requestCount();
        m_screen->transitionOutStart();
        m_screen->transitionOutComplete();
        m_screen->transitionInStart();
        // The mark works here as it does for the score screen: the rows survive leaving, and the
        // return asks the server nothing.
        QCOMPARE(m_screen->rows()->count(), 2);
        QCOMPARE(f.server->requestCount(), before);
    }

    void failedFilterListsLeaveThePickersEmpty()
    {
        // Two failures are queued, one for the lists and one for the page; being equal, they fit
        // whichever request arrives first.
        f.server->enqueue(ScriptedServer::text("<html>", 500));
        f.server->enqueue(ScriptedServer::text("<html>", 500));
        m_screen->transitionInStart();
        QVERIFY(f.server->waitForRequests(2));
        QTRY_VERIFY(!m_screen->busy());
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_ERROR}); // the page's, the lists say nothing
        QVERIFY(m_screen->branches().isEmpty() && m_screen->types().isEmpty());
    }
};

QTEST_MAIN(TstScreenResult)
#include "tst_screen_result.moc"
