#include "ProcessStart.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace zeq::platform {

// Where the start comes from:
// - The kernel notes when it forked the process on the boot-time clock and shows it in /proc/self/stat
//   (field 22) in clock ticks (sysconf(_SC_CLK_TCK), 100 a second), truncated: the start lies within
//   the 10 ms after that tick. CLOCK_BOOTTIME is the clock it counts on; CLOCK_MONOTONIC would part
//   from it by every suspend since boot (a time namespace shifts both alike).
// - The tick is narrowed with what the process did since: until it first sleeps, every moment since
//   the fork went on running (the thread's CPU time) or on waiting for a CPU (run_delay,
//   /proc/self/schedstat field 2), so now minus both is the start to within microseconds. A sleep
//   before the reading (a page read from disk) makes that too late; the tick bounds it.
// A constructor of our own would run only after the loader mapped and relocated Qt's libraries and
// ran their initialisers, which the kernel's start includes.
namespace {

long long nowNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Reads a small /proc file into buffer; false when it cannot.
bool readProc(const char *path, char *buffer, std::size_t size)
{
    FILE *file = std::fopen(path, "re");
    if (!file)
        return false;
    const std::size_t n = std::fread(buffer, 1, size - 1, file);
    std::fclose(file);
    buffer[n] = '\0';
    return n > 0;
}

// Field 22 (starttime) of /proc/self/stat, in clock ticks since boot; -1 when unreadable. The command
// name (field 2) is in parentheses and may hold spaces and parentheses itself: fields count from the
// last ')'.
long long startTicks()
{
    char stat[1024];
    if (!readProc("/proc/self/stat", stat, sizeof stat))
        return -1;
    const char *p = std::strrchr(stat, ')');
    if (!p)
        return -1;
    for (int field = 2; field < 22; ++field) {
        p = std::strchr(p + 1, ' ');
        if (!p)
            return -1;
    }
    return std::strtoll(p + 1, nullptr, 10);
}

// Nanoseconds the main thread has waited for a CPU: the second field of its schedstat; 0 when the
// kernel keeps none.
long long waitedNs()
{
    char line[128];
    if (!readProc("/proc/self/schedstat", line, sizeof line))
        return 0;
    unsigned long long run = 0, waited = 0;
    return std::sscanf(line, "%llu %llu", &run, &waited) == 2 ? static_cast<long long>(waited) : 0;
}

long long g_startNs = -1; // boot-time clock

} // namespace

void ProcessStart::record()
{
    if (g_startNs >= 0)
        return;
    const long long now = nowNs(CLOCK_BOOTTIME);
    const long long spent = nowNs(CLOCK_THREAD_CPUTIME_ID) + waitedNs();
    long long start = now - spent;
    const long long ticks = startTicks();
    const long long tickNs = 1000000000LL / std::max(1L, sysconf(_SC_CLK_TCK));
    if (ticks >= 0) {
        const long long earliest = ticks * tickNs;
        start = std::min(std::max(start, earliest), earliest + tickNs);
    }
    g_startNs = start;
}

double ProcessStart::elapsedMs()
{
    record();
    return static_cast<double>(nowNs(CLOCK_BOOTTIME) - g_startNs) / 1e6;
}

} // namespace zeq::platform
