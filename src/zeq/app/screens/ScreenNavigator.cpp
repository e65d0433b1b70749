/*
 * Keeps the stack of screen ids and turns events of the top screen into pushes, pops or handler
 * calls. The navigator listens to the top screen alone: a push or pop detaches the old top and
 * attaches the new one. Then come the signals for the views, and last the screens' hooks, whose
 * complete halves run when the transition time is over.
 */
#include "ScreenNavigator.h"

#include "Screen.h"
#include "tools/Logger.h"

#include <QTimer>

namespace zeq {

ScreenNavigator::ScreenNavigator(QObject *parent) : QObject(parent) {}

void ScreenNavigator::addScreen(ScreenId id, const Item &item)
{
    m_items.insert(id, item);
}

void ScreenNavigator::removeScreen(ScreenId id)
{
    if (m_stack.contains(id))
        deactivate(id);
    m_items.remove(id);
}

Screen *ScreenNavigator::screen(ScreenId id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->screen.data();
}

QObject *ScreenNavigator::activeScreen() const
{
    return m_stack.isEmpty() ? nullptr : screen(m_stack.last());
}

void ScreenNavigator::setRootScreen(ScreenId id)
{
    Screen *s = screen(id);
    if (!s)
        return;
    for (ScreenId old : std::as_const(m_stack))
        deactivate(old);
    m_stack = {id};
    activate(id);
    emit stackChanged();
    emit rootSet(s);
    // The replaced screens get no out hooks, since no outgoing screen is passed.
    runHooks(s, nullptr, 0);
}

void ScreenNavigator::pushScreen(ScreenId id, const QVariant &data)
{
    Screen *in = screen(id);
    if (!in) {
        Logger::log(this, "no screen", ScreenIds::name(id));
        return;
    }
    // The event's data reaches the screen before any of its hooks run.
    if (data.isValid())
        in->receive(data);
    Screen *out = m_stack.isEmpty() ? nullptr : screen(m_stack.last());
    if (!m_stack.isEmpty())
        deactivate(m_stack.last());
    m_stack.append(id);
    activate(id);
    // A push uses the arriving screen's transition and a pop the leaving screen's, so both ends of
    // a visit are set in one item.
    const Transition t = m_items.value(id).pushTransition;
    emit stackChanged();
    emit pushed(in, t);
    runHooks(in, out, t.duration);
}

void ScreenNavigator::popScreen()
{
    if (m_stack.size() < 2)
        return; // the root is never popped
    // With [SCREEN_EXAM, SCREEN_TEST] on the stack, SCREEN_TEST is taken off and SCREEN_EXAM gets
    // its listeners back.
    const ScreenId top = m_stack.takeLast();
    Screen *out = screen(top);
    const Transition t = m_items.value(top).popTransition;
    deactivate(top);
    activate(m_stack.last());
    Screen *in = screen(m_stack.last());
    emit stackChanged();
    emit popped(t);
    runHooks(in, out, t.duration);
}

void ScreenNavigator::activate(ScreenId id)
{
    const auto it = m_items.find(id);
    if (it == m_items.end() || !it->screen)
        return;
    Screen *s = it->screen;
    for (auto e = it->pushEvents.begin(); e != it->pushEvents.end(); ++e) {
        // Copied for the lambda, because the iterator is gone when the event arrives.
        const ScreenId target = e.value();
        s->events().addEventListener(
            e.key(), [this, target](const QVariant &data) { pushScreen(target, data); }, this);
    }
    for (auto h = it->handlers.begin(); h != it->handlers.end(); ++h)
        s->events().addEventListener(h.key(), h.value(), this);
    if (!it->popEvent.isEmpty())
        s->events().addEventListener(
            it->popEvent, [this](const QVariant &) { popScreen(); }, this);
}

void ScreenNavigator::deactivate(ScreenId id)
{
    const auto it = m_items.find(id);
    // The listeners were added with this as their owner, so the navigator's go and those of other
    // owners on the same screen stay.
    if (it != m_items.end() && it->screen)
        it->screen->events().removeAllListeners(this);
}

void ScreenNavigator::runHooks(Screen *in, Screen *out, int duration)
{
    if (out)
        out->transitionOutStart();
    if (in)
        in->transitionInStart();
    ++m_pending;
    // QPointer lets a screen be deleted during the wait: its hook is then skipped, and m_pending
    // still goes down. Even a duration of 0 leaves the complete hooks to the event loop, after the
    // caller has returned.
    QTimer::singleShot(duration, this, [this, in = QPointer<Screen>(in), out = QPointer<Screen>(out)] {
        --m_pending;
        if (out)
            out->transitionOutComplete();
        if (in)
            in->transitionInComplete();
    });
}

} // namespace zeq
