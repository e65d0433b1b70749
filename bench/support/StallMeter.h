#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace zeq::bench {

// The longest gap between two ticks of a 1 ms timer on this thread between start() and stopMs().
// ZEQ_BENCH_TRACE in the environment prints every gap over 8 ms as it ends.
class StallMeter {
public:
    StallMeter();
    void start();
    [[nodiscard]] double stopMs();

private:
    void sample();

    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

// The process's peak resident memory so far, in KB.
[[nodiscard]] long peakRssKb();

} // namespace zeq::bench
