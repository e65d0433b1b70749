// The exam list against the scripted server: the first page and the filter lists, paging, filter
// changes, failures, the Turkish-folded search, one pop-up at a time, the test-trip mark and back.
#include "ExamFixture.h"
#include "app/Overlays.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/exam/ExamRow.h"
#include "app/exam/ScreenExam.h"
#include "app/screens/ZEQWebview.h"
#include "net/Reachability.h"

#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

// Runs a real ScreenExam against a scripted server and checks what goes over the wire, which rows
// the list holds, and which alerts and events come out. Replies are queued before the call that
// asks for them, because the screen starts loading inside transitionInStart() or the action
// itself. Tests then poll settled() with a second condition, so a check does not run while a page
// is still loading. The fixture is shared by the tests but set up and torn down around each one,
// so no request, alert or event carries over. The last tests skip the screen and build an ExamRow
// straight from JSON to check its texts, icon and colour.
class TstScreenExam : public QObject {
    Q_OBJECT
    test::ExamFixture f;

    // A shown exam list whose first page holds `first` (the filter lists as given).
    std::unique_ptr<ScreenExam> shown(const QJsonArray &first, const ScriptedServer::Reply &filters = {})
    {
        // A reply with status 200 and an empty body counts as "none given", and /filters then
        // stays as the fixture set it up.
        if (filters.httpStatus != 200 || !filters.body.isEmpty())
            f.server->route("/filters", filters);
        // The page must be queued before transitionInStart(), which sends the first page request.
        // The filter request goes by its own path and does not use up this reply.
        f.server->enqueue(f.page(first));
        auto screen = std::make_unique<ScreenExam>();
        // Watching starts before the transitions, so an event sent during them would land in
        // f.events too. An event type outside this list is not recorded by this call.
        f.watch(screen.get(), {ZEQEvent::COMPLETE, ZEQEvent::PUSH_SCREEN_TEST});
        screen->transitionInStart();
        screen->transitionInComplete();
        return screen;
    }
    // Both conditions matter: the screen's own request must be over and the shared loading overlay
    // must be gone. The filter lists are a separate request, so tests that need them also wait for
    // filtersReady().
    static bool settled(ScreenExam &s) { return !s.busy() && !Overlays::instance()->loading(); }
    // Keeps the order of the rows and any duplicates, so comparing the result also checks the
    // order in which pages were appended.
    static QStringList names(const ScreenExam &s)
    {
        QStringList out;
        for (const ExamRow &r : s.rowList().records())
            out << r.name;
        return out;
    }
    // One id is text and the others are numbers on purpose. The filter tests later expect them in
    // the request form as "ea" and "21", so both kinds have to survive reading and sending.
    static ScriptedServer::Reply filterLists()
    {
        return test::ScreenFixture::reply(
            {{"status", true},
             {"branch_list", QJsonArray{QJsonObject{{"id", 11}, {"name", "Sayısal"}},
                                        QJsonObject{{"id", "ea"}, {"name", "Eşit Ağırlık"}}}},
             {"type_list", QJsonArray{QJsonObject{{"id", 21}, {"name", "TYT"}}}}});
    }

private slots:
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so rows
    // of a data-driven test do not see each other's requests or alerts.
    void init() { f.setUpExams(); }
    void cleanup() { f.tearDown(); }

