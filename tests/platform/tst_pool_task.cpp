// Pooled work without Qt Concurrent: results through futures, a queued task run by the thread that
// waits for it, and a parallel loop that covers every element once, also from a pool's own thread.
#include "system/PoolTask.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <vector>

using namespace zeq::platform;

class TstPoolTask : public QObject {
    Q_OBJECT
private slots:
    void resultsComeThroughTheFuture()
    {
        QThreadPool pool;
        QFuture<int> value = runOnPool(&pool, [] { return 6 * 7; });
        QCOMPARE(value.result(), 42);
        std::atomic<bool> ran{false};
        QFuture<void> done = runOnPool(&pool, [&] { ran = true; });
        done.waitForFinished();
        QVERIFY(ran);
        // A move-only capture, called once.
        auto owned = std::make_unique<int>(5);
        QCOMPARE(runOnPool(&pool, [p = std::move(owned)]() mutable { return *p + 1; }).result(), 6);
    }

    // The pool's only thread is held; waiting for a task queued behind it runs the task here.
    void waitingRunsAQueuedTask()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QSemaphore release;
        QFuture<void> blocker = runOnPool(&pool, [&] { release.acquire(); });
        QFuture<Qt::HANDLE> queued = runOnPool(&pool, [] { return QThread::currentThreadId(); });
        QCOMPARE(queued.result(), QThread::currentThreadId());
        release.release();
        blocker.waitForFinished();
    }

    void parallelLoopCoversEveryElementOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fromPoolThread");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("many") << 1000 << false;
        QTest::newRow("from a pool thread, pool full") << 200 << true;
    }
    void parallelLoopCoversEveryElementOnce()
    {
        QFETCH(int, count);
        QFETCH(bool, fromPoolThread);
        std::vector<int> items(static_cast<size_t>(count), 0);
        const auto loop = [&items] { forEachInParallel(items, [](int &item) { ++item; }); };
        if (!fromPoolThread) {
            loop();
        } else {
            // Every global thread busy but the one that runs the loop: it does the work alone.
            QThreadPool *global = QThreadPool::globalInstance();
            QSemaphore release;
            std::vector<QFuture<void>> holders;
            for (int i = 0; i < global->maxThreadCount() - 1; ++i)
                holders.push_back(runOnPool([&] { release.acquire(); }));
            runOnPool(loop).waitForFinished();
            release.release(int(holders.size()));
            for (auto &h : holders)
                h.waitForFinished();
        }
        QVERIFY(std::all_of(items.cbegin(), items.cend(), [](int n) { return n == 1; }));
    }
};

QTEST_GUILESS_MAIN(TstPoolTask)
#include "tst_pool_task.moc"
