#pragma once

#include "ScenarioStep.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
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
    // Looks at the window after each step; a reason it returns fails the scenario at that step.
    using StepCheck = std::function<QString(QQuickWindow *)>;

    explicit ScenarioRunner(QList<ScenarioStep> steps, QObject *parent = nullptr);

    // Starts once the source gives a window that has drawn a frame (within startTimeoutMs).
    void start(WindowSource source, int startTimeoutMs = ScenarioStep::DefaultTimeoutMs);
    // Polling interval of the waiting steps.
    void setPollInterval(int ms) { m_poll.setInterval(ms); }
    void setStepCheck(StepCheck check) { m_stepCheck = std::move(check); }

signals:
    void finished(bool ok, const QString &message);

private:
    void waitForWindow();
    void runStep();
    void poll();
    [[nodiscard]] bool attempt(const ScenarioStep &step, QString *reason);
    void tap(const QPointF &point);
    [[nodiscard]] bool gesture(const ScenarioStep &step, QString *reason);
    // One finger (the mouse, which Qt Quick routes as a touch would) along a path: down at its
    // first point, moving along it for moveMs, still for holdMs, up.
    void stroke(const QList<QPointF> &path, int moveMs, int holdMs);
    // Two fingers from centre +- startOffset to centre +- endOffset.
    void pinch(const QPointF &centre, const QPointF &startOffset, const QPointF &endOffset);
    void sendMouse(QEvent::Type type, const QPointF &point, Qt::MouseButton button, Qt::MouseButtons buttons);
    // Runs one queued frame of a gesture per tick, then ends the step.
    void playFrames(QList<std::function<void()>> frames);
    void typeInto(QQuickItem *input, const QString &text);
    void sendKey(int key, const QString &text = {});
    void stepDone();
    void fail(const QString &reason);
    void finish(bool ok, const QString &message);

    QList<ScenarioStep> m_steps;
    qsizetype m_index = 0;
    WindowSource m_source;
    StepCheck m_stepCheck;
    QPointer<QQuickWindow> m_window;
    QTimer m_poll;
    QTimer m_frames;
    QList<std::function<void()>> m_pending;
    QDeadlineTimer m_deadline;
    bool m_started = false;
    bool m_done = false;
};

} // namespace zeq
