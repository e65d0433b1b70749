/*
 * Plays a list of steps on a live Qt Quick window, driven by timers and the event loop instead of
 * a blocking loop. waitForWindow holds the run back until a frame has been drawn; then runStep
 * starts the step at m_index, and stepDone moves the index on and calls runStep again. Wait, back
 * and screenshot steps are carried out by runStep itself; the others go through poll, which
 * repeats attempt until it returns true or m_deadline runs out. The run ends in finish, where
 * m_done lets only the first result out.
 */
#include "ScenarioRunner.h"

#include "SceneQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace zeq {

namespace {

constexpr int PressMs = 60; // how long the finger stays down

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("an item that is gone");
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                        : item->objectName();
}

} // namespace

ScenarioRunner::ScenarioRunner(QList<ScenarioStep> steps, QObject *parent)
    : QObject(parent), m_steps(std::move(steps))
{
    m_poll.setInterval(25);
    connect(&m_poll, &QTimer::timeout, this, &ScenarioRunner::poll);
    // Started once here, so the time stamps of sent events keep rising through the whole run.
    m_clock.start();
}

void ScenarioRunner::start(WindowSource source, int startTimeoutMs)
{
    m_source = std::move(source);
    // One deadline serves two uses: start-up first, then each polled step sets it anew.
    m_deadline = QDeadlineTimer(startTimeoutMs);
    waitForWindow();
}

void ScenarioRunner::waitForWindow()
{
    // Ends the 10 ms chain once the steps run. If it went on, it would read a step's deadline as
    // the start-up deadline.
    if (m_done || m_started)
        return;
    // The source is asked again on each pass while it gives no window. m_window is a QPointer, so
    // a window destroyed before its first frame also leads to a new request.
    if (!m_window && m_source) {
        m_window = m_source();
        if (m_window) {
            // The first frame means the window has its size and its first content.
            connect(m_window, &QQuickWindow::frameSwapped, this, [this] {
                // With a threaded render loop the signal is queued from the render thread, so a
                // second frame may already be waiting when the first is handled. The flag keeps
                // the steps from starting twice.
                if (m_started || m_done)
                    return;
                m_started = true;
                disconnect(m_window, &QQuickWindow::frameSwapped, this, nullptr);
                runStep();
            });
            // An idle window may have no reason to draw, so a frame is asked for.
            m_window->update();
        }
    }
    if (m_deadline.hasExpired()) {
        // Calls finish directly, because no step has begun and a step number would mislead.
        finish(false, m_window ? QStringLiteral("scenario failed: the window drew no frame after start-up")
                               : QStringLiteral("scenario failed: no window after start-up"));
        return;
    }
    QTimer::singleShot(10, this, &ScenarioRunner::waitForWindow);
}

void ScenarioRunner::runStep()
{
    if (m_done)
        return;
    // An empty step list also ends here, as a success right after the first frame.
    if (m_index >= m_steps.size()) {
        finish(true, QStringLiteral("scenario ok"));
        return;
    }
    if (!m_window) {
        fail(QStringLiteral("the window is gone"));
        return;
    }
    const ScenarioStep &step = m_steps.at(m_index);
    switch (step.kind) {
    case ScenarioStep::Kind::Wait:
        QTimer::singleShot(step.waitMs, this, &ScenarioRunner::stepDone);
        return;
    case ScenarioStep::Kind::Back:
        sendKey(Qt::Key_Back);
        // Going through the event loop lets work queued by the key handlers run before the next
        // step, and keeps runStep from nesting deeper with each step.
        QTimer::singleShot(0, this, &ScenarioRunner::stepDone);
        return;
    case ScenarioStep::Kind::Screenshot: {
        // A relative name is resolved against the process's current directory; an absolute one
        // stays as it is.
        const QString file = QDir::current().absoluteFilePath(step.text);
        const QImage image = m_window->grabWindow();
        if (image.isNull() || !image.save(file)) {
            fail(QStringLiteral("screenshot not saved to %1").arg(file));
            return;
        }
        QTimer::singleShot(0, this, &ScenarioRunner::stepDone);
        return;
    }
    default:
        // The deadline is set before the first attempt, which is made at once. An item already on
        // screen costs no waiting, and a timeout of 0 still gives exactly one attempt.
        m_deadline = QDeadlineTimer(step.timeoutMs);
        m_poll.start();
        poll();
        return;
    }
}

void ScenarioRunner::poll()
{
    if (m_done || m_index >= m_steps.size())
        return;
    if (!m_window) {
        m_poll.stop();
        fail(QStringLiteral("the window is gone"));
        return;
    }
    const ScenarioStep &step = m_steps.at(m_index);
    QString reason;
    if (attempt(step, &reason)) {
        // Must stop here, or the next tick would perform the same tap or typing again. True means
        // only that the step needs no more polling: typeInto may already have reported a failure.
        m_poll.stop();
        return; // the step goes on by itself (a tap releases its finger first)
    }
    if (m_deadline.hasExpired()) {
        m_poll.stop();
        fail(QStringLiteral("%1 (waited %2 ms)").arg(reason).arg(step.timeoutMs));
    }
}

