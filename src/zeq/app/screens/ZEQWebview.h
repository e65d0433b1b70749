#pragma once

#include "tools/StaticEventSource.h"

#include <functional>

namespace zeq {

// The bridge to the native web view of the corporate web exams. Where the platform has no web view
// built in yet, initialisation reports ready at once, so the app starts without one.
class ZEQWebview : public StaticEventSource<ZEQWebview> {
public:
    static void initizlizeWebView(const std::function<void()> &ready);
};

} // namespace zeq
