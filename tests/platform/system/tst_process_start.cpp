// ProcessStart counts from the process's start: time spent before main (on the CPU or asleep) is in
// the figure, and the figure never exceeds what the parent saw from before the launch.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <unistd.h>

class TstProcessStart : public QObject {
    Q_OBJECT

private slots:
    void countsFromTheStart_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("preMainMs");
        QTest::newRow("straight to main") << QString() << 0;
        QTest::newRow("on the CPU before main") << QStringLiteral("spin") << 150;
        QTest::newRow("asleep before main") << QStringLiteral("sleep") << 150;
    }
    void countsFromTheStart()
    {
        QFETCH(QString, mode);
        QFETCH(int, preMainMs);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!mode.isEmpty()) {
            env.insert(QStringLiteral("ZEQ_PRE_MAIN"), mode);
            env.insert(QStringLiteral("ZEQ_PRE_MAIN_MS"), QString::number(preMainMs));
        }
        probe.setProcessEnvironment(env);
        QElapsedTimer parent;
        parent.start();
        probe.start(QStringLiteral(PROCESS_START_PROBE));
        QVERIFY(probe.waitForFinished(30000));
        const double parentMs = parent.nsecsElapsed() / 1e6;
        QCOMPARE(probe.exitCode(), 0);
        bool ok = false;
        const double ownMs = probe.readAllStandardOutput().trimmed().toDouble(&ok);
        QVERIFY(ok);
        // The kernel's start is to a clock tick; a sleep before main leaves only that precision.
        const double tickMs = 1000.0 / sysconf(_SC_CLK_TCK);
        QVERIFY2(ownMs >= preMainMs - tickMs, qPrintable(QString::number(ownMs)));
        QVERIFY2(ownMs <= parentMs, qPrintable(QStringLiteral("%1 > %2").arg(ownMs).arg(parentMs)));
    }
};

QTEST_GUILESS_MAIN(TstProcessStart)
#include "tst_process_start.moc"
