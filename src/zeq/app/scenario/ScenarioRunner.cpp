#include "ScenarioRunner.h"

#include "SceneQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>
#include <QtGui/qtestsupport_gui.h>

#include <algorithm>

// QtGui's entry for mouse input as the window system reports it (its test library uses the same):
// unlike a sent event, it goes the way a platform's does, so a drag gets its velocity and a flick.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace zeq {

namespace {

constexpr int PressMs = 60;  // how long the finger stays down
constexpr int FrameMs = 16;  // one move of a gesture per display frame
constexpr int SwipeMs = 112; // fast enough to flick
constexpr int PullMs = 600;  // slow: a pull drags, it does not flick
constexpr int PullHoldMs = 150;
constexpr int PinchMs = 240;

// The finger's places along a path, one per frame over moves frames: each segment gets its share
// by length (at least one), and every corner is a place of its own.
QList<QPointF> along(const QList<QPointF> &path, int moves)
{
    double total = 0;
    for (qsizetype i = 1; i < path.size(); ++i)
        total += QLineF(path[i - 1], path[i]).length();
    QList<QPointF> places;
    for (qsizetype i = 1; i < path.size(); ++i) {
        const double length = QLineF(path[i - 1], path[i]).length();
        const int steps = std::max(1, total > 0 ? int(std::lround(moves * length / total)) : 1);
        for (int k = 1; k <= steps; ++k)
            places.append(path[i - 1] + (path[i] - path[i - 1]) * (double(k) / steps));
    }
    return places;
}

// Event time stamps, one clock for every runner: the window system takes a time that goes back for
// a new gesture's start, and a drag then gets no velocity.
qint64 eventTime()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// A touch screen known to the window system, made once.
QPointingDevice *touchScreen()
{
    static QPointingDevice *const device = QTest::createTouchDevice();
    return device;
}

// Fingers on the touch screen, committed as one window-system touch event.
class Touches : public QTest::QTouchEventSequence {
public:
    Touches(QWindow *window, QPointingDevice *device) : QTouchEventSequence(window, device, false) {}
};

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
    m_frames.setInterval(FrameMs);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        if (m_done || !m_window) {
            m_frames.stop();
            m_pending.clear();
            if (!m_done)
                fail(QStringLiteral("the window is gone"));
            return;
        }
        if (m_pending.isEmpty()) {
            m_frames.stop();
            stepDone();
            return;
        }
        const std::function<void()> frame = m_pending.takeFirst();
        frame();
    });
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
    const SceneQuery scene(m_window);
    switch (step.kind) {
    case ScenarioStep::Kind::Tap:
    case ScenarioStep::Kind::TapName: {
        const bool byText = step.kind == ScenarioStep::Kind::Tap;
        // Shown text first: an accessible name only reaches what shows no such text (an icon button).
        auto target = byText ? scene.byText(step.text) : scene.byName(step.text);
        if (!target && byText)
            target = scene.byAccessibleName(step.text);
        if (!target) {
            *reason =
                byText
                    ? QStringLiteral("no visible, enabled item shows or is named %1").arg(quoted(step.text))
                    : QStringLiteral("no visible, enabled item is named %1").arg(quoted(step.text));
            return false;
        }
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
        if (scene.containing(step.text) || scene.accessibleNameContaining(step.text)) {
            QTimer::singleShot(0, this, &ScenarioRunner::stepDone);
            return true;
        }
        *reason =
            QStringLiteral("no visible item shows or is named a text containing %1").arg(quoted(step.text));
        return false;
    case ScenarioStep::Kind::WaitGone:
        if (const auto shown = scene.containing(step.text)) {
            *reason = QStringLiteral("%1 still shows a text containing %2")
                          .arg(describe(shown->item), quoted(step.text));
            return false;
        }
        if (const auto named = scene.accessibleNameContaining(step.text)) {
            *reason = QStringLiteral("%1 is still named %2")
                          .arg(describe(named->item), quoted(SceneQuery::accessibleName(named->item)));
            return false;
        }
        QTimer::singleShot(0, this, &ScenarioRunner::stepDone);
        return true;
    case ScenarioStep::Kind::Resize:
        if (m_window->size() != step.size) {
            m_window->resize(step.size);
            *reason = QStringLiteral("the window stays %1 x %2").arg(m_window->width()).arg(m_window->height());
            return false;
        }
        if (m_window->contentItem()->size() != QSizeF(step.size)) {
            *reason = QStringLiteral("the window's content stays %1 x %2")
                          .arg(m_window->contentItem()->width())
                          .arg(m_window->contentItem()->height());
            return false;
        }
        // A few frames for the layouts that follow the new size.
        playFrames({[] {}, [] {}, [] {}, [] {}});
        return true;
    default:
        return gesture(step, reason);
    }
}

