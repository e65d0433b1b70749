// Exams, answers, scoring, results and score calculation of the demo server, over real HTTP on 127.0.0.1.

#include "TestServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace zeq::server::test;

namespace {

// Runs the demo server's exam calls end to end: a test sends a process name with form fields
// through TestServer, checks the JSON reply and often reads the database to see what was stored.
// The usual path is a fresh user, a join, a sheet of answers, then the result, with the right
// options taken from the database by answerKey. One server is shared by nearly all tests, so rows
// pile up from test to test, and new users keep the per-user checks apart. Exam numbers written in
// the tests refer to exams the server must already hold.
QString json(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once per row.
class TestServerExams : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test and also before any _data slot, which is why a _data slot
    // may already query m_server.
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void examPagesAndFilters();
    void malformedPageFieldsAreRefused_data();
    void malformedPageFieldsAreRefused();
    void joiningFollowsTheWindow_data();
    void joiningFollowsTheWindow();
    void temporaryAnswersThenSheet();
    void temporaryAnswersRacingTheSheetAreNotKept();
    void scoringByCalc_data();
    void scoringByCalc();
    void malformedSheetWritesNothing_data();
    void malformedSheetWritesNothing();
    void secondSheetIsRefused();
    void sameSheetAgainIsTaken_data();
    void sameSheetAgainIsTaken();
    void internalErrorIsHttp500();
    void expiredAttemptIsClosedFromTemporaryAnswers();
    void resultsFollowResultType();
    void reviewShowsAnswersAndSolutions();
    void rankingAndTopList();
    void scoreCalculation();
    void unknownProcessIsRefused();

private:
    // The correct option text of each question of an exam, in order, read from the database.
    [[nodiscard]] QList<QPair<QString, QString>> answerKey(int examId) const;
    // Takes the fields by value, so prepending does not touch the caller's list. Token goes in
    // first and id is then put ahead of it, so a request carries id, token and then the caller's
    // own fields.
    [[nodiscard]] QJsonObject call(const QString &process, const Session &s, Fields fields) const
    {
        fields.prepend({QStringLiteral("token"), s.token});
        fields.prepend({QStringLiteral("id"), s.id});
        return m_server->api(process, fields);
    }
    // The field is spelled examID for exam_join, exam_question, exam_save_answer and
    // exam_get_questions_answers, but exam_id for exam_result and exam_save_temp_answer. Tests
    // have to use the spelling that belongs to the process they call.
    [[nodiscard]] QJsonObject join(const Session &s, int examId) const
    {
        return call(QStringLiteral("exam_join"), s, {{QStringLiteral("examID"), QString::number(examId)}});
    }
    // Sends the answer text as it is, without parsing it, so that malformedSheetWritesNothing can
    // pass broken JSON through the same path as real sheets.
    [[nodiscard]] QJsonObject sheet(const Session &s, int examId, const QString &answerJson) const
    {
        return call(QStringLiteral("exam_save_answer"), s,
                    {{QStringLiteral("examID"), QString::number(examId)},
                     {QStringLiteral("answerJSON"), answerJson}});
    }
    std::unique_ptr<TestServer> m_server;
    // Grows by one with each freshUser call and is not reset between tests or data rows, because
    // the users created earlier are still on the shared server.
    int m_users = 0;
    [[nodiscard]] Session freshUser()
    {
        return m_server->newUser(QStringLiteral("kullanici%1@ornek.com").arg(++m_users));
    }
};

// Returns pairs of question id and right option. The loop reads positions 0 to count - 1, so it
// relies on an exam's positions starting at zero and having no gaps. The list index therefore
// equals the question's position, which lets tests match key.at(i) with the i-th question of a
// reply.
QList<QPair<QString, QString>> TestServerExams::answerKey(int examId) const
{
    QList<QPair<QString, QString>> key;
    const int count =
        m_server->scalar(QStringLiteral("SELECT count(*) FROM questions WHERE exam_id = %1").arg(examId))
            .toInt();
    for (int p = 0; p < count; ++p) {
        const QString id =
            m_server->scalar(QStringLiteral("SELECT id FROM questions WHERE exam_id = %1 AND position = %2")
                                 .arg(examId)
                                 .arg(p));
        key.append(
            {id, m_server->scalar(QStringLiteral("SELECT answer FROM questions WHERE id = %1").arg(id))});
    }
    return key;
}

void TestServerExams::examPagesAndFilters()
{
    const Session s = freshUser();
    // A value of -1 for branch or type means no filter: with both at -1 the pages together must
    // hold the whole exams table.
    auto page = [&](int offset, int branch, int type) {
        return call(QStringLiteral("exam_data"), s,
                    {{QStringLiteral("offset"), QString::number(offset)},
                     {QStringLiteral("branch"), QString::number(branch)},
                     {QStringLiteral("type"), QString::number(type)}})
            .value(QStringLiteral("exams"))
            .toArray();
    };
    // The offset counts exams, not pages, so the next request starts at the number already
    // received. With 14 exams in the table the offsets would be 0, 10 and 14, and the page sizes
    // 10, 4 and 0. Two pages must cover everything, so the test holds for 11 to 20 exams.
    const QJsonArray first = page(0, -1, -1);
    const QJsonArray second = page(first.size(), -1, -1);
    const QJsonArray beyond = page(first.size() + second.size(), -1, -1);
    const int total = m_server->scalar(QStringLiteral("SELECT count(*) FROM exams")).toInt();
    QCOMPARE(first.size(), 10);
    QCOMPARE(first.size() + second.size(), total);
    QCOMPARE(beyond.size(), 0);
    // The sizes alone would still add up if the second page repeated one exam and skipped another.
    // Collecting the ids in a set exposes that, since a repeated id leaves the set smaller than
    // the total.
    QSet<qint64> ids;
    for (const QJsonArray &p : {first, second})
        for (const auto &e : p)
            ids.insert(e.toObject().value(QStringLiteral("id")).toInteger());
    QCOMPARE(ids.size(), total);

    // Every state is present, with the fields the list reads.
    QSet<int> states;
    bool infinite = false;
    bool withoutDuration = false;
    for (const QJsonArray &p : {first, second}) {
        for (const auto &v : p) {
            const QJsonObject e = v.toObject();
            states.insert(e.value(QStringLiteral("status")).toInt());
            // These flags gather over all exams, so one exam with the property is enough. The test
            // needs the server's exams to include such a case, not every exam to have it.
            infinite |= e.value(QStringLiteral("infinite")).toBool();
            withoutDuration |= !e.value(QStringLiteral("is_duration")).toBool() &&
                               !e.value(QStringLiteral("duration_description")).toString().isEmpty();
            for (const char *field : {"name", "total_user", "user_status", "start_date", "start_time",
                                      "end_date", "end_time", "unlimited", "result_type", "calc"})
                QVERIFY2(e.contains(QLatin1String(field)), field);
        }
    }
    // The extra parentheses are needed because QCOMPARE is a macro: the preprocessor would split
    // the braced list at its commas and see too many arguments.
    QCOMPARE(states, (QSet<int>{0, 1, 2}));
    QVERIFY(infinite);
    QVERIFY(withoutDuration);

    // Filters: every exam of a type page carries that type; an unknown filter gives an empty page.
    const QJsonArray typed = page(0, -1, 2);
    QVERIFY(!typed.isEmpty());
    // The filtered page is compared with the full count for the type. That works as long as type 2
    // has no more than ten exams, because a single page holds ten.
    const int ofType =
        m_server->scalar(QStringLiteral("SELECT count(*) FROM exams WHERE type_id = 2")).toInt();
    QCOMPARE(typed.size(), ofType);
    QCOMPARE(
        page(0, 1, 2).size(),
        m_server->scalar(QStringLiteral("SELECT count(*) FROM exams WHERE type_id = 2 AND branch_id = 1"))
            .toInt());
    QCOMPARE(page(0, 999, -1).size(), 0);

    // This goes through api and not call, so the token is sent without the user's id, and the
    // filter lists must still come back.
    const QJsonObject filters =
        m_server->api(QStringLiteral("filtre_list"), {{QStringLiteral("token"), s.token}});
    QVERIFY(filters.value(QStringLiteral("status")).toBool());
    QVERIFY(filters.value(QStringLiteral("branch_list")).toArray().size() >= 2);
    QVERIFY(filters.value(QStringLiteral("type_list"))
                .toArray()
                .at(0)
                .toObject()
                .contains(QStringLiteral("name")));
}

void TestServerExams::malformedPageFieldsAreRefused_data()
{
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("branch");
    // A null QString stands for a field that is not sent at all. The other rows do send the field,
    // with a value the server has to refuse.
    QTest::newRow("offset missing") << QString() << "-1";
    QTest::newRow("offset negative") << "-5"
                                     << "-1";
    QTest::newRow("offset text") << "on"
                                 << "-1";
    QTest::newRow("offset with SQL") << "0; DELETE FROM exams"
                                     << "-1";
    QTest::newRow("branch text") << "0"
                                 << "Sayısal";
    QTest::newRow("branch below -1") << "0"
                                     << "-2";
}

void TestServerExams::malformedPageFieldsAreRefused()
{
    QFETCH(QString, offset);
    QFETCH(QString, branch);
    const Session s = freshUser();
    Fields fields{{QStringLiteral("branch"), branch}, {QStringLiteral("type"), QStringLiteral("-1")}};
    // isNull is true for a default-constructed QString but not for an empty literal, so the row
    // for the missing offset can be told apart from a row that would send an empty one.
    if (!offset.isNull())
        fields.append({QStringLiteral("offset"), offset});
    // Taken before the request so that the row whose offset carries a DELETE statement can be
    // checked: if that text were run as SQL, the count afterwards would differ.
    const QString before = m_server->scalar(QStringLiteral("SELECT count(*) FROM exams"));
    const QJsonObject reply = call(QStringLiteral("exam_data"), s, fields);
    // toBool gives false for a missing status as well, so the non-empty error message checked next
    // is what shows that the server answered with a refusal.
    QCOMPARE(reply.value(QStringLiteral("status")).toBool(), false);
    QVERIFY(!reply.value(QStringLiteral("error_message")).toString().isEmpty());
    QVERIFY(!reply.contains(QStringLiteral("exams")));
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM exams")), before);
}

// The exam ids point to exams prepared in the different window states, and 77 must stay an id that
// does not exist. The duration is compared just for rows that join; in the others it is a filler.
void TestServerExams::joiningFollowsTheWindow_data()
{
    QTest::addColumn<int>("exam");
    QTest::addColumn<bool>("joins");
    QTest::addColumn<double>("duration");
    QTest::newRow("open, 30 minutes") << 2 << true << 30.0;
    QTest::newRow("open, without duration") << 9 << true << 0.0;
    QTest::newRow("without dates") << 5 << true << 0.0;
    QTest::newRow("time over") << 1 << false << 0.0;
    QTest::newRow("not started") << 4 << false << 0.0;
    QTest::newRow("no such exam") << 77 << false << 0.0;
}

void TestServerExams::joiningFollowsTheWindow()
{
    QFETCH(int, exam);
    QFETCH(bool, joins);
    QFETCH(double, duration);
    const Session s = freshUser();
    // The questions are asked for before the join, and both calls must reach the same verdict
    // about the window. An open exam therefore hands out its questions even though the user has no
    // attempt yet.
    const QJsonObject questions =
        call(QStringLiteral("exam_question"), s, {{QStringLiteral("examID"), QString::number(exam)}});
    QCOMPARE(questions.value(QStringLiteral("status")).toBool(), joins);
    const QJsonObject reply = join(s, exam);
    QCOMPARE(reply.value(QStringLiteral("status")).toBool(), joins);
    // A refused join must leave no trace. The user is new, so counting all of this user's attempts
    // is enough, and the checks on questions and duration below do not apply.
    if (!joins) {
        QVERIFY(!reply.value(QStringLiteral("error_message")).toString().isEmpty());
        QCOMPARE(
            m_server->scalar(QStringLiteral("SELECT count(*) FROM attempts WHERE user_id = %1").arg(s.id)),
            QStringLiteral("0"));
        return;
    }
    const QJsonArray list = questions.value(QStringLiteral("questions")).toArray();
    QVERIFY(!list.isEmpty());
    // The picture address must carry the port this server listens on. The path alone is then
    // fetched from the server to prove that the file behind the link is really served.
    for (const auto &q : list) {
        const QString url = q.toObject().value(QStringLiteral("server_name")).toString();
        QVERIFY2(url.startsWith(QStringLiteral("http://127.0.0.1:%1/media/").arg(m_server->port())),
                 qPrintable(url));
        QCOMPARE(m_server->get(QUrl(url).path().toStdString()).status, 200);
    }
    QVERIFY(reply.value(QStringLiteral("options")).toArray().contains(QStringLiteral("A")));
    // Allows a difference below 0.1, so for the 30 minute row a value such as 29.95 passes while
    // 29.8 fails. The rows without a time limit expect a value next to zero.
    QVERIFY(qAbs(reply.value(QStringLiteral("duration")).toDouble() - duration) < 0.1);
    QVERIFY(!reply.value(QStringLiteral("start_date_time")).toString().isEmpty());
    QCOMPARE(
        m_server->scalar(QStringLiteral("SELECT count(*) FROM attempts WHERE user_id = %1 AND exam_id = %2")
                             .arg(s.id)
                             .arg(exam)),
        QStringLiteral("1"));
}

void TestServerExams::temporaryAnswersThenSheet()
{
    const Session s = freshUser();
    const auto key = answerKey(8);
    const QString q1 = key.at(0).first;
    // Saves one answer for exam 8. The exam stays fixed while the question id is free, which lets
    // the test below send a question that belongs to another exam.
    auto temp = [&](const QString &question, const QString &answer) {
        return call(QStringLiteral("exam_save_temp_answer"), s,
                    {{QStringLiteral("exam_id"), QStringLiteral("8")},
                     {QStringLiteral("question_id"), question},
                     {QStringLiteral("answer"), answer}});
    };
    // Before joining there is no attempt to save into.
    QCOMPARE(temp(q1, QStringLiteral("A")).value(QStringLiteral("status")).toBool(), false);
    QVERIFY(join(s, 8).value(QStringLiteral("status")).toBool());
    // Saves A and then E for the same question, so the later check for E proves that the second
    // save overwrote the first.
    QVERIFY(temp(q1, QStringLiteral("A")).value(QStringLiteral("status")).toBool());
    QVERIFY(temp(q1, QStringLiteral("E")).value(QStringLiteral("status")).toBool());
    QVERIFY(temp(key.at(1).first, QStringLiteral("B")).value(QStringLiteral("status")).toBool());
    QVERIFY(temp(key.at(1).first, QString()).value(QStringLiteral("status")).toBool()); // taken back
    // Two refusals inside an open attempt: Z is not an option, and the next question belongs to
    // exam 2 while the request names exam 8. Neither may disturb the E saved above.
    QCOMPARE(temp(q1, QStringLiteral("Z")).value(QStringLiteral("status")).toBool(), false);
    QCOMPARE(temp(answerKey(2).at(0).first, QStringLiteral("A")).value(QStringLiteral("status")).toBool(),
             false);

    // The last temporary answer wins, and a resumed exam gets it back.
    const QJsonArray questions =
        call(QStringLiteral("exam_question"), s, {{QStringLiteral("examID"), QStringLiteral("8")}})
            .value(QStringLiteral("questions"))
            .toArray();
    // Despite its name, selectedAnswerIndex holds the option's letter and not a number.
    QCOMPARE(questions.at(0).toObject().value(QStringLiteral("selectedAnswerIndex")).toString(),
             QStringLiteral("E"));
    // The answer taken back must read as empty. QString treats null and empty as equal, so this
    // holds whether the field is an empty text or absent.
    QCOMPARE(questions.at(1).toObject().value(QStringLiteral("selectedAnswerIndex")).toString(), QString());

    // The sheet is final and replaces the temporary answers.
    QJsonArray answers;
    // The sheet answers the first question correctly and leaves the rest empty. Exam 8 has four
    // questions, so the result must be d = 1, y = 0 and b = 3, counted from the sheet and not from
    // the E that was saved earlier.
    for (int i = 0; i < key.size(); ++i)
        answers.append(QJsonObject{{QStringLiteral("question_id"), key.at(i).first.toInt()},
                                   {QStringLiteral("answer"), i == 0 ? key.at(i).second : QString()}});
    const QJsonObject done = sheet(s, 8, json(answers));
    QVERIFY(done.value(QStringLiteral("status")).toBool());
    QVERIFY(!done.value(QStringLiteral("success_message")).toString().isEmpty());
    const QJsonObject result =
        call(QStringLiteral("exam_result"), s, {{QStringLiteral("exam_id"), QStringLiteral("8")}});
    const QJsonObject counts = result.value(QStringLiteral("exam_result")).toObject();
    QCOMPARE(counts.value(QStringLiteral("d")).toInt(), 1);
    QCOMPARE(counts.value(QStringLiteral("y")).toInt(), 0);
    QCOMPARE(counts.value(QStringLiteral("b")).toInt(), key.size() - 1);
    QCOMPARE(
        m_server->scalar(QStringLiteral("SELECT count(*) FROM temp_answers WHERE user_id = %1").arg(s.id)),
        QStringLiteral("0"));
    // After the sheet no temporary answer is taken.
    QCOMPARE(temp(q1, QStringLiteral("A")).value(QStringLiteral("status")).toBool(), false);
}

void TestServerExams::temporaryAnswersRacingTheSheetAreNotKept()
{
    // Temporary answers stream in from several connections while the sheet closes the attempt: each one is
    // either stored before the sheet (and then replaced by it) or refused; none outlives the sheet.
    const auto key = answerKey(8);
    // Each round uses a new user and sends the sheet a little later, after 0, 5 and 10
    // milliseconds, so that it lands at different points in the stream of temporary answers.
    for (int round = 0; round < 3; ++round) {
        const Session s = freshUser();
        QVERIFY(join(s, 8).value(QStringLiteral("status")).toBool());
        // Set after the reply to the sheet has come back. A writer that sees it as true therefore
        // starts its request when the attempt is already closed.
        std::atomic<bool> sheetSent{false};
        std::atomic<int> acceptedAfterSheet{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w) {
            // The writer's number is captured by value because the loop variable changes while the
            // threads run. Everything else is captured by reference, which is valid because the
            // threads are joined before those variables go out of scope.
            writers.emplace_back([&, w] {
                for (int i = 0; i < 30; ++i) {
                    // The flag has to be read before the request. Read afterwards, it could be
                    // true for an answer that was rightly accepted before the sheet, and the test
                    // would fail without cause.
                    const bool afterSheet = sheetSent.load();
                    const QJsonObject reply =
                        call(QStringLiteral("exam_save_temp_answer"), s,
                             {{QStringLiteral("exam_id"), QStringLiteral("8")},
                              {QStringLiteral("question_id"), key.at((w + i) % key.size()).first},
                              {QStringLiteral("answer"), QStringLiteral("B")}});
                    if (afterSheet && reply.value(QStringLiteral("status")).toBool())
                        ++acceptedAfterSheet;
                }
            });
        }
        QJsonArray answers;
        for (const auto &q : key)
            answers.append(QJsonObject{{QStringLiteral("question_id"), q.first.toInt()},
                                       {QStringLiteral("answer"), q.second}});
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * round));
        const QJsonObject done = sheet(s, 8, json(answers));
        sheetSent = true;
        // All threads are joined before the first check of the sheet's reply. A failing QVERIFY
        // returns from the function at once, and destroying a std::thread that is still joinable
        // ends the whole program.
        for (auto &t : writers)
            t.join();
        QVERIFY(done.value(QStringLiteral("status")).toBool());
        QCOMPARE(acceptedAfterSheet.load(), 0);
        // Covers the requests that were under way together with the sheet. They may have been
        // accepted or refused, but no row may be left either way.
        QCOMPARE(m_server->scalar(
                     QStringLiteral("SELECT count(*) FROM temp_answers WHERE user_id = %1").arg(s.id)),
                 QStringLiteral("0"));
    }
}

