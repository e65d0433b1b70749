/*
 * Runs queued steps in order on elapsed time, carrying any excess into the next step, then calls
 * the completion callback once.
 */
#include "ReplayTimeline.h"

#include <algorithm>

namespace zeq {

void ReplayTimeline::addStep(double duration, Update update)
{
    m_steps.push_back({std::max(0.0, duration), std::move(update)});
}

double ReplayTimeline::totalDuration() const
{
    double total = 0;
    for (const Step &s : m_steps)
        total += s.duration;
    return total;
}

void ReplayTimeline::advance(double seconds)
{
    if (m_paused || m_finished)
        return;
    m_time += std::max(0.0, seconds);
    while (m_current < m_steps.size()) {
        Step &step = m_steps[m_current];
        const double end = m_stepStart + step.duration;
        // With steps of 1 and 2 seconds, advance(1.5) gives the first 1.0 and the second 0.25. A
        // zero-length step fails this test, so the division is never by zero.
        if (m_time < end) {
            step.update((m_time - m_stepStart) / step.duration);
            return;
        }
        m_stepStart = end;
        ++m_current;
        // Copy: the update may end this timeline (and the vector with it) from inside.
        Update update = step.update;
        update(1.0);
        if (m_finished)
            return;
    }
    m_finished = true;
    if (m_onComplete) {
        // Held locally, so the callback stays alive even if it destroys this timeline.
        auto done = std::move(m_onComplete);
        done();
    }
}

} // namespace zeq