bool ScenarioRunner::attempt(const ScenarioStep &step, QString *reason)
{
    // The query is a snapshot, so each attempt builds a new one to see items that have appeared,
    // moved or gone since the last tick.
    const SceneQuery scene(m_window);
    switch (step.kind) {
    case ScenarioStep::Kind::Tap:
    case ScenarioStep::Kind::TapName: {
        const bool byText = step.kind == ScenarioStep::Kind::Tap;
        const auto target = byText ? scene.byText(step.text) : scene.byName(step.text);
        if (!target) {
            *reason = byText ? QStringLiteral("no visible, enabled item shows %1").arg(quoted(step.text))
                             : QStringLiteral("no visible, enabled item is named %1").arg(quoted(step.text));
            return false;
        }
        // The centre of the visible part, not of the whole item: if an item 100 wide starts at x 0
        // and is clipped to 40, the tap lands at x 20.
        tap(target->rect.center());
        return true;
    }
    case ScenarioStep::Kind::Type: {
        QQuickItem *input = scene.input(step.field);
        if (!input) {
            *reason = QStringLiteral("no visible, enabled text input is named or prompts %1")
                          .arg(quoted(step.field));
            return false;
        }
        typeInto(input, step.text);
        return true;
    }
    case ScenarioStep::Kind::WaitText:
        if (scene.containing(step.text)) {
            // Queued, not called: a direct stepDone could start polling for the next step, and the
            // stop in poll would then end that polling as soon as attempt returned.
            QTimer::singleShot(0, this, &ScenarioRunner::stepDone);
            return true;
        }
        *reason = QStringLiteral("no visible item shows a text containing %1").arg(quoted(step.text));
        return false;
    case ScenarioStep::Kind::WaitGone:
        if (const auto shown = scene.containing(step.text)) {
            *reason = QStringLiteral("%1 still shows a text containing %2")
                          .arg(describe(shown->item), quoted(step.text));
            return false;
        }
        QTimer::singleShot(0, this, &ScenarioRunner::stepDone);
        return true;
    default:
        return true;
    }
}

// A finger: onto the point, down, and up a moment later, through the window so that whatever lies
// there gets it.
void ScenarioRunner::tap(const QPointF &point)
{
    const QPointF global = m_window->mapToGlobal(point);
    auto send = [this, point, global](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, point, global, button, buttons, Qt::NoModifier);
        event.setTimestamp(static_cast<quint64>(m_clock.elapsed()));
        QCoreApplication::sendEvent(m_window, &event);
    };
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    // The lambda holds send by value because tap has returned by the time it fires. A tap takes
    // about 120 ms, 60 held and 60 afterwards; if the window vanishes meanwhile, runStep reports
    // it.
    QTimer::singleShot(PressMs, this, [this, send] {
        if (m_window)
            send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        // Two taps on one spot must not read as a double click.
        QTimer::singleShot(PressMs, this, &ScenarioRunner::stepDone);
    });
}

// Types as a keyboard would, so the input reports each edit: all of the old text goes first.
void ScenarioRunner::typeInto(QQuickItem *input, const QString &text)
{
    const QString name = input->objectName();
    input->forceActiveFocus(Qt::OtherFocusReason);
    // Keys are sent to the window, which passes them to its focus item, so without focus the text
    // would land elsewhere.
    if (m_window->activeFocusItem() != input) {
        fail(QStringLiteral("text input %1 does not take the keyboard focus").arg(quoted(name)));
        return;
    }
    if (!input->property("text").toString().isEmpty()) {
        QMetaObject::invokeMethod(input, "selectAll");
        sendKey(Qt::Key_Backspace);
    }
    // ASCII letters and digits get their Qt key code, which equals the upper-case character: "a"
    // is sent as key 65 with text "a". Other characters go as an unknown key and are carried by
    // the text alone.
    for (const QChar ch : text)
        sendKey(ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode())
                                                            : int(Qt::Key_unknown),
                ch);
    // A validator or a maximum length can drop characters, so the result is compared with what was
    // asked for.
    if (input->property("text").toString() != text) {
        // What it shows, never its letters: a password stays masked in the report.
        fail(QStringLiteral("text input %1 holds %2 instead of the typed text")
                 .arg(quoted(name), quoted(SceneQuery::shownText(input))));
        return;
    }
    QTimer::singleShot(0, this, &ScenarioRunner::stepDone);
}

void ScenarioRunner::sendKey(int key, const QString &text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(m_window, &event);
    }
}

void ScenarioRunner::stepDone()
{
    if (m_done)
        return;
    // The index moves only here, so during a failure it still points at the failing step.
    ++m_index;
    runStep();
}

void ScenarioRunner::fail(const QString &reason)
{
    finish(false, QStringLiteral("scenario step %1 failed: %2").arg(m_index + 1).arg(reason));
}

void ScenarioRunner::finish(bool ok, const QString &message)
{
    if (m_done)
        return;
    // Set before the signal, so a slot that calls back into the runner cannot cause a second
    // report.
    m_done = true;
    m_poll.stop();
    emit finished(ok, message);
}

} // namespace zeq
