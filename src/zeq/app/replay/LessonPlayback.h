#pragma once

#include "DrawCommand.h"
#include "ReplayTarget.h"

#include <QHash>
#include <QString>

#include <vector>

namespace zeq {

// Fires a lesson's commands on a canvas as the audio time passes them, and seeks: the timing of a
// drawn lesson without its audio or controls. The commands must be sorted by startTime.
class LessonPlayback {
public:
    LessonPlayback(ReplayTarget &canvas, std::vector<DrawCommand> &commands);

    // A position report of the audio at `time` seconds: fires, in list order, every command not yet
    // fired whose start time has come.
    void report(double time);
    // Clears the canvas and redraws at once everything that starts before the target time, which snaps
    // back to the start of a command in progress. Returns the time the audio should continue from.
    double seek(double target);
    // The same seek in steps, so that a long lesson does not hold the UI thread: beginSeek clears the
    // canvas and returns the time the audio should continue from; each seekStep then fires up to `count`
    // more of the commands before the target, and returns true once the seek is complete. No report may
    // come between the steps.
    double beginSeek(double target);
    bool seekStep(size_t count);
    // The target time of a touch that ends at x on a bar of the given width, for an audio of `duration`.
    [[nodiscard]] static double seekTime(double x, double barWidth, double duration);
    // The start of the first command whose interval contains `target`, or `target` itself.
    [[nodiscard]] double snappedTime(double target) const;

    // Plays the lesson from a cleared canvas to `time` as a player would, with a position report and an
    // animation frame every `frameStep` seconds (stretches without animation are skipped over).
    void playTo(double time, double frameStep = 1.0 / 60.0);

    // Seconds the audio is put back before the seek target, so the command there starts afresh.
    static constexpr double SEEK_LEAD = 0.1;

private:
    // Index of the first command in the list whose id is `name`, or -1.
    [[nodiscard]] qsizetype findById(const QString &name) const;
    void fire(DrawCommand &command, bool seeking);

    ReplayTarget &m_canvas;
    std::vector<DrawCommand> &m_commands;
    size_t m_firstUnfired = 0;                     // every command before it has fired
    double m_seekTime = 0;                         // the snapped target of the seek under way
    size_t m_seekIndex = 0;                        // the next command the seek looks at
    mutable QHash<QString, qsizetype> m_firstById; // the first command of each id
    mutable size_t m_idsFor = size_t(-1);          // the list size the index was made for
};

} // namespace zeq