// The net is right minus wrong / 4 for exam 8 and simply the right answers for exam 3. Three right
// and one wrong give 3 - 0.25 = 2.75; two and two give 2 - 0.5 = 1.5. A pattern must have one
// character per question, four for exam 8 and six for exam 3.
void TestServerExams::scoringByCalc_data()
{
    QTest::addColumn<int>("exam");
    QTest::addColumn<QString>("pattern"); // per question: c correct, w wrong, - empty
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("empty");
    QTest::addColumn<double>("net");
    // Exam 8 counts four wrong answers against one correct one; exam 3 does not count wrong answers.
    QTest::newRow("calc 4: 3 right, 1 wrong") << 8 << "ccwc" << 3 << 1 << 0 << 2.75;
    QTest::newRow("calc 4: 2 right, 2 wrong") << 8 << "cwcw" << 2 << 2 << 0 << 1.5;
    // Four wrong answers cost one whole right answer and there is none to take it from, so the net
    // goes below zero and is not cut off at 0.
    QTest::newRow("calc 4: all wrong") << 8 << "wwww" << 0 << 4 << 0 << -1.0;
    QTest::newRow("calc 4: empty sheet") << 8 << "----" << 0 << 0 << 4 << 0.0;
    QTest::newRow("calc 0: 3 right, 2 wrong, 1 empty") << 3 << "cwc-wc" << 3 << 2 << 1 << 3.0;
    QTest::newRow("calc 0: all wrong") << 3 << "wwwwww" << 0 << 6 << 0 << 0.0;
}

