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
const QString kToken = QStringLiteral("tok-secret-4711");
// An answer text that would stand out in a log line.
const QString kRareAnswer = QStringLiteral("Şık-Ç9");

ScriptedServer::Reply httpError(int status)
{
    return ScriptedServer::text("<html>error</html>", status);
}
} // namespace

class TstAnswerOutbox : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedServer> m_server;
    QStringList m_log;

    [[nodiscard]] QString journalPath() const { return m_dir->filePath("answer-outbox.json"); }

    std::unique_ptr<AnswerOutbox> makeOutbox()
    {
        auto outbox = std::make_unique<AnswerOutbox>(journalPath());
        outbox->setRetryPauses(5, 40);
        return outbox;
    }

    [[nodiscard]] QStringList answersFor(const QString &question) const
    {
        QStringList out;
        for (const auto &r : m_server->requests()) {
            if (r.field("question_id") == question)
                out << r.field("answer");
        }
        return out;
    }

    void writeJournal(const QByteArray &bytes)
    {
        QFile f(journalPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    [[nodiscard]] QList<AnswerJournal::Entry> onDisk() const
    {
        AnswerJournal j(journalPath());
        j.load();
        return j.entries();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_server = std::make_unique<ScriptedServer>();
        Server::EXAM_SAVE_TEMP_ANSWER = m_server->url("/api?ver=1&os=android&process=exam_save_temp_answer");
        Server::EXAM_SAVE_ANSWER = m_server->url("/api?ver=1&os=android&process=exam_save_answer");
        User::id = QStringLiteral("7");
        User::token = kToken;
        m_log.clear();
        Logger::setSink([this](const QString &line) { m_log << line; });
    }
    void cleanup()
    {
        Logger::setSink({});
        m_server.reset();
        m_dir.reset();
    }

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
        QVERIFY(m_server->requests().at(1).hasField("answer"));
        QCOMPARE(m_server->requests().at(1).field("answer"), QString());
        QVERIFY(onDisk().isEmpty());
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
        QVERIFY(m_server->waitForRequests(1));
        outbox->saveTempAnswer("5", "11", "B");
        outbox->saveTempAnswer("5", "11", "C");
        outbox->saveTempAnswer("5", "12", "D"); // another question does not wait
        QTRY_COMPARE(confirmed.count(), 3);
        QCOMPARE(answersFor("11"), (QStringList{"A", "C"})); // B was replaced before it left
        QCOMPARE(answersFor("12"), QStringList{"D"});
        QCOMPARE(m_server->requests().at(1).field("question_id"), QString("12"));
        QCOMPARE(confirmedOnArrival.at(1), 0);  // q12 went out while q11 "A" was still in flight
        QVERIFY(confirmedOnArrival.at(2) >= 1); // q11 "C" only after "A" came back
        QCOMPARE(confirmed.at(0).at(2).toString(), QString("D"));
        QVERIFY(onDisk().isEmpty());
    }

    void journalHoldsTheNewestUnconfirmedChoice()
    {
        auto outbox = makeOutbox();
        m_server->enqueue(ScriptedServer::json(R"({"status":true})", 400));
        outbox->saveTempAnswer("5", "11", "A");
        QVERIFY(m_server->waitForRequests(1));
        outbox->saveTempAnswer("5", "11", "B");
        QCOMPARE(onDisk(), (QList<AnswerJournal::Entry>{{"7", "5", "11", "B"}}));
        QCOMPARE(outbox->unconfirmed("5").value("11"), QString("B"));
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        QTRY_COMPARE(confirmed.count(), 2);
        QVERIFY(onDisk().isEmpty());
    }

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
        QCOMPARE(sent, QStringList(sent.size(), "E"));
        QVERIFY(onDisk().isEmpty());
        QCOMPARE(outbox->busyCount(), 0);
    }

    void aNewerChoiceReplacesTheFailedOne()
    {
        auto outbox = makeOutbox();
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->beginExam("5");
        ScriptedServer::Reply slowFailure = httpError(503);
        slowFailure.delayMs = 300;
        m_server->enqueue(slowFailure);
        outbox->saveTempAnswer("5", "11", "A");
        QVERIFY(m_server->waitForRequests(1));
        outbox->saveTempAnswer("5", "11", "B");
        QTRY_COMPARE(confirmed.count(), 1);
        QCOMPARE(answersFor("11"), (QStringList{"A", "B"}));
        QCOMPARE(confirmed.at(0).at(2).toString(), QString("B"));
        QVERIFY(onDisk().isEmpty());
    }

    void refusalDropsTheAnswer()
    {
        auto outbox = makeOutbox();
        QSignalSpy refused(outbox.get(), &AnswerOutbox::refused);
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->beginExam("5");
        m_server->enqueue(ScriptedServer::refusal("Sınav süreniz doldu."));
        outbox->saveTempAnswer("5", "11", kRareAnswer);
        QTRY_COMPARE(refused.count(), 1);
        QVERIFY(onDisk().isEmpty());
        // Not sent again: the next answer is the only other request the server sees.
        outbox->saveTempAnswer("5", "12", "A");
        QTRY_COMPARE(confirmed.count(), 1);
        QCOMPARE(m_server->requestCount(), 2);
        QCOMPARE(outbox->busyCount(), 0);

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
        slowFailure.delayMs = 200;
        m_server->enqueue(slowFailure);
        outbox->saveTempAnswer("5", "11", "C");
        QVERIFY(m_server->waitForRequests(1));
        outbox->endExam("5"); // time up while the answer travels
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(outbox->busyCount(), 0);
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(onDisk(), (QList<AnswerJournal::Entry>{{"7", "5", "11", "C"}}));

        // Running again (the exam rejoined), what the journal holds goes out.
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->beginExam("5");
        QTRY_COMPARE(confirmed.count(), 1);
        QCOMPARE(m_server->requestCount(), 2);
        QVERIFY(onDisk().isEmpty());
    }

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
        QCOMPARE(journal.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther),
                 QFile::Permissions{});
        QVERIFY(
            !QString::fromUtf8(journal.open(QIODevice::ReadOnly) ? journal.readAll() : "").contains(kToken));

        // An entry of another user stays for that user.
        AnswerJournal other(journalPath());
        other.load();
        QVERIFY(other.put({"8", "5", "11", "E"}));

        m_server->setDefault(ScriptedServer::json(R"({"status":true})"));
        const int before = m_server->requestCount();
        auto next = makeOutbox();
        QSignalSpy confirmed(next.get(), &AnswerOutbox::confirmed);
        next->resume();
        QTRY_COMPARE(confirmed.count(), 2);
        QCOMPARE(m_server->requestCount(), before + 2);
        for (int i = before; i < m_server->requestCount(); ++i) {
            QCOMPARE(m_server->requests().at(i).field("id"), QString("7"));
            QCOMPARE(m_server->requests().at(i).field("token"), kToken);
        }
        QCOMPARE(onDisk(), (QList<AnswerJournal::Entry>{{"8", "5", "11", "E"}}));
    }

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
        QTest::newRow("HTTP 500") << httpError(500) << false;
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

        m_server->enqueue(reply);
        QSignalSpy finished(outbox.get(), &AnswerOutbox::sheetFinished);
        const QString sheet = R"([{"question_id":11,"answer":"A"},{"question_id":12,"answer":""}])";
        outbox->sendAnswerSheet("5", sheet);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(1).toBool(), accepted);
        QCOMPARE(m_server->requestCount(), 2); // sent once, never again
        const auto &r = m_server->requests().at(1);
        QCOMPARE(r.query.queryItemValue("process"), QString("exam_save_answer"));
        QCOMPARE(r.form, (QList<QPair<QString, QString>>{
                             {"id", "7"}, {"token", kToken}, {"examID", "5"}, {"answerJSON", sheet}}));
        QCOMPARE(outbox->busyCount(), 0); // no retries after time up
        const QList<AnswerJournal::Entry> exam6{{"7", "6", "21", "B"}};
        if (accepted)
            QCOMPARE(onDisk(), exam6);
        else
            QCOMPARE(onDisk().size(), 2);
        for (const QString &line : std::as_const(m_log))
            QVERIFY2(!line.contains(kToken) && !line.contains("answerJSON"), qPrintable(line));
    }

    void acceptedSheetStopsEverythingOfTheExam()
    {
        auto outbox = makeOutbox();
        outbox->beginExam("5");
        m_server->setDefault(ScriptedServer::json(R"({"status":true})", 300));
        outbox->saveTempAnswer("5", "11", "A");
        outbox->saveTempAnswer("5", "11", "B");
        outbox->saveTempAnswer("6", "21", "C");
        QVERIFY(m_server->waitForRequests(2));
        QSignalSpy confirmed(outbox.get(), &AnswerOutbox::confirmed);
        outbox->answerSheetAccepted("5");
        QCOMPARE(outbox->unconfirmed("5").size(), 0);
        QTRY_COMPARE(confirmed.count(), 1); // exam 6 goes on
        QCOMPARE(confirmed.at(0).at(0).toString(), QString("6"));
        QCOMPARE(answersFor("11"), QStringList{"A"}); // the waiting "B" was not sent
        QVERIFY(onDisk().isEmpty());
    }

    void corruptJournalIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::newRow("not JSON") << QByteArray("{\"entries\":[{\"user\":") << 0;
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01garbage", 11) << 0;
        QTest::newRow("an array") << QByteArray("[]") << 0;
        QTest::newRow("entries not an array") << QByteArray(R"({"entries":5})") << 0;
        QTest::newRow("entries of wrong types")
            << QByteArray(R"({"entries":[{"user":7,"exam":"5","question":"1","answer":"A"},"x",null]})") << 0;
        QTest::newRow("one good, one without answer")
            << QByteArray(R"({"entries":[{"user":"7","exam":"5","question":"1","answer":"A"},
                                         {"user":"7","exam":"5","question":"2"}]})")
            << 1;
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
        QTRY_COMPARE(confirmed.count(), kept + 1);
        QCOMPARE(m_server->requestCount(), kept + 1);
        // The journal was replaced by a sound one.
        QFile f(journalPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QJsonDocument::fromJson(f.readAll()).object().value("entries").isArray());
    }
};

QTEST_GUILESS_MAIN(TstAnswerOutbox)
#include "tst_answer_outbox.moc"
