#pragma once

#include <QString>

#include <functional>

class QObject;
class QQuickWindow;

namespace zeq {

// What zeqapp asks of the scenario plugin (zeqapp --scenario). The runner's code lives in the plugin,
// loaded only when a scenario is asked for; this interface (its key function in the executable) is
// all a normal launch carries of it.
class ScenarioFeature {
public:
    using WindowSource = std::function<QQuickWindow *()>;

    virtual ~ScenarioFeature();
    // Reads the file and checks its steps; prints why it cannot run ("scenario failed: ..." or
    // "scenario step N failed: ...") and returns false.
    [[nodiscard]] virtual bool load(const QString &file) = 0;
    // Runs the loaded steps once the source gives a window that has drawn a frame; prints the verdict
    // and exits the application with 0 or 1. The run lives as long as `context`.
    virtual void run(QObject *context, WindowSource window) = 0;
};

} // namespace zeq