void TestServerExams::scoringByCalc()
{
    QFETCH(int, exam);
    QFETCH(QString, pattern);
    QFETCH(int, correct);
    QFETCH(int, wrong);
    QFETCH(int, empty);
    QFETCH(double, net);
    const Session s = freshUser();
    const auto key = answerKey(exam);
    // Guards the pattern.at(i) calls below, which need an index inside the pattern, and reports a
    // changed question count clearly.
    QCOMPARE(key.size(), pattern.size());
    QVERIFY(join(s, exam).value(QStringLiteral("status")).toBool());
    QJsonArray answers;
    // Builds the sheet from the pattern. A wrong answer is A unless A is right, in which case it
    // is B, so it can't be correct by accident. For any other character the answer stays empty.
    // Even positions send the id as a number and odd ones as text.
    for (int i = 0; i < key.size(); ++i) {
        const QString right = key.at(i).second;
        QString given;
        if (pattern.at(i) == QLatin1Char('c'))
            given = right;
        else if (pattern.at(i) == QLatin1Char('w'))
            given = right == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
        // Ids as texts are read as well as numbers.
        answers.append(
            QJsonObject{{QStringLiteral("question_id"),
                         i % 2 ? QJsonValue(key.at(i).first) : QJsonValue(key.at(i).first.toInt())},
                        {QStringLiteral("answer"), given}});
    }
    QVERIFY(sheet(s, exam, json(answers)).value(QStringLiteral("status")).toBool());
    const QJsonObject result =
        call(QStringLiteral("exam_result"), s, {{QStringLiteral("exam_id"), QString::number(exam)}});
    QVERIFY(result.value(QStringLiteral("status")).toBool());
    const QJsonObject counts = result.value(QStringLiteral("exam_result")).toObject();
    QCOMPARE(counts.value(QStringLiteral("d")).toInt(), correct);
    QCOMPARE(counts.value(QStringLiteral("y")).toInt(), wrong);
    QCOMPARE(counts.value(QStringLiteral("b")).toInt(), empty);
    // QCOMPARE compares doubles with a relative tolerance, so where the expected net is 0.0
    // nothing but zero itself passes.
    QCOMPARE(counts.value(QStringLiteral("n")).toDouble(), net);
    // The exact rank is left open because the rows of this table, and other tests, take the same
    // exams on the shared server and shift the order.
    QVERIFY(result.value(QStringLiteral("sira")).toInt() >= 1);
    QCOMPARE(result.value(QStringLiteral("options")).toArray().size(), 5);
}

