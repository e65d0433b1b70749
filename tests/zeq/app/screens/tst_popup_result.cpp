// The result pop-up: its sections for every combination of the result's flags, the numbers as sent,
// the information lines, the bad result replies, and the review against the scripted server (the
// request, unusable replies, the movie download with its progress, a failed or undecodable movie,
// closing during the download, the review test data handed over).
#include "ResultFixtures.h"
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/results/PopupResult.h"

#include <QTest>

using namespace zeq;
using test::ScreenFixture;
using test::ScriptedServer;

namespace {
// A small drawing that decodes. One is enough for all questions, since these tests check only that
// a movie is there and not which one.
const QByteArray kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="#336699"/></svg>)";

// Reads an exam from the fixture's record with the given fields laid over it. The value is taken
// without a check, so the changes must leave a record that can be read.
ExamRecord exam(const QJsonObject &changes = {})
{
    QJsonObject record = test::resultExam(42, "TYT Deneme 3");
    for (auto it = changes.begin(); it != changes.end(); ++it)
        record.insert(it.key(), it.value());
    return *ExamRecord::fromJson(record).value;
}

// Reads a result the same way, so it takes only good replies; the test for bad ones calls
// fromReply() itself to see the error.
ResultRecord result(const QJsonObject &reply = test::resultReply())
{
    return *ResultRecord::fromReply(reply).value;
}
} // namespace

// The pop-up is built straight from an exam and a result, without a screen around it. What it
// would tell a screen is caught with listeners for OPEN and CLOSE.
class TstPopupResult : public QObject {
    Q_OBJECT
    ScreenFixture f;

    // Every question has the right answer B, but only question 1 was answered. That covers both a
    // chosen option and an empty choice in one reply.
    QJsonObject question(int id, const QString &path) const
    {
        return {{"id", id},
                {"server_name", f.server->url(path)},
                {"answer", "B"},
                {"selectedAnswerIndex", id == 1 ? "B" : ""}};
    }
    ScriptedServer::Reply questionsReply(const QJsonArray &questions) const
    {
        return ScreenFixture::reply({{"status", true}, {"questions", questions}, {"show_answer", true}});
    }

private slots:
    // The id and token set here are the ones that the review request has to send.
    void init()
    {
        f.setUp();
        User::id = "1";
        User::token = "tok";
    }
    void cleanup() { f.tearDown(); }

    // Bits 0, 1 and 2 of i stand for rank, counts and rating, which gives all eight combinations.
    // For i = 5 the row is rank on, counts off, rating on. The bool() turns values such as 2 and 4
    // into true.
    void sectionsFollowTheFlags_data()
    {
        QTest::addColumn<bool>("rank");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<bool>("rating");
        for (int i = 0; i < 8; ++i)
            QTest::addRow("rank %d counts %d rating %d", i & 1, (i >> 1) & 1, (i >> 2) & 1)
                << bool(i & 1) << bool(i & 2) << bool(i & 4);
    }
    void sectionsFollowTheFlags()
    {
        QFETCH(bool, rank);
        QFETCH(bool, counts);
        QFETCH(bool, rating);
        PopupResult popup(exam(), result(test::resultReply(rank, counts, rating)));
        QCOMPARE(popup.showRank(), rank);
        QCOMPARE(popup.showCounts(), counts);
        QCOMPARE(popup.showTop(), rating);
        // Counts the sections that are switched on: rank and rating without counts make 1 + 0 + 1
        // = 2.
        QCOMPARE(popup.sectionCount(), int(rank) + int(counts) + int(rating));
        // The texts are the same in every row: a flag that is off hides its section but does not
        // clear the values read from the reply.
        QCOMPARE(popup.rank(), QString("3"));
        QCOMPARE(popup.totalText(), QString("Toplam Katılım : 14"));
        // The net is shown as sent and not worked out here. Taking off one right answer for four
        // wrong ones would make 12 - 3/4 = 11.25, while 9.25 is expected.
        QCOMPARE(popup.countTexts(), (QStringList{"Doğru\n12", "Yanlış\n3", "Boş\n5", "Net\n9.25"}));
        QCOMPARE(popup.topUsers(), (QStringList{"1. Ayşe Kaya - 38.75", "2. Deniz Yılmaz - 36"}));
    }

