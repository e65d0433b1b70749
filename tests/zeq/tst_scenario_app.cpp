// zeqapp --scenario end to end: the app driven against the demo publisher server on 127.0.0.1.
#include "AppScenarioRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// The demo server on a free port with a database and media of its own; stopped when it goes.
class DemoServer {
public:
    // Port 0 lets the system choose a free port, so parallel runs do not collide. The constructor
    // does not wait for the server; call waitForPort() before using it. The server writes the
    // publisher.json at the given path, which is how the app learns the address.
    explicit DemoServer(const QString &folder, const QString &publisherJson)
    {
        m_process.start(QStringLiteral(ZEQ_DEMO_SERVER_PATH),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                         QDir(folder).filePath(QStringLiteral("demo.db")), QStringLiteral("--media"),
                         QDir(folder).filePath(QStringLiteral("media")), QStringLiteral("--publisher-json"),
                         publisherJson, QStringLiteral("--ads"), QStringLiteral("off"),
                         QStringLiteral("--notice"), QStringLiteral("off")});
    }
    // Asks the server to stop and gives it 10 seconds before killing it. The wait after kill()
    // matters, since destroying a QProcess that is still running is an error and the folder is
    // deleted soon after.
    ~DemoServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // One object owns the running process; a copy would stop it a second time.
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // The port it prints once it listens (seeding comes first), or 0.
    int waitForPort()
    {
        // Output is collected over the reads, because the line with the port may arrive in pieces
        // and would match in none of them alone.
        QString out;
        // At most 240 waits of 500 ms, so 120 seconds in all; output arriving early uses up a
        // round sooner. The loop also ends when the server exits, so a failed start does not cost
        // the full time.
        for (int i = 0; i < 240 && m_process.state() != QProcess::NotRunning; ++i) {
            m_process.waitForReadyRead(500);
            out += QString::fromUtf8(m_process.readAllStandardOutput());
            const auto match =
                QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(out);
            if (match.hasMatch())
                return match.captured(1).toInt();
        }
        // Prints what the server said on both channels, since the caller sees no more than the 0.
        qWarning() << "demo server:" << out << m_process.readAllStandardError();
        return 0;
    }

private:
    QProcess m_process;
};

} // namespace

using zeq::test::AppRun;
using zeq::test::runAppScenario;

