/*
 * Decides when each drawing command reaches the canvas. The status flag in the caller's command
 * list records what has fired, and m_firstUnfired spares report() from rescanning the start of the
 * list. Normal play calls report() with rising times. A jump goes through beginSeek and seekStep,
 * which redraw the past and reset the flags of what lies ahead, while playTo runs the same
 * report() on a clock of its own.
 */
#include "LessonPlayback.h"

#include <algorithm>
#include <cmath>

namespace zeq {

LessonPlayback::LessonPlayback(ReplayTarget &canvas, std::vector<DrawCommand> &commands)
    : m_canvas(canvas), m_commands(commands)
{
}

qsizetype LessonPlayback::findById(const QString &name) const
{
    // A seek may look up thousands of adds: the first index of each id is kept once the list is known.
    if (m_idsFor != m_commands.size()) {
        m_firstById.clear();
        // Walking backwards lets the earliest command win: with one id at 5 and 2, the entry for 5
        // is replaced by 2.
        for (size_t i = m_commands.size(); i-- > 0;)
            m_firstById.insert(m_commands[i].id, static_cast<qsizetype>(i));
        m_idsFor = m_commands.size();
    }
    return m_firstById.value(name, -1);
}

void LessonPlayback::fire(DrawCommand &command, bool seeking)
{
    // Set before the lookup, so an add whose target does not exist counts as fired and is not
    // tried again at each report.
    command.status = true;
    if (command.type == u"add") {
        const qsizetype target = findById(command.objectID);
        if (target < 0)
            return;
        DrawCommand &found = m_commands[static_cast<size_t>(target)];
        // Marks the target as fired too, so a later report does not draw it a second time on its
        // own.
        found.status = true;
        m_canvas.newProcess(command, true, &found);
        return;
    }
    m_canvas.newProcess(command, seeking || command.duration == 0);
}

void LessonPlayback::report(double time)
{
    // The commands are sorted: nothing past the first one still in the future can be due.
    while (m_firstUnfired < m_commands.size() && m_commands[m_firstUnfired].status)
        ++m_firstUnfired;
    for (size_t i = m_firstUnfired; i < m_commands.size(); ++i) {
        DrawCommand &command = m_commands[i];
        if (command.startTime > time)
            break;
        // Commands after m_firstUnfired may already have fired, as the target of an add or during
        // a seek.
        if (!command.status)
            fire(command, false);
    }
}

double LessonPlayback::snappedTime(double target) const
{
    for (const DrawCommand &command : m_commands) {
        // Both ends count, and the earliest matching command wins. For a command at 10 s lasting 4
        // s, a target of 12 gives 10.
        if (target >= command.startTime && target <= command.startTime + command.duration)
            return command.startTime;
    }
    return target;
}

double LessonPlayback::seek(double target)
{
    const double from = beginSeek(target);
    seekStep(m_commands.size());
    return from;
}

double LessonPlayback::beginSeek(double target)
{
    m_canvas.clearAllShapes();
    m_seekTime = snappedTime(target);
    m_seekIndex = 0;
    m_firstUnfired = 0;
    // A target snapped to 10 continues from 9.9. Commands that start in that last tenth are drawn
    // by the seek and stay marked, so they do not fire twice.
    return std::max(0.0, m_seekTime - SEEK_LEAD);
}

bool LessonPlayback::seekStep(size_t count)
{
    size_t fired = 0;
    for (; m_seekIndex < m_commands.size(); ++m_seekIndex) {
        DrawCommand &command = m_commands[m_seekIndex];
        // The strict comparison leaves the command at the snapped time unfired, so it plays with
        // its animation.
        if (command.startTime < m_seekTime) {
            // Tested before firing, so false means that a due command is really left. A count of 0
            // would therefore make no progress while one is due.
            if (fired == count)
                return false;
            fire(command, true);
            ++fired;
        } else {
            command.status = false;
        }
    }
    return true;
}

double LessonPlayback::seekTime(double x, double barWidth, double duration)
{
    // Written as a negation so that a NaN width is caught too. Otherwise x = 150 on a bar of 300
    // with 80 s of audio gives 40.
    if (!(barWidth > 0) || !std::isfinite(x) || !std::isfinite(duration))
        return 0;
    // A touch that ends beyond either end of the bar means its start or its end.
    return std::clamp(x / barWidth, 0.0, 1.0) * std::max(0.0, duration);
}

void LessonPlayback::playTo(double time, double frameStep)
{
    m_canvas.clearAllShapes();
    for (DrawCommand &command : m_commands)
        command.status = false;
    m_firstUnfired = 0;
    if (!(frameStep > 0))
        frameStep = 1.0 / 60.0;
    double now = 0;
    double animationEnd = 0; // no animation runs past this time
    report(now);
    while (now < time) {
        // Jump over frames in which nothing can happen: no animation left and no command due.
        if (now >= animationEnd && m_firstUnfired < m_commands.size()) {
            const double next = m_commands[m_firstUnfired].startTime;
            if (next > now + frameStep) {
                // Stops one frame short, so that a normal step reaches the command. From 1.0 with
                // a step of 0.5 and the next command at 3.0, there are 4 frames, now becomes 2.5
                // and the step below lands on 3.0.
                const double frames = std::floor((std::min(next, time) - now) / frameStep);
                if (frames >= 1)
                    now += (frames - 1) * frameStep;
            }
        } else if (now >= animationEnd && m_firstUnfired >= m_commands.size()) {
            break;
        }
        const double step = std::min(frameStep, time - now);
        now += step;
        m_canvas.advanceAnimation(step);
        // Taken before report() moves the index, so the loop below covers every command that has
        // just fired.
        const size_t before = m_firstUnfired;
        report(now);
        for (size_t i = before; i < m_commands.size() && m_commands[i].startTime <= now; ++i)
            animationEnd = std::max(animationEnd, m_commands[i].startTime + m_commands[i].duration);
    }
}

} // namespace zeq
