#pragma once

// For the tests of the app library only (they link zeq_app).
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"

namespace zeq::test {

// Every static holder of the app back to a fresh process: no root and no overlays, no publisher,
// nobody signed in (the phone too), the local stores read again from the current data folder.
inline void resetAppStatics()
{
    Main::destroy();
    Server::reset();
    User::clear();
    User::phone.clear();
    SOData::initialize();
}

} // namespace zeq::test
