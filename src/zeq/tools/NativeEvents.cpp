/*
 * Turns the platform's activate and deactivate signals into one SYSTEM_STATUS event, switching
 * keep-awake before listeners run. The event carries no data and is the same both ways, so a
 * listener has to find out the state itself.
 */
#include "NativeEvents.h"

#include "Logger.h"
#include "system/AppState.h"
#include "system/KeepAwake.h"

namespace zeq {

namespace {
QMetaObject::Connection g_activate, g_deactivate;
}

void NativeEvents::initialize()
{
    Logger::log("NativeEvents", "initialize");
    // Drops existing subscriptions, so listeners have to subscribe after this call.
    resetDispatcher();
    auto &state = platform::AppState::instance();
    // Without this a repeated initialize() would connect twice and dispatch each change twice; on
    // a connection not yet made it does nothing.
    QObject::disconnect(g_activate);
    QObject::disconnect(g_deactivate);
    g_activate = QObject::connect(&state, &platform::AppState::activate, &NativeEvents::onActivate);
    g_deactivate = QObject::connect(&state, &platform::AppState::deactivate, &NativeEvents::onDeactivate);
    // The app starts in front: keep it awake from the start, as each later activation does.
    if (state.isActive())
        platform::KeepAwake::setEnabled(true);
}

void NativeEvents::onActivate()
{
    platform::KeepAwake::setEnabled(true);
    dispatcher().dispatchEvent(SYSTEM_STATUS);
}

void NativeEvents::onDeactivate()
{
    platform::KeepAwake::setEnabled(false);
    dispatcher().dispatchEvent(SYSTEM_STATUS);
}

} // namespace zeq
