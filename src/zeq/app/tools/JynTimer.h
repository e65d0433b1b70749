#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace zeq {

// A pausable elapsed-time counter on the app's clock, announcing itself once a second while
// running. The elapsed time is recomputed from the clock on every tick, so late ticks never make it drift.
class JynTimer : public QObject {
    Q_OBJECT
public:
    // Milliseconds of the app's clock; tests inject their own.
    using Clock = std::function<qint64()>;

    explicit JynTimer(QObject *parent = nullptr);
    explicit JynTimer(Clock clock, QObject *parent = nullptr);

    void start();
    void stop();
    void reset();
    [[nodiscard]] double time() const { return m_currentTime; }
    void setTime(double seconds);
    [[nodiscard]] QString timeString();
    [[nodiscard]] bool running() const { return m_running; }

    double hours = 0, minutes = 0, seconds = 0, milliseconds = 0;

    // The app's clock: milliseconds since the app started, counting while the device sleeps where the
    // system offers such a clock (the boot-time clock on Linux and Android), else the monotonic clock.
    [[nodiscard]] static qint64 appClock();
    // Milliseconds of the boot-time clock, or -1 where there is none.
    [[nodiscard]] static qint64 bootClock();
    // Drives one tick now, as the ticker does (tests).
    void tick();

signals:
    void change();

private:
    [[nodiscard]] double now() const { return double(m_clock()) / 1000.0; }

    Clock m_clock;
    QTimer *m_ticker = nullptr;
    double m_currentTime = 0;
    double m_pauseStart = 0;
    double m_pauseLength = 0;
    bool m_running = false;
};

} // namespace zeq