    // The rows guard against both ways of spoiling a number. Six significant digits would shorten
    // 9.250000001 to 9.25, and seventeen would turn 0.1 into 0.10000000000000001.
    void numbersShowAsSent_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << QJsonValue(12) << "12";
        QTest::newRow("quarter") << QJsonValue(9.25) << "9.25";
        QTest::newRow("a tenth stays a tenth") << QJsonValue(0.1) << "0.1";
        QTest::newRow("many digits as sent") << QJsonValue(9.250000001) << "9.250000001";
        QTest::newRow("a tenth") << QJsonValue(7.1) << "7.1";
        QTest::newRow("negative") << QJsonValue(-1.75) << "-1.75";
        // A value that is already text is passed on untouched, with its comma.
        QTest::newRow("text") << QJsonValue("9,25") << "9,25";
        QTest::newRow("zero") << QJsonValue(0) << "0";
    }
    void numbersShowAsSent()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, shown);
        // Parsed from reply text, as the server's numbers arrive.
        QJsonObject reply = test::resultReply();
        // toObject() gives a copy, so the changed counts have to be put back into the reply.
        QJsonObject counts = reply.value("exam_result").toObject();
        counts["n"] = value;
        reply["exam_result"] = counts;
        // The same value goes into the rank too, so both fields are held to the same way of
        // writing numbers.
        reply["sira"] = value;
        const QJsonObject parsed = QJsonDocument::fromJson(QJsonDocument(reply).toJson()).object();
        const ResultRecord r = result(parsed);
        QCOMPARE(r.net, shown);
        QCOMPARE(r.sira, shown);
    }

    // The last column follows one rule: what is missing may be missing while its section is off,
    // but what is present must have the right type even then. An undefined value in the table
    // means that the field is left out.
    void badResultRepliesAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("fineWhenOff"); // with every section's flag off
        QTest::newRow("rank missing") << "sira" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("rank of the wrong type") << "sira" << QJsonValue(true) << false;
        QTest::newRow("counts not a record") << "exam_result" << QJsonValue(5) << false;
        QTest::newRow("a count of the wrong type")
            << "exam_result" << QJsonValue(QJsonObject{{"d", 1}, {"y", 2}, {"b", QJsonArray{}}, {"n", 3}})
            << false;
        // The record itself is there and only n is missing from it; this counts as missing and not
        // as a wrong type.
        QTest::newRow("a count missing")
            << "exam_result" << QJsonValue(QJsonObject{{"d", 1}, {"y", 2}, {"b", 3}}) << true;
        QTest::newRow("top list missing") << "top_users" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("top list not an array") << "top_users" << QJsonValue("1. Ayşe") << false;
        // The list and its row have the right types, but the row has only a field that is not the
        // expected text.
        QTest::newRow("a top row without text")
            << "top_users" << QJsonValue(QJsonArray{QJsonObject{{"t", "x"}}}) << false;
    }
    void badResultRepliesAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(bool, fineWhenOff);
        QJsonObject reply = test::resultReply();
        // Removed explicitly, so that the reply really lacks the field.
        if (value.isUndefined())
            reply.remove(field);
        else
            reply[field] = value;
        const auto read = ResultRecord::fromReply(reply);
        QVERIFY(!read.ok());
        // Only the first three letters are compared, for example "exa" for exam_result. The error
        // has to point to the field, but its exact wording stays free.
        QVERIFY(read.error.contains(field.left(3)));
        // With the sections' flags off a missing field is fine; a present one of the wrong type is not.
        QJsonObject off = reply;
        // The flags are changed in a copy of the same bad reply, so both readings differ in
        // nothing but the flags.
        off["is_rank"] = false;
        off["is_user_result"] = false;
        off["is_rating"] = false;
        QCOMPARE(ResultRecord::fromReply(off).ok(), fineWhenOff);
    }

    // Rows list only what differs from the fixture's exam, whose own values show in the first row:
    // 135 minutes, calc 4 and a join time.
    void informationLines_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("info");
        const QString start = "Başlangıç\n01.12.2026 10:00", end = "Bitiş\n02.12.2026 12:00";
        QTest::newRow("calc 4")
            << QJsonObject{} << start << end
            << "Sınav süresi : 135 dk\n4 yanlış 1 doğruyu götürür.\nKatılım : 01.12.2026 10:05";
        // An empty join time drops the whole last line, not just the time after its label.
        QTest::newRow("calc 0, no join time") << QJsonObject{{"calc", 0}, {"joined_time", ""}} << start << end
                                              << "Sınav süresi : 135 dk\nYanlış doğruyu götürmez.";
        QTest::newRow("without duration")
            << QJsonObject{{"is_duration", false}, {"duration_description", "Süre sınırı yok"}, {"calc", 3}}
            << start << end << "Süre sınırı yok\n3 yanlış 1 doğruyu götürür.\nKatılım : 01.12.2026 10:05";
        // Having no date window touches only the start and end texts; the duration line stays,
        // because it depends on is_duration.
        QTest::newRow("infinite") << QJsonObject{{"infinite", true},
                                                 {"infinite_description", "Süresiz"},
                                                 {"joined_time", ""}}
                                  << "Süresiz"
                                  << ""
                                  << "Sınav süresi : 135 dk\n4 yanlış 1 doğruyu götürür.";
    }
    void informationLines()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, info);
        // The result is the same in every row, so all differences in the texts come from the exam.
        PopupResult popup(exam(changes), result());
        QCOMPARE(popup.name(), QString("TYT Deneme 3"));
        QCOMPARE(popup.startText(), start);
        QCOMPARE(popup.endText(), end);
        QCOMPARE(popup.infoText(), info);
    }

    void reviewHandsOverTheTestData()
    {
        f.server->route("/q1.svg", ScriptedServer::bytes(kSvg));
        f.server->route("/q2.svg", ScriptedServer::bytes(kSvg));
        // Only the questions need a queued reply; the movies are answered by the two routes above.
        f.server->enqueue(questionsReply({question(1, "/q1.svg"), question(2, "/q2.svg")}));
        PopupResult popup(exam(), result());
        // Stays invalid until the listener stores something, so isValid() below serves as the sign
        // that the review was opened.
        QVariant handed;
        popup.events().addEventListener(PopupResult::OPEN, [&handed](const QVariant &d) { handed = d; });
        QList<double> progress;
        connect(&popup, &PopupResult::progressChanged, this, [&] { progress << popup.progress(); });
        popup.review();
        // Checked right after the call: both must be set before the first reply comes in.
        QVERIFY(popup.busy() && Overlays::instance()->loading());
        QTRY_VERIFY(handed.isValid());
        const auto &ask = f.server->requests().first();
        QCOMPARE(ask.query.queryItemValue("process"), QString("exam_get_questions_answers"));
        // The examID is the 42 of the fixture's exam; id and token are those set in init().
        QCOMPARE(ask.form, (QList<QPair<QString, QString>>{{"id", "1"}, {"token", "tok"}, {"examID", "42"}}));
        // One request for the questions and one for each of the two movies.
        QCOMPARE(f.server->requestCount(), 3); // no join or any other message follows
        QVERIFY(!Overlays::instance()->loading());
        // After a success the progress stays at 1. It is put back to 0 only after a failure, as
        // the failed movie test shows.
        QVERIFY(!progress.isEmpty() && progress.last() == 1.0);
        // is_sorted() accepts equal neighbours, so the progress may stand still but must not go
        // back.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QVERIFY(!popup.downloading());
        const TestData data = handed.value<TestData>();
        QVERIFY(data.preview);
        // Follows show_answer in the questions reply.
        QVERIFY(data.showAnswer);
        QCOMPARE(data.idText(), QString("42"));
        QCOMPARE(data.name, QString("TYT Deneme 3"));
        // The number of participants comes from the result the pop-up was built with, since the
        // questions reply has none.
        QCOMPARE(data.totalUser, 14.0);
        QCOMPARE(data.options, (QStringList{"A", "B", "C", "D", "E"}));
        QCOMPARE(data.questions.size(), 2);
        // Letters become positions in the options, so "B" turns into 1. An empty choice turns into
        // -1, which keeps an unanswered question apart from option A at 0.
        QCOMPARE(data.questions.at(0).answer, 1);
        QCOMPARE(data.questions.at(0).selectedAnswerIndex, 1);
        QCOMPARE(data.questions.at(1).selectedAnswerIndex, -1);
        for (const QuestionRecord &q : data.questions)
            QVERIFY(q.swf);
        QCOMPARE(data.carried.value("result_type").toInt(), 1);
        QVERIFY(f.alerts.isEmpty());
    }

    // The bodies are raw bytes and not JSON objects, so that a reply which is not JSON at all fits
    // into the same table.
    void unusableReviewRepliesKeepTheResult_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("alert");
        QTest::newRow("questions missing")
            << QByteArray(R"({"status":true,"show_answer":true})") << Texts::ALERT_ERROR;
        QTest::newRow("questions not an array")
            << QByteArray(R"({"status":true,"questions":{"id":1}})") << Texts::ALERT_ERROR;
        // An empty list is refused like a missing one, because there would be no question to
        // review.
        QTest::newRow("questions empty")
            << QByteArray(R"({"status":true,"questions":[]})") << Texts::ALERT_ERROR;
        QTest::newRow("a question without its movie")
            << QByteArray(R"({"status":true,"questions":[{"id":1,"answer":"A"}]})") << Texts::ALERT_ERROR;
        QTest::newRow("not JSON") << QByteArray("<html>") << Texts::ALERT_ERROR;
        // Here the alert is the server's own sentence; the rows above get the general error text.
        QTest::newRow("refusal")
            << QByteArray(R"({"status":false,"error_message":"Bu sınavı henüz tamamlamadınız."})")
            << "Bu sınavı henüz tamamlamadınız.";
    }
    void unusableReviewRepliesKeepTheResult()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, alert);
        f.server->enqueue(ScriptedServer::json(body));
        PopupResult popup(exam(), result());
        bool opened = false;
        popup.events().addEventListener(PopupResult::OPEN, [&opened](const QVariant &) { opened = true; });
        popup.review();
        // review() sets busy() before it returns, so this waits for the end of the request and
        // cannot pass too early.
        QTRY_VERIFY(!popup.busy());
        QCOMPARE(f.alerts, QStringList{alert});
        QVERIFY(!popup.downloading());
        QVERIFY(!popup.queue());
        QVERIFY(!opened);
        QVERIFY(!Overlays::instance()->loading());
        // Only the questions were asked for: an unusable reply must not start a movie download,
        // not even for a question that has an id.
        QCOMPARE(f.server->requestCount(), 1);
    }

    void offlineReviewSendsNothing()
    {
        // Set before the call, because review() checks the connection first and raises the alert
        // without waiting for anything.
        platform::Reachability::setForced(false);
        PopupResult popup(exam(), result());
        popup.review();
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_CONNECTION});
        QVERIFY(!popup.busy());
        // Gives the event loop a moment, so that a request sent with a delay would still be
        // counted.
        QTest::qWait(50);
        QCOMPARE(f.server->requestCount(), 0);
    }

    // The kinds fail at different points: 0 when the server answers, 1 when the bytes that arrived
    // are decoded, 2 at the address itself.
    void aFailedMovieBringsTheResultBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("not found") << 0;
        QTest::newRow("does not decode") << 1;
        QTest::newRow("refused address") << 2;
    }
    void aFailedMovieBringsTheResultBack()
    {
        QFETCH(int, kind);
        // The first movie takes 200 ms, so the second one fails while the first is still on its
        // way.
        f.server->route("/q1.svg", ScriptedServer::bytes(kSvg, 200));
        f.server->route("/q2.svg", kind == 0 ? ScriptedServer::text("missing", 404)
                                             : ScriptedServer::bytes("this is no movie at all"));
        // For kind 2 the address is replaced below, so the route set for the second movie plays no
        // part in that row.
        QJsonObject second = question(2, "/q2.svg");
        if (kind == 2)
            second["server_name"] = "file:///etc/passwd";
        f.server->enqueue(questionsReply({question(1, "/q1.svg"), second}));
        PopupResult popup(exam(), result());
        bool opened = false;
        popup.events().addEventListener(PopupResult::OPEN, [&opened](const QVariant &) { opened = true; });
        popup.review();
        QTRY_VERIFY(!f.alerts.isEmpty());
        QVERIFY(!popup.downloading());
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_ERROR});
        // The progress and its label go back to the start, so a next attempt does not begin with
        // old values.
        QCOMPARE(popup.progress(), 0.0);
        QCOMPARE(popup.percentText(), QString("0%"));
        QVERIFY(!popup.queue());
        // Longer than the 200 ms of the first movie: its late arrival must not open a review that
        // has already failed.
        QTest::qWait(300);
        QVERIFY(!opened);
        // The button works again.
        f.server->route("/q2.svg", ScriptedServer::bytes(kSvg));
        // The second attempt runs on the same pop-up with the same listener, so opened turning
        // true shows that nothing from the failed attempt stands in the way.
        f.server->enqueue(questionsReply({question(1, "/q1.svg"), question(2, "/q2.svg")}));
        popup.review();
        QTRY_VERIFY(opened);
    }

    void closingDuringTheDownloadOpensNothing()
    {
        f.server->route("/q1.svg", ScriptedServer::bytes(kSvg, 400));
        f.server->enqueue(questionsReply({question(1, "/q1.svg")}));
        // Made with new because the pop-up has to be gone before the movie arrives; the test
        // deletes it itself.
        auto *popup = new PopupResult(exam(), result());
        bool opened = false, closed = false;
        popup->events().addEventListener(PopupResult::OPEN, [&opened](const QVariant &) { opened = true; });
        popup->events().addEventListener(PopupResult::CLOSE, [&closed](const QVariant &) { closed = true; });
        popup->review();
        // Closing before this point would only cover the request for the questions and not the
        // download.
        QTRY_VERIFY(popup->downloading());
        // The order is that of a normal closing: close() reports CLOSE to its listener, dispose()
        // stops the download, and only then is the object deleted.
        popup->close();
        QVERIFY(closed);
        popup->dispose();
        QVERIFY(!popup->downloading());
        delete popup;
        // The movie needs 400 ms, so it would arrive within this wait, at a time when the pop-up
        // no longer exists.
        QTest::qWait(600);
        QVERIFY(!opened);
        QVERIFY(f.alerts.isEmpty());
    }

    void disposingWhileFetchingHidesTheIndicator()
    {
        // The 300 ms keep the questions request open while the pop-up is disposed. No route is
        // needed for the movie, because its download must never begin.
        f.server->enqueue(
            ScreenFixture::reply({{"status", true}, {"questions", QJsonArray{question(1, "/q1.svg")}}}, 300));
        PopupResult popup(exam(), result());
        popup.review();
        QVERIFY(Overlays::instance()->loading());
        popup.dispose();
        QVERIFY(!popup.busy());
        // dispose() itself has to take the shared loading indicator down, since the reply that
        // would normally end it is dropped.
        QVERIFY(!Overlays::instance()->loading());
        // Past the 300 ms of the reply, which must neither start a download nor raise an alert.
        QTest::qWait(400);
        QVERIFY(!popup.downloading());
        QVERIFY(f.alerts.isEmpty());
    }
};

// Runs init() and cleanup() around every slot and every data row, so the tests can run in any
// order or one by one.
QTEST_MAIN(TstPopupResult)
#include "tst_popup_result.moc"
