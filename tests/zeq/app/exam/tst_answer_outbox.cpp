// The answer outbox against the scripted server on 127.0.0.1: order per question, replacement of an unsent
// older choice, retries, refusals, the journal across a restart, the answer sheet and corrupt journals.
#include "app/exam/AnswerJournal.h"
#include "app/exam/AnswerOutbox.h"
#include "ScriptedServer.h"
#include "app/consts/Server.h"
#include "app/tools/User.h"
#include "tools/Logger.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zeq;
using zeq::test::ScriptedServer;

namespace {
// Signed in as User::token by init. Several tests also search the log lines and the journal's
// bytes for it, so it has to be a text that could not turn up there by chance.
const QString kToken = QStringLiteral("tok-secret-4711");
// An answer text that would stand out in a log line.
const QString kRareAnswer = QStringLiteral("Şık-Ç9");

// The body is HTML and not JSON, so a reply made here holds no verdict on the answer beside its
// status.
ScriptedServer::Reply httpError(int status)
{
    return ScriptedServer::text("<html>error</html>", status);
}
} // namespace

// init gives each test function, and each data row, its own directory, server and signed-in user.
// Within one test a restart is played by destroying the outbox and making another over the same
// journal path; the server lives on, so its request count runs across the restart.
class TstAnswerOutbox : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made anew for each test, so request positions count from zero: requests().at(0) is the first
    // request of the running test. Requests take the queued replies in order, and when the queue
    // is empty the default reply answers.
    std::unique_ptr<ScriptedServer> m_server;
    QStringList m_log;

    [[nodiscard]] QString journalPath() const { return m_dir->filePath("answer-outbox.json"); }

    // The short pauses let a failed answer go out again well within the five seconds that the QTRY
    // macros wait by default. The outbox reads the journal when it is made, so a test that
    // prepares a file has to write it before calling this.
    std::unique_ptr<AnswerOutbox> makeOutbox()
    {
        auto outbox = std::make_unique<AnswerOutbox>(journalPath());
        outbox->setRetryPauses(5, 40);
        return outbox;
    }

    // Gives the answers in order of arrival with repeats kept, so a resend shows as an equal
    // neighbour and a replaced choice is simply absent. Sheets carry no question_id form field of
    // their own and stay out of the list.
    [[nodiscard]] QStringList answersFor(const QString &question) const
    {
        QStringList out;
        for (const auto &r : m_server->requests()) {
            if (r.field("question_id") == question)
                out << r.field("answer");
        }
        return out;
    }

    // Truncates what was there. The file is closed when f goes out of scope, so the bytes are
    // complete before the caller makes an outbox over them.
    void writeJournal(const QByteArray &bytes)
    {
        QFile f(journalPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The answers on disk that the server has not confirmed (written a moment after each change).
    [[nodiscard]] QList<AnswerJournal::Entry> onDisk() const
    {
        QList<AnswerJournal::Entry> out;
        for (const AnswerJournal::Entry &e : allOnDisk())
            if (!e.confirmed)
                out << e;
        return out;
    }
    // A new journal object loads the file on each call, so a QTRY macro that repeats the call sees
    // later writes. It shows what a restarted app would find, which can lag behind what the
    // running outbox holds in memory.
    [[nodiscard]] QList<AnswerJournal::Entry> allOnDisk() const
    {
        AnswerJournal j(journalPath());
        j.load();
        return j.entries();
    }
    [[nodiscard]] QList<AnswerJournal::Sheet> sheetsOnDisk() const
    {
        AnswerJournal j(journalPath());
        j.load();
        return j.sheets();
    }
    // Sheets are told from temporary answers by the process value in the query, not by the path. A
    // test that points the addresses elsewhere has to keep that value in them.
    [[nodiscard]] QList<ScriptedServer::Request> sheetsReceived() const
    {
        QList<ScriptedServer::Request> out;
        for (const auto &r : m_server->requests())
            if (r.query.queryItemValue("process") == "exam_save_answer")
                out << r;
        return out;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_server = std::make_unique<ScriptedServer>();
        // The addresses are static and depend on this server, so they are set again for each test
        // once the server exists and before an outbox sends anything.
        Server::EXAM_SAVE_TEMP_ANSWER = m_server->url("/api?ver=1&os=android&process=exam_save_temp_answer");
        Server::EXAM_SAVE_ANSWER = m_server->url("/api?ver=1&os=android&process=exam_save_answer");
        // The journals written by these tests name user "7" to match this id. Entries under
        // another id are left alone by the outbox of this user.
        User::id = QStringLiteral("7");
        User::token = kToken;
        m_log.clear();
        Logger::setSink([this](const QString &line) { m_log << line; });
    }
    void cleanup()
    {
        // The sink captures this object and goes first, so nothing logged while the server and the
        // directory are torn down reaches m_log. The outboxes are locals of the test functions and
        // are already gone here.
        Logger::setSink({});
        m_server.reset();
        m_dir.reset();
    }

    // A current pause of 0 stands for no failure yet and gives the first pause. After that the
    // pause doubles and is cut at the limit: 8000 gives 16000, and 16000 would give 32000 but
    // yields 30000.
    void pauses_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("next");
        QTest::newRow("first failure") << 0 << 1000;
        QTest::newRow("doubles") << 1000 << 2000;
        QTest::newRow("doubles again") << 8000 << 16000;
        QTest::newRow("capped") << 16000 << 30000;
        QTest::newRow("stays at the cap") << 30000 << 30000;
    }
    void pauses()
    {
        QFETCH(int, current);
        QFETCH(int, next);
        QCOMPARE(AnswerOutbox::nextPause(current, 1000, 30000), next);
    }

    void sendsTheNamedFields()
    {
        auto outbox = makeOutbox();
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->saveTempAnswer("5", "11", "B");
        // Waiting for the first confirmation fixes the order, so "B" is request 0 and the
        // taken-back choice is request 1. Saved without the wait, the empty answer could replace a
        // "B" that had not left yet.
        QTRY_COMPARE(confirmed.count(), 1);
        outbox->saveTempAnswer("5", "11", ""); // taken back
        QTRY_COMPARE(confirmed.count(), 2);
        const auto &r = m_server->requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.query.queryItemValue("process"), QString("exam_save_temp_answer"));
        QCOMPARE(
            r.form,
            (QList<QPair<QString, QString>>{
                {"id", "7"}, {"token", kToken}, {"exam_id", "5"}, {"question_id", "11"}, {"answer", "B"}}));
        // Taking a choice back is sent as an answer field that is present and empty. Leaving the
        // field out would not tell the server that the choice was withdrawn, hence the check for
        // the field as well as for its value.
        QVERIFY(m_server->requests().at(1).hasField("answer"));
        QCOMPARE(m_server->requests().at(1).field("answer"), QString());
        QTRY_VERIFY(onDisk().isEmpty());
        QCOMPARE(outbox->busyCount(), 0);
    }

    void oneAtATimePerQuestionNewestWins()
    {
        auto outbox = makeOutbox();
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        // What the outbox had confirmed when each request reached the server.
        QList<int> confirmedOnArrival;
        connect(m_server.get(), &ScriptedServer::requestReceived, this,
                [&] { confirmedOnArrival << int(confirmed.count()); });
        m_server->enqueue(ScriptedServer::json(R"({"status":true})", 300)); // q11 "A" travels slowly
        outbox->saveTempAnswer("5", "11", "A");
        // "A" must have left before "B" is saved. An unsent "A" would be replaced by the newer
        // choice, and the test would then see no request in flight to wait behind.
        QVERIFY(m_server->waitForRequests(1));
        outbox->saveTempAnswer("5", "11", "B");
        outbox->saveTempAnswer("5", "11", "C");
        outbox->saveTempAnswer("5", "12", "D"); // another question does not wait
        QTRY_COMPARE(confirmed.count(), 3);
        // Arrivals are "A", then "D" while "A" is held for 300 ms, then "C" once "A" is back. "B"
        // and "C" both waited behind "A", and only the newer one was kept. That makes three
        // requests and three confirmations for four choices.
        QCOMPARE(answersFor("11"), (QStringList{"A", "C"})); // B was replaced before it left
        QCOMPARE(answersFor("12"), QStringList{"D"});
        QCOMPARE(m_server->requests().at(1).field("question_id"), QString("12"));
        QCOMPARE(confirmedOnArrival.at(1), 0);  // q12 went out while q11 "A" was still in flight
        QVERIFY(confirmedOnArrival.at(2) >= 1); // q11 "C" only after "A" came back
        // Argument 2 of confirmed is the answer. "D" is confirmed first although it was saved
        // last, since its reply is not delayed and questions do not wait for each other.
        QCOMPARE(confirmed.at(0).at(2).toString(), QString("D"));
        QTRY_VERIFY(onDisk().isEmpty());
    }

    void journalHoldsTheNewestUnconfirmedChoice()
    {
        auto outbox = makeOutbox();
        // The 400 ms keep "A" in flight while "B" is saved and the file is read.
        m_server->enqueue(ScriptedServer::json(R"({"status":true})", 400));
        outbox->saveTempAnswer("5", "11", "A");
        QVERIFY(m_server->waitForRequests(1));
        outbox->saveTempAnswer("5", "11", "B");
        // The journal has one entry per question, so "B" takes the place of "A" on disk although
        // "A" is still travelling.
        QTRY_COMPARE(onDisk(), (QList<AnswerJournal::Entry>{{"7", "5", "11", "B"}}));
        QCOMPARE(outbox->unconfirmed("5").value("11"), QString("B"));
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        // The two confirmations are "A" and then "B". The late reply to "A" must not clear the
        // entry, which by then holds "B"; if it did, "B" would be lost on a restart before its own
        // reply.
        QTRY_COMPARE(confirmed.count(), 2);
        QTRY_VERIFY(onDisk().isEmpty());
    }

    // None of these replies says whether the answer was taken, so the outbox counts each as a
    // failure and tries again. A refusal is different: it is a readable verdict and ends the
    // sending.
    void retriesAfterAFailure_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("failure");
        QTest::newRow("HTTP 500") << httpError(500);
        QTest::newRow("dropped connection") << ScriptedServer::drop();
        QTest::newRow("not JSON") << ScriptedServer::text("<html>maintenance</html>");
        QTest::newRow("empty body") << ScriptedServer::text("");
    }
    void retriesAfterAFailure()
    {
        QFETCH(ScriptedServer::Reply, failure);
        auto outbox = makeOutbox();
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        QSignalSpy failed(outbox.get(), &AnswerOutbox::failed);
        // A failed temporary answer is only retried while its exam is running. Without this call
        // the first failure would leave the answer in the journal and nothing would be confirmed.
        outbox->beginExam("5");
        m_server->enqueue(failure);
        m_server->enqueue(failure);
        outbox->saveTempAnswer("5", "11", "E");
        QTRY_COMPARE(confirmed.count(), 1);
        // The network layer may itself resend once on a dropped keep-alive connection, so only the
        // outbox's own retry is certain, not how many failures it saw.
        QVERIFY(failed.count() >= 1);
        const QStringList sent = answersFor("11");
        QVERIFY(sent.size() >= 2);
        // Builds a list of as many "E" as there were requests, so that each attempt is checked to
        // carry the same answer however many attempts there were.
        QCOMPARE(sent, QStringList(sent.size(), "E"));
        QTRY_VERIFY(onDisk().isEmpty());
        QCOMPARE(outbox->busyCount(), 0);
    }

    void aNewerChoiceReplacesTheFailedOne()
    {
        auto outbox = makeOutbox();
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->beginExam("5");
        ScriptedServer::Reply slowFailure = httpError(503);
        // The delay leaves time to save "B" while "A" is still under way. When "A" then fails, the
        // retry takes the newest choice, so the requests are "A", "B" and not "A", "A", "B".
        slowFailure.delayMs = 300;
        m_server->enqueue(slowFailure);
        outbox->saveTempAnswer("5", "11", "A");
        QVERIFY(m_server->waitForRequests(1));
        outbox->saveTempAnswer("5", "11", "B");
        QTRY_COMPARE(confirmed.count(), 1);
        QCOMPARE(answersFor("11"), (QStringList{"A", "B"}));
        QCOMPARE(confirmed.at(0).at(2).toString(), QString("B"));
        QTRY_VERIFY(onDisk().isEmpty());
    }

    // A refusal is neither a failure nor a confirmation: the outbox stops sending the answer for
    // now, yet the entry stays in the journal as unconfirmed. busyCount falls to 0 because it
    // counts what is still to be sent, not what the journal holds.
    void refusalKeepsTheAnswerForTheSheet()
    {
        auto outbox = makeOutbox();
        QSignalSpy refused(outbox.get(), &AnswerOutbox::refused);
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->beginExam("5");
        // A passing refusal, as a server with a locked database gave.
        m_server->enqueue(ScriptedServer::refusal("Sunucuda bir hata oluştu. Lütfen tekrar deneyin."));
        outbox->saveTempAnswer("5", "11", kRareAnswer);
        QTRY_COMPARE(refused.count(), 1);
        // Not sent again now: the next answer is the only other request the server sees.
        outbox->saveTempAnswer("5", "12", "A");
        QTRY_COMPARE(confirmed.count(), 1);
        // One request for the refused answer and one for question 12. A resend of the refused
        // answer would make it three.
        QCOMPARE(m_server->requestCount(), 2);
        QCOMPARE(outbox->busyCount(), 0);
        // Kept: it goes with the sheet, and after a restart a rejoined exam shows it and sends it again.
        QTRY_COMPARE(onDisk(), (QList<AnswerJournal::Entry>{{"7", "5", "11", kRareAnswer}}));
        QCOMPARE(outbox->unconfirmed("5").value("11"), kRareAnswer);

        // The loop mostly checks what is absent, which an empty log would also satisfy. This flag
        // demands at least one outbox line about the refusal, so the log has to be useful as well
        // as discreet.
        bool logged = false;
        for (const QString &line : std::as_const(m_log)) {
            QVERIFY2(!line.contains(kToken), qPrintable(line));
            QVERIFY2(!line.contains(kRareAnswer), qPrintable(line));
            QVERIFY2(!line.contains("question_id"), qPrintable(line));
            logged = logged || (line.startsWith("[AnswerOutbox]") && line.contains("refused"));
        }
        QVERIFY(logged);
    }

    void noRetryOnceTheExamIsOver()
    {
        auto outbox = makeOutbox();
        QSignalSpy failed(outbox.get(), &AnswerOutbox::failed);
        outbox->beginExam("5");
        ScriptedServer::Reply slowFailure = httpError(500);
        // The delay puts endExam between the request and its failure, so the decision against a
        // retry is made when the reply arrives and not when the answer is sent.
        slowFailure.delayMs = 200;
        m_server->enqueue(slowFailure);
        outbox->saveTempAnswer("5", "11", "C");
        QVERIFY(m_server->waitForRequests(1));
        outbox->endExam("5"); // time up while the answer travels
        QTRY_COMPARE(failed.count(), 1);
        // Nothing is queued any more, but the answer is not lost: it remains unconfirmed on disk,
        // and the beginExam below picks it up from there.
        QCOMPARE(outbox->busyCount(), 0);
        QCOMPARE(m_server->requestCount(), 1);
        QTRY_COMPARE(onDisk(), (QList<AnswerJournal::Entry>{{"7", "5", "11", "C"}}));

        // Running again (the exam rejoined), what the journal holds goes out.
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->beginExam("5");
        QTRY_COMPARE(confirmed.count(), 1);
        QCOMPARE(m_server->requestCount(), 2);
        QTRY_VERIFY(onDisk().isEmpty());
    }

    // Here beginExam is not called, which is the difference from the retry tests. resume sends the
    // journaled answer once, and after the failure it stays unconfirmed for a later resume or
    // beginExam.
    void failuresAfterARestartWaitForTheExam()
    {
        writeJournal(R"({"entries":[{"user":"7","exam":"5","question":"11","answer":"A"}]})");
        auto outbox = makeOutbox();
        QSignalSpy failed(outbox.get(), &AnswerOutbox::failed);
        m_server->enqueue(httpError(502));
        outbox->resume();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(outbox->busyCount(), 0); // one try per sign-in while the exam is not on screen
        QCOMPARE(outbox->unconfirmed("5").value("11"), QString("A"));
    }

    void journalSurvivesARestart()
    {
        {
            // This outbox lives only inside the braces. Its end must leave both answers on disk,
            // as the size is checked right after the block without waiting for a delayed write.
            auto killed = makeOutbox();
            // Both replies come too late: the app is gone before either confirms.
            m_server->enqueue(ScriptedServer::json(R"({"status":true})", 3000));
            m_server->enqueue(ScriptedServer::json(R"({"status":true})", 3000));
            killed->saveTempAnswer("5", "11", "A");
            killed->saveTempAnswer("5", "12", "B");
            QVERIFY(m_server->waitForRequests(2));
            // The app dies here, before any reply.
        }
        QCOMPARE(onDisk().size(), 2);
        QFile journal(journalPath());
        // Keeps only the bits for reading by the group or others and for writing by others, and
        // expects none of them to be set.
        QCOMPARE(journal.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther),
                 QFile::Permissions{});
        QVERIFY(
            !QString::fromUtf8(journal.open(QIODevice::ReadOnly) ? journal.readAll() : "").contains(kToken));

        // An entry of another user stays for that user.
        AnswerJournal other(journalPath());
        // Loading first keeps the two entries of user 7, since flush writes what this object
        // holds. Without it the file would hold only the entry of user 8, and the resume below
        // would have nothing to send.
        other.load();
        other.put({"8", "5", "11", "E"});
        QVERIFY(other.flush());

        m_server->setDefault(ScriptedServer::json(R"({"status":true})"));
        // The server still lists the two requests made before the restart, so the checks below
        // start at this position.
        const int before = m_server->requestCount();
        auto next = makeOutbox();
        QSignalSpy confirmed(next.get(), &AnswerOutbox::confirmed);
        next->resume();
        // Two of the three entries are sent. The entry of user 8 is passed over while user 7 is
        // signed in, and is still in the file at the end.
        QTRY_COMPARE(confirmed.count(), 2);
        QCOMPARE(m_server->requestCount(), before + 2);
        for (int i = before; i < m_server->requestCount(); ++i) {
            QCOMPARE(m_server->requests().at(i).field("id"), QString("7"));
            // The journal holds no token, so a resumed answer goes out with that of the user
            // signed in now.
            QCOMPARE(m_server->requests().at(i).field("token"), kToken);
        }
        QTRY_COMPARE(onDisk(), (QList<AnswerJournal::Entry>{{"8", "5", "11", "E"}}));
    }

    // With an empty token resume sends nothing and queues nothing, and it leaves the journaled
    // answer where it is. It can therefore be called again after the sign-in and finds the same
    // entry.
    void resumeWaitsForASignIn()
    {
        writeJournal(R"({"entries":[{"user":"7","exam":"5","question":"11","answer":"A"}]})");
        User::token.clear();
        auto outbox = makeOutbox();
        outbox->resume();
        QCOMPARE(outbox->busyCount(), 0);
        User::token = kToken;
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->resume();
        QTRY_COMPARE(confirmed.count(), 1);
        QCOMPARE(m_server->requestCount(), 1);
    }

    void answerSheetInTheBackground_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << ScriptedServer::json(R"({"status":true,"success_message":"ok"})")
                                  << true;
        QTest::newRow("refused") << ScriptedServer::refusal("Bu sınava daha önce katıldınız.") << false;
    }
    void answerSheetInTheBackground()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(bool, accepted);
        writeJournal(R"({"entries":[{"user":"7","exam":"5","question":"11","answer":"A"},
                                   {"user":"7","exam":"6","question":"21","answer":"B"}]})");
        auto outbox = makeOutbox();
        outbox->beginExam("5");
        // A temporary answer keeps failing with a long pause, as in a weak network at time up.
        outbox->setRetryPauses(60000, 60000);
        m_server->enqueue(httpError(500));
        QSignalSpy failed(outbox.get(), &AnswerOutbox::failed);
        QVERIFY(m_server->waitForRequests(1));
        QTRY_COMPARE(failed.count(), 1);

        // The queued HTTP 500 has been used up by the temporary answer, which now waits out a
        // pause of 60 seconds. The next request can only be the sheet, so it gets this reply.
        m_server->enqueue(reply);
        QSignalSpy finished(outbox.get(), &AnswerOutbox::sheetFinished);
        const QString sheet = R"([{"question_id":11,"answer":"A"},{"question_id":12,"answer":""}])";
        outbox->sendAnswerSheet("5", sheet);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(1).toBool(), accepted);
        QCOMPARE(m_server->requestCount(), 2); // taken or refused: sent once, never again
        const auto &r = m_server->requests().at(1);
        QCOMPARE(r.query.queryItemValue("process"), QString("exam_save_answer"));
        // The sheet names its fields examID and answerJSON, unlike the exam_id and answer of a
        // temporary answer. The text goes out exactly as it was handed in, including the empty
        // answer to question 12.
        QCOMPARE(r.form, (QList<QPair<QString, QString>>{
                             {"id", "7"}, {"token", kToken}, {"examID", "5"}, {"answerJSON", sheet}}));
        // Sending the sheet also calls off the temporary answer that was waiting for its retry.
        // This holds for a refused sheet too, although its answers stay in the journal.
        QCOMPARE(outbox->busyCount(), 0); // no retries after time up
        QCOMPARE(outbox->pendingSheets(), 0);
        QTRY_VERIFY(sheetsOnDisk().isEmpty());
        const QList<AnswerJournal::Entry> exam6{{"7", "6", "21", "B"}};
        // An accepted sheet removes the answers of its own exam only: of the entries for exams 5
        // and 6, the one for exam 6 is left.
        if (accepted)
            QTRY_COMPARE(onDisk(), exam6);
        else
            QCOMPARE(onDisk().size(), 2); // a refused sheet leaves the answers as they were
        for (const QString &line : std::as_const(m_log))
            QVERIFY2(!line.contains(kToken) && !line.contains("answerJSON"), qPrintable(line));
    }

    void sheetSentUntilTakenOrRefused_data()
    {
        QTest::addColumn<QList<ScriptedServer::Reply>>("replies");
        QTest::addColumn<bool>("accepted");
        const auto ok = ScriptedServer::json(R"({"status":true,"success_message":"ok"})");
        QTest::newRow("two HTTP 500, then taken") << QList{httpError(500), httpError(500), ok} << true;
        QTest::newRow("connection lost, then taken") << QList{ScriptedServer::drop(), ok} << true;
        QTest::newRow("error page, then taken") << QList{ScriptedServer::text("<html>bakım</html>"), ok} << true;
        // A false status alone is not taken as a refusal; a message has to come with it. Without
        // one the sheet is treated as failed and sent again.
        QTest::newRow("status false without a message, then taken")
            << QList{ScriptedServer::json(R"({"status":false})"), ok} << true;
        QTest::newRow("HTTP 500, then refused with a message")
            << QList{httpError(500), ScriptedServer::refusal("Sınav süreniz doldu.")} << false;
    }
    void sheetSentUntilTakenOrRefused()
    {
        QFETCH(QList<ScriptedServer::Reply>, replies);
        QFETCH(bool, accepted);
        writeJournal(R"({"entries":[{"user":"7","exam":"5","question":"11","answer":"A"}]})");
        auto outbox = makeOutbox();
        for (const auto &r : replies)
            m_server->enqueue(r);
        QSignalSpy finished(outbox.get(), &AnswerOutbox::sheetFinished);
        QSignalSpy failed(outbox.get(), &AnswerOutbox::sheetFailed);
        const QString sheet = R"([{"question_id":11,"answer":"A"}])";
        outbox->sendAnswerSheet("5", sheet);
        // The sheet counts as pending at once, before a reply can arrive. beginExam was not
        // called: unlike temporary answers, a sheet is retried without a running exam.
        QCOMPARE(outbox->pendingSheets(), 1);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(1).toBool(), accepted);
        // The last reply of each row is the verdict and those before it are failures. Two HTTP 500
        // and an acceptance give two sheetFailed signals, one sheetFinished and three requests.
        QCOMPARE(failed.count(), replies.size() - 1);
        // One request per attempt: the network layer resends nothing on its own.
        QCOMPARE(sheetsReceived().size(), replies.size());
        for (const auto &r : sheetsReceived())
            QCOMPARE(r.field("answerJSON"), sheet);
        QCOMPARE(outbox->pendingSheets(), 0);
        QTRY_VERIFY(sheetsOnDisk().isEmpty());
        // An accepted sheet clears the answer to question 11, while a refused one leaves it. The
        // sheet itself is gone from the journal in both cases.
        QTRY_COMPARE(allOnDisk().size(), accepted ? 0 : 1);
        // Longer than the pauses set in makeOutbox, so a retry still scheduled after the verdict
        // would show up in the count below.
        QTest::qWait(100);
        QCOMPARE(sheetsReceived().size(), replies.size());
    }

    void sheetSurvivesAKill()
    {
        const QString sheet = R"([{"question_id":11,"answer":"B"}])";
        {
            auto killed = makeOutbox();
            m_server->enqueue(ScriptedServer::json(R"({"status":true})", 3000));
            killed->sendAnswerSheet("5", sheet);
            QVERIFY(m_server->waitForRequests(1));
            // The app dies here, before the reply.
        }
        // The sheet is stored with its user and exam and its unchanged text, so it can be sent
        // again without the exam screen that built it. No waiting here: it has to be on disk once
        // the outbox is gone.
        QCOMPARE(sheetsOnDisk(), (QList<AnswerJournal::Sheet>{{"7", "5", sheet}}));
        QFile journal(journalPath());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QVERIFY(!journal.readAll().contains(kToken.toUtf8()));

        auto next = makeOutbox();
        QSignalSpy finished(next.get(), &AnswerOutbox::sheetFinished);
        User::token.clear();
        next->resume(); // nobody signed in: nothing goes
        // The sheet is still in the file, but with nobody signed in it is not taken up as pending.
        QCOMPARE(next->pendingSheets(), 0);
        User::token = kToken;
        next->resume();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(finished.at(0).at(1).toBool());
        // One request from the killed outbox and one from its successor. The first got no reply in
        // time, so the sheet has to go out a second time.
        QCOMPARE(sheetsReceived().size(), 2);
        QCOMPARE(sheetsReceived().last().field("answerJSON"), sheet);
        QTRY_VERIFY(sheetsOnDisk().isEmpty());
    }

    // Every temporary answer and the first two sheets fail with HTTP 500 through the time up: the sheet sent
    // at time up still brings every answer to the server.
    void outageOverTheTimeUp()
    {
        // Separate paths let the route answer each temporary answer with HTTP 500. On a shared
        // path their retries would use up the replies queued for the sheets.
        Server::EXAM_SAVE_TEMP_ANSWER = m_server->url("/temp?process=exam_save_temp_answer");
        Server::EXAM_SAVE_ANSWER = m_server->url("/sheet?process=exam_save_answer");
        m_server->route("/temp", httpError(500));
        // The sheets take the queue: two failures, then the default reply takes the third.
        m_server->enqueue(httpError(500));
        m_server->enqueue(httpError(500));
        m_server->setDefault(ScriptedServer::json(R"({"status":true,"success_message":"ok"})"));
        auto outbox = makeOutbox();
        QSignalSpy failed(outbox.get(), &AnswerOutbox::failed);
        QSignalSpy sheetFailed(outbox.get(), &AnswerOutbox::sheetFailed);
        QSignalSpy finished(outbox.get(), &AnswerOutbox::sheetFinished);
        outbox->beginExam("5");
        outbox->saveTempAnswer("5", "11", "A");
        outbox->saveTempAnswer("5", "12", "C");
        outbox->saveTempAnswer("5", "12", "D");
        outbox->saveTempAnswer("5", "13", "E");
        // Four choices are saved, so six failures mean that some were already sent more than once:
        // the retries are in full swing when the sheet goes out.
        QTRY_VERIFY(failed.count() >= 6);
        const QString sheet = R"([{"question_id":11,"answer":"A"},{"question_id":12,"answer":"D"},)"
                              R"({"question_id":13,"answer":"E"},{"question_id":14,"answer":""}])";
        outbox->sendAnswerSheet("5", sheet); // time up
        QTRY_COMPARE(finished.count(), 1);
        // Two queued failures and then the default reply make three sheet requests, all for the
        // one call above.
        QCOMPARE(sheetFailed.count(), 2);
        QVERIFY(finished.at(0).at(1).toBool());
        QCOMPARE(sheetsReceived().size(), 3);
        QCOMPARE(sheetsReceived().last().field("answerJSON"), sheet);
        // Nothing of the exam is left to send.
        QCOMPARE(outbox->busyCount(), 0);
        // Looks at the confirmed entries as well as the unconfirmed ones: the accepted sheet
        // covers them all, so none may remain.
        QTRY_VERIFY(allOnDisk().isEmpty());
        QTRY_VERIFY(sheetsOnDisk().isEmpty());
    }

    void confirmedAnswersStayUntilTheSheetIsAccepted()
    {
        auto outbox = makeOutbox();
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->saveTempAnswer("5", "11", "A");
        QTRY_COMPARE(confirmed.count(), 1);
        // The last value is the confirmed flag. Confirming sets it and keeps the entry, so that
        // reconcile can still restore an answer the server has lost.
        QTRY_COMPARE(allOnDisk(), (QList<AnswerJournal::Entry>{{"7", "5", "11", "A", true}}));
        QVERIFY(outbox->unconfirmed("5").isEmpty());
        // A confirmed answer is not sent again at the next sign-in.
        outbox->resume();
        QCOMPARE(outbox->busyCount(), 0);
        outbox->answerSheetAccepted("5");
        QTRY_VERIFY(allOnDisk().isEmpty());
    }

    // An unconfirmed answer wins over whatever the server has, unless both are equal. A confirmed
    // one is brought back only if the server has none; if the server holds another answer, that
    // one counts as the newer. For example, "C" against "B" is shown when unconfirmed and dropped
    // when confirmed.
    void rejoinShowsWhatTheServerLacks_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("onServer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("unconfirmed, server has none") << false << "" << true;
        QTest::newRow("unconfirmed, server has an older one") << false << "B" << true;
        QTest::newRow("confirmed, server lost it") << true << "" << true;
        QTest::newRow("confirmed, server has the same") << true << "C" << false;
        QTest::newRow("confirmed, changed elsewhere since") << true << "B" << false;
        QTest::newRow("unconfirmed, server has the same") << false << "C" << false;
    }
    void rejoinShowsWhatTheServerLacks()
    {
        QFETCH(bool, confirmed);
        QFETCH(QString, onServer);
        QFETCH(bool, shown);
        writeJournal(QByteArray(R"({"entries":[{"user":"7","exam":"5","question":"11","answer":"C","confirmed":)") +
                     (confirmed ? "true" : "false") + "}]}");
        auto outbox = makeOutbox();
        // Question 12 is known to the server only. The result lists only answers from the journal
        // that must be shown in place of the server's, so it does not appear.
        const QHash<QString, QString> journaled = outbox->reconcile("5", {{"11", onServer}, {"12", "A"}});
        const QHash<QString, QString> expected =
            shown ? QHash<QString, QString>{{"11", "C"}} : QHash<QString, QString>{};
        QCOMPARE(journaled, expected);
        QSignalSpy sent(outbox.get(), &AnswerOutbox::confirmed);
        outbox->beginExam("5");
        if (shown) {
            // beginExam sends only unconfirmed entries. For a confirmed answer that the server
            // lost, reconcile must therefore have made it unconfirmed again.
            QTRY_COMPARE(sent.count(), 1);
            QCOMPARE(answersFor("11"), QStringList{"C"});
        } else {
            // An unconfirmed answer that the server already has must be settled by reconcile, or
            // beginExam would send it here. The wait gives such a request time to arrive.
            QTest::qWait(50);
            QCOMPARE(m_server->requestCount(), 0);
        }
    }

    void resumedJournalGoesAFewAtATime()
    {
        QByteArray bytes = R"({"entries":[)";
        const int count = 40;
        for (int i = 0; i < count; ++i)
            bytes += QByteArray(i ? "," : "") + "{\"user\":\"7\",\"exam\":\"5\",\"question\":\"" +
                     QByteArray::number(100 + i) + "\",\"answer\":\"A\"}";
        writeJournal(bytes + "]}");
        // The 20 ms delay makes requests overlap, so the limit on those in flight is actually
        // reached for.
        m_server->setDefault(ScriptedServer::json(R"({"status":true})", 20));
        auto outbox = makeOutbox();
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        // At each arrival, the requests so far less the confirmations so far are those still open.
        // The highest value seen is compared with the limit below.
        int most = 0;
        connect(m_server.get(), &ScriptedServer::requestReceived, this,
                [&] { most = std::max(most, m_server->requestCount() - int(confirmed.count())); });
        outbox->resume();
        // busyCount includes the answers still waiting for their turn, so all 40 count at once
        // although only a few are on their way.
        QCOMPARE(outbox->busyCount(), count);
        // A choice made meanwhile goes ahead of the backlog.
        outbox->beginExam("6");
        outbox->saveTempAnswer("6", "1", "B");
        QTRY_COMPARE(confirmed.count(), count + 1);
        QVERIFY2(most <= AnswerOutbox::kMaxInFlight, qPrintable(QString::number(most)));
        int livePosition = -1;
        for (int i = 0; i < m_server->requestCount(); ++i)
            if (m_server->requests().at(i).field("exam_id") == "6")
                livePosition = i;
        // Positions count from zero. Up to kMaxInFlight requests of the backlog may have left
        // before the live choice was saved, taking positions 0 to kMaxInFlight - 1, so the next
        // free slot is position kMaxInFlight. A value of -1 means it did not arrive at all.
        QVERIFY2(livePosition >= 0 && livePosition <= AnswerOutbox::kMaxInFlight, qPrintable(QString::number(livePosition)));
        QCOMPARE(outbox->busyCount(), 0);
        QTRY_VERIFY(onDisk().isEmpty());
    }

    void acceptedSheetStopsEverythingOfTheExam()
    {
        auto outbox = makeOutbox();
        outbox->beginExam("5");
        m_server->setDefault(ScriptedServer::json(R"({"status":true})", 300));
        outbox->saveTempAnswer("5", "11", "A");
        outbox->saveTempAnswer("5", "11", "B");
        outbox->saveTempAnswer("6", "21", "C");
        // The two requests are "A" of exam 5 and "C" of exam 6; "B" waits behind "A". All replies
        // take 300 ms, so the sheet is accepted while both are in flight.
        QVERIFY(m_server->waitForRequests(2));
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->answerSheetAccepted("5");
        QCOMPARE(outbox->unconfirmed("5").size(), 0);
        // The reply to "A" still arrives but no longer raises confirmed, since its exam is
        // finished. The single signal is from exam 6.
        QTRY_COMPARE(confirmed.count(), 1); // exam 6 goes on
        QCOMPARE(confirmed.at(0).at(0).toString(), QString("6"));
        QCOMPARE(answersFor("11"), QStringList{"A"}); // the waiting "B" was not sent
        QTRY_VERIFY(onDisk().isEmpty());
    }

    void corruptJournalIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::newRow("not JSON") << QByteArray("{\"entries\":[{\"user\":") << 0;
        // The length is given because the data begins with a zero byte, at which a constructor
        // without a length would stop.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01garbage", 11) << 0;
        QTest::newRow("an array") << QByteArray("[]") << 0;
        QTest::newRow("entries not an array") << QByteArray(R"({"entries":5})") << 0;
        // A user given as a number, a bare string and null are each skipped. A bad entry costs
        // only itself, as the next row shows with one good entry beside an incomplete one.
        QTest::newRow("entries of wrong types")
            << QByteArray(R"({"entries":[{"user":7,"exam":"5","question":"1","answer":"A"},"x",null]})") << 0;
        QTest::newRow("one good, one without answer")
            << QByteArray(R"({"entries":[{"user":"7","exam":"5","question":"1","answer":"A"},
                                         {"user":"7","exam":"5","question":"2"}]})")
            << 1;
        // One byte over the size limit.
        QTest::newRow("too large") << QByteArray(AnswerJournal::kMaxFileSize + 1, ' ') << 0;
    }
    void corruptJournalIsIgnored()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        writeJournal(bytes);
        m_server->setDefault(ScriptedServer::json(R"({"status":true})"));
        auto outbox = makeOutbox();
        QCOMPARE(outbox->journal().entries().size(), kept);
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->resume();
        outbox->saveTempAnswer("5", "9", "D");
        // resume sends the kept entry, if there is one, and the new choice for question 9 adds one
        // more. A damaged file therefore does not block new answers.
        QTRY_COMPARE(confirmed.count(), kept + 1);
        QCOMPARE(m_server->requestCount(), kept + 1);
        // The journal was replaced by a sound one.
        QVERIFY(outbox->journal().path() == journalPath());
        // Destroying the outbox brings a pending journal write to disk, so the file can be read
        // below without polling.
        outbox.reset();
        QFile f(journalPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QJsonDocument::fromJson(f.readAll()).object().value("entries").isArray());
    }
};

// The outbox and the server need an event loop but no window, so a core application is enough and
// no display platform is loaded.
QTEST_GUILESS_MAIN(TstAnswerOutbox)
#include "tst_answer_outbox.moc"
