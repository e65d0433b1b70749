#include "ZEQWebview.h"

#include "tools/Logger.h"

namespace zeq {

void ZEQWebview::initizlizeWebView(const std::function<void()> &ready)
{
    Logger::log("ZEQWebview", "initialize");
    if (ready)
        ready();
}

} // namespace zeq
