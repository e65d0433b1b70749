/*
 * Records in one process-wide flag that initialize() has run.
 */
#include "Permissions.h"

namespace zeq::platform {

namespace {
bool g_initialized = false;
}

void Permissions::initialize()
{
    g_initialized = true;
}

bool Permissions::isInitialized()
{
    return g_initialized;
}

} // namespace zeq::platform
