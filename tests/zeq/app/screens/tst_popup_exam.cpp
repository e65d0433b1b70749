// The exam pop-up against the scripted server: details by state and policy, the confirmation, the
// questions, the movie downloads through the queue, the join only after the last movie, the test
// data handed over with its decoded movies, and every failure back to the details.
#include "ExamFixture.h"
#include "app/Overlays.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/exam/PopupExam.h"
#include "app/exam/TestData.h"
#include "app/exam/ScreenExam.h"
#include "movie/Movie.h"
#include "net/Reachability.h"

#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

namespace {
// A small SVG movie whose declared width tells which question it belongs to.
QByteArray svg(int width)
{
    // The marker %1 stands twice in the text and one arg() call fills both, so svg(101) gives a
    // drawing and a rectangle that are each 101 wide.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"50\">"
                          "<rect width=\"%1\" height=\"50\" fill=\"#325E81\"/></svg>")
        .arg(width)
        .toUtf8();
}
} // namespace

// Each test gets its pop-up from open(), queues the API replies in the order the pop-up will ask
// for them, then calls confirm() and watches the stage, the alerts and m_opened. Movies are served
// by path through routes, so they never use up a queued API reply.
class TstPopupExam : public QObject {
    Q_OBJECT
    test::ExamFixture f;
    // Owned here because the screen has to outlive open(), which hands out a plain pointer to its
    // pop-up.
    std::unique_ptr<ScreenExam> m_screen;
    // What the screen sent with PUSH_SCREEN_TEST, one entry for each event. Still empty at the end
    // of a test means that no exam was opened.
    QList<QVariant> m_opened;

    // The pop-up of one exam, opened from a shown list as a tap opens it.
    PopupExam *open(const QJsonObject &exam)
    {
        // The page has to be queued before the transition, because the screen asks for its list as
        // it comes in. It holds one exam, which is why select(0) below finds it.
        f.server->enqueue(f.page({exam}));
        m_screen = std::make_unique<ScreenExam>();
        // Attached before the screen is shown, so that no push can be missed.
        m_screen->events().addEventListener(ZEQEvent::PUSH_SCREEN_TEST,
                                            [this](const QVariant &d) { m_opened << d; });
        m_screen->transitionInStart();
        // The list has to be loaded and the screen has to accept taps before select() makes sense.
        // On a timeout the caller gets a null pointer, so every test checks the result of open()
        // first.
        if (!QTest::qWaitFor([this] { return m_screen->listening() && !m_screen->busy(); }))
            return nullptr;
        m_screen->select(0);
        return m_screen->popup();
    }
    // Questions 1..n with their movies on their own paths (question i's movie is 100 + i wide).
    QJsonObject questions(int n, int slowFirstMs = 0)
    {
        // For i = 1 this gives id 501, the path /m/1.svg, a movie 101 wide and extra 1. Id, width
        // and extra can then be compared to show that a movie ended up with its own question. Only
        // the first movie is delayed by slowFirstMs, so the later ones overtake it.
        QJsonArray qs;
        for (int i = 1; i <= n; ++i) {
            const QString path = QStringLiteral("/m/%1.svg").arg(i);
            f.server->route(path, ScriptedServer::bytes(svg(100 + i), i == 1 ? slowFirstMs : 0));
            qs.append(QJsonObject{{"id", 500 + i}, {"server_name", f.server->url(path)}, {"extra", i}});
        }
        return {{"status", true}, {"questions", qs}, {"total_user", 321}};
    }
    // Its duration of 30 differs on purpose from the 40 minutes in the exam's list record, so a
    // test can tell which of the two was used.
    static QJsonObject joinReply()
    {
        return {{"status", true},
                {"options", QJsonArray{"A", "B", "C", "D", "E"}},
                {"duration", 30},
                {"start_date_time", "2026-02-01 10:00:00"}};
    }
    // Walks through the question and says yes. A failing QVERIFY returns from this helper only, so
    // the calling test continues with its next line, although it is already marked as failed.
    static void confirm(PopupExam *p)
    {
        p->join();
        QVERIFY(p->confirming());
        p->answerConfirm(true);
    }
    // True when nothing is running any more: no request, no loading indicator, and a stage that is
    // either the start or the end of an attempt. A null pop-up counts as not settled.
    bool settled(PopupExam *p) const
    {
        return p && !p->busy() && !Overlays::instance()->loading() &&
               (p->stage() == PopupExam::Details || p->stage() == PopupExam::Done);
    }
    // The process names of the API requests in the order they were sent, without the movie
    // requests.
    [[nodiscard]] QStringList processes() const
    {
        // A request resent by the network layer after a dropped connection counts once.
        QStringList out;
        // Only neighbours with the same name are merged: exam_data, exam_question, exam_question,
        // exam_join becomes three entries. A name that comes back after a different one is listed
        // again.
        for (const auto &r : f.apiRequests())
            if (out.isEmpty() || out.last() != r.query.queryItemValue("process"))
                out << r.query.queryItemValue("process");
        return out;
    }

private slots:
    // Runs before every data row as well, so no row sees the requests, alerts or pushed screens of
    // the row before it.
    void init()
    {
        f.setUpExams();
        m_opened.clear();
    }
    void cleanup()
    {
        // The screen goes before the fixture, because it may still hold requests to the server
        // that tearDown() takes away.
        m_screen.reset();
        f.tearDown();
    }

