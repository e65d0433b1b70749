#pragma once

#include <QObject>

namespace zeq::platform {

// The application's activation, reported as "activate" (came to the front) and "deactivate"
// (went to the background). simulate() drives it from tests.
class AppState : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static AppState &instance();
    [[nodiscard]] bool isActive() const { return m_active; }
    // Test hook: behave as if the platform reported the state.
    void simulate(bool active);

signals:
    void activate();
    void deactivate();

private:
    AppState();
    void apply(bool active);
    bool m_active = true;
};

} // namespace zeq::platform