    // Covers a whole visit: the requests of the first show, leaving, and a second show that loads
    // the exams afresh but reuses the filter lists.
    void firstShowAsksForFiltersAndTheFirstPage()
    {
        auto s = shown(f.exams(1, 3), filterLists());
        QTRY_VERIFY(settled(*s) && s->filtersReady());
        QCOMPARE(names(*s), (QStringList{"Deneme 1", "Deneme 2", "Deneme 3"}));
        QVERIFY(s->listening());
        const auto api = f.apiRequests();
        // The filter request has also been sent by now, so a count of 1 means apiRequests() leaves
        // /filters out. Later tests rely on that when they count page requests.
        QCOMPARE(api.size(), 1);
        QCOMPARE(api[0].query.queryItemValue("process"), QString("exam_data"));
        QCOMPARE(api[0].method, QByteArray("POST"));
        // The form is compared as an ordered list, so the order of the fields counts. Other tests
        // depend on it when they read form[2] as the offset. With nothing chosen, branch and type
        // are both sent as -1.
        QCOMPARE(api[0].form,
                 (QList<QPair<QString, QString>>{
                     {"id", "7"}, {"token", "tok-7"}, {"offset", "0"}, {"branch", "-1"}, {"type", "-1"}}));
        const auto &filters = f.server->requests();
        // Looks through all requests instead of taking a fixed position, so the test does not
        // depend on whether the page or the filter request arrives first. The filter request
        // carries the token and no user id.
        QVERIFY(std::any_of(filters.begin(), filters.end(), [](const ScriptedServer::Request &r) {
            return r.path == "/filters" && r.form == QList<QPair<QString, QString>>{{"token", "tok-7"}};
        }));
        QCOMPARE(s->branches().size(), 2);
        QCOMPARE(s->branches()[1].toMap().value("name").toString(), QString("Eşit Ağırlık"));
        QCOMPARE(s->types().size(), 1);
        QVERIFY(f.alerts.isEmpty());
        // A second visit builds nothing again: no second filter request.
        s->back();
        s->transitionOutStart();
        s->transitionOutComplete();
        // Leaving without the test-trip mark empties the list. That is why the next visit has to
        // load again, and why its offset is 0 instead of 3.
        QVERIFY(s->rowList().records().isEmpty());
        f.server->enqueue(f.page(f.exams(1, 1)));
        s->transitionInStart();
        QTRY_VERIFY(settled(*s) && s->rowList().count() == 1);
        int filterRequests = 0;
        // The comparison adds 1 for a match and 0 otherwise, over both visits. A total of 1 shows
        // the second visit kept the lists it already had.
        for (const auto &r : f.server->requests())
            filterRequests += r.path == "/filters";
        QCOMPARE(filterRequests, 1);
        QCOMPARE(f.apiRequests().last().form[2].second, QString("0"));
    }

