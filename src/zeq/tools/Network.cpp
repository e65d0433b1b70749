/*
 * Asks the platform on each call; no result is cached here.
 */
#include "Network.h"

#include "net/Reachability.h"

namespace zeq {

bool Network::status()
{
    return platform::Reachability::online();
}

} // namespace zeq
