/*
 * Measures elapsed seconds as the clock reading minus m_pauseLength, which holds the part of the
 * clock's time that does not count. start() adds the gap since the last stop() to it, and each
 * tick() recomputes the elapsed time and raises change while running. time() and timeString() read
 * the value left by the last tick, not the clock itself.
 */
#include "JynTimer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>

#if defined(Q_OS_LINUX) || defined(Q_OS_ANDROID)
#include <time.h>
#endif

namespace zeq {

qint64 JynTimer::bootClock()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_ANDROID)
    timespec ts{};
    // 12 s and 345,678,901 ns give 12,345 ms; a failed call falls through to -1.
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
#endif
    return -1;
}

qint64 JynTimer::appClock()
{
    // The boot-time clock goes on while the device sleeps; the monotonic one stops, and a countdown on
    // it would outlast the server's deadline.
    static const qint64 bootOrigin = bootClock();
    if (bootOrigin >= 0) {
        const qint64 now = bootClock();
        if (now >= 0)
            return now - bootOrigin;
    }
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

JynTimer::JynTimer(QObject *parent) : JynTimer(&JynTimer::appClock, parent) {}

// The clock must be callable: now() invokes it unchecked, and an empty std::function throws.
JynTimer::JynTimer(Clock clock, QObject *parent) : QObject(parent), m_clock(std::move(clock)) {}

void JynTimer::start()
{
    // Starting a running timer would count the time since the last stop twice and make it jump back.
    if (m_running)
        return;
    if (!m_ticker) {
        m_ticker = new QTimer(this);
        m_ticker->setInterval(1000);
        connect(m_ticker, &QTimer::timeout, this, &JynTimer::tick);
    }
    // After reset() both terms are 0, so this becomes the current reading and counting starts at
    // zero. After setTime(90), a start at 1000 s gives 1000 - 0 - 90 = 910, and a tick at 1005 s
    // yields 95.
    m_pauseLength = now() - m_pauseStart + m_pauseLength;
    m_running = true;
    m_ticker->start();
}

void JynTimer::stop()
{
    m_pauseStart = now();
    m_running = false;
    if (m_ticker)
        m_ticker->stop();
}

void JynTimer::reset()
{
    hours = minutes = seconds = milliseconds = 0;
    m_currentTime = m_pauseStart = m_pauseLength = 0;
    m_running = false;
}

void JynTimer::setTime(double t)
{
    reset();
    // A negative pause acts as time already elapsed, so the next start() goes on from t.
    m_pauseLength = -t;
    m_currentTime = t;
}

void JynTimer::tick()
{
    m_currentTime = now() - m_pauseLength;
    if (m_running)
        emit change();
}

QString JynTimer::timeString()
{
    if (!m_running)
        return QStringLiteral("00:00:00");
    const double t = m_currentTime;
    // 3725.5 s splits into 1 h, 2 min and 5 s, shown as "01:02:05". These fields change only here
    // and in reset(), so they are as old as the last call made while running.
    hours = std::floor(t / 3600);
    minutes = std::floor((t / 3600 - hours) * 60);
    seconds = std::floor(((t / 3600 - hours) * 60 - minutes) * 60);
    milliseconds = std::floor((t - (seconds + minutes * 60 + hours * 3600)) * 100);
    auto part = [](double v) {
        const QString text = QString::number(static_cast<qint64>(v));
        return v < 10 ? QLatin1Char('0') + text : text;
    };
    return part(hours) + QLatin1Char(':') + part(minutes) + QLatin1Char(':') + part(seconds);
}

} // namespace zeq
