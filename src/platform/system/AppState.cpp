#include "AppState.h"

#include <QGuiApplication>

namespace zeq::platform {

AppState &AppState::instance()
{
    static AppState *state = new AppState; // lives for the run; never destroyed after QCoreApplication
    return *state;
}

AppState::AppState()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_active = app->applicationState() == Qt::ApplicationActive ||
                   app->applicationState() == Qt::ApplicationInactive;
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Inactive (a system dialog in front) still shows the app; only suspended and hidden count.
            apply(state == Qt::ApplicationActive || state == Qt::ApplicationInactive);
        });
    }
}

void AppState::simulate(bool active)
{
    apply(active);
}

void AppState::apply(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        emit activate();
    else
        emit deactivate();
}

} // namespace zeq::platform
