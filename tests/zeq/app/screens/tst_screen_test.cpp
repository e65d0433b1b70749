// The test screen's logic against the scripted server on 127.0.0.1: answers and take-back through the
// outbox, navigation, the question list and its count, the finish and its sheet, time up on an injected
// clock (also with a sheet in flight, with the confirmation open and through an outage), a rejoin showing what
// the server lacks, review marking and the review bar,
// and a screen that closes exactly once.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/exam/AnswerOutbox.h"
#include "app/lessons/ScreenList.h"
#include "app/exam/ScreenTest.h"
#include "stage/NativeStage.h"
#include "tools/ZEQStageOrientation.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using namespace zeq::test;

namespace {

// Builds an exam whose question ids run from 100, so question index 1 has id 101. The duration is
// in minutes: the default 40 gives a countdown of 2400 s. The entries of extra go in last and
// replace a default with the same key.
QJsonObject examJson(int questions, bool duration = true, double minutes = 40, const QJsonObject &extra = {})
{
    QJsonArray qs;
    for (int i = 0; i < questions; ++i)
        qs.append(QJsonObject{{"id", 100 + i}, {"server_name", QString("http://127.0.0.1/q%1.svg").arg(i)}});
    QJsonObject o{{"id", 42},
                  {"name", "Deneme Sınavı"},
                  {"total_user", 17},
                  {"questions", qs},
                  {"options", QJsonArray{"A", "B", "C", "D", "E"}},
                  {"is_duration", duration},
                  {"real_duration", minutes}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Reads the JSON through the real parser. A record it refuses is a mistake in the test itself, so
// qFatal ends the whole program instead of failing one case.
TestData dataOf(const QJsonObject &json)
{
    auto read = TestData::fromJson(json);
    if (!read.ok())
        qFatal("fixture: %s", qPrintable(read.error));
    return *read.value;
}

} // namespace

class TstScreenTest : public QObject {
    Q_OBJECT
    ScreenFixture f;
    // The time in milliseconds that the screen reads through the function given in make(). It
    // stands still unless advance() moves it, so time up does not depend on how fast the test
    // runs.
    qint64 m_now = 0;
    QList<bool> m_stage;

    // Makes a screen that has fully come in. Events are watched before the transition starts, so
    // that none is missed. The caller owns the screen, which normally dies at the end of the test
    // function, before cleanup() checks the popup count.
    std::unique_ptr<ScreenTest> make(const QJsonObject &json)
    {
        auto s = std::make_unique<ScreenTest>(dataOf(json), nullptr, [this] { return m_now; });
        f.watch(s.get(), {ZEQEvent::CLOSE, ZEQEvent::PUSH_SCREEN_SOLUTION, ZEQEvent::PUSH_SCREEN_LIST});
        s->transitionInStart();
        s->transitionInComplete();
        return s;
    }

    // Picks requests by their "process" value. Single answers go out as exam_save_temp_answer and
    // the whole sheet as exam_save_answer, so the two can be counted apart.
    [[nodiscard]] QList<ScriptedServer::Request> requestsOf(const QString &process) const
    {
        QList<ScriptedServer::Request> out;
        for (const auto &r : f.server->requests())
            if (r.query.queryItemValue("process") == process)
                out.append(r);
        return out;
    }

    // Moves the clock and then ticks by hand, so the result is there on return. For example, 29.5
    // s adds 29500 ms and the tick sees all of it at once.
    void advance(ScreenTest *s, double seconds)
    {
        m_now += qint64(seconds * 1000);
        s->timer()->tick();
    }

private slots:
    void init()
    {
        f.setUp();
        User::id = "7";
        User::token = "tok-123";
        // Starts away from zero, so a countdown that took the clock's reading for elapsed time
        // would show up.
        m_now = 1000000;
        m_stage.clear();
        // Collects what is sent when something covers the stage (true) and when it is uncovered
        // (false). The test object is the key under which cleanup() removes the listener.
        Main::addEventListener(
            Main::NATIVE_STAGE_STATUS, [this](const QVariant &v) { m_stage.append(v.toBool()); }, this);
        // Requests with no reply queued for them get this success. A reply given to enqueue() is
        // used up by the next request, so tests wait for earlier traffic before they queue one.
        f.server->setDefault(ScreenFixture::reply({{"status", true}}));
        // Pauses of a few milliseconds let a retry happen within a test. The outage test sets
        // longer ones.
        AnswerOutbox::instance().setRetryPauses(5, 40);
    }
    void cleanup()
    {
        Main::removeEventListener(Main::NATIVE_STAGE_STATUS, this);
        // The count is shared by all screens, so a list left counted here would make the next test
        // start wrong.
        QCOMPARE(ScreenTest::popupParentCount(), 0);
        f.tearDown();
    }

    void remainingText_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("text");
        QTest::newRow("40 minutes") << 2400.0 << "KALAN SÜRE : 00:40:00";
        QTest::newRow("half a minute") << 30.0 << "KALAN SÜRE : 00:00:30";
        // 3725 s is 1 × 3600 + 2 × 60 + 5.
        QTest::newRow("1h 2m 5s") << 3725.0 << "KALAN SÜRE : 01:02:05";
        // A tick can come slightly after the end; the text stops at zero and shows no minus sign.
        QTest::newRow("past the end") << -0.4 << "KALAN SÜRE : 00:00:00";
        // 360000 s is 100 hours. The hours are padded to two digits but neither cut nor wrapped at
        // a day.
        QTest::newRow("100 hours") << 360000.0 << "KALAN SÜRE : 100:00:00";
    }
    void remainingText()
    {
        QFETCH(double, t);
        QFETCH(QString, text);
        QCOMPARE(ScreenTest::remainingText(t), text);
    }

    void reviewMarking_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("showAnswer");
        QTest::addColumn<QList<quint32>>("colors");
        const quint32 n = ScreenTest::NEUTRAL, g = ScreenTest::GREEN, b = ScreenTest::BLUE,
                      r = ScreenTest::RED;
        QTest::newRow("right") << 1 << 1 << true << QList<quint32>{n, g, n, n};
        // The correct answer at index 1 turns green and the user's choice at index 3 turns red;
        // the other two stay neutral.
        QTest::newRow("wrong") << 1 << 3 << true << QList<quint32>{n, g, n, r};
        // A question left empty marks its correct answer blue instead of green, which tells it
        // from one answered rightly.
        QTest::newRow("empty") << 2 << -1 << true << QList<quint32>{n, n, b, n};
        // The user still learns that the choice was wrong, but not which answer was right.
        QTest::newRow("wrong, answers hidden") << 1 << 3 << false << QList<quint32>{n, n, n, r};
        // With answers hidden a right choice is not confirmed either, so no green appears.
        QTest::newRow("right, answers hidden") << 1 << 1 << false << QList<quint32>{n, n, n, n};
        QTest::newRow("empty, answers hidden") << 1 << -1 << false << QList<quint32>{n, n, n, n};
        // An unknown correct answer: nothing can be called wrong.
        QTest::newRow("unknown answer, chosen") << -1 << 2 << true << QList<quint32>{n, n, n, n};
        QTest::newRow("unknown answer, empty") << -1 << -1 << true << QList<quint32>{n, n, n, n};
    }
    void reviewMarking()
    {
        QFETCH(int, answer);
        QFETCH(int, selected);
        QFETCH(bool, showAnswer);
        QFETCH(QList<quint32>, colors);
        QCOMPARE(ScreenTest::reviewMarking(4, answer, selected, showAnswer), colors);
    }