// Several rows start with a valid answer and put the bad one second. A server that stored answers
// while still reading the list would leave the first one behind, and the count in the test would
// show it.
void TestServerExams::malformedSheetWritesNothing_data()
{
    QTest::addColumn<QString>("answerJson");
    const auto key = answerKey(2);
    const QString q0 = key.at(0).first;
    const QString q1 = key.at(1).first;
    QTest::newRow("not JSON") << "[{question_id:1";
    QTest::newRow("an object, not a list") << "{\"question_id\":" + q0 + ",\"answer\":\"A\"}";
    QTest::newRow("question of another exam")
        << "[{\"question_id\":" + q0 + ",\"answer\":\"A\"},{\"question_id\":101,\"answer\":\"A\"}]";
    QTest::newRow("answer not an option")
        << "[{\"question_id\":" + q0 + ",\"answer\":\"A\"},{\"question_id\":" + q1 + ",\"answer\":\"F\"}]";
    QTest::newRow("question twice") << "[{\"question_id\":" + q0 +
                                           ",\"answer\":\"A\"},{\"question_id\":" + q0 +
                                           ",\"answer\":\"B\"}]";
    QTest::newRow("answer a number") << "[{\"question_id\":" + q0 + ",\"answer\":1}]";
    // Appends .5 to a real question id, so 12 would become 12.5. The sheet has to be refused, not
    // rounded to the question it resembles.
    QTest::newRow("id with a fraction") << "[{\"question_id\":" + q0 + ".5,\"answer\":\"A\"}]";
    QTest::newRow("empty text") << "";
}

