// The exam, question and test data records read from server replies, and the server's flag rule.
#include "app/exam/ExamRecord.h"
#include "app/exam/QuestionRecord.h"
#include "app/tools/RecordReader.h"
#include "app/exam/TestData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace zeq;

namespace {

// Parsing errors are not reported here. Malformed text or a root that is not an object gives an
// empty object, so a typo in a literal shows up later as a missing field.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonValue val(const char *json)
{
    // Wrapped, so that bare values (numbers, texts, null) parse too.
    const QByteArray doc = QByteArray("{\"v\":") + json + "}";
    // If the text does not parse, the lookup of "v" gives Undefined, the same value as an absent
    // key.
    return QJsonDocument::fromJson(doc).object().value(QStringLiteral("v"));
}

// Baseline record that parses without error; other tests change one field of it at a time. Its
// is_duration is 1, so duration is required, and publisher_note stands for a key that the record
// has no member for.
QJsonObject openExam()
{
    return obj(R"({"id":5,"name":"Deneme 1","total_user":12,"status":1,"user_status":0,"infinite":false,
        "infinite_description":"Süresiz","start_date":"01.12.2026","start_time":"09:00","end_date":"31.12.2026",
        "end_time":"18:00","unlimited":"","unlimited_description":"","is_duration":1,"duration":40,
        "duration_description":"","result_type":2,"calc":4,"publisher_note":"kept"})");
}

// The object is taken by value, so the caller's copy stays unchanged and calls can be nested to
// change several fields.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &v)
{
    // Undefined drops the key. A null value, which is also what a default-constructed QJsonValue
    // holds, is inserted as JSON null and the key stays present.
    if (v.isUndefined())
        o.remove(key);
    else
        o.insert(key, v);
    return o;
}

} // namespace

