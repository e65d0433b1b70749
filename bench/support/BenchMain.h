#pragma once

#include <QStringList>

#include <functional>

namespace zeq::bench {

// Runs the registered benchmarks in a QGuiApplication, offscreen unless QT_QPA_PLATFORM says otherwise.
// Qt's info and debug lines, and warnings holding one of `quiet`, are kept off the figures; `before`
// runs once the application exists, before anything is timed.
int runBenchmarks(int argc, char **argv, const QStringList &quiet = {},
                  const std::function<void()> &before = {});

// Runs the event loop until `done` holds or `timeoutMs` have gone; whether it holds.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 60000);

} // namespace zeq::bench
