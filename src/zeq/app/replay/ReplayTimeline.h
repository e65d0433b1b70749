#pragma once

#include <functional>
#include <vector>

namespace zeq {

// A chain of linear tweens advanced on display frames: each step gets its progress from 0 to 1 on every
// frame, and a frame that passes the end of a step still shows that step at its end before the next one.
class ReplayTimeline {
public:
    using Update = std::function<void(double progress)>;

    void addStep(double duration, Update update);
    void setOnComplete(std::function<void()> onComplete) { m_onComplete = std::move(onComplete); }

    // Moves the timeline on by `seconds` (nothing while paused or finished).
    void advance(double seconds);
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    [[nodiscard]] bool isPaused() const { return m_paused; }
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] double time() const { return m_time; }
    [[nodiscard]] double totalDuration() const;

private:
    struct Step {
        double duration;
        Update update;
    };
    std::vector<Step> m_steps;
    std::function<void()> m_onComplete;
    double m_time = 0;
    size_t m_current = 0;
    double m_stepStart = 0;
    bool m_paused = false;
    bool m_finished = false;
};

} // namespace zeq