void TestServerExams::malformedSheetWritesNothing()
{
    QFETCH(QString, answerJson);
    const Session s = freshUser();
    QVERIFY(join(s, 2).value(QStringLiteral("status")).toBool());
    const QJsonObject reply = sheet(s, 2, answerJson);
    QCOMPARE(reply.value(QStringLiteral("status")).toBool(), false);
    QVERIFY(!reply.value(QStringLiteral("error_message")).toString().isEmpty());
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM answers WHERE user_id = %1").arg(s.id)),
             QStringLiteral("0"));
    // finished_at must still be null, which SQL reports as 1: a refused sheet does not use up the
    // attempt.
    QCOMPARE(m_server->scalar(
                 QStringLiteral("SELECT finished_at IS NULL FROM attempts WHERE user_id = %1").arg(s.id)),
             QStringLiteral("1"));
}

// An empty list is a valid sheet and closes the attempt. A later sheet with different content is
// then refused, and so is joining again. The same content sent twice is handled differently, as
// sameSheetAgainIsTaken shows.
void TestServerExams::secondSheetIsRefused()
{
    const Session s = freshUser();
    const auto key = answerKey(11);
    QVERIFY(join(s, 11).value(QStringLiteral("status")).toBool());
    QVERIFY(sheet(s, 11, QStringLiteral("[]")).value(QStringLiteral("status")).toBool());
    const QJsonObject again =
        sheet(s, 11, json(QJsonArray{QJsonObject{{QStringLiteral("question_id"), key.at(0).first.toInt()},
                                                 {QStringLiteral("answer"), key.at(0).second}}}));
    QCOMPARE(again.value(QStringLiteral("status")).toBool(), false);
    QCOMPARE(again.value(QStringLiteral("error_message")).toString(),
             QStringLiteral("Bu sınava daha önce katıldınız."));
    QCOMPARE(join(s, 11).value(QStringLiteral("status")).toBool(), false);
}

void TestServerExams::sameSheetAgainIsTaken_data()
{
    QTest::addColumn<bool>("empty");
    QTest::newRow("with answers") << false;
    QTest::newRow("all empty") << true;
}

void TestServerExams::sameSheetAgainIsTaken()
{
    // The reply to a stored sheet was lost and the sheet comes again: it is taken as the first was.
    QFETCH(bool, empty);
    const Session s = freshUser();
    const auto key = answerKey(11);
    QJsonArray answers;
    // The condition groups as (empty || i % 2), so the row with answers fills positions 0, 2, 4
    // and so on and leaves the odd ones empty, while the other row leaves all of them empty.
    for (int i = 0; i < key.size(); ++i)
        answers.append(QJsonObject{{QStringLiteral("question_id"), key.at(i).first.toInt()},
                                   {QStringLiteral("answer"), empty || i % 2 ? QString() : key.at(i).second}});
    QVERIFY(join(s, 11).value(QStringLiteral("status")).toBool());
    const QJsonObject first = sheet(s, 11, json(answers));
    QVERIFY(first.value(QStringLiteral("status")).toBool());
    // Remembers when the attempt was closed, so that the end of the test can tell a repeated sheet
    // that was merely acknowledged from one that closed the attempt anew.
    const QString finishedAt = m_server->scalar(
        QStringLiteral("SELECT finished_at FROM attempts WHERE user_id = %1 AND exam_id = 11").arg(s.id));
    // Its members in another order and the ids as texts are still the same sheet.
    QJsonArray reordered;
    // Walks backwards to reverse the list. The index is qsizetype, which is signed, so it can
    // reach -1 and end the loop; an unsigned index would wrap around instead.
    for (qsizetype i = answers.size() - 1; i >= 0; --i) {
        const QJsonObject a = answers.at(i).toObject();
        reordered.append(QJsonObject{{QStringLiteral("answer"), a.value(QStringLiteral("answer"))},
                                     {QStringLiteral("question_id"),
                                      QString::number(a.value(QStringLiteral("question_id")).toInt())}});
    }
    for (const QJsonArray &again : {answers, reordered}) {
        const QJsonObject reply = sheet(s, 11, json(again));
        QVERIFY(reply.value(QStringLiteral("status")).toBool());
        // The repeat must bring the same success text as the first sheet, so a client that lost
        // the first reply sees no difference.
        QCOMPARE(reply.value(QStringLiteral("success_message")), first.value(QStringLiteral("success_message")));
    }
    // Nothing was written again.
    QCOMPARE(m_server->scalar(
                 QStringLiteral("SELECT finished_at FROM attempts WHERE user_id = %1 AND exam_id = 11").arg(s.id)),
             finishedAt);
}