// Starts the app as a process of its own for each scenario file and judges it from outside: the
// verdict on standard output, the exit code, the size of the screenshots and, for an exam, the
// rows in the server's database. One server and one install folder serve the whole class, so what
// a scenario stores on the server is still there for the tests after it, which run in the order
// they are declared.
class TstScenarioApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    // Declared after m_work, so it is destroyed first and the server has stopped before its folder
    // is deleted.
    std::unique_ptr<DemoServer> m_server;
    // Set by initTestCase; runApp depends on it.
    QString m_appDir;

    // Screenshots land beside the other UI tests' pictures, as artefacts.
    AppRun runApp(const QString &scenarioFile, const QString &program = QStringLiteral(ZEQAPP_PATH))
    {
        return runAppScenario(program, m_appDir, scenarioFile, QStringLiteral(ZEQ_SCENARIO_SHOTS));
    }

    // The first column of every row of a query on the server's database (read while the server runs).
    static QStringList query(const QString &path, const QString &sql)
    {
        // Errors come back as a row of text and not as an empty list, so the comparison in the
        // test fails with the reason in view.
        QStringList out;
        sqlite3 *db = nullptr;
        // Opened read-only, so the test cannot change the database the server is working on.
        // SQLite usually hands out a handle even when opening fails, so it is closed on that path
        // too.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return {QStringLiteral("cannot open ") + path};
        }
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            // SQLite's text pointer is valid only until the next step, so each value is copied
            // into a QString at once.
            while (sqlite3_step(stmt) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        } else {
            out << QString::fromUtf8(sqlite3_errmsg(db));
        }
        // The statement has to be finalized before the connection closes. If preparing failed,
        // stmt is null and this does nothing.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        // Opening with WriteOnly empties an existing file, so rows that reuse a name do not see
        // each other's content. The file is closed when the function returns, before the app is
        // started on it.
        QFile file(m_work.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return file.fileName();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // The install folder: the built app's files with the demo server's publisher.json.
        m_appDir = m_work.filePath(QStringLiteral("app"));
        QVERIFY(QDir().mkpath(m_appDir));
        const QDir built(QStringLiteral(ZEQ_APP_OUTPUT_DIR));
        // Links the built files instead of copying them, which gives the app a folder of its own
        // at little cost.
        for (const QString &entry : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // publisher.json is left out because the server writes its own here; through a link it
            // would overwrite the one in the build folder.
            if (entry != QLatin1String("publisher.json"))
                QVERIFY(QFile::link(built.filePath(entry), QDir(m_appDir).filePath(entry)));
        }
        m_server = std::make_unique<DemoServer>(m_work.filePath(QStringLiteral("server")),
                                                QDir(m_appDir).filePath(QStringLiteral("publisher.json")));
        // The port is printed after seeding, so once this passes the server can be used and
        // publisher.json must be there.
        QVERIFY(m_server->waitForPort() > 0);
        QVERIFY(QFile::exists(QDir(m_appDir).filePath(QStringLiteral("publisher.json"))));
    }
    // Stops the server here instead of leaving it to the destructor of the test object.
    void cleanupTestCase() { m_server.reset(); }

    // Each row names a scenario, the exit code, the end of the output and the pictures it must
    // leave.
    void scenarios_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("verdict"); // the last line on standard output
        QTest::addColumn<QStringList>("screenshots");
        const QString fixtures = QStringLiteral(ZEQ_SCENARIO_FIXTURES);
        QTest::newRow("login and logout")
            << fixtures + "/login_logout.json" << 0 << "scenario ok"
            << QStringList{"login_logout-1-home.png", "login_logout-2-signed-in.png",
                           "login_logout-3-confirm.png", "login_logout-4-signed-out.png"};
        QTest::newRow("sign-up checks, the back arrow and the back key")
            << fixtures + "/signup_back.json" << 0 << "scenario ok"
            << QStringList{"signup_back-1-callout.png", "signup_back-2-home.png"};
        QTest::newRow("a new account signed up, its profile edited, signed in with the new password")
            << fixtures + "/signup_edit.json" << 0 << "scenario ok"
            << QStringList{"signup_edit-1-form.png", "signup_edit-2-created.png", "signup_edit-3-profile.png",
                           "signup_edit-4-signed-in-again.png"};
        QTest::newRow("lessons: two folders, a content list, a content and back")
            << fixtures + "/lessons.json" << 0 << "scenario ok"
            << QStringList{"lessons-1-root.png", "lessons-2-folder.png", "lessons-3-contents.png",
                           "lessons-4-solution.png", "lessons-5-lesson.png", "lessons-6-lesson-full.png"};
        QTest::newRow("results list, a result with every section, its review, a score from the list")
            << fixtures + "/results.json" << 0 << "scenario ok"
            << QStringList{"results-1-list.png", "results-2-result.png", "results-3-review.png",
                           "results-4-score.png"};
        QTest::newRow("a score calculated and a past one listed")
            << fixtures + "/calculate_score.json" << 0 << "scenario ok"
            << QStringList{"calculate_score-1-menu.png", "calculate_score-2-callout.png",
                           "calculate_score-3-score.png", "calculate_score-4-history.png"};
        // The failing case: the verdict names the step, what was looked for and how long it
        // waited, and the exit code is 1. It proves that a scenario can fail at all, without which
        // the "scenario ok" rows would mean little.
        QTest::newRow("a text that never appears")
            << fixtures + "/never_appears.json" << 1
            << "scenario step 3 failed: no visible item shows or is named a text containing "
               "\"Bu metin hiç görünmez\" (waited 1500 ms)"
            << QStringList{};
    }
    void scenarios()
    {
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QString, verdict);
        QFETCH(QStringList, screenshots);
        const QDir shots(QStringLiteral(ZEQ_SCENARIO_SHOTS));
        // Pictures from an earlier run are deleted first; otherwise they would pass for new ones.
        for (const QString &shot : screenshots)
            QFile::remove(shots.filePath(shot));
        const AppRun run = runApp(file);
        // Checked before the exit code, because its message carries the app's whole output and so
        // tells more about a failure.
        QVERIFY2(run.out.endsWith(verdict), qPrintable(run.out + "\n" + run.err));
        QCOMPARE(run.exitCode, exitCode);
        // A missing or unreadable picture gives a null QImage of size 0 by 0, so the size check
        // also proves that the file was written.
        for (const QString &shot : screenshots)
            QCOMPARE(QImage(shots.filePath(shot)).size(), QSize(360, 640));
        // The typed password never reaches the log.
        QVERIFY(!run.err.contains(QStringLiteral("demo1234")));
    }

    // What a student hits on other sizes and with gestures; each screenshot with the window's size then.
    void studentScenarios_data()
    {
        // There is no exit code or verdict column, as each of these scenarios has to succeed. The
        // size is given per row because the window differs.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("screenshots");
        QTest::addColumn<QSize>("size");
        const QString fixtures = QStringLiteral(ZEQ_SCENARIO_FIXTURES);
        QTest::newRow("a tablet's exam list that fits its first page reaches the last exam")
            << fixtures + "/exam_list_tablet.json"
            << QStringList{"exam_list_tablet-1-list.png", "exam_list_tablet-2-end.png"} << QSize(1024, 1366);
        QTest::newRow("a picker's drawer closed by the back key and by a tap outside, choosing nothing")
            << fixtures + "/picker_close.json"
            << QStringList{"picker_close-1-open.png", "picker_close-2-closed.png"} << QSize(360, 640);
        QTest::newRow("a picked lesson suggestion opens its folder and leaves the search box empty")
            << fixtures + "/lessons_search.json" << QStringList{"lessons_search-1-folder.png"} << QSize(360, 640);
        QTest::newRow("a drawn lesson seeked while paused, while playing and after its end plays on")
            << fixtures + "/lesson_seek.json"
            << QStringList{"lesson_seek-1-paused.png", "lesson_seek-2-playing-on.png", "lesson_seek-3-ended.png",
                           "lesson_seek-4-again.png"}
            << QSize(360, 640);
        // Takes no pictures, so the size in this row is not used; the scenario's own steps decide
        // the result.
        QTest::newRow("a tap right after signing in reaches the home screen under the fading login")
            << fixtures + "/leaving_screen.json" << QStringList{} << QSize(360, 640);
        // The size is 640 by 360, the phone's 360 by 640 turned on its side, so the pictures also
        // show that the window really turned.
        QTest::newRow("a result pop-up in landscape scrolls to its counts and top list")
            << fixtures + "/result_landscape.json"
            << QStringList{"result_landscape-0-list.png", "result_landscape-1-popup.png",
                           "result_landscape-2-scrolled.png"}
            << QSize(640, 360);
    }
    void studentScenarios()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, screenshots);
        QFETCH(QSize, size);
        const QDir shots(QStringLiteral(ZEQ_SCENARIO_SHOTS));
        for (const QString &shot : screenshots)
            QFile::remove(shots.filePath(shot));
        // Uses the same installed folder and server as scenarios(); the expected window size is
        // the main difference in the checks.
        const AppRun run = runApp(file);
        QVERIFY2(run.out.endsWith("scenario ok"), qPrintable(run.out + "\n" + run.err));
        QCOMPARE(run.exitCode, 0);
        for (const QString &shot : screenshots)
            QCOMPARE(QImage(shots.filePath(shot)).size(), size);
    }

    // The whole road of an exam: log in, the list and its search, the pop-up and the join, three answers,
    // one taken back through the question list, the finish; the server then holds exactly that sheet.
    void anExamTakenEndToEnd()
    {
        const QStringList screenshots{"exam_road-1-list.png", "exam_road-2-popup.png",
                                      "exam_road-3-question.png", "exam_road-4-list.png",
                                      "exam_road-5-finished.png"};
        const QDir shots(QStringLiteral(ZEQ_SCENARIO_SHOTS));
        for (const QString &shot : screenshots)
            QFile::remove(shots.filePath(shot));
        // The app process has ended when this returns, so the database is read after the exam has
        // been handed in.
        const AppRun run = runApp(QStringLiteral(ZEQ_SCENARIO_FIXTURES) + "/exam_road.json");
        QVERIFY2(run.out.endsWith("scenario ok"), qPrintable(run.out + "\n" + run.err));
        QCOMPARE(run.exitCode, 0);
        for (const QString &shot : screenshots)
            QCOMPARE(QImage(shots.filePath(shot)).size(), QSize(360, 640));
        // The password the scenario signs in with must not turn up in the error output, where the
        // log goes.
        QVERIFY(!run.err.contains(QStringLiteral("ogrenci1234")));

        // "Şişli Deneme" (exam 8, questions 801 to 804): A, B taken back, C, nothing.
        const QString db = m_work.filePath(QStringLiteral("server/demo.db"));
        // Looks the id up by mail inside the query, so the test does not depend on which number
        // the database gave this user.
        const QString user = QStringLiteral("(SELECT id FROM users WHERE mail = 'ogrenci@ornek.com')");
        // Joins question and answer into one column, as query() returns just the first: "801=A".
        // Question 802, taken back, and 804, never answered, must have no row at all. The expected
        // list is in parentheses because the macro would take the comma between its braces for a
        // new argument.
        QCOMPARE(
            query(db, "SELECT question_id || '=' || answer FROM answers WHERE exam_id = 8 AND user_id = " +
                          user + " ORDER BY question_id"),
            (QStringList{"801=A", "803=C"}));
        // count(*) gives one row even when nothing matches, so "0" would mean the exam was never
        // finished and "2" that it was finished twice.
        QCOMPARE(
            query(
                db,
                "SELECT count(*) FROM attempts WHERE exam_id = 8 AND finished_at IS NOT NULL AND user_id = " +
                    user),
            QStringList{"1"});
    }

    // The phone-shaped executable, with the runner linked in rather than loaded: one short scenario on it.
    void linkedExecutable()
    {
        // These are the names the first row of scenarios() produces, so without the removal below
        // that run's pictures would satisfy the check.
        const QStringList screenshots{"login_logout-1-home.png", "login_logout-2-signed-in.png",
                                      "login_logout-3-confirm.png", "login_logout-4-signed-out.png"};
        const QDir shots(QStringLiteral(ZEQ_SCENARIO_SHOTS));
        for (const QString &shot : screenshots)
            QFile::remove(shots.filePath(shot));
        // Same scenario and install folder as for the ordinary executable; just the program
        // differs.
        const AppRun run = runApp(QStringLiteral(ZEQ_SCENARIO_FIXTURES) + "/login_logout.json",
                                  QStringLiteral(ZEQAPP_LINKED_PATH));
        QVERIFY2(run.out.endsWith("scenario ok"), qPrintable(run.out + "\n" + run.err));
        QCOMPARE(run.exitCode, 0);
        for (const QString &shot : screenshots)
            QCOMPARE(QImage(shots.filePath(shot)).size(), QSize(360, 640));
    }

    // Each verdict is a fragment of the message. The first stops at the bracket because the
    // parser's own wording follows. In the last, the valid wait is step 1 and the unknown click is
    // reported as step 2, so steps count from one.
    void malformedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("not JSON") << QByteArray("[{\"tap\": ") << "is not JSON (";
        QTest::newRow("not an array") << QByteArray("{\"tap\": \"A\"}") << "is not a JSON array of steps";
        QTest::newRow("unknown step") << QByteArray("[{\"wait\": 1}, {\"click\": \"A\"}]")
                                      << "scenario step 2 failed: unknown step \"click\"";
    }
    void malformedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, verdict);
        // Rows share the name bad.json; each one rewrites it before its run.
        const AppRun run = runApp(writeFile(QStringLiteral("bad.json"), content));
        QCOMPARE(run.exitCode, 1);
        // Looks for the fragment anywhere in the output, as the message also holds text that
        // varies.
        QVERIFY2(run.out.contains(verdict), qPrintable(run.out));
    }

    void missingFile()
    {
        const AppRun run = runApp(m_work.filePath(QStringLiteral("nowhere.json")));
        QCOMPARE(run.exitCode, 1);
        // Compares just the start, since the rest of the message depends on the temporary folder's
        // path.
        QVERIFY2(run.out.startsWith(QStringLiteral("scenario failed: cannot read ")), qPrintable(run.out));
    }
};

// This process opens no window of its own; the app runs separately, and QImage can load pictures
// without a GUI application.
QTEST_GUILESS_MAIN(TstScenarioApp)
#include "tst_scenario_app.moc"