    // What a screen reader says for each answer: the letter, and in review what its colour shows.
    void spokenAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("showAnswer");
        QTest::addColumn<bool>("review");
        QTest::addColumn<QStringList>("names");
        // The two endings can meet on one answer. The order is then fixed: first that it is
        // correct, then that it is the user's.
        const QString c = QStringLiteral(", doğru cevap"), y = QStringLiteral(", sizin cevabınız");
        // Even with answers allowed to show, nothing beyond the letter may be spoken during an
        // exam, as it would give the solution away.
        QTest::newRow("taking the exam: letters only, the choice is the checked state")
            << 1 << 3 << true << false << QStringList{"A", "B", "C", "D"};
        QTest::newRow("review, right") << 1 << 1 << true << true << QStringList{"A", "B" + c + y, "C", "D"};
        QTest::newRow("review, wrong") << 1 << 3 << true << true << QStringList{"A", "B" + c, "C", "D" + y};
        QTest::newRow("review, empty") << 2 << -1 << true << true << QStringList{"A", "B", "C" + c, "D"};
        QTest::newRow("review, answers hidden: only the user's own")
            << 1 << 3 << false << true << QStringList{"A", "B", "C", "D" + y};
        // With index -1 no letter is called correct, and the user's own choice is named without
        // being called wrong.
        QTest::newRow("review, unknown correct answer") << -1 << 0 << true << true
                                                        << QStringList{"A" + y, "B", "C", "D"};
    }
    void spokenAnswers()
    {
        QFETCH(int, answer);
        QFETCH(int, selected);
        QFETCH(bool, showAnswer);
        QFETCH(bool, review);
        QFETCH(QStringList, names);
        QCOMPARE(ScreenTest::spokenAnswers({"A", "B", "C", "D"}, answer, selected, showAnswer, review), names);
    }

    void startsFromTheReceivedRecord()
    {
        QJsonObject json = examJson(3);
        QJsonArray qs = json["questions"].toArray();
        QJsonObject q0 = qs[0].toObject();
        // The record holds a letter, not a number: "C" is the third option, so index 2 is expected
        // below.
        q0["selectedAnswerIndex"] = "C";
        // Reading from a QJsonArray gives a copy, so the changed question and then the array have
        // to be written back.
        qs[0] = q0;
        json["questions"] = qs;
        auto s = make(json);
        QCOMPARE(s->title(), QString("Deneme Sınavı\nKatılım : 17"));
        QCOMPARE(s->numberLabel(), QString("1"));
        QCOMPARE(s->selectedIndex(), 2);
        QCOMPARE(s->remainingLabel(), QString("KALAN SÜRE : 00:40:00"));
        // The end is counted in seconds from the start of the exam, 40 × 60, and does not include
        // the clock's starting value.
        QCOMPARE(s->countdownEnd(), 2400.0);
        QVERIFY(s->finishShown());
        // Selecting the stored answer sends nothing.
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 0);
    }

    void answerAndTakeBackGoThroughTheOutbox()
    {
        auto s = make(examJson(3));
        s->tapAnswer(1);
        QCOMPARE(s->selectedIndex(), 1);
        QVERIFY(f.server->waitForRequests(1));
        const auto first = f.server->requests().at(0);
        QCOMPARE(first.field("id"), QString("7"));
        QCOMPARE(first.field("token"), QString("tok-123"));
        QCOMPARE(first.field("exam_id"), QString("42"));
        QCOMPARE(first.field("question_id"), QString("100"));
        QCOMPARE(first.field("answer"), QString("B"));
        // Waits until the first answer is settled, so that the take-back is sent as a second
        // request of its own.
        QTRY_COMPARE(AnswerOutbox::instance().busyCount(), 0);
        // The chosen one again takes it back.
        s->tapAnswer(1);
        QCOMPARE(s->selectedIndex(), -1);
        QVERIFY(f.server->waitForRequests(2));
        // A take-back is sent as an empty answer, which tells the server to clear what it holds.
        // The question list shows it as a dash.
        QCOMPARE(f.server->requests().at(1).field("answer"), QString());
        QCOMPARE(s->listRows().at(0).toMap().value("answer").toString(), QString("-"));
        QTRY_COMPARE(AnswerOutbox::instance().busyCount(), 0);
    }

    void navigationKeepsAnswersAndSendsNothing()
    {
        auto s = make(examJson(3));
        // The arrow is dimmed at either end of the exam, and a tap on it there leaves the question
        // unchanged.
        QCOMPARE(s->previousOpacity(), 0.2);
        QCOMPARE(s->nextOpacity(), 1.0);
        s->previous();
        QCOMPARE(s->current(), 0);
        s->tapAnswer(4);
        QVERIFY(f.server->waitForRequests(1));
        s->next();
        s->next();
        QCOMPARE(s->numberLabel(), QString("3"));
        QCOMPARE(s->nextOpacity(), 0.2);
        s->next();
        QCOMPARE(s->current(), 2);
        QCOMPARE(s->selectedIndex(), -1);
        s->goTo(0);
        QCOMPARE(s->selectedIndex(), 4);
        QTest::qWait(50);
        // The one request is the tapped answer. Moving around and coming back to an answered
        // question must not send it again.
        QCOMPARE(f.server->requestCount(), 1);
        QCOMPARE(s->listRows().at(0).toMap().value("answer").toString(), QString("E"));
        QCOMPARE(s->listRows().at(2).toMap().value("label").toString(), QString("3. SORU"));
    }

    void oneQuestionDimsBothArrows()
    {
        auto s = make(examJson(1));
        QCOMPARE(s->previousOpacity(), 0.2);
        QCOMPARE(s->nextOpacity(), 0.2);
    }

    void questionListCountsAndSignals()
    {
        auto s = make(examJson(4));
        // Drops what was reported while the screen came in, so the list below starts with the
        // opening.
        m_stage.clear();
        s->toggleList();
        QVERIFY(s->listOpen());
        QCOMPARE(ScreenTest::popupParentCount(), 1);
        QVERIFY(Overlays::instance()->covered()); // what the question view reads
        QVERIFY(!s->finishShown());
        QCOMPARE(m_stage, QList<bool>{true});
        // Choosing a row moves to that question and closes the list, which also gives back its
        // place in the popup count.
        s->chooseFromList(2);
        QVERIFY(!s->listOpen());
        QCOMPARE(s->current(), 2);
        QCOMPARE(ScreenTest::popupParentCount(), 0);
        QVERIFY(!Overlays::instance()->covered());
        QVERIFY(s->finishShown());
        QCOMPARE(m_stage, (QList<bool>{true, false}));
        // A second tap closes it, and so does back; closing twice never goes below zero.
        s->toggleList();
        s->toggleList();
        s->toggleList();
        // The third toggle opened the list again, so back() has something to close, and
        // closeList() then finds it closed already.
        s->back();
        s->closeList();
        QCOMPARE(ScreenTest::popupParentCount(), 0);
    }

    void finishSendsTheSheetAndClosesOnce()
    {
        auto s = make(examJson(2));
        s->tapAnswer(1);
        QVERIFY(f.server->waitForRequests(1));
        // The single answer must have its reply before the next one is queued. Otherwise it would
        // take the reply meant for the sheet.
        QTRY_COMPARE(AnswerOutbox::instance().busyCount(), 0);
        m_stage.clear();
        s->askFinish();
        QVERIFY(s->confirmingFinish());
        s->answerFinish(false);
        QVERIFY(!s->confirmingFinish());
        // The confirmation covers the stage just as the question list does, and a refusal uncovers
        // it again.
        QCOMPARE(m_stage, (QList<bool>{true, false}));
        f.server->enqueue(
            ScreenFixture::reply({{"status", true}, {"success_message", "Cevaplarınız kaydedildi."}}));
        s->askFinish();
        s->answerFinish(true);
        QVERIFY(Overlays::instance()->loading());
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        QVERIFY(!Overlays::instance()->loading());
        const auto sheets = requestsOf("exam_save_answer");
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].field("examID"), QString("42"));
        // Both sides are compared as parsed JSON, so the order of keys does not matter. The
        // unanswered question is part of the sheet, with an empty answer.
        QCOMPARE(QJsonDocument::fromJson(sheets[0].field("answerJSON").toUtf8()).array(),
                 (QJsonArray{QJsonObject{{"question_id", 100}, {"answer", "B"}},
                             QJsonObject{{"question_id", 101}, {"answer", ""}}}));
        QCOMPARE(f.alerts.last(), QString("Cevaplarınız kaydedildi."));
        QVERIFY(s->closing());
        // A closed screen ignores taps and ticks.
        s->tapAnswer(2);
        s->askFinish();
        // 5000 s is well past the 2400 s of this exam, so a countdown still alive would report
        // time up here.
        advance(s.get(), 5000);
        QTest::qWait(50);
        QCOMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        QCOMPARE(requestsOf("exam_save_answer").size(), 1);
        // Still the one from the first tap: the tap after closing sent nothing.
        QCOMPARE(requestsOf("exam_save_temp_answer").size(), 1);
    }

    void refusedSheetAlertsAndCloses()
    {
        auto s = make(examJson(2, false));
        // A refusal is a proper answer from the server, so its own message is shown and the exam
        // ends. Compare the next test, where the server gives no usable answer.
        f.server->enqueue(ScriptedServer::refusal("Sınav kapandı."));
        s->askFinish();
        s->answerFinish(true);
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        QCOMPARE(f.alerts, QStringList{"Sınav kapandı."});
        QVERIFY(!Overlays::instance()->loading());
    }

    void failedSheetKeepsTheExamGoing()
    {
        auto s = make(examJson(2));
        // This failure serves one request. The second try gets the default success.
        f.server->enqueue(ScriptedServer::text("<html>", 500));
        s->askFinish();
        s->answerFinish(true);
        QTRY_COMPARE(f.alerts, QStringList{Texts::ALERT_ERROR});
        QVERIFY(!s->closing());
        QVERIFY(f.events.isEmpty());
        QVERIFY(!Overlays::instance()->loading());
        s->askFinish();
        s->answerFinish(true);
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        // Two confirmations, two sheets: a failed sheet is left to the user to send again while
        // time remains.
        QCOMPARE(requestsOf("exam_save_answer").size(), 2);
    }

    void timeUpSendsTheSheetOnceAndCloses()
    {
        // Half a minute gives a countdown of 30 s.
        auto s = make(examJson(2, true, 0.5));
        QCOMPARE(s->remainingLabel(), QString("KALAN SÜRE : 00:00:30"));
        s->tapAnswer(0);
        QVERIFY(f.server->waitForRequests(1));
        // Leaves the confirmation open, so that time up also has to close it.
        s->askFinish();
        // Half a second remains. The text rounds down to zero, yet the exam is not over until the
        // end is really reached.
        advance(s.get(), 29.5);
        QCOMPARE(s->remainingLabel(), QString("KALAN SÜRE : 00:00:00"));
        QVERIFY(f.events.isEmpty());
        // Now 30.1 s have passed. The next checks do not wait, because the screen closes and
        // alerts within the tick itself and does not wait for the sheet's reply.
        advance(s.get(), 0.6);
        QCOMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        QCOMPARE(f.alerts, QStringList{Texts::TEST_TIME_IS_UP});
        QVERIFY(!s->confirmingFinish());
        QVERIFY(!s->timer()->running());
        advance(s.get(), 1);
        advance(s.get(), 1);
        QCOMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        // The background sheet: no indicator, no alert of its own.
        QVERIFY(!Overlays::instance()->loading());
        QTRY_COMPARE(requestsOf("exam_save_answer").size(), 1);
        // Compared as text: QJsonObject writes its keys in sorted order, so "answer" comes before
        // "question_id".
        QCOMPARE(requestsOf("exam_save_answer")[0].field("answerJSON"),
                 QString(R"([{"answer":"A","question_id":100},{"answer":"","question_id":101}])"));
        QTest::qWait(50);
        QCOMPARE(requestsOf("exam_save_answer").size(), 1);
        QCOMPARE(f.alerts, QStringList{Texts::TEST_TIME_IS_UP});
    }

    // Every temporary answer and the first two sheets fail with HTTP 500 over a half-minute exam's time up:
    // the answers still reach the server, with the third sheet.
    void outageOverTheTimeUp()
    {
        // Longer pauses leave time to switch the server back to success after the second sheet and
        // before the third.
        AnswerOutbox::instance().setRetryPauses(200, 400);
        f.server->setDefault(ScriptedServer::text("<html>", 500));
        auto s = make(examJson(3, true, 0.5));
        s->tapAnswer(1);
        s->next();
        s->tapAnswer(2);
        // The second question is answered twice. The sheet must carry the later choice, index 4 or
        // "E", not "C".
        s->tapAnswer(4);
        QTRY_VERIFY(requestsOf("exam_save_temp_answer").size() >= 3);
        advance(s.get(), 30.5);
        QCOMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        QCOMPARE(f.alerts, QStringList{Texts::TEST_TIME_IS_UP});
        // The screen is destroyed while the sheet is still failing. From here on the outbox alone
        // has to deliver it.
        s.reset();
        QTRY_COMPARE(requestsOf("exam_save_answer").size(), 2);
        f.server->setDefault(ScreenFixture::reply({{"status", true}, {"success_message", "Kaydedildi."}}));
        // The spy is made after the second sheet has gone out. It cannot miss the third one's
        // result, since replies arrive through the event loop, which the next line runs.
        QSignalSpy finished(&AnswerOutbox::instance(), &AnswerOutbox::sheetFinished);
        QTRY_COMPARE(finished.count(), 1);
        // The second argument of the signal tells whether the sheet was accepted.
        QVERIFY(finished.at(0).at(1).toBool());
        const auto sheets = requestsOf("exam_save_answer");
        QCOMPARE(sheets.size(), 3);
        for (const auto &sheet : sheets)
            QCOMPARE(sheet.field("answerJSON"),
                     QString(R"([{"answer":"B","question_id":100},{"answer":"E","question_id":101},)"
                             R"({"answer":"","question_id":102}])"));
        // Nothing is left for a later sign-in.
        QVERIFY(AnswerOutbox::instance().journal().entries().isEmpty());
        QCOMPARE(AnswerOutbox::instance().pendingSheets(), 0);
        QVERIFY(f.alerts == QStringList{Texts::TEST_TIME_IS_UP});
    }

    void rejoinShowsAndResendsWhatTheServerLacks()
    {
        // An earlier run: the second question's answer was refused (a busy server), the first one's taken.
        auto &outbox = AnswerOutbox::instance();
        QSignalSpy refused(&outbox, &AnswerOutbox::refused);
        QSignalSpy confirmed(&outbox, &AnswerOutbox::confirmed);
        f.server->enqueue(ScreenFixture::reply({{"status", false}, {"error_message", "Sunucuda bir hata oluştu."}}));
        outbox.saveTempAnswer("42", "101", "D");
        // The refusal must be used up by question 101 before the next answer is sent, or question
        // 100 would get it.
        QTRY_COMPARE(refused.count(), 1);
        outbox.saveTempAnswer("42", "100", "A");
        QTRY_COMPARE(confirmed.count(), 1);
        // Ends the earlier run. The refused answer stays in the outbox's journal, from which the
        // new screen takes it.
        outbox.endExam("42");
        const int before = f.server->requestCount();
        // The server brings back an answer of its own for the first question only.
        QJsonObject json = examJson(2);
        QJsonArray qs = json.value("questions").toArray();
        QJsonObject first = qs.at(0).toObject();
        first.insert("selectedAnswerIndex", "A");
        qs.replace(0, first);
        json.insert("questions", qs);
        auto s = make(json);
        // Shows the server's "A". For the next question the server brings nothing, so the
        // journal's "D" is shown, at index 3.
        QCOMPARE(s->selectedIndex(), 0);
        s->next();
        QCOMPARE(s->selectedIndex(), 3); // shown again
        // One request more: the refused answer goes out again, while the confirmed one does not.
        QTRY_COMPARE(f.server->requestCount(), before + 1);
        QCOMPARE(f.server->requests().last().field("question_id"), QString("101"));
        QCOMPARE(f.server->requests().last().field("answer"), QString("D"));
        s->askFinish();
        s->answerFinish(true);
        QTRY_COMPARE(requestsOf("exam_save_answer").size(), 1);
        QCOMPARE(requestsOf("exam_save_answer")[0].field("answerJSON"),
                 QString(R"([{"answer":"A","question_id":100},{"answer":"D","question_id":101}])"));
        QTRY_VERIFY(outbox.journal().entries().isEmpty());
    }

    void timeUpWithTheSheetInFlightLetsTheReplyDecide()
    {
        auto s = make(examJson(1, true, 0.5));
        // The reply is held for 300 ms, so the time runs out while the sheet is on its way.
        f.server->enqueue(ScreenFixture::reply({{"status", true}, {"success_message", "Kaydedildi."}}, 300));
        s->askFinish();
        s->answerFinish(true);
        QVERIFY(f.server->waitForRequests(1));
        advance(s.get(), 31);
        // The countdown is over, but the screen waits for the pending reply and neither closes nor
        // sends another sheet.
        QVERIFY(f.events.isEmpty());
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        // The server's message is the sole alert; the time-up text would be wrong for a sheet that
        // was accepted.
        QCOMPARE(f.alerts, QStringList{"Kaydedildi."});
        QVERIFY(!Overlays::instance()->loading());
        QTest::qWait(50);
        QCOMPARE(requestsOf("exam_save_answer").size(), 1);
    }

    void timeUpAfterAFailedSheetInFlight()
    {
        auto s = make(examJson(1, true, 0.5));
        ScriptedServer::Reply failure = ScriptedServer::text("<html>", 500);
        // The failure comes 200 ms later, after the time has run out, so the user cannot be sent
        // back to the exam as in the case with time left.
        failure.delayMs = 200;
        f.server->enqueue(failure);
        s->askFinish();
        s->answerFinish(true);
        QVERIFY(f.server->waitForRequests(1));
        advance(s.get(), 31);
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        // Only the last alert is checked, because the failed sheet may have raised one before it.
        QCOMPARE(f.alerts.last(), Texts::TEST_TIME_IS_UP);
        QVERIFY(!Overlays::instance()->loading());
        // The failed sheet is followed by the time-up sheet in the background.
        QTRY_COMPARE(requestsOf("exam_save_answer").size(), 2);
    }

    void timeUpWaitsForTheStageToTurnBack()
    {
        ZEQStageOrientation::initialize(); // relays the stage's reports, as at start-up
        auto &stage = ZEQStageOrientation::stage();
        auto s = make(examJson(1, true, 0.5));
        // The screen lets the device rotate once it has come in.
        QVERIFY(stage.autoOrients());
        stage.simulateDeviceOrientation(platform::NativeStage::RotatedLeft);
        QCOMPARE(stage.orientation(), platform::NativeStage::RotatedLeft);
        advance(s.get(), 31);
        // The screen counts as closing at once, though CLOSE is held back until the stage has
        // turned.
        QVERIFY(s->closing());
        QVERIFY(!stage.autoOrients());
        // Ticks before the turn is reported change nothing and subscribe nothing more.
        advance(s.get(), 1);
        advance(s.get(), 1);
        QVERIFY(f.events.isEmpty());
        // The turn to the default orientation is reported through the event loop, so CLOSE comes
        // while this line waits.
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        QCOMPARE(stage.orientation(), platform::NativeStage::Default);
        QCOMPARE(f.alerts, QStringList{Texts::TEST_TIME_IS_UP});
        QTRY_COMPARE(requestsOf("exam_save_answer").size(), 1);
        QTest::qWait(50);
        QCOMPARE(f.events, QStringList{ZEQEvent::CLOSE});
        QCOMPARE(requestsOf("exam_save_answer").size(), 1);
    }

    void withoutDurationNeverEnds()
    {
        auto s = make(examJson(1, false, 0));
        QCOMPARE(s->remainingLabel(), QString());
        QVERIFY(!s->timer()->running());
        // The timer is not running, so this forces a tick. With a duration of zero, taking the end
        // for real would close the screen at once.
        advance(s.get(), 100000);
        QVERIFY(f.events.isEmpty());
        QVERIFY(!s->closing());
    }

    void reviewMarksAndLeadsOn()
    {
        QJsonObject json = examJson(3, false, 0, {{"preview", true}, {"show_answer", true}});
        QJsonArray qs = json["questions"].toArray();
        // One case for each question: a wrong choice with a solution, a correct answer "X" that is
        // not among the options and so counts as unknown, and a question left empty.
        const QList<QJsonObject> marks{
            {{"answer", "B"}, {"selectedAnswerIndex", "D"}, {"solution", QJsonObject{{"type", "video"}}}},
            {{"answer", "X"}, {"selectedAnswerIndex", "A"}, {"subject", 1}},
            {{"answer", "C"}}};
        for (int i = 0; i < 3; ++i) {
            QJsonObject q = qs[i].toObject();
            for (auto it = marks[i].begin(); it != marks[i].end(); ++it)
                q.insert(it.key(), it.value());
            qs[i] = q;
        }
        json["questions"] = qs;
        auto s = make(json);
        QVERIFY(s->review());
        QVERIFY(!s->finishShown());
        QCOMPARE(s->answerColors().at(1).value<QColor>(), QColor(0x4CAF50));
        QCOMPARE(s->answerColors().at(3).value<QColor>(), QColor(0xD32F2F));
        QVERIFY(s->solutionShown());
        QVERIFY(!s->subjectShown());
        // In review a tap on an answer changes nothing; the user's stored "D" stays at index 3.
        s->tapAnswer(2);
        QCOMPARE(s->selectedIndex(), 3);
        s->showSolution();
        QCOMPARE(f.events, QStringList{ZEQEvent::PUSH_SCREEN_SOLUTION});
        s->next();
        // Correct answer unknown: nothing red.
        for (const QVariant &c : s->answerColors())
            QCOMPARE(c.value<QColor>(), QColor(0xE0E0E0));
        QVERIFY(!s->solutionShown());
        QVERIFY(!s->subjectShown()); // no lesson service in this build
        // The subject button depends on these addresses as well as on the question's own mark.
        // They are read when asked, so setting them now is enough for the button to appear.
        Server::BASE_INKREEL_VIDEO = "http://127.0.0.1/lessons";
        Server::SUBJECT = "http://127.0.0.1/lessons?action=subject";
        QVERIFY(s->subjectShown());
        s->showSubjects();
        // The list screen gets its title and address through this shared object, which has to be
        // filled before the push. The content id is that of the question shown, 101.
        QCOMPARE(ScreenList::typeObject.title, QString("Kazanımlar"));
        QCOMPARE(ScreenList::typeObject.url,
                 QString("http://127.0.0.1/lessons?action=subject&content_id=101"));
        QCOMPARE(f.events.last(), ZEQEvent::PUSH_SCREEN_LIST);
        s->next();
        // The third question was left empty, so its correct answer "C" is blue.
        QCOMPARE(s->answerColors().at(2).value<QColor>(), QColor(0x0277BD));
        // Closed with the list open: the count does not outlive the screen.
        s->toggleList();
        QCOMPARE(ScreenTest::popupParentCount(), 1);
        s->closeReview();
        // A second close must report nothing more, as the count of CLOSE below shows.
        s->closeReview();
        QCOMPARE(ScreenTest::popupParentCount(), 0);
        QCOMPARE(f.events.count(ZEQEvent::CLOSE), 1);
        QTest::qWait(50);
        // A whole review sends no answer, no sheet and no log to the server.
        QCOMPARE(f.server->requestCount(), 0);
    }

    void destroyedWithTheListOpen()
    {
        {
            // The inner block destroys the screen without closing it first, so its destructor must
            // give back the open list's place in the count.
            auto s = make(examJson(2));
            s->toggleList();
            QCOMPARE(ScreenTest::popupParentCount(), 1);
        }
        QCOMPARE(ScreenTest::popupParentCount(), 0);
    }

    void factoryReadsJsonAndRefusesBadData()
    {
        // The factory takes either plain JSON data or a ready TestData in the variant. With no
        // parent given, the test owns the screen.
        std::unique_ptr<Screen> s(ScreenTest::create(examJson(2).toVariantMap(), nullptr));
        QVERIFY(s);
        QCOMPARE(static_cast<ScreenTest *>(s.get())->questionCount(), 2);
        std::unique_ptr<Screen> typed(ScreenTest::create(QVariant::fromValue(dataOf(examJson(3))), nullptr));
        QVERIFY(typed);
        QCOMPARE(static_cast<ScreenTest *>(typed.get())->questionCount(), 3);
        QJsonObject empty = examJson(1);
        empty["questions"] = QJsonArray{};
        // An exam without questions gives null and not an empty screen, so callers have to check
        // the result.
        QVERIFY(!ScreenTest::create(empty.toVariantMap(), nullptr));
    }
};

// Supplies main(), which runs init(), one test or data row, and cleanup() in turn. The moc output
// is included below because the class is declared in this .cpp file.
QTEST_MAIN(TstScreenTest)
#include "tst_screen_test.moc"
