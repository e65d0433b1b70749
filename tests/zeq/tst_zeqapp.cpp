// The executable itself: starts offscreen, applies publisher.json, quits cleanly, leaks no secret, draws
// nothing at rest.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built executable as a child process and judges it from outside, by its exit code, its
// output streams and the files it leaves. Settings reach the child through environment variables
// and command-line options, and temporary folders keep its data apart from other runs. The tests
// that read the log go through run(), which returns standard error; the others start the process
// themselves because they need other options or standard output.
class TstZeqApp : public QObject {
    Q_OBJECT

    static QString run(const QString &installDir, const QString &dataDir, int *exitCode)
    {
        QProcess p;
        // Starts from the full system environment, so the child still finds its libraries, and
        // overrides only what the test fixes.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZEQ_APP_DIR", installDir);
        env.insert("ZEQ_DATA_DIR", dataDir);
        // Pins the os, which ends up in the logged BASE address, so the expected text is the same
        // on every host.
        env.insert("ZEQ_OS", "android");
        p.setProcessEnvironment(env);
        p.start(ZEQAPP_PATH, {"--quit-after", "1000"});
        // The app should quit by itself after a second; 30 seconds leaves room for a slow machine.
        // A child that hangs is killed and waited for, and then counts as a crash exit, which the
        // caller sees as -1.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
        }
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardError());
    }

private slots:
    void screenshotOfTheHomeScreen()
    {
        QTemporaryDir data;
        const QString file = QDir(data.path()).filePath("home.png");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZEQ_DATA_DIR", data.path());
        p.setProcessEnvironment(env);
        p.start(ZEQAPP_PATH, {"--screenshot", file, "--screenshot-after", "1500"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // A missing or unreadable file gives a null image, whose size fails the next check.
        const QImage shot(file);
        QCOMPARE(shot.size(), QSize(360, 640)); // the phone-sized window of a desktop
        // The bottom button carries the accent colour.
        QCOMPARE(QColor(shot.pixel(5, 635)), QColor(0x325E81));
    }

    // The option the start-up benchmark reads: the whole app at rest on its home screen draws nothing.
    void reportsTheIdleSecond()
    {
        // A fresh data folder means no saved login or setting can change what the home screen
        // shows.
        QTemporaryDir data;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZEQ_DATA_DIR", data.path());
        // Keeps network replies from causing redraws during the measured second.
        env.insert("ZEQ_NETWORK", "offline");
        p.setProcessEnvironment(env);
        p.start(ZEQAPP_PATH, {"--report-idle"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // One line is expected, for instance "idle-frames 0 cpu-ms 12.5", which splits into four
        // words once the line end is trimmed.
        const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(words.size(), 4);
        QCOMPARE(words.at(0), QByteArray("idle-frames"));
        QCOMPARE(words.at(1), QByteArray("0"));
        QCOMPARE(words.at(2), QByteArray("cpu-ms"));
        bool ok = false;
        QVERIFY(words.at(3).toDouble(&ok) >= 0 && ok);
    }

    void screenshotNeedsANumber()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(ZEQAPP_PATH, {"--screenshot", "x.png", "--screenshot-after", "soon"});
        QVERIFY(p.waitForFinished(30000));
        // The bad value must end the process with its own code, distinct from the 0 of a normal
        // run.
        QCOMPARE(p.exitCode(), 2);
    }

    void startsAppliesAndQuits()
    {
        QTemporaryDir install, data;
        QFile config(QDir(install.path()).filePath("publisher.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // BASE points at the loopback address, so requests built on it stay on this machine.
        config.write(
            "{\"BASE\":\"http://127.0.0.1:9/api.php\",\"COLOR\":\"0x325E81\",\"PUBLISHER\":\"Demo\","
            "\"APP\":\"a.b\",\"PREFIX\":\"dm\",\"VERSION\":\"1.0.4\",\"INKREEL_APP_BUNDLE\":\"none\","
            "\"BASE_INKREEL_VIDEO\":\"none\",\"BASE_WEBVIEW_EXAM\":\"none\"}");
        // Closing flushes the text to disk before the child reads it.
        config.close();
        // A saved login from an earlier run: neither its mail nor its digest may reach the log.
        const QByteArray digest(64, 'd');
        QFile so(QDir(data.path()).filePath("so.ini"));
        QVERIFY(so.open(QIODevice::WriteOnly));
        so.write("[General]\nstatus=true\nmail=gizli@example.com\npassword=" + digest + "\n");
        so.close();

        int code = -1;
        const QString first = run(install.path(), data.path(), &code);
        QCOMPARE(code, 0);
        QVERIFY2(first.contains("[Main] BASE http://127.0.0.1:9/api.php?ver=1.0.4&os=android"),
                 qPrintable(first));
        QCOMPARE(first.count("device identifier created"), 1);
        // Same data folder as the first run, so the identifier stored there must be found again
        // and no second one created.
        const QString second = run(install.path(), data.path(), &code);
        QCOMPARE(code, 0);
        QCOMPARE(second.count("device identifier created"), 0);
        for (const QString &log : {first, second}) {
            QVERIFY(!log.contains(QString::fromLatin1(digest)));
            QVERIFY(!log.contains("gizli@example.com"));
        }
        // Opened anew to see what the child runs left on disk. The open is verified, so the file
        // itself must still exist.
        QFile soAfter(so.fileName());
        QVERIFY(soAfter.open(QIODevice::ReadOnly));
        QVERIFY(!soAfter.readAll().contains(digest)); // moved to the secure store
    }

    void missingConfigurationLogsWhy()
    {
        QTemporaryDir install, data;
        int code = -1;
        const QString log = run(install.path(), data.path(), &code);
        // A missing configuration is not a failed start: the app still runs until its timer and
        // exits with 0, and only the log tells why no first screen came.
        QCOMPARE(code, 0);
        QVERIFY2(log.contains("publisher.json missing, unreadable or not JSON"), qPrintable(log));
        QVERIFY(!log.contains("setFirstScreen"));
    }
};

// A QCoreApplication is enough here, since the windows live in the child process and QImage and
// QColor work without a GUI application.
QTEST_GUILESS_MAIN(TstZeqApp)
#include "tst_zeqapp.moc"