void TestServerExams::internalErrorIsHttp500()
{
    // A server whose exam table is gone fails inside: the client hears "try again", not "no".
    const TestServer broken;
    // The user is created while the database is still whole, so the failure checked below comes
    // from the exam call and not from setting up the session.
    const Session s = broken.newUser(QStringLiteral("hata@ornek.com"));
    broken.exec(QStringLiteral("ALTER TABLE exams RENAME TO exams_gone"));
    // Uses post directly because api returns just the JSON object, while this test needs the HTTP
    // status and the raw body.
    const RawReply reply = broken.post(
        "/api.php?ver=1&os=android&process=exam_save_temp_answer",
        TestServer::encode({{QStringLiteral("id"), s.id},
                            {QStringLiteral("token"), s.token},
                            {QStringLiteral("exam_id"), QStringLiteral("11")},
                            {QStringLiteral("question_id"), QStringLiteral("1")},
                            {QStringLiteral("answer"), QStringLiteral("A")}}));
    QCOMPARE(reply.status, 500);
    // The body must not contain a status member, since a client could read that as a decided
    // answer to its request.
    QVERIFY(reply.body.find("\"status\"") == std::string::npos);
}

void TestServerExams::expiredAttemptIsClosedFromTemporaryAnswers()
{
    const Session s = freshUser();
    const auto key = answerKey(10); // 15 minutes
    QVERIFY(join(s, 10).value(QStringLiteral("status")).toBool());
    // Saves the right answers to the first two questions. They are the only content this attempt
    // gets, so they must account for the whole result.
    for (int i = 0; i < 2; ++i)
        QVERIFY(call(QStringLiteral("exam_save_temp_answer"), s,
                     {{QStringLiteral("exam_id"), QStringLiteral("10")},
                      {QStringLiteral("question_id"), key.at(i).first},
                      {QStringLiteral("answer"), key.at(i).second}})
                    .value(QStringLiteral("status"))
                    .toBool());
    // The user left when the time ran out: the attempt began an hour ago and no sheet came.
    m_server->exec(
        QStringLiteral("UPDATE attempts SET joined_at = strftime('%Y-%m-%dT%H:%M:%SZ', 'now', '-1 hour') "
                       "WHERE user_id = %1 AND exam_id = 10")
            .arg(s.id));
    // The late sheet is empty on purpose. If it were taken as the final one, the result would show
    // no right answer, not the two that were saved in time.
    const QJsonObject late = sheet(s, 10, QStringLiteral("[]"));
    QCOMPARE(late.value(QStringLiteral("status")).toBool(), false);
    QCOMPARE(late.value(QStringLiteral("error_message")).toString(), QStringLiteral("Sınav süreniz doldu."));
    const QJsonObject result =
        call(QStringLiteral("exam_result"), s, {{QStringLiteral("exam_id"), QStringLiteral("10")}});
    QVERIFY(result.value(QStringLiteral("status")).toBool());
    QCOMPARE(result.value(QStringLiteral("exam_result")).toObject().value(QStringLiteral("d")).toInt(), 2);
    QCOMPARE(result.value(QStringLiteral("exam_result")).toObject().value(QStringLiteral("b")).toInt(),
             key.size() - 2);
}

void TestServerExams::resultsFollowResultType()
{
    // The demo user comes with exams already taken. None of the tests joins an exam as this user,
    // so the list stays as the server set it up.
    const Session demo = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    const QJsonArray taken = call(QStringLiteral("exam_result_data"), demo,
                                  {{QStringLiteral("offset"), QStringLiteral("0")},
                                   {QStringLiteral("branch"), QStringLiteral("-1")},
                                   {QStringLiteral("type"), QStringLiteral("-1")}})
                                 .value(QStringLiteral("exams"))
                                 .toArray();
    QVERIFY(taken.size() >= 3);
    for (const auto &v : taken) {
        const QJsonObject e = v.toObject();
        QVERIFY(!e.value(QStringLiteral("joined_time")).toString().isEmpty());
        // A result_status of 0 means the result can be seen; the awaited exam further down has 1.
        // All exams in the demo user's first page must have 0.
        QCOMPARE(e.value(QStringLiteral("result_status")).toInt(), 0);
    }
    // Announced by the publisher (7), over by date (1): results shown.
    for (const int exam : {1, 7})
        QVERIFY(
            call(QStringLiteral("exam_result"), demo, {{QStringLiteral("exam_id"), QString::number(exam)}})
                .value(QStringLiteral("status"))
                .toBool());
    // Awaiting the publisher (6): finished, listed as awaited, result refused.
    const Session s = freshUser();
    QVERIFY(join(s, 6).value(QStringLiteral("status")).toBool());
    QVERIFY(sheet(s, 6, QStringLiteral("[]")).value(QStringLiteral("status")).toBool());
    // Sends the offset alone, without branch and type, and must still get the user's one exam.
    const QJsonArray mine =
        call(QStringLiteral("exam_result_data"), s, {{QStringLiteral("offset"), QStringLiteral("0")}})
            .value(QStringLiteral("exams"))
            .toArray();
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.at(0).toObject().value(QStringLiteral("result_status")).toInt(), 1);
    const QJsonObject awaited =
        call(QStringLiteral("exam_result"), s, {{QStringLiteral("exam_id"), QStringLiteral("6")}});
    QCOMPARE(awaited.value(QStringLiteral("status")).toBool(), false);
    QVERIFY(!awaited.value(QStringLiteral("error_message")).toString().isEmpty());
    // The review is held back together with the result, since it would otherwise reveal the
    // answers before the publisher announces them.
    QCOMPARE(call(QStringLiteral("exam_get_questions_answers"), s,
                  {{QStringLiteral("examID"), QStringLiteral("6")}})
                 .value(QStringLiteral("status"))
                 .toBool(),
             false);
    // Not taken at all.
    QCOMPARE(call(QStringLiteral("exam_result"), s, {{QStringLiteral("exam_id"), QStringLiteral("1")}})
                 .value(QStringLiteral("status"))
                 .toBool(),
             false);
}

