/*
 * Passes the native stage's two orientation signals on to this class's static dispatcher and turns
 * the stage back to its default orientation. Stage signals reach the dispatcher only once
 * initialize() has connected them.
 */
#include "ZEQStageOrientation.h"

#include "Logger.h"
#include "stage/NativeStage.h"

namespace zeq {

namespace {
QMetaObject::Connection g_changing, g_change;
}

platform::NativeStage &ZEQStageOrientation::stage()
{
    return platform::NativeStage::instance();
}

void ZEQStageOrientation::initialize()
{
    Logger::log("ZEQStageOrientation", "initialize");
    resetDispatcher();
    auto &s = stage();
    // Dropping the stored connections first keeps a repeated initialize() from relaying each
    // signal twice.
    QObject::disconnect(g_changing);
    QObject::disconnect(g_change);
    g_changing = QObject::connect(&s, &platform::NativeStage::orientationChanging,
                                  [] { relay(ORIENTATION_CHANGING); });
    g_change =
        QObject::connect(&s, &platform::NativeStage::orientationChange, [] { relay(ORIENTATION_CHANGE); });
    s.setAutoOrients(false);
}

void ZEQStageOrientation::setOrientationToDefault()
{
    auto &s = stage();
    s.setAutoOrients(false);
    // A stage already at the default gets no new orientation, so the change event is sent from
    // here.
    if (s.orientation() != platform::NativeStage::Default)
        s.setOrientation(platform::NativeStage::Default);
    else
        relay(ORIENTATION_CHANGE);
}

} // namespace zeq