    // The rows cover a refusal, an HTTP error, a body that is not JSON, a lost connection and two
    // kinds of badly shaped JSON. The screen must treat them alike: no lists and no alert.
    void filterListsThatFailLeaveThePickersInert_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::newRow("refused") << f.reply({{"status", false}, {"error_message", "yok"}});
        QTest::newRow("server error") << ScriptedServer::text("<html>", 500);
        QTest::newRow("not JSON") << ScriptedServer::text("<html>");
        QTest::newRow("dropped") << ScriptedServer::drop();
        QTest::newRow("lists not arrays")
            << f.reply({{"status", true}, {"branch_list", "x"}, {"type_list", 3}});
        // The type list here is a valid empty array, so the nameless branch is the one thing
        // wrong. filtersReady() staying false shows that a single bad item turns down the whole
        // reply.
        QTest::newRow("item without a name") << f.reply({{"status", true},
                                                         {"branch_list", QJsonArray{QJsonObject{{"id", 1}}}},
                                                         {"type_list", QJsonArray{}}});
    }
    void filterListsThatFailLeaveThePickersInert()
    {
        QFETCH(ScriptedServer::Reply, reply);
        auto s = shown(f.exams(1, 2), reply);
        // Two requests means the page and the filter request have both reached the server. It does
        // not mean the screen has read the filter reply, hence the short wait that follows.
        QTRY_VERIFY(settled(*s) && f.server->requestCount() >= 2);
        QTest::qWait(50); // the filter reply has been handled
        QVERIFY(!s->filtersReady());
        QVERIFY(s->branches().isEmpty() && s->types().isEmpty());
        QVERIFY(f.alerts.isEmpty()); // silent
        // With empty lists even index 0 is out of range. Such a choice must return before it
        // clears the rows or sends a request, so the count stays at 1 and both rows remain.
        s->chooseBranch(0);
        s->chooseType(0);
        QCOMPARE(f.apiCount(), 1);
        QCOMPARE(s->rowList().count(), 2);
    }

    // The offset sent is the number of rows already held. Over this test it goes 0, 2, 4, 4: two
    // rows, two more, then two empty pages that leave it unchanged.
    void pagesGrowWhenScrolledToTheEnd()
    {
        auto s = shown(f.exams(1, 2));
        QTRY_VERIFY(settled(*s) && s->listening());
        f.server->enqueue(f.page(f.exams(3, 2)));
        s->scrolledToEnd();
        QTRY_VERIFY(settled(*s) && s->rowList().count() == 4);
        QCOMPARE(f.apiRequests().last().form[2], (QPair<QString, QString>{"offset", "2"}));
        // The server's empty page ends the growth; the end asks again.
        f.server->enqueue(f.page({}));
        s->scrolledToEnd();
        // An empty page does not change the row count, so the wait is on the number of requests
        // instead.
        QTRY_VERIFY(settled(*s) && f.apiCount() == 3);
        QCOMPARE(s->rowList().count(), 4);
        f.server->enqueue(f.page({}));
        s->scrolledToEnd();
        QTRY_VERIFY(settled(*s) && f.apiCount() == 4);
        QCOMPARE(f.apiRequests().last().form[2].second, QString("4"));
        QVERIFY(f.alerts.isEmpty());
    }

    void anEmptyFirstPageListensButShowsNothing()
    {
        auto s = shown({});
        // An empty array is a valid page, not a failure. The screen still listens for the end of
        // the list, and no alert appears.
        QTRY_VERIFY(settled(*s) && s->listening());
        QCOMPARE(s->rowList().count(), 0);
        QVERIFY(f.alerts.isEmpty());
        s->select(0); // no row to open
        QVERIFY(!s->popup());
    }

    // Each row is a reply to the second page request, with the alert it must raise. A refusal
    // shows the server's own message, and the other failures show the general error text.
    void pageFailuresAlertAndKeepTheRows_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::newRow("server error") << ScriptedServer::text("oops", 500) << Texts::ALERT_ERROR;
        QTest::newRow("not JSON") << ScriptedServer::text("<html>") << Texts::ALERT_ERROR;
        QTest::newRow("dropped") << ScriptedServer::drop() << Texts::ALERT_ERROR;
        QTest::newRow("refused") << ScriptedServer::refusal("Oturum kapandı") << QString("Oturum kapandı");
        // A successful status without an exams field is an error. It must not be mistaken for the
        // empty page that ends the list.
        QTest::newRow("no exams") << f.reply({{"status", true}}) << Texts::ALERT_ERROR;
        QTest::newRow("exams not an array")
            << f.reply({{"status", true}, {"exams", "x"}}) << Texts::ALERT_ERROR;
        QJsonObject noName = f.exam(9, "x");
        noName.remove("name");
        QTest::newRow("record without a name") << f.page({noName}) << Texts::ALERT_ERROR;
        QJsonObject badStatus = f.exam(9, "x");
        badStatus["status"] = 7;
        // The first record is valid and the second is not. Since the rows must stay as they were,
        // "ok" may not appear either: a page is taken whole or not at all.
        QTest::newRow("unknown status") << f.page({f.exam(8, "ok"), badStatus}) << Texts::ALERT_ERROR;
        QJsonObject textDuration = f.exam(9, "x");
        // The value is an empty array, so this row tests a field that is present but of a type the
        // record does not accept.
        textDuration["duration"] = QJsonArray{};
        QTest::newRow("duration of the wrong type") << f.page({textDuration}) << Texts::ALERT_ERROR;
    }
    void pageFailuresAlertAndKeepTheRows()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(QString, alert);
        auto s = shown(f.exams(1, 2));
        QTRY_VERIFY(settled(*s) && s->listening());
        f.server->enqueue(reply);
        s->scrolledToEnd();
        QTRY_VERIFY(settled(*s) && !f.alerts.isEmpty());
        // Compares the whole list of alerts, so a failure that raised the right alert twice would
        // not pass.
        QCOMPARE(f.alerts, QStringList{alert});
        QCOMPARE(names(*s), (QStringList{"Deneme 1", "Deneme 2"}));
    }

    void withoutNetworkNothingIsSent()
    {
        auto s = shown(f.exams(1, 2), filterLists());
        // The filter lists have to be in place before the network goes. Otherwise chooseBranch(1)
        // would be out of range and would return without reaching the network check.
        QTRY_VERIFY(settled(*s) && s->filtersReady());
        platform::Reachability::setForced(false);
        const int before = f.server->requestCount();
        s->refresh();
        QCOMPARE(names(*s).size(), 2); // refresh checks first: the rows stay
        s->scrolledToEnd();
        s->chooseBranch(1);
        QCOMPARE(s->rowList().count(), 0); // a filter change empties the list, then finds no network
        QCOMPARE(f.server->requestCount(), before);
        // One alert for each of the three actions: refresh, scrolling to the end and the branch
        // choice. None of them may reach the server or leave the loading overlay up.
        QCOMPARE(f.alerts, QStringList(3, Texts::ALERT_CONNECTION));
        QVERIFY(!Overlays::instance()->loading());
    }

    void aFilterChangeStartsFromOffsetZero()
    {
        // Twenty rows make a leftover offset visible: a screen that forgot to reset it would send
        // 20 in place of 0.
        auto s = shown(f.exams(1, 20), filterLists());
        QTRY_VERIFY(settled(*s) && s->filtersReady() && s->rowList().count() == 20);
        f.server->enqueue(f.page(f.exams(50, 1)));
        s->chooseBranch(1);
        // Checked before the event loop runs again, so the old rows must go inside chooseBranch()
        // itself and not when the new page arrives.
        QCOMPARE(s->rowList().count(), 0);
        QTRY_VERIFY(settled(*s) && s->rowList().count() == 1);
        // mid(2) skips the user id and the token. Index 1 is sent as the id of that branch, "ea",
        // not as a position.
        QCOMPARE(f.apiRequests().last().form.mid(2),
                 (QList<QPair<QString, QString>>{{"offset", "0"}, {"branch", "ea"}, {"type", "-1"}}));
        f.server->enqueue(f.page(f.exams(60, 1)));
        s->chooseType(0);
        // The list holds one row both before and after this change, so the row count alone cannot
        // tell when the new page is in. The request count can.
        QTRY_VERIFY(settled(*s) && f.apiCount() == 3);
        QCOMPARE(f.apiRequests().last().form.mid(2),
                 (QList<QPair<QString, QString>>{{"offset", "0"}, {"branch", "ea"}, {"type", "21"}}));
        QCOMPARE(names(*s), QStringList{"Deneme 60"});
        // The same choice again, or one outside the list, changes nothing.
        s->chooseType(0);
        // The list has two branches, so index 5 is out of range. Together with the repeated type
        // choice it must send nothing, and the count stays at 3.
        s->chooseBranch(5);
        QCOMPARE(f.apiCount(), 3);
    }

    void searchFoldsTurkishLettersAfterTheDelay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // A single letter is too short to search for, so the result is empty although "s" occurs
        // in several of the names.
        QTest::newRow("one letter") << "s" << QStringList{};
        // Case and the Turkish letters are folded on both sides: "SI", "Şişli" and "sınav" all
        // begin with "si" after folding. The matches keep the order of the rows.
        QTest::newRow("SI") << "SI" << QStringList{"Şişli Deneme", "sınav 1"};
        QTest::newRow("şi") << "şi" << QStringList{"Şişli Deneme", "sınav 1"};
        // The dotted capital İ has to fold to a plain i, which ordinary lower-casing does not
        // give, or "istanbul Genel" would not be found.
        QTest::newRow("İSTANBUL") << "İSTANBUL" << QStringList{"istanbul Genel"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void searchFoldsTurkishLettersAfterTheDelay()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        auto s = shown({f.exam(1, "Şişli Deneme"), f.exam(2, "Tarih"), f.exam(3, "sınav 1"),
                        f.exam(4, "istanbul Genel")});
        QTRY_VERIFY(settled(*s) && s->listening());
        QSignalSpy changed(s.get(), &ScreenExam::suggestionsChanged);
        s->search(typed);
        QVERIFY(s->suggestions().isEmpty()); // not before the delay
        // The extra 50 ms gives the search timer room to fire and fill the suggestions before they
        // are compared.
        QTest::qWait(ScreenExam::SEARCH_DELAY_MS + 50);
        QCOMPARE(s->suggestions(), expected);
    }

    // Suggestions are plain names, so two exams with the same name give two equal entries. Picking
    // the second looks the name up again and stops at the first match, which is id 2 and not id 3.
    void pickingASuggestionOpensTheFirstRowOfThatName()
    {
        auto s = shown({f.exam(1, "Tarih"), f.exam(2, "Genel Deneme"), f.exam(3, "Genel Deneme")});
        QTRY_VERIFY(settled(*s) && s->listening());
        s->search("genel");
        QTRY_COMPARE(s->suggestions(), (QStringList{"Genel Deneme", "Genel Deneme"}));
        s->pickSuggestion(1);
        QVERIFY(s->suggestions().isEmpty());
        QVERIFY(s->popup());
        QCOMPARE(s->popup()->exam().id.toInt(), 2);
    }

    void refreshDropsTheSuggestionsOfTheRowsItEmptied()
    {
        auto s = shown({f.exam(1, "Genel Deneme"), f.exam(2, "Tarih")});
        QTRY_VERIFY(settled(*s) && s->listening());
        s->search("genel");
        QTRY_COMPARE(s->suggestions(), QStringList{"Genel Deneme"});
        // Two refreshes follow one another without a wait, so a page is queued for each request.
        f.server->enqueue(f.page({f.exam(3, "Genel Tarama")}));
        s->refresh();
        // Checked straight after the call: the suggestions name rows that refresh() has just
        // removed, so they must go at once and not with the reply.
        QVERIFY(s->suggestions().isEmpty());
        // A search typed before the refresh does not come back over the new rows.
        s->search("genel");
        f.server->enqueue(f.page({f.exam(3, "Genel Tarama")}));
        s->refresh();
        QTRY_VERIFY(settled(*s) && names(*s) == QStringList{"Genel Tarama"});
        // The new row "Genel Tarama" would match the search for "genel". Waiting past the delay
        // therefore proves that refresh() also stopped the pending search.
        QTest::qWait(ScreenExam::SEARCH_DELAY_MS + 50);
        QVERIFY(s->suggestions().isEmpty());
    }

    void oneExamPopupAtATime()
    {
        auto s = shown(f.exams(1, 3));
        QTRY_VERIFY(settled(*s) && s->listening());
        s->select(-1);
        QVERIFY(!s->popup());
        s->select(1);
        // A QPointer turns null when its object is deleted. It lets the test see the pop-up's end
        // without risking a dangling pointer.
        QPointer<PopupExam> first = s->popup();
        QVERIFY(first);
        QCOMPARE(first->exam().name, QString("Deneme 2"));
        QVERIFY(Overlays::instance()->isPopUp(first));
        QVERIFY(!Overlays::instance()->popUpModal(first));
        // A second selection while a pop-up is open is ignored. The same object stays, still
        // showing "Deneme 2".
        s->select(2);
        QCOMPARE(s->popup(), first.data());
        // Back closes the pop-up and nothing more; then it leaves.
        s->back();
        QVERIFY(!s->popup());
        QVERIFY(!Overlays::instance()->isPopUp(first));
        // The pop-up leaves the overlays at once but is deleted later from the event loop, so this
        // check has to poll while the two before it do not.
        QTRY_VERIFY(!first);
        QVERIFY(f.events.isEmpty());
        s->select(0);
        QVERIFY(s->popup());
        s->popup()->close(); // the pop-up's close button
        QVERIFY(!s->popup());
        s->back();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
    }

    // A back event from the web bridge takes the same two steps as back(): first it closes an open
    // pop-up, then it completes the screen.
    void theBridgeBackClosesThePopupFirst()
    {
        auto s = shown(f.exams(1, 2));
        QTRY_VERIFY(settled(*s) && s->listening());
        s->select(0);
        ZEQWebview::dispatchEvent(ZEQEvent::BACK);
        QVERIFY(!s->popup());
        QVERIFY(f.events.isEmpty());
        ZEQWebview::dispatchEvent(ZEQEvent::BACK);
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        s->transitionOutStart(); // no longer followed once leaving
        ZEQWebview::dispatchEvent(ZEQEvent::BACK);
        // Still the one COMPLETE from before. Without dropping the subscription in
        // transitionOutStart(), a back meant for the next screen would complete this one again.
        QCOMPARE(f.events.size(), 1);
    }

    void theTestTripKeepsTheListUntilRefresh()
    {
        auto s = shown(f.exams(1, 3));
        QTRY_VERIFY(settled(*s) && s->listening());
        s->select(0);
        QVariant handed;
        // f.watch() already records the name of this event. The second listener is there to catch
        // the data passed with it.
        s->events().addEventListener(ZEQEvent::PUSH_SCREEN_TEST,
                                     [&handed](const QVariant &d) { handed = d; });
        const QVariant data = QVariant::fromValue(TestData{});
        // Sends the pop-up's own OPEN event by hand, so no test has to be fetched. The screen
        // passes the data on as PUSH_SCREEN_TEST, sets the mark and closes the pop-up.
        s->popup()->events().dispatchEvent(PopupExam::OPEN, data);
        QCOMPARE(f.events, QStringList{ZEQEvent::PUSH_SCREEN_TEST});
        QCOMPARE(handed.metaType(), QMetaType::fromType<TestData>());
        QVERIFY(s->testTrip());
        QVERIFY(!s->popup());
        // Away on the test screen and back: nothing reloads, nothing is emptied.
        s->transitionOutStart();
        s->transitionOutComplete();
        s->transitionInStart();
        s->transitionInComplete();
        QCOMPARE(s->rowList().count(), 3);
        QVERIFY(s->listening());
        // Still the request of the first show. The mark makes both transitions skip their usual
        // emptying and loading, so the user returns to the same rows.
        QCOMPARE(f.apiCount(), 1);
        // Refresh empties and loads from offset 0, mark or not.
        f.server->enqueue(f.page(f.exams(7, 1)));
        s->refresh();
        QCOMPARE(s->rowList().count(), 0);
        QTRY_VERIFY(settled(*s) && s->rowList().count() == 1);
        QCOMPARE(f.apiRequests().last().form[2].second, QString("0"));
        // Back clears the mark: leaving empties the list and the next visit loads again.
        s->back();
        // back() has to clear the mark before the screen leaves, because transitionOutComplete()
        // would otherwise keep the old rows for the next visit.
        QVERIFY(!s->testTrip());
        s->transitionOutStart();
        s->transitionOutComplete();
        QCOMPARE(s->rowList().count(), 0);
        QVERIFY(!s->listening());
        f.server->enqueue(f.page(f.exams(1, 2)));
        s->transitionInStart();
        QTRY_VERIFY(settled(*s) && s->rowList().count() == 2);
        QCOMPARE(f.apiRequests().last().form[2].second, QString("0"));
    }

    void backDropsAPageInFlightWithoutAlert()
    {
        // The 400 ms delay keeps the reply on its way while back() is called. The later wait of
        // 600 ms is long enough for it to arrive.
        f.server->enqueue(f.page(f.exams(1, 2), 400));
        ScreenExam s;
        f.watch(&s, {ZEQEvent::COMPLETE});
        s.transitionInStart();
        // Both must be on as soon as transitionInStart() returns, or the test would not be
        // cancelling a request in flight.
        QVERIFY(s.busy() && Overlays::instance()->loading());
        s.back();
        QVERIFY(!s.busy());
        QVERIFY(!Overlays::instance()->loading());
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        QTest::qWait(600); // the late reply finds no request
        QCOMPARE(s.rowList().count(), 0);
        QVERIFY(f.alerts.isEmpty());
    }

    // The changes are laid over the fixture's standard exam, so a row lists just the fields it is
    // about. The first row, with no changes, shows the standard texts.
    void rowTexts_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("duration");
        QTest::newRow("dates, minutes")
            << QJsonObject{} << "Toplam Katılım : 12\nBaşlangıç : 01.02.2026 10:00\nBitiş : 03.02.2026 18:30"
            << "40 dk";
        // The infinite text replaces both date lines, and the duration text replaces "40 dk". The
        // large number checks that the total is written without digit grouping.
        QTest::newRow("no date window, no duration") << QJsonObject{{"infinite", 1},
                                                                    {"infinite_description", "Süresiz"},
                                                                    {"is_duration", false},
                                                                    {"duration_description", "Serbest"},
                                                                    {"total_user", 1234567}}
                                                     << "Toplam Katılım : 1234567\nSüresiz"
                                                     << "Serbest";
        // Flags count as true whether they come as the text "1" or as a JSON true. The unlimited
        // line goes above the infinite one.
        QTest::newRow("unlimited line") << QJsonObject{{"unlimited", "1"},
                                                       {"unlimited_description", "Sınırsız giriş"},
                                                       {"infinite", true},
                                                       {"infinite_description", "Her zaman"}}
                                        << "Toplam Katılım : 12\nSınırsız giriş\nHer zaman"
                                        << "40 dk";
        // The number 0 and an empty text both count as false. The unlimited text is then left out
        // although it is present, and the date lines stay.
        QTest::newRow("flags false as 0 and empty text")
            << QJsonObject{{"unlimited", 0}, {"unlimited_description", "x"}, {"infinite", ""}}
            << "Toplam Katılım : 12\nBaşlangıç : 01.02.2026 10:00\nBitiş : 03.02.2026 18:30"
            << "40 dk";
    }
    void rowTexts()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, description);
        QFETCH(QString, duration);
        QJsonObject o = f.exam(1, "x");
        // insert() replaces a field that exists and adds one that does not, so a row can do
        // either.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            o.insert(it.key(), it.value());
        const auto read = ExamRecord::fromJson(o);
        // Has to come before the value is read: a record that failed to parse has no value, and
        // the parser's own message then explains the failed test.
        QVERIFY2(read.ok(), qPrintable(read.error));
        const ExamRow row = ExamRow::from(*read.value);
        QCOMPARE(row.description, description);
        QCOMPARE(row.duration, duration);
    }

    void rowStateLook_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("time over, taken") << 0 << true << "exam-icon-red" << QColor(0xD32F2F);
        QTest::newRow("open") << 1 << false << "exam-icon-green" << QColor(0x4CAF50);
        QTest::newRow("not started") << 2 << false << "exam-icon-blue" << QColor(0x0277BD);
    }
    void rowStateLook()
    {
        QFETCH(int, status);
        QFETCH(bool, taken);
        QFETCH(QString, icon);
        QFETCH(QColor, colour);
        QJsonObject o = f.exam(1, "x", status);
        // Sends the flag as the number 1 in one case and as a JSON false in the other, so both
        // forms are read.
        o["user_status"] = taken ? QJsonValue(1) : QJsonValue(false);
        const ExamRow row = ExamRow::from(*ExamRecord::fromJson(o).value);
        QCOMPARE(row.icon, icon);
        QCOMPARE(row.stateColor, colour);
        QCOMPARE(row.userStatus, taken);
        // The list model gives the renderer exactly these fields.
        RecordList<ExamRow> list;
        list.append({row});
        QCOMPARE(list.get(0).value("user_status").toBool(), taken);
        QCOMPARE(list.get(0).value("icon").toString(), icon);
    }

    // The row as a screen reader says it: what the eye reads from the icon's colour and the tick is in words.
    void rowSpoken_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("spoken");
        // The line breaks of the description become commas, giving one sentence. "Katıldınız" is
        // added just for an exam already taken; the other rows say nothing in its place.
        QTest::newRow("time over, taken")
            << 0 << true << QJsonObject{}
            << "x, Süresi doldu, Katıldınız, Toplam Katılım : 12, Başlangıç : 01.02.2026 10:00, "
               "Bitiş : 03.02.2026 18:30, 40 dk";
        // The blanks around the text are trimmed, and the empty duration is dropped together with
        // its separator, so the sentence does not end in a stray comma.
        QTest::newRow("open, without dates or a duration, its texts blank-trimmed")
            << 1 << false
            << QJsonObject{{"infinite", true},
                           {"infinite_description", "  Her zaman  "},
                           {"is_duration", false},
                           {"duration_description", ""}}
            << "x, Katılıma açık, Toplam Katılım : 12, Her zaman";
        QTest::newRow("not started") << 2 << false << QJsonObject{}
                                     << "x, Daha başlamadı, Toplam Katılım : 12, Başlangıç : 01.02.2026 10:00, "
                                        "Bitiş : 03.02.2026 18:30, 40 dk";
    }
    void rowSpoken()
    {
        QFETCH(int, status);
        QFETCH(bool, taken);
        QFETCH(QJsonObject, changes);
        QFETCH(QString, spoken);
        QJsonObject o = f.exam(1, "x", status);
        o["user_status"] = taken;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            o.insert(it.key(), it.value());
        const ExamRow row = ExamRow::from(*ExamRecord::fromJson(o).value);
        QCOMPARE(row.spoken, spoken);
        RecordList<ExamRow> list;
        list.append({row});
        // Checks the model's field as well as the struct's, since a role missing from the model
        // would leave the renderer without the text.
        QCOMPARE(list.get(0).value("spoken").toString(), spoken);
    }
};

// Supplies main() with a Qt application. The moc include after it is needed because the Q_OBJECT
// class is defined in this .cpp and not in a header.
QTEST_MAIN(TstScreenExam)
#include "tst_screen_exam.moc"