void TestServerExams::reviewShowsAnswersAndSolutions()
{
    const Session demo = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    const QJsonObject review = call(QStringLiteral("exam_get_questions_answers"), demo,
                                    {{QStringLiteral("examID"), QStringLiteral("1")}});
    QVERIFY(review.value(QStringLiteral("status")).toBool());
    QCOMPARE(review.value(QStringLiteral("show_answer")).toBool(), true);
    const auto key = answerKey(1);
    const QJsonArray questions = review.value(QStringLiteral("questions")).toArray();
    QCOMPARE(questions.size(), key.size());
    QSet<QString> kinds;
    int withSubject = 0;
    int withoutSolution = 0;
    for (int i = 0; i < questions.size(); ++i) {
        const QJsonObject q = questions.at(i).toObject();
        // Compares by index, which works because the review lists the questions in the same
        // position order as answerKey.
        QCOMPARE(q.value(QStringLiteral("answer")).toString(), key.at(i).second);
        QVERIFY(q.contains(QStringLiteral("selectedAnswerIndex")));
        withSubject += q.contains(QStringLiteral("subject")) ? 1 : 0;
        // Not every question has a solution. Those without one are counted and skipped, because
        // the checks below would otherwise read an empty object.
        if (!q.contains(QStringLiteral("solution"))) {
            ++withoutSolution;
            continue;
        }
        const QJsonObject solution = q.value(QStringLiteral("solution")).toObject();
        const QString kind = solution.value(QStringLiteral("solved_type")).toString();
        kinds.insert(kind);
        // This kind carries three separate addresses, and all must be filled. The other kinds have
        // a single url.
        if (kind == QLatin1String("velmor")) {
            for (const char *field : {"video", "audio", "swf"})
                QVERIFY(!solution.value(QLatin1String(field)).toString().isEmpty());
        } else {
            QVERIFY(!solution.value(QStringLiteral("url")).toString().isEmpty());
        }
    }
    // An exact match of the sets means that each of the six kinds occurs at least once in exam 1
    // and that no further kind appears.
    QCOMPARE(kinds,
             (QSet<QString>{QStringLiteral("velmor"), QStringLiteral("swf"), QStringLiteral("image"),
                            QStringLiteral("video"), QStringLiteral("youtube"), QStringLiteral("browser")}));
    QVERIFY(withSubject > 0 && withSubject < questions.size());
    QVERIFY(withoutSolution > 0);
    // The exam announced without answers marks nothing as correct, and its key does not leave the server.
    const QJsonObject hidden = call(QStringLiteral("exam_get_questions_answers"), demo,
                                    {{QStringLiteral("examID"), QStringLiteral("7")}});
    QCOMPARE(hidden.value(QStringLiteral("show_answer")).toBool(), false);
    const QJsonArray hiddenQuestions = hidden.value(QStringLiteral("questions")).toArray();
    QVERIFY(!hiddenQuestions.isEmpty());
    for (const QJsonValue &q : hiddenQuestions) {
        QVERIFY(!q.toObject().contains(QStringLiteral("answer")));
        QVERIFY(q.toObject().contains(QStringLiteral("selectedAnswerIndex")));
    }
}

void TestServerExams::rankingAndTopList()
{
    // Two new users on exam 14 (calc 3): the better one ranks first, equal nets share a rank.
    const auto key = answerKey(14);
    // Takes exam 14 as a new user and returns that user's session, or an empty Session if the join
    // or the sheet fails. The lambda can't use QVERIFY, which returns without a value, so the
    // caller checks the token instead. A pattern needs a character for every question of the exam.
    auto take = [&](const QString &pattern) {
        const Session s = freshUser();
        if (!join(s, 14).value(QStringLiteral("status")).toBool())
            return Session{};
        QJsonArray answers;
        for (int i = 0; i < key.size(); ++i)
            answers.append(
                QJsonObject{{QStringLiteral("question_id"), key.at(i).first.toInt()},
                            {QStringLiteral("answer"),
                             pattern.at(i) == QLatin1Char('c') ? key.at(i).second : QStringLiteral("")}});
        return sheet(s, 14, json(answers)).value(QStringLiteral("status")).toBool() ? s : Session{};
    };
    const Session best = take(QStringLiteral("ccc"));
    const Session tieA = take(QStringLiteral("c--"));
    const Session tieB = take(QStringLiteral("-c-"));
    for (const Session &s : {best, tieA, tieB})
        QVERIFY(!s.token.isEmpty());
    auto rank = [&](const Session &s) {
        return call(QStringLiteral("exam_result"), s, {{QStringLiteral("exam_id"), QStringLiteral("14")}});
    };
    // With three right against one right each, the order is 1, 2, 2. The two tied users answered
    // different questions correctly, so it is the net that decides and not the answers themselves.
    QCOMPARE(rank(best).value(QStringLiteral("sira")).toInt(), 1);
    QCOMPARE(rank(tieA).value(QStringLiteral("sira")).toInt(), 2);
    QCOMPARE(rank(tieB).value(QStringLiteral("sira")).toInt(), 2);
    const QJsonObject r = rank(best);
    // Expects the three users from this test and nobody else, so exam 14 must not be taken by
    // another test or come with attempts of its own.
    QCOMPARE(r.value(QStringLiteral("total_user")).toInt(), 3);
    const QJsonArray top = r.value(QStringLiteral("top_users")).toArray();
    QCOMPARE(top.size(), 3);
    QVERIFY(top.at(0).toObject().value(QStringLiteral("text")).toString().startsWith(QStringLiteral("1. ")));
    // The third entry starts with 2 and not 3, because the text shows the shared rank and not the
    // place in the list.
    QVERIFY(top.at(2).toObject().value(QStringLiteral("text")).toString().startsWith(QStringLiteral("2. ")));
}

