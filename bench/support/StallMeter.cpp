/*
 * Measures how long the event loop is held up: a late tick shows as a wide gap between samples,
 * and the widest is kept in nanoseconds.
 */
#include "StallMeter.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace zeq::bench {

StallMeter::StallMeter()
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(1);
    QObject::connect(&m_tick, &QTimer::timeout, [this] { sample(); });
}

void StallMeter::start()
{
    m_worst = 0;
    m_clock.start();
    m_last = 0;
    m_tick.start();
}

double StallMeter::stopMs()
{
    // Counts the gap still open since the last tick, which no timeout has recorded yet.
    sample();
    m_tick.stop();
    return m_worst / 1e6;
}

void StallMeter::sample()
{
    const qint64 now = m_clock.nsecsElapsed();
    if (qEnvironmentVariableIsSet("ZEQ_BENCH_TRACE") && now - m_last > 8000000)
        std::fprintf(stderr, "stall %.1f ms ending at %.1f ms\n", (now - m_last) / 1e6, now / 1e6);
    m_worst = std::max(m_worst, now - m_last);
    m_last = now;
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace zeq::bench
