/*
 * Runs queued jobs on threads that are added when the backlog outgrows the idle count. enqueue
 * puts a job into m_jobs and wakes a worker; work takes it out and runs it with m_mutex released.
 * shutdown refuses later jobs, lets the workers drain the queue and joins them.
 */
#include "GrowingThreadPool.h"

#include <algorithm>

namespace zeq::server {

GrowingThreadPool::GrowingThreadPool(int initialWorkers, int maxWorkers)
    : m_maxWorkers(std::max(1, maxWorkers))
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < std::clamp(initialWorkers, 1, m_maxWorkers); ++i)
        startWorker();
}

GrowingThreadPool::~GrowingThreadPool()
{
    shutdown();
}

void GrowingThreadPool::startWorker()
{
    // Counted as idle before the thread runs, so that the next enqueue already reckons with it.
    // The caller holds m_mutex.
    ++m_idle;
    m_threads.emplace_back([this] { work(); });
}

void GrowingThreadPool::enqueue(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_shutdown)
            return;
        m_jobs.push_back(std::move(fn));
        // Every waiting job needs an idle worker of its own, or a new one while the cap allows.
        if (static_cast<int>(m_jobs.size()) > m_idle && static_cast<int>(m_threads.size()) < m_maxWorkers)
            startWorker();
    }
    m_wake.notify_one();
}

void GrowingThreadPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_shutdown = true;
        // Taken out under the lock but joined without it, since a finishing worker needs the lock.
        // A second call finds no threads left to join.
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto &t : threads)
        t.join();
}

int GrowingThreadPool::workerCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_threads.size());
}

void GrowingThreadPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_shutdown || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // shut down with nothing left to do
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        --m_idle;
        lock.unlock();
        job();
        lock.lock();
        ++m_idle;
    }
}

} // namespace zeq::server
