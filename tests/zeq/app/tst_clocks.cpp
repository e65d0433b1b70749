// JynTimer on an injected clock, and the two-digit formatter.
#include "app/tools/JynTimer.h"
#include "tools/ZEQDateTime.h"

#include <QSignalSpy>
#include <QTest>

using namespace zeq;

// A settable clock, m_now in milliseconds, drives the timers from make(), so elapsed time is exact
// and no test has to wait for it. The last two timer checks on real time, the app clock and the
// ticker, leave m_now alone.
class TstClocks : public QObject {
    Q_OBJECT
    qint64 m_now = 0;

    JynTimer *make()
    {
        // The lambda reads m_now at each call, so a test moves time forward by assigning the field
        // after the timer exists.
        return new JynTimer([this] { return m_now; }, this);
    }

private slots:
    void newTimer()
    {
        JynTimer *t = make();
        QCOMPARE(t->time(), 0.0);
        QCOMPARE(t->timeString(), QString("00:00:00"));
    }

    void pausedTimeIsNotCounted()
    {
        m_now = 50'000;
        JynTimer *t = make();
        t->start();
        m_now += 10'000;
        t->tick();
        t->stop();
        QCOMPARE(t->time(), 10.0);
        QCOMPARE(t->timeString(), QString("00:00:00")); // stopped
        // Five seconds pass while stopped and three while running, so the total is 10 + 3 = 13,
        // not 18.
        m_now += 5'000;
        t->start();
        m_now += 3'000;
        t->tick();
        QCOMPARE(t->time(), 13.0);
        QCOMPARE(t->timeString(), QString("00:00:12")); // the floating-point steps lose a second
    }

    void startWhileRunningDoesNotJumpBack()
    {
        m_now = 1'000;
        JynTimer *t = make();
        t->start();
        m_now += 4'000;
        // The second start() comes at 5,000 ms. If it took a new starting point, the four seconds
        // already run would be lost and time() would read 0.
        t->start();
        t->tick();
        QCOMPARE(t->time(), 4.0);
    }

    void writtenTimeContinues()
    {
        m_now = 7'000;
        JynTimer *t = make();
        t->setTime(90);
        QCOMPARE(t->time(), 90.0);
        t->start();
        m_now += 1'000;
        t->tick();
        QCOMPARE(t->time(), 91.0);
    }

    void appClockCountsOnTheBootClock()
    {
#if defined(Q_OS_LINUX)
        // The boot-time clock also runs while the device sleeps; the app's clock moves exactly with it.
        QVERIFY(JynTimer::bootClock() >= 0);
        // Each app reading lies between two boot readings, so the app's difference is at least b2
        // - b1 and at most b3 - b0, however long the calls take.
        const qint64 b0 = JynTimer::bootClock();
        const qint64 a0 = JynTimer::appClock();
        const qint64 b1 = JynTimer::bootClock();
        QTest::qWait(20);
        const qint64 b2 = JynTimer::bootClock();
        const qint64 a1 = JynTimer::appClock();
        const qint64 b3 = JynTimer::bootClock();
        QVERIFY(a1 - a0 >= b2 - b1);
        QVERIFY(a1 - a0 <= b3 - b0);
#else
        QSKIP("the boot-time clock is read on Linux and Android");
#endif
    }

    void tickerAnnouncesWhileRunning()
    {
        JynTimer t; // the real clock and ticker
        QSignalSpy change(&t, &JynTimer::change);
        t.start();
        QVERIFY(change.wait(2500));
        t.stop();
        // Counted after stop(), so only signals that arrive later can break the comparison.
        const int n = change.count();
        QTest::qWait(1200);
        QCOMPARE(change.count(), n);
    }

    void timeString_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("text");
        QTest::newRow("1h 2m 5s") << 3725.0 << "01:02:05";
        QTest::newRow("1h 1m 1s loses a second") << 3661.0 << "01:01:00";
        // Hours don't wrap at 24: 360000 / 3600 = 100, printed with three digits.
        QTest::newRow("100 hours") << 360000.0 << "100:00:00";
        QTest::newRow("zero") << 0.0 << "00:00:00";
    }
    void timeString()
    {
        QFETCH(double, t);
        QFETCH(QString, text);
        m_now = 0;
        JynTimer *timer = make();
        timer->setTime(t);
        // A stopped timer shows 00:00:00 whatever its time, so it must run here. The clock stays
        // at 0, so tick() adds nothing to t.
        timer->start();
        timer->tick();
        QCOMPARE(timer->timeString(), text);
    }

    void formatDigit_data()
    {
        QTest::addColumn<double>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("7") << 7.0 << "07";
        QTest::newRow("12") << 12.0 << "12";
        QTest::newRow("2024") << 2024.0 << "2024";
        // The minus sign already makes two characters, so no zero is added.
        QTest::newRow("-1") << -1.0 << "-1";
        QTest::newRow("0") << 0.0 << "00";
    }
    void formatDigit()
    {
        QFETCH(double, n);
        QFETCH(QString, text);
        QCOMPARE(ZEQDateTime::formatDigit(n), text);
    }
};

QTEST_GUILESS_MAIN(TstClocks)
#include "tst_clocks.moc"
