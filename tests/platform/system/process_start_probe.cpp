// Spends ZEQ_PRE_MAIN_MS milliseconds before main (ZEQ_PRE_MAIN=spin: on the CPU; sleep: asleep), then
// prints ProcessStart's figure in milliseconds.
#include "system/ProcessStart.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Nanoseconds since boot, time in suspend included, as one number the spin loop can compare.
long long bootNs()
{
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The initialiser of this namespace-scope constant runs before main, which is how the delay
// precedes record(). Without both variables there is none.
[[maybe_unused]] const bool delayedBeforeMain = [] {
    const char *mode = std::getenv("ZEQ_PRE_MAIN");
    const char *ms = std::getenv("ZEQ_PRE_MAIN_MS");
    if (!mode || !ms)
        return false;
    const long long ns = std::atoll(ms) * 1000000LL;
    if (std::strcmp(mode, "spin") == 0) {
        for (const long long end = bootNs() + ns; bootNs() < end;) {
        }
    } else {
        // nanosleep refuses a nanosecond part of a full second or more: 1500 ms becomes 1 s and
        // 500000000 ns.
        const timespec pause{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
        nanosleep(&pause, nullptr);
    }
    return true;
}();

} // namespace

int main()
{
    zeq::platform::ProcessStart::record();
    std::printf("%.3f\n", zeq::platform::ProcessStart::elapsedMs());
    return 0;
}