bool ScenarioRunner::gesture(const ScenarioStep &step, QString *reason)
{
    const SceneQuery scene(m_window);
    QQuickItem *item = nullptr;
    QRectF area(QPointF(0, 0), QSizeF(m_window->size()));
    if (!step.text.isEmpty()) {
        const auto target = scene.byName(step.text);
        if (!target || !target->item) {
            *reason = QStringLiteral("no visible, enabled item is named %1").arg(quoted(step.text));
            return false;
        }
        item = target->item;
        area = target->rect;
    }
    auto place = [item](const QPointF &point) { return item ? item->mapToScene(point) : point; };
    const QPointF centre = area.center();
    switch (step.kind) {
    case ScenarioStep::Kind::TapAt:
        tap(place(step.points.first()));
        return true;
    case ScenarioStep::Kind::Drag: {
        QList<QPointF> path;
        for (const QPointF &point : step.points)
            path.append(place(point));
        stroke(path, step.durationMs, 0);
        return true;
    }
    case ScenarioStep::Kind::Swipe: {
        // Across the middle 60 % of the area, the way the finger goes.
        const double dx = area.width() * 0.3;
        const double dy = area.height() * 0.3;
        QPointF from = centre;
        QPointF to = centre;
        switch (step.direction) {
        case ScenarioStep::Direction::Up: from.ry() += dy; to.ry() -= dy; break;
        case ScenarioStep::Direction::Down: from.ry() -= dy; to.ry() += dy; break;
        case ScenarioStep::Direction::Left: from.rx() += dx; to.rx() -= dx; break;
        case ScenarioStep::Direction::Right: from.rx() -= dx; to.rx() += dx; break;
        }
        stroke({from, to}, SwipeMs, 0);
        return true;
    }
    case ScenarioStep::Kind::Pull: {
        // From near the list's top, slowly down most of its height or further (a list resists a pull
        // past its top), held there a moment.
        const QPointF from(centre.x(), area.top() + area.height() * 0.1);
        const QPointF to(centre.x(),
                         std::min(m_window->height() - 1.0, from.y() + std::max(area.height() * 0.6, 250.0)));
        stroke({from, to}, PullMs, PullHoldMs);
        return true;
    }
    case ScenarioStep::Kind::Pinch: {
        const double start = std::min(area.width(), area.height()) / 4;
        pinch(centre, QPointF(start, 0), QPointF(start * step.scale, 0));
        return true;
    }
    default:
        return true;
    }
}

void ScenarioRunner::sendMouse(QEvent::Type type, const QPointF &point, Qt::MouseButton button,
                               Qt::MouseButtons buttons)
{
    qt_handleMouseEvent(m_window, point, m_window->mapToGlobal(point), buttons, button, type, Qt::NoModifier,
                        static_cast<int>(eventTime()));
}

void ScenarioRunner::playFrames(QList<std::function<void()>> frames)
{
    m_pending = std::move(frames);
    m_frames.start();
}

void ScenarioRunner::stroke(const QList<QPointF> &path, int moveMs, int holdMs)
{
    QList<std::function<void()>> frames;
    const QPointF first = path.first();
    frames.append([this, first] {
        sendMouse(QEvent::MouseMove, first, Qt::NoButton, Qt::NoButton);
        sendMouse(QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    });
    for (const QPointF &point : along(path, std::max(1, moveMs / FrameMs)))
        frames.append([this, point] { sendMouse(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton); });
    for (int i = 0; i < holdMs / FrameMs; ++i)
        frames.append([] {});
    // Up with the last move, not a frame later: a finger that stops before it lifts flicks nothing.
    const QPointF last = path.last();
    frames.last() = [this, move = frames.last(), last] {
        move();
        sendMouse(QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
    };
    // A moment before the next step, as after a tap.
    for (int i = 0; i < PressMs / FrameMs; ++i)
        frames.append([] {});
    playFrames(std::move(frames));
}

// Two fingers as a touch screen reports them: both down, moving together, both up.
void ScenarioRunner::pinch(const QPointF &centre, const QPointF &startOffset, const QPointF &endOffset)
{
    auto send = [this, centre](QEventPoint::State state, const QPointF &offset) {
        Touches touches(m_window, touchScreen());
        const QPoint points[] = {(centre - offset).toPoint(), (centre + offset).toPoint()};
        for (int finger = 0; finger < 2; ++finger) {
            if (state == QEventPoint::State::Pressed)
                touches.press(finger + 1, points[finger], m_window);
            else if (state == QEventPoint::State::Released)
                touches.release(finger + 1, points[finger], m_window);
            else
                touches.move(finger + 1, points[finger], m_window);
        }
        touches.commit(false);
    };
    QList<std::function<void()>> frames;
    frames.append([send, startOffset] { send(QEventPoint::State::Pressed, startOffset); });
    const int moves = PinchMs / FrameMs;
    for (int i = 1; i <= moves; ++i) {
        const QPointF offset = startOffset + (endOffset - startOffset) * (double(i) / moves);
        frames.append([send, offset] { send(QEventPoint::State::Updated, offset); });
    }
    frames.append([send, endOffset] { send(QEventPoint::State::Released, endOffset); });
    for (int i = 0; i < PressMs / FrameMs; ++i)
        frames.append([] {});
    playFrames(std::move(frames));
}

// A finger: onto the point, down, and up a moment later, through the window so that whatever lies
// there gets it.
void ScenarioRunner::tap(const QPointF &point)
{
    const QPointF global = m_window->mapToGlobal(point);
    auto send = [this, point, global](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, point, global, button, buttons, Qt::NoModifier);
        event.setTimestamp(static_cast<quint64>(eventTime()));
        QCoreApplication::sendEvent(m_window, &event);
    };
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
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
    if (m_stepCheck && m_window) {
        const QString reason = m_stepCheck(m_window);
        if (!reason.isEmpty()) {
            fail(reason);
            return;
        }
    }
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
