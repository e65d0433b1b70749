#pragma once

#include <QFuture>
#include <QFutureInterface>
#include <QMutex>
#include <QRunnable>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

// Work on thread pools with futures, from Qt Core alone: the app does not link Qt Concurrent, one more
// library for the dynamic loader to map and search before main.
namespace zeq::platform {

namespace detail {
// A call on a pool whose future gets its result. As with Qt's own pooled tasks, waiting for the future
// of a task still queued runs it on the waiting thread, so a pool's thread can wait for another task of
// the same pool.
template <class R, class Fn> class PoolTask final : public QRunnable {
public:
    explicit PoolTask(Fn fn) : m_fn(std::move(fn)) {}

    QFuture<R> start(QThreadPool *pool)
    {
        m_promise.setThreadPool(pool);
        m_promise.setRunnable(this);
        m_promise.reportStarted();
        QFuture<R> future = m_promise.future();
        pool->start(this);
        return future;
    }

    void run() override
    {
        if (!m_promise.isCanceled()) {
            if constexpr (std::is_void_v<R>)
                m_fn();
            else
                m_promise.reportResult(m_fn());
        }
        m_promise.reportFinished();
    }

private:
    QFutureInterface<R> m_promise;
    Fn m_fn;
};
} // namespace detail

// Runs fn() on pool (the global pool when null) and returns the future of its result.
template <class Fn> auto runOnPool(QThreadPool *pool, Fn &&fn)
{
    using Call = std::decay_t<Fn>;
    using R = std::invoke_result_t<Call &>;
    auto *task = new detail::PoolTask<R, Call>(std::forward<Fn>(fn)); // the pool deletes it after run()
    return task->start(pool ? pool : QThreadPool::globalInstance());
}

template <class Fn> auto runOnPool(Fn &&fn)
{
    return runOnPool(nullptr, std::forward<Fn>(fn));
}

// Calls fn(element) for every element of the range, on the global pool's free threads and on this
// thread at once, and returns when every call has returned. This thread takes its share, so the work
// is done even when the pool has no thread free (or when this thread is one of the pool's).
template <class Range, class Fn> void forEachInParallel(Range &range, Fn fn)
{
    using std::begin;
    using std::end;
    const auto first = begin(range);
    const qsizetype count = qsizetype(std::distance(first, end(range)));
    if (count == 0)
        return;
    struct Shared {
        std::atomic<qsizetype> next{0};
        qsizetype done = 0;
        QMutex mutex;
        QWaitCondition allDone;
    };
    // Shared with helpers that may start late: one that finds no element left touches nothing else.
    auto shared = std::make_shared<Shared>();
    const auto work = [shared, first, count, &fn] {
        qsizetype finished = 0;
        for (qsizetype i; (i = shared->next.fetch_add(1)) < count; ++finished)
            fn(*std::next(first, i));
        if (finished == 0)
            return;
        QMutexLocker lock(&shared->mutex);
        shared->done += finished;
        if (shared->done == count)
            shared->allDone.wakeAll();
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = int(std::min<qsizetype>(count - 1, pool->maxThreadCount()));
    for (int i = 0; i < helpers && pool->tryStart(work); ++i) {
    }
    work();
    QMutexLocker lock(&shared->mutex);
    while (shared->done < count)
        shared->allDone.wait(&shared->mutex);
}

} // namespace zeq::platform