void TestServerExams::scoreCalculation()
{
    const Session demo = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    // The calls in this test identify the user by token alone, so they go through api. Adding
    // Fields to this list makes a new one and leaves it unchanged for the next call.
    const Fields token{{QStringLiteral("token"), demo.token}};
    const QJsonArray systems =
        m_server->api(QStringLiteral("exam_systems"), token).value(QStringLiteral("systems")).toArray();
    QCOMPARE(systems.size(), 2);
    auto groups = [&](int system) {
        return m_server
            ->api(QStringLiteral("system_relative_exam"),
                  token + Fields{{QStringLiteral("selected_id"), QString::number(system)}})
            .value(QStringLiteral("list"))
            .toArray();
    };
    const QJsonArray tyt = groups(1);
    QCOMPARE(tyt.size(), 2);
    // Takes the first exam of each group in system 1. A calculation needs one exam for every
    // group, as the partial request further down confirms.
    QJsonArray picks;
    for (const auto &g : tyt) {
        const QJsonObject group = g.toObject();
        QVERIFY(group.value(QStringLiteral("is_enabled")).toBool());
        const QJsonArray exams = group.value(QStringLiteral("list")).toArray();
        QVERIFY(!exams.isEmpty());
        picks.append(
            QJsonObject{{QStringLiteral("type_id"), group.value(QStringLiteral("id"))},
                        {QStringLiteral("exam_id"), exams.at(0).toObject().value(QStringLiteral("id"))}});
    }
    // The demo user may already have a history, so the checks compare with this count plus one and
    // not with a fixed number.
    const QString before = m_server->scalar(
        QStringLiteral("SELECT count(*) FROM point_history WHERE user_id = %1").arg(demo.id));
    const QJsonObject score = m_server->api(
        QStringLiteral("exam_calculate"),
        token + Fields{{QStringLiteral("type"), QStringLiteral("1")}, {QStringLiteral("list"), json(picks)}});
    QVERIFY(score.value(QStringLiteral("status")).toBool());
    for (const char *field : {"name", "text1", "text2"})
        QVERIFY(!score.value(QLatin1String(field)).toString().isEmpty());
    QCOMPARE(
        m_server->scalar(QStringLiteral("SELECT count(*) FROM point_history WHERE user_id = %1").arg(demo.id))
            .toInt(),
        before.toInt() + 1);

    // A group missing, or a disabled group, is refused and stores nothing.
    const QJsonObject partial =
        m_server->api(QStringLiteral("exam_calculate"),
                      token + Fields{{QStringLiteral("type"), QStringLiteral("1")},
                                     {QStringLiteral("list"), json(QJsonArray{picks.at(0)})}});
    QCOMPARE(partial.value(QStringLiteral("status")).toBool(), false);
    const QJsonArray ayt = groups(2);
    // The iterator points into ayt, so that array has to stay alive and unchanged while disabled
    // is used. The comparison with end must come before the iterator is followed, in case no group
    // is disabled.
    const auto disabled = std::find_if(ayt.begin(), ayt.end(), [](const QJsonValue &g) {
        return !g.toObject().value(QStringLiteral("is_enabled")).toBool();
    });
    QVERIFY(disabled != ayt.end());
    QVERIFY(!disabled->toObject().value(QStringLiteral("info")).toString().isEmpty());

    // The new calculation is listed first in the history and can be shown again.
    const QJsonArray history = m_server
                                   ->api(QStringLiteral("exam_point_history_data"),
                                         token + Fields{{QStringLiteral("selected_id"), QStringLiteral("1")}})
                                   .value(QStringLiteral("list"))
                                   .toArray();
    // Still one more than before, which also shows that the partial request stored nothing.
    QCOMPARE(history.size(), before.toInt() + 1);
    const QJsonObject again = m_server->api(
        QStringLiteral("exam_history_point"),
        token + Fields{{QStringLiteral("type"), QStringLiteral("1")},
                       {QStringLiteral("selected_id"),
                        QString::number(history.at(0).toObject().value(QStringLiteral("id")).toInteger())}});
    QCOMPARE(again.value(QStringLiteral("text1")).toString(),
             score.value(QStringLiteral("text1")).toString());
    // Another user cannot read it.
    const Session other = freshUser();
    // Asks for the same history entry with another user's token. The id is valid, so the refusal
    // depends on who owns the entry.
    const QJsonObject foreign =
        m_server->api(QStringLiteral("exam_history_point"),
                      {{QStringLiteral("token"), other.token},
                       {QStringLiteral("type"), QStringLiteral("1")},
                       {QStringLiteral("selected_id"),
                        QString::number(history.at(0).toObject().value(QStringLiteral("id")).toInteger())}});
    QCOMPARE(foreign.value(QStringLiteral("status")).toBool(), false);
}

// No token is sent, yet the reply complains about the process, so the name is judged before a
// session is asked for. A request with an empty process name is refused as well.
void TestServerExams::unknownProcessIsRefused()
{
    const QJsonObject reply = m_server->api(QStringLiteral("exam_delete_all"), {});
    QCOMPARE(reply.value(QStringLiteral("status")).toBool(), false);
    QCOMPARE(reply.value(QStringLiteral("error_message")).toString(), QStringLiteral("Bilinmeyen işlem."));
    QCOMPARE(m_server->api(QString(), {}).value(QStringLiteral("status")).toBool(), false);
}

// Provides main, which creates the test object and runs its slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestServerExams)
#include "tst_server_exams.moc"