    // Of the three states only status 1 can be joined; the other two show their reason on a
    // disabled button.
    void detailsByState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("icon");
        QTest::newRow("time over") << 0 << Texts::EXAM_POPUP_BUTTON_1 << false << "exam-icon-red";
        QTest::newRow("open") << 1 << Texts::EXAM_POPUP_BUTTON_2 << true << "exam-icon-green";
        QTest::newRow("not started") << 2 << Texts::EXAM_POPUP_BUTTON_3 << false << "exam-icon-blue";
    }
    void detailsByState()
    {
        QFETCH(int, status);
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        QFETCH(QString, icon);
        PopupExam *p = open(f.exam(3, "Genel", status));
        QVERIFY(p);
        QCOMPARE(p->joinText(), button);
        QCOMPARE(p->joinEnabled(), enabled);
        QCOMPARE(p->stateIcon(), icon);
        // The expected value of confirming() is simply the enabled column: the open exam shows the
        // question, the two others ignore the call.
        p->join(); // a closed exam asks nothing
        QCOMPARE(p->confirming(), enabled);
        // Answering no is done in every row, even where no question is shown, and must not lead to
        // a request in either case.
        p->answerConfirm(false);
        QCOMPARE(f.apiCount(), 1); // the page only
    }

    // Each row names only the fields that differ from the fixture's exam. The first row changes
    // nothing, which shows the base values: calc 4, a date window and 40 minutes.
    void informationLines_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("duration");
        const QString dates1 = "Başlangıç\n01.02.2026 10:00", dates2 = "Bitiş\n03.02.2026 18:30";
        QTest::newRow("calc 4, at once")
            << QJsonObject{}
            << "4 yanlış 1 doğruyu götürür.\nSonuçlar sınavınız bittiği an açıklanacak.\n"
               "Toplam Katılım : 12"
            << dates1 << dates2 << "40 dk";
        QTest::newRow("calc 3, window end")
            << QJsonObject{{"calc", 3}, {"result_type", 1}}
            << "3 yanlış 1 doğruyu götürür.\nSonuçlar sınav tarihi bitince açıklanacak.\nToplam Katılım : 12"
            << dates1 << dates2 << "40 dk";
        // An exam without a window shows its description in place of the start and leaves the end
        // empty. Without a duration, the description takes the place of the minutes. The three
        // settings are independent of each other but are checked together here.
        QTest::newRow("calc 0, publisher, no window, no duration")
            << QJsonObject{{"calc", 0},
                           {"result_type", 3},
                           {"infinite", true},
                           {"infinite_description", "Süresiz"},
                           {"is_duration", false},
                           {"duration_description", "Serbest"}}
            << "Yanlış doğruyu götürmez.\nSonuçlar yayıncı tarafından açıklanacak.\nToplam Katılım : 12"
            << "Süresiz"
            << ""
            << "Serbest";
    }
    void informationLines()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, info);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, duration);
        QJsonObject exam = f.exam(3, "Genel");
        // insert() replaces a field that exists already and adds one that does not, so the rest of
        // the record stays as the fixture made it.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            exam.insert(it.key(), it.value());
        PopupExam *p = open(exam);
        QVERIFY(p);
        QCOMPARE(p->infoText(), info);
        QCOMPARE(p->startLabel(), start);
        QCOMPARE(p->endLabel(), end);
        QCOMPARE(p->durationText(), duration);
    }

    void joiningHandsOverTheTestDataWithItsMovies()
    {
        PopupExam *p = open(f.exam(3, "Genel"));
        QVERIFY(p);
        // The first movie arrives last: each question still gets its own.
        f.server->enqueue(f.reply(questions(3, 300)));
        // Replies are handed out in the order they were queued, so the questions come first and
        // the join second.
        f.server->enqueue(f.reply(joinReply()));
        QSignalSpy progress(p, &PopupExam::progressChanged);
        QStringList percents;
        // The label is copied at each signal, because by the end of the test it has been put back
        // and the values in between could no longer be read.
        connect(p, &PopupExam::progressChanged, this, [p, &percents] { percents << p->percentLabel(); });
        QStringList processesAtJoin;
        confirm(p);
        // Checked without waiting: the stage and the loading indicator must change within the call
        // itself, before any reply can come in.
        QCOMPARE(p->stage(), int(PopupExam::Fetching));
        QVERIFY(Overlays::instance()->loading());
        // The first movie's 300 ms keep this stage open long enough for the polling check to see
        // it and for the checks below to run inside it.
        QTRY_COMPARE(p->stage(), int(PopupExam::Downloading));
        QVERIFY(p->downloadShown());
        QVERIFY(!p->joinEnabled());
        QCOMPARE(p->joinOpacity(), 0.2);
        // The general indicator gives way to the pop-up's own progress display as soon as the
        // downloads begin.
        QVERIFY(!Overlays::instance()->loading());
        QVERIFY(p->queue());
        QCOMPARE(p->queue()->name(), QString("mainQueue"));
        // Downloads are named after the question ids, not after their position or address.
        QCOMPARE(p->queue()->names(), (QStringList{"501", "502", "503"}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_opened.isEmpty(), 10000);

        // The join went out after the last movie had arrived, and carried the exam.
        const auto &all = f.server->requests();
        // Being the very last request, the join cannot have been sent before any movie was asked
        // for.
        QCOMPARE(all.last().query.queryItemValue("process"), QString("exam_join"));
        int movies = 0;
        for (const auto &r : all)
            movies += r.path.startsWith("/m/");
        // One request for each movie, so none was fetched twice.
        QCOMPARE(movies, 3);
        QCOMPARE(processes(), (QStringList{"exam_data", "exam_question", "exam_join"}));
        // Questions and join send the same three fields. Index 0 of the API requests is the exam
        // list, hence 1 and 2 below.
        const QList<QPair<QString, QString>> fields{{"id", "7"}, {"token", "tok-7"}, {"examID", "3"}};
        QCOMPARE(f.apiRequests()[1].form, fields);
        QCOMPARE(f.apiRequests()[2].form, fields);

        QCOMPARE(m_opened.size(), 1);
        // The type is checked first because value<TestData>() on a different type would quietly
        // give a default-made object.
        QCOMPARE(m_opened[0].metaType(), QMetaType::fromType<TestData>());
        const TestData data = m_opened[0].value<TestData>();
        QCOMPARE(data.idText(), QString("3"));
        QCOMPARE(data.name, QString("Genel"));
        QCOMPARE(data.totalUser, 321.0);
        QCOMPARE(data.options, (QStringList{"A", "B", "C", "D", "E"}));
        // 30 comes from the join reply and overrides the 40 minutes shown in the details.
        QCOMPARE(data.realDuration, 30.0);
        QVERIFY(data.isDuration);
        // The carried fields come from two sources: result_type from the exam in the list,
        // start_date_time from the join reply.
        QCOMPARE(data.carried.value("result_type").toInt(), 2);
        QCOMPARE(data.carried.value("start_date_time").toString(), QString("2026-02-01 10:00:00"));
        QCOMPARE(data.questions.size(), 3);
        // For i = 0 this expects id 501, width 101 and extra 1. The first movie arrived last, so
        // matching by order of arrival would fail here.
        for (int i = 0; i < 3; ++i) {
            const QuestionRecord &q = data.questions[i];
            QCOMPARE(q.idText(), QString::number(501 + i));
            QVERIFY(q.swf);
            QCOMPARE(q.swf->stageSize().width(), 101.0 + i);
            QCOMPARE(q.source.value("extra").toInt(), i + 1);
        }
        // Progress went up to 1 in whole percents; the list pushed the test screen and closed the pop-up.
        QVERIFY(!percents.isEmpty());
        QCOMPARE(percents.last(), QString("0%")); // put back for a next attempt
        QVERIFY(percents.contains("100%"));
        QVERIFY(m_screen->testTrip());
        QVERIFY(!m_screen->popup());
        QVERIFY(!Overlays::instance()->loading());
        QVERIFY(f.alerts.isEmpty());
    }

    // The api column holds the replies that cause the failure, movie2 says what happens to the
    // second movie, and sent lists the requests expected up to that point. A row that fails later
    // than the questions gets a good questions reply from the test itself.
    void failuresReturnToTheDetails_data()
    {
        QTest::addColumn<QList<ScriptedServer::Reply>>("api");
        QTest::addColumn<QString>("movie2"); // "" serves it, "404", "junk", or an address to use
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QStringList>("sent");
        const QStringList toQuestions{"exam_data", "exam_question"};
        const QStringList toJoin{"exam_data", "exam_question", "exam_join"};
        using L = QList<ScriptedServer::Reply>;
        QTest::newRow("questions: server error")
            << L{ScriptedServer::text("x", 500)} << "" << Texts::ALERT_ERROR << toQuestions;
        // The network layer may resend a dropped request; processes() merges the repeats, so the
        // expected list is the same as for a plain server error.
        QTest::newRow("questions: dropped")
            << L{ScriptedServer::drop()} << "" << Texts::ALERT_ERROR << toQuestions;
        // A refusal shows the server's own sentence, while the other failures show the general
        // error text.
        QTest::newRow("questions: refused") << L{ScriptedServer::refusal("Sınav kapandı")} << ""
                                            << "Sınav kapandı" << toQuestions;
        QTest::newRow("questions: missing")
            << L{f.reply({{"status", true}, {"total_user", 1}})} << "" << Texts::ALERT_ERROR << toQuestions;
        QTest::newRow("questions: not an array")
            << L{f.reply({{"status", true}, {"questions", "q"}})} << "" << Texts::ALERT_ERROR << toQuestions;
        // An empty array is well formed but leaves nothing to show, so it counts as an error and
        // not as an exam without questions.
        QTest::newRow("questions: empty") << L{f.reply({{"status", true}, {"questions", QJsonArray{}}})} << ""
                                          << Texts::ALERT_ERROR << toQuestions;
        // The question has an id but no server_name, so it is turned down before any download
        // begins.
        QTest::newRow("questions: one without its movie")
            << L{f.reply({{"status", true}, {"questions", QJsonArray{QJsonObject{{"id", 1}}}}})} << ""
            << Texts::ALERT_ERROR << toQuestions;
        // The movie rows need no API reply of their own; the failure lies in the download, and the
        // list of requests ends before the join.
        QTest::newRow("movie: HTTP 404") << L{} << "404" << Texts::ALERT_ERROR << toQuestions;
        QTest::newRow("movie: does not decode") << L{} << "junk" << Texts::ALERT_ERROR << toQuestions;
        // The two address rows put an address into the reply that is not a web address. It has to
        // end like a failed download.
        QTest::newRow("movie: file address")
            << L{} << "file:///etc/passwd" << Texts::ALERT_ERROR << toQuestions;
        QTest::newRow("movie: script address")
            << L{} << "javascript:alert(1)" << Texts::ALERT_ERROR << toQuestions;
        QTest::newRow("join: server error")
            << L{ScriptedServer::text("x", 500)} << "" << Texts::ALERT_ERROR << toJoin;
        QTest::newRow("join: refused") << L{ScriptedServer::refusal("Daha önce katıldınız")} << ""
                                       << "Daha önce katıldınız" << toJoin;
        QTest::newRow("join: options not an array")
            << L{f.reply({{"status", true}, {"options", "ABCDE"}, {"duration", 30}})} << ""
            << Texts::ALERT_ERROR << toJoin;
        // The fixture's exam is a timed one, so a join reply without a duration cannot be used
        // even though its options are fine.
        QTest::newRow("join: duration missing for a timed exam")
            << L{f.reply({{"status", true}, {"options", QJsonArray{"A", "B"}}})} << "" << Texts::ALERT_ERROR
            << toJoin;
    }
    void failuresReturnToTheDetails()
    {
        QFETCH(QList<ScriptedServer::Reply>, api);
        QFETCH(QString, movie2);
        QFETCH(QString, alert);
        QFETCH(QStringList, sent);
        PopupExam *p = open(f.exam(3, "Genel"));
        QVERIFY(p);
        // Called first because it sets up good routes for all three movies; the branches below
        // then replace the second one.
        QJsonObject qs = questions(3);
        if (movie2 == "404") {
            f.server->route("/m/2.svg", ScriptedServer::text("gone", 404));
        } else if (movie2 == "junk") {
            f.server->route("/m/2.svg", ScriptedServer::bytes("not a movie at all"));
        } else if (!movie2.isEmpty()) {
            // Qt's JSON arrays and objects are values, so toArray() and toObject() give copies.
            // Each changed copy has to be written back one level up, or the reply would keep the
            // old address.
            QJsonArray list = qs["questions"].toArray();
            QJsonObject second = list[1].toObject();
            second["server_name"] = movie2;
            list[1] = second;
            qs["questions"] = list;
        }
        // The good questions reply goes in front when the failure comes after it. For "join:
        // refused" the queue is questions, refusal; for "movie: HTTP 404" it is the questions
        // alone; for "questions: empty" only the row's own reply.
        if (sent.last() == "exam_join" || !movie2.isEmpty())
            f.server->enqueue(f.reply(qs));
        for (const auto &r : api)
            f.server->enqueue(r);
        confirm(p);
        QTRY_VERIFY_WITH_TIMEOUT(!f.alerts.isEmpty(), 10000);
        // The alert must not appear before the pop-up is usable again, so this is checked once and
        // not waited for.
        QVERIFY(settled(p));
        QCOMPARE(f.alerts, QStringList{alert});
        QCOMPARE(processes(), sent);
        QCOMPARE(p->stage(), int(PopupExam::Details));
        QVERIFY(p->joinEnabled());
        QCOMPARE(p->joinOpacity(), 1.0);
        QVERIFY(!p->downloadShown());
        QCOMPARE(p->progress(), 0.0);
        QCOMPARE(p->percentLabel(), QString("0%"));
        QVERIFY(!p->queue());
        // Checked only for the movie rows, where test data had already been built from a good
        // questions reply.
        if (!movie2.isEmpty())
            QVERIFY(!p->testData()); // a failed download drops the test data
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!m_screen->testTrip());
        // A new attempt starts again from the questions and downloads everything again.
        const int moviesBefore = int(std::count_if(f.server->requests().begin(), f.server->requests().end(),
                                                   [](const auto &r) { return r.path.startsWith("/m/"); }));
        f.server->route("/m/2.svg", ScriptedServer::bytes(svg(102)));
        // Builds a fresh reply with the server's own addresses, which also undoes the changed
        // address of the second movie.
        f.server->enqueue(f.reply(questions(3)));
        f.server->enqueue(f.reply(joinReply()));
        confirm(p);
        QTRY_VERIFY_WITH_TIMEOUT(!m_opened.isEmpty(), 10000);
        const int moviesAfter = int(std::count_if(f.server->requests().begin(), f.server->requests().end(),
                                                  [](const auto &r) { return r.path.startsWith("/m/"); }));
        // Three new requests show that movies which did arrive in the first attempt are not
        // reused.
        QCOMPARE(moviesAfter - moviesBefore, 3);
    }

    void closingWhileDownloadingStopsEverything()
    {
        PopupExam *p = open(f.exam(3, "Genel"));
        QVERIFY(p);
        f.server->enqueue(f.reply(questions(2, 800)));
        f.server->enqueue(f.reply(joinReply()));
        confirm(p);
        QTRY_COMPARE(p->stage(), int(PopupExam::Downloading));
        // A QPointer turns null when its object is deleted, which lets the test watch the queue go
        // after the pop-up has closed.
        QPointer<platform::DownloadQueue> queue = p->queue();
        // Both requests have to reach the server before the pop-up is closed; otherwise the test
        // would not cover a download that is under way.
        QTRY_COMPARE(std::count_if(f.server->requests().begin(), f.server->requests().end(),
                                   [](const auto &r) { return r.path.startsWith("/m/"); }),
                     2);
        QCOMPARE(p->stage(), int(PopupExam::Downloading)); // the slow movie is still on its way
        m_screen->back();                                  // the back key closes the pop-up first
        QVERIFY(!m_screen->popup());
        // Waited for, because the queue may be deleted only once the event loop runs again.
        QTRY_VERIFY(!queue);
        QTest::qWait(1200); // long enough for the slow movie to have arrived
        // The join reply is still queued at the server, so a join sent by mistake would have been
        // answered and would show here.
        QCOMPARE(processes().join(' '), QString("exam_data exam_question"));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(f.alerts.isEmpty());
        QVERIFY(!Overlays::instance()->loading());
    }

    void closingWhileJoiningDropsTheJoin()
    {
        PopupExam *p = open(f.exam(3, "Genel"));
        QVERIFY(p);
        f.server->enqueue(f.reply(questions(1)));
        // The 600 ms keep the pop-up in the Joining stage long enough to be closed there.
        f.server->enqueue(f.reply(joinReply(), 600));
        confirm(p);
        QTRY_COMPARE(p->stage(), int(PopupExam::Joining));
        QVERIFY(Overlays::instance()->loading());
        p->close();
        QVERIFY(!m_screen->popup());
        // The indicator has to go within close() itself, since the reply that would normally end
        // it is no longer awaited.
        QVERIFY(!Overlays::instance()->loading());
        QVERIFY(!m_screen->busy());
        // Longer than the 600 ms of the join reply, so a late answer would have had time to open
        // the test or raise an alert.
        QTest::qWait(800);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(f.alerts.isEmpty());
    }

    void noNetworkWhenConfirmed()
    {
        PopupExam *p = open(f.exam(3, "Genel"));
        QVERIFY(p);
        // Set only after open(), because loading the list needs the network.
        platform::Reachability::setForced(false);
        const int before = f.server->requestCount();
        confirm(p);
        // The question is still asked while offline; the connection is checked after the yes, and
        // the alert appears without waiting.
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_CONNECTION});
        QCOMPARE(f.server->requestCount(), before);
        QCOMPARE(p->stage(), int(PopupExam::Details));
        QVERIFY(p->joinEnabled());
    }
};

// Supplies main() with an application object and runs the private slots. The .moc file has to be
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstPopupExam)
#include "tst_popup_exam.moc"
