#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zeq::server {

// The server's task queue: starts with a few workers and adds one whenever a job arrives and none is idle,
// up to a cap; past the cap jobs wait in order. Workers stay until shutdown.
class GrowingThreadPool : public httplib::TaskQueue {
public:
    GrowingThreadPool(int initialWorkers, int maxWorkers);
    ~GrowingThreadPool() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

    [[nodiscard]] int workerCount() const;

private:
    void startWorker();
    void work();

    const int m_maxWorkers;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    bool m_shutdown = false;
};

} // namespace zeq::server