// Qt Test runs the private slots as tests. A slot named with the suffix _data fills a table first,
// and the slot of the same name then runs once per row. The class has no members, so tests share
// no state and can be run singly.
class TstExamRecords : public QObject {
    Q_OBJECT
private slots:
    // Numbers count as true unless they are zero, texts unless they are empty; null, missing,
    // arrays and objects are false. QJsonValue::toBool cannot replace this rule, because it
    // returns false for whatever is not a JSON boolean, including 1.
    void flagRule_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << val("true") << true;
        QTest::newRow("false") << val("false") << false;
        QTest::newRow("one") << val("1") << true;
        QTest::newRow("zero") << val("0") << false;
        QTest::newRow("negative") << val("-2") << true;
        QTest::newRow("fraction") << val("0.5") << true;
        QTest::newRow("empty text") << val("\"\"") << false;
        QTest::newRow("text 0 is a non-empty text") << val("\"0\"") << true;
        QTest::newRow("text false is a non-empty text") << val("\"false\"") << true;
        QTest::newRow("null") << val("null") << false;
        // Undefined has no JSON spelling, so this value is built directly instead of going through
        // val().
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("array") << val("[1]") << false;
        QTest::newRow("object") << val("{\"a\":1}") << false;
    }
    void flagRule()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, expected);
        QCOMPARE(RecordReader::isTrue(value), expected);
    }

    void idText_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << val("11") << "11";
        // This id does not fit in 32 bits, and QString::number with its default precision would
        // turn the double into exponent form. The row fails if the conversion takes either route.
        QTest::newRow("large number") << val("9007199254740") << "9007199254740";
        QTest::newRow("text") << val("\"A-7\"") << "A-7";
        QTest::newRow("fraction") << val("1.5") << "1.5";
    }
    void idText()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QString, text);
        QCOMPARE(RecordReader::idText(id), text);
    }

    void examRecordReadsEveryField()
    {
        const auto r = ExamRecord::fromJson(openExam());
        // Must come before the dereference below: a failed QVERIFY2 returns from the slot, so an
        // empty value is not read.
        QVERIFY2(r.ok(), qPrintable(r.error));
        // The reference points into r, which has to stay alive while e is used.
        const ExamRecord &e = *r.value;
        QCOMPARE(e.idText(), QString("5"));
        QCOMPARE(e.name, QString("Deneme 1"));
        QCOMPARE(e.totalUser, 12.0);
        // QCOMPARE needs the same type on both sides, hence the cast of the enumerator to int.
        QCOMPARE(e.status, int(ExamRecord::Open));
        QVERIFY(!e.userStatus);
        QVERIFY(!e.infinite);
        // The reply sends unlimited as an empty text, which the flag rule reads as false.
        QVERIFY(!e.unlimited);
        QVERIFY(e.isDuration);
        QCOMPARE(e.duration, 40.0);
        QCOMPARE(e.startDate + ' ' + e.startTime, QString("01.12.2026 09:00"));
        QCOMPARE(e.endDate + ' ' + e.endTime, QString("31.12.2026 18:00"));
        QCOMPARE(e.resultType, 2);
        QCOMPARE(e.calc, 4);
        // An absent result_status leaves the optional empty, which keeps it apart from a status of
        // 0 that was really sent.
        QVERIFY(!e.resultStatus.has_value());
        // The received object is kept in source, so keys without a member of their own are not
        // lost.
        QCOMPARE(e.source.value("publisher_note").toString(), QString("kept"));
    }

    void examRecordOptionalFields()
    {
        // Only id, name and status are needed; a results-list record adds its two fields.
        const auto r = ExamRecord::fromJson(
            obj(R"({"id":"x9","name":"N","status":0,"joined_time":"02.12.2026 10:00","result_status":0})"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.value->idText(), QString("x9"));
        QCOMPARE(r.value->joinedTime, QString("02.12.2026 10:00"));
        // The fallback of -1 tells a sent 0 from an absent field: if the 0 had been dropped, this
        // would compare -1 with 0.
        QCOMPARE(r.value->resultStatus.value_or(-1), 0);
        // Without is_duration the flag is false, which is why this record may omit duration as
        // well.
        QVERIFY(!r.value->isDuration);
        QCOMPARE(r.value->resultType, 0);
    }

    // Rows start from the valid record and spoil one field, so the error can only come from that
    // field. The reason column holds a fragment of the expected error, not its full text.
    void examRecordInvalid_data()
    {
        QTest::addColumn<QJsonValue>("record");
        QTest::addColumn<QString>("reason");
        const QJsonObject e = openExam();
        QTest::newRow("not an object") << val("[1,2]") << "not an object";
        QTest::newRow("no id") << QJsonValue(with(e, "id", {})) << "lacks field id";
        QTest::newRow("id null") << QJsonValue(with(e, "id", QJsonValue::Null)) << "lacks field id";
        QTest::newRow("id a flag") << QJsonValue(with(e, "id", true)) << "field id";
        QTest::newRow("id empty text") << QJsonValue(with(e, "id", "")) << "field id";
        QTest::newRow("no name") << QJsonValue(with(e, "name", {})) << "lacks field name";
        QTest::newRow("name a number") << QJsonValue(with(e, "name", 3)) << "field name is not a text";
        QTest::newRow("no status") << QJsonValue(with(e, "status", {})) << "lacks field status";
        QTest::newRow("status as text") << QJsonValue(with(e, "status", "1")) << "field status";
        QTest::newRow("status fraction") << QJsonValue(with(e, "status", 1.5)) << "field status";
        // 3 is a whole number and passes the type check, but it is not a known status, so it gets
        // its own error.
        QTest::newRow("status unknown") << QJsonValue(with(e, "status", 3)) << "unknown status";
        // Fails because the baseline has is_duration 1; noDurationNeededWithoutCountdown covers
        // the opposite case.
        QTest::newRow("duration missing for a countdown")
            << QJsonValue(with(e, "duration", {})) << "lacks field duration";
        QTest::newRow("duration text") << QJsonValue(with(e, "duration", "40")) << "field duration";
        QTest::newRow("total_user text") << QJsonValue(with(e, "total_user", "12")) << "field total_user";
        QTest::newRow("calc object") << QJsonValue(with(e, "calc", QJsonObject{})) << "field calc";
        QTest::newRow("start_date number") << QJsonValue(with(e, "start_date", 1)) << "field start_date";
    }
    void examRecordInvalid()
    {
        QFETCH(QJsonValue, record);
        QFETCH(QString, reason);
        const auto r = ExamRecord::fromJson(record);
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
    }

    void examPage()
    {
        // An empty page is a valid result, unlike an empty question list, which questionsInvalid
        // expects to be refused.
        const auto empty = ExamRecord::listFromReply(obj(R"({"status":true,"exams":[]})"));
        QVERIFY(empty.ok());
        QVERIFY(empty.value->isEmpty());

        QJsonObject reply{{"status", true}, {"exams", QJsonArray{openExam(), with(openExam(), "id", 6)}}};
        const auto two = ExamRecord::listFromReply(reply);
        QVERIFY(two.ok());
        QCOMPARE(two.value->size(), 2);
        QCOMPARE(two.value->at(1).idText(), QString("6"));

        // One bad record fails the whole page instead of being skipped. The index in the error
        // counts from zero, so the second record is reported as "record 1".
        reply["exams"] = QJsonArray{openExam(), with(openExam(), "status", {})};
        const auto bad = ExamRecord::listFromReply(reply);
        QVERIFY(!bad.ok());
        QVERIFY2(bad.error.startsWith("record 1"), qPrintable(bad.error));

        // A missing exams key and an exams value that is not an array are errors, not empty pages.
        QVERIFY(!ExamRecord::listFromReply(obj(R"({"status":true})")).ok());
        QVERIFY(!ExamRecord::listFromReply(obj(R"({"status":true,"exams":{"a":1}})")).ok());
    }

    void questionsInvalid_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray(R"({"status":true})") << "lacks questions";
        QTest::newRow("null") << QByteArray(R"({"status":true,"questions":null})") << "lacks questions";
        QTest::newRow("not an array")
            << QByteArray(R"({"status":true,"questions":{"id":1}})") << "not an array";
        QTest::newRow("text") << QByteArray(R"({"status":true,"questions":"[]"})") << "not an array";
        QTest::newRow("empty") << QByteArray(R"({"status":true,"questions":[]})") << "no questions";
        QTest::newRow("record not an object")
            << QByteArray(R"({"questions":[5]})") << "question 0 is not an object";
        // The first question is complete, so the error has to name index 1, the second one. The
        // escaped slashes are JSON syntax and parse to plain slashes.
        QTest::newRow("no server_name")
            << QByteArray(R"({"questions":[{"id":1,"server_name":"http:\/\/h/1.swf"},{"id":2}]})")
            << "question 1 lacks field server_name";
        QTest::newRow("empty server_name")
            << QByteArray(R"({"questions":[{"id":1,"server_name":""}]})") << "empty server_name";
        QTest::newRow("no id") << QByteArray(R"({"questions":[{"server_name":"http:\/\/h/1.swf"}]})")
                               << "lacks field id";
        QTest::newRow("solution not an object")
            << QByteArray(R"({"questions":[{"id":1,"server_name":"http:\/\/h/1.swf","solution":"v"}]})")
            << "field solution";
    }
    void questionsInvalid()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, reason);
        const QJsonObject o = QJsonDocument::fromJson(reply).object();
        const auto list = QuestionRecord::listFromReply(o);
        QVERIFY(!list.ok());
        QVERIFY2(list.error.contains(reason), qPrintable(list.error));
        // Building test data from the same reply must fail too, so a bad question list cannot get
        // in by that route.
        QVERIFY(!TestData::fromQuestionsReply(o).ok());
    }

    // Positions count from zero, and -1 means no match. The comparison is exact, so "c" does not
    // find "C". The number 2 gives -1 although it would be a valid index into the five options:
    // only texts are matched.
    void answerPositions_data()
    {
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<int>("position");
        QTest::newRow("first") << val("\"A\"") << 0;
        QTest::newRow("third") << val("\"C\"") << 2;
        QTest::newRow("not among the options") << val("\"F\"") << -1;
        QTest::newRow("other case") << val("\"c\"") << -1;
        QTest::newRow("empty") << val("\"\"") << -1;
        QTest::newRow("a number") << val("2") << -1;
        QTest::newRow("null") << val("null") << -1;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << -1;
    }
    void answerPositions()
    {
        QFETCH(QJsonValue, sent);
        QFETCH(int, position);
        QCOMPARE(QuestionRecord::positionIn(sent, {"A", "B", "C", "D", "E"}), position);
    }

    // Test data is built in two steps. The questions reply supplies the questions and the user
    // count, then completeWithJoin adds the exam's fields and the options from the join reply.
    void joiningBuildsTheTestData()
    {
        const QJsonObject questions = obj(R"({"status":true,"total_user":3,"questions":[
            {"id":11,"server_name":"http:\/\/h/11.swf","selectedAnswerIndex":"C","extra":"q"},
            {"id":"12","server_name":"http:\/\/h/12.swf","selectedAnswerIndex":""}]})");
        auto started = TestData::fromQuestionsReply(questions);
        QVERIFY2(started.ok(), qPrintable(started.error));
        TestData data = *started.value;
        QCOMPARE(data.totalUser, 3.0);
        QCOMPARE(data.questions.size(), 2);

        const ExamRecord exam = *ExamRecord::fromJson(openExam()).value;
        // The returned text is the error; an empty text means success.
        const QString error =
            data.completeWithJoin(exam, obj(R"({"status":true,"options":["A","B","C","D","E"],"duration":0.5,
                          "start_date_time":"01.12.2026 10:00:00"})"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(data.idText(), QString("5"));
        QCOMPARE(data.name, QString("Deneme 1"));
        QVERIFY(data.isDuration);
        // The duration comes from the join reply (0.5), not from the exam record, which says 40.
        QCOMPARE(data.realDuration, 0.5);
        QVERIFY(!data.preview);
        QCOMPARE(data.options.size(), 5);
        // The question was sent with the letter "C", which can become position 2 only once the
        // join reply has supplied the options.
        QCOMPARE(data.questions[0].selectedAnswerIndex, 2);
        QCOMPARE(data.questions[1].selectedAnswerIndex, -1);
        // The carried object combines both sources: result_type comes from the exam record,
        // start_date_time from the join reply.
        QCOMPARE(data.carried.value("result_type").toInt(), 2);
        QCOMPARE(data.carried.value("start_date_time").toString(), QString("01.12.2026 10:00:00"));

        // The answer sheet: every question in order, ids as received, "" for none.
        data.questions[1].selectedAnswerIndex = 1;
        // Clears the "C" that was read from the reply, so its sheet entry must become an empty
        // text.
        data.questions[0].selectedAnswerIndex = -1;
        const QJsonArray sheet = QJsonDocument::fromJson(data.answerSheet().toUtf8()).array();
        // Position 1 is written back as its option text "B". The id 11 stays a number and "12"
        // stays a text. The extra parentheses keep the commas inside the braces from splitting the
        // macro's arguments.
        QCOMPARE(sheet, (QJsonArray{QJsonObject{{"question_id", 11}, {"answer", ""}},
                                    QJsonObject{{"question_id", "12"}, {"answer", "B"}}}));
        QCOMPARE(sheet.at(0).toObject().size(), 2);
    }

    void joinReplyInvalid_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("isDuration");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no options") << QByteArray(R"({"duration":40})") << true << "lacks options";
        QTest::newRow("options a text")
            << QByteArray(R"({"options":"ABCDE","duration":40})") << true << "not an array";
        QTest::newRow("option a number")
            << QByteArray(R"({"options":["A",2],"duration":40})") << true << "not a text";
        QTest::newRow("no option") << QByteArray(R"({"options":[],"duration":40})") << true << "no options";
        // The exam used here does have a duration of 40, but that does not stand in for the one
        // missing from the reply.
        QTest::newRow("no duration for a countdown")
            << QByteArray(R"({"options":["A"]})") << true << "lacks field duration";
        // Without a countdown the duration may be absent, but one that is present must still be a
        // number.
        QTest::newRow("duration text")
            << QByteArray(R"({"options":["A"],"duration":"40"})") << false << "field duration";
    }
    void joinReplyInvalid()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, isDuration);
        QFETCH(QString, reason);
        ExamRecord exam = *ExamRecord::fromJson(openExam()).value;
        // Set on the parsed record, because the need for a duration follows from the exam and not
        // from the join reply.
        exam.isDuration = isDuration;
        TestData data =
            *TestData::fromQuestionsReply(obj(R"({"questions":[{"id":1,"server_name":"http:\/\/h/1"}]})"))
                 .value;
        const QString error = data.completeWithJoin(exam, QJsonDocument::fromJson(reply).object());
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // With is_duration false, neither the exam record nor the join reply has to give a duration.
    void noDurationNeededWithoutCountdown()
    {
        ExamRecord exam =
            *ExamRecord::fromJson(with(with(openExam(), "is_duration", false), "duration", {})).value;
        TestData data =
            *TestData::fromQuestionsReply(obj(R"({"questions":[{"id":1,"server_name":"http:\/\/h/1"}]})"))
                 .value;
        QVERIFY(data.completeWithJoin(exam, obj(R"({"options":["A","B"]})")).isEmpty());
        QVERIFY(!data.isDuration);
    }

    void reviewData()
    {
        const ExamRecord exam = *ExamRecord::fromJson(with(openExam(), "infinite", 1)).value;
        const auto r =
            TestData::forReview(exam, obj(R"({"status":true,"options":["A","B","C"],"total_user":40})"),
                                obj(R"({"status":true,"show_answer":"1","questions":[
                {"id":1,"server_name":"http:\/\/h/1","answer":"B","selectedAnswerIndex":"C","subject":1,
                 "solution":{"type":"video","url":"http:\/\/h/v.mp4"}},
                {"id":2,"server_name":"http:\/\/h/2","answer":"Z","selectedAnswerIndex":null}]})"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        const TestData &d = *r.value;
        QVERIFY(d.preview);
        QVERIFY(d.showAnswer); // the flag rule: a non-empty text
        // The count comes from the reply with the options (40), not from the exam record (12).
        QCOMPARE(d.totalUser, 40.0);
        // The exam was given infinite as the number 1, for which toBool would return false. This
        // passes only if the carried field holds a real boolean.
        QCOMPARE(d.carried.value("infinite").toBool(), true);
        // With the options A, B and C, the answer "B" becomes 1 and the selected "C" becomes 2.
        QCOMPARE(d.questions[0].answer, 1);
        QCOMPARE(d.questions[0].selectedAnswerIndex, 2);
        QVERIFY(d.questions[0].hasSolution);
        QCOMPARE(d.questions[0].solution.value("type").toString(), QString("video"));
        QVERIFY(d.questions[0].hasSubject());
        // A correct answer that is not among the options is unknown, not the first button.
        QCOMPARE(d.questions[1].answer, -1);
        QCOMPARE(d.questions[1].selectedAnswerIndex, -1);
        QVERIFY(!d.questions[1].hasSolution);
        QVERIFY(!d.questions[1].hasSubject());

        // Review data is refused when the options are missing, and below when the question list is
        // empty.
        QVERIFY(!TestData::forReview(exam, obj(R"({"status":true})"),
                                     obj(R"({"questions":[{"id":1,"server_name":"http:\/\/h/1"}]})"))
                     .ok());
        QVERIFY(!TestData::forReview(exam, obj(R"({"options":["A"]})"), obj(R"({"questions":[]})")).ok());
    }

    // Reads test data, changes one answer, writes it out and reads it again. Fields unknown to the
    // records must survive at both the top level and inside a question.
    void passedOnWholeKeepsUnknownFields()
    {
        const QJsonObject in =
            obj(R"({"id":5,"name":"N","total_user":2,"options":["A","B"],"is_duration":true,
            "real_duration":40,"start_date_time":"x","future_field":{"k":1},
            "questions":[{"id":1,"server_name":"http:\/\/h/1","selectedAnswerIndex":"B","future_q":[1]}]})");
        const auto first = TestData::fromJson(in);
        QVERIFY2(first.ok(), qPrintable(first.error));
        QCOMPARE(first.value->questions[0].selectedAnswerIndex, 1);
        TestData changed = *first.value;
        // Moves the choice from "B" (1) to "A" (0). The second read must give 0, which proves that
        // toJson writes the changed member and not the originally received value.
        changed.questions[0].selectedAnswerIndex = 0;
        const QJsonObject out = changed.toJson();
        QCOMPARE(out.value("future_field").toObject().value("k").toInt(), 1);
        QCOMPARE(out.value("start_date_time").toString(), QString("x"));
        const QJsonObject q = out.value("questions").toArray().at(0).toObject();
        QCOMPARE(q.value("future_q").toArray().size(), 1);
        const auto again = TestData::fromJson(out);
        QVERIFY(again.ok());
        QCOMPARE(again.value->questions[0].selectedAnswerIndex, 0);
        QCOMPARE(again.value->realDuration, 40.0);

        QVERIFY(!TestData::fromJson(with(in, "questions", QJsonArray{})).ok());
        QVERIFY(!TestData::fromJson(with(in, "options", {})).ok());
        // Refused because the input has is_duration true, which makes real_duration necessary.
        QVERIFY(!TestData::fromJson(with(in, "real_duration", {})).ok());
        QVERIFY(!TestData::fromJson(val("\"text\"")).ok());
    }
};

// Provides a main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because a Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstExamRecords)
#include "tst_exam_records.moc"
