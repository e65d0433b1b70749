#pragma once

#include "ScenarioStep.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <functional>

class QQuickItem;
class QQuickWindow;

namespace zeq {

// Runs a scenario's steps in order on a live window: taps and keys go through the window as real
// events, waits poll what the window shows. Reports once, with "scenario ok" or
// "scenario step N failed: REASON".
class ScenarioRunner : public QObject {
    Q_OBJECT
public:
    using WindowSource = std::function<QQuickWindow *()>;

    explicit ScenarioRunner(QList<ScenarioStep> steps, QObject *parent = nullptr);

    // Starts once the source gives a window that has drawn a frame (within startTimeoutMs).
    void start(WindowSource source, int startTimeoutMs = ScenarioStep::DefaultTimeoutMs);
    // Polling interval of the waiting steps.
    void setPollInterval(int ms) { m_poll.setInterval(ms); }

signals:
    void finished(bool ok, const QString &message);

private:
    void waitForWindow();
    void runStep();
    void poll();
    [[nodiscard]] bool attempt(const ScenarioStep &step, QString *reason);
    void tap(const QPointF &point);
    void typeInto(QQuickItem *input, const QString &text);
    void sendKey(int key, const QString &text = {});
    void stepDone();
    void fail(const QString &reason);
    void finish(bool ok, const QString &message);

    QList<ScenarioStep> m_steps;
    qsizetype m_index = 0;
    WindowSource m_source;
    QPointer<QQuickWindow> m_window;
    QTimer m_poll;
    QDeadlineTimer m_deadline;
    QElapsedTimer m_clock; // event time stamps
    bool m_started = false;
    bool m_done = false;
};

} // namespace zeq
