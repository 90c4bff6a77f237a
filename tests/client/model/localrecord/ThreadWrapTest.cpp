// The worker thread wrapper: periodic and posted jobs, the order of a stop, restarts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

#include "vnDiskWorkThreadWrap.h"

namespace {

// Exercises the worker thread wrapper from the outside, with atomic counters that its jobs raise.
// A test starts the worker, posts jobs, waits here for their effect, then asks for a stop and
// waits until isThreadRun() is false. The wait keeps handling the caller's events, so whatever is
// queued to that thread is still delivered, and it returns false after the timeout instead of
// hanging.
bool spinUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace

TEST(ThreadWrap, PeriodicJobRunsAtStartOnlyWhenAskedAndNeverWithoutInterval)
{
    struct Case {
        int interval;
        bool runAtStart;
        int runsWithin300ms;  // -1: at least 3
    } cases[] = {{0, true, 0}, {0, false, 0}, {5000, true, 1}, {5000, false, 0}, {50, true, -1}};
    for (const Case& c : cases) {
        vnDiskWorkThreadWrap wrap;
        std::atomic<int> runs{0};
        std::atomic<int> posted{0};
        wrap.startWork(c.interval, [&runs] { ++runs; }, c.runAtStart);
        wrap.postWork([&posted] { ++posted; });
        // Once a posted job has run, the thread is known to be up, so a slow start does not eat
        // into the 300 ms.
        ASSERT_TRUE(spinUntil([&] { return posted == 1; })) << c.interval;
        QThread::msleep(300);
        if (c.runsWithin300ms < 0) EXPECT_GE(runs.load(), 3) << c.interval;
        else EXPECT_EQ(runs.load(), c.runsWithin300ms) << c.interval << " " << c.runAtStart;
        wrap.stopWork();
        // The jobs hold references to this pass's counters, which are destroyed before wrap, so
        // the thread has to end first.
        ASSERT_TRUE(spinUntil([&] { return !wrap.isThreadRun(); }));
    }
}

TEST(ThreadWrap, StopWaitsForTheRunningJobAndTheJobsPostedBefore)
{
    vnDiskWorkThreadWrap wrap;
    std::atomic<bool> release{false};
    std::atomic<int> done{0};
    wrap.startWork(0, {}, false);
    wrap.postWork([&] {
        while (!release) QThread::msleep(1);
        ++done;
    });
    wrap.postWork([&] { ++done; });
    // stopWork() returns while the first job is still blocked; if it waited, release would never
    // be set and the test would hang.
    wrap.stopWork();
    QThread::msleep(100);
    EXPECT_TRUE(wrap.isThreadRun());
    release = true;
    ASSERT_TRUE(spinUntil([&] { return !wrap.isThreadRun(); }));
    // The second job was still queued at the stop, yet it has to run too, which makes 2.
    EXPECT_EQ(done.load(), 2);
    wrap.exitThread();
    wrap.exitThread();  // harmless again

    // The thread starts again after its end and runs posted jobs.
    wrap.startWork(0, {}, false);
    wrap.postWork([&] { ++done; });
    ASSERT_TRUE(spinUntil([&] { return done == 3; }));
    wrap.stopWork();
    ASSERT_TRUE(spinUntil([&] { return !wrap.isThreadRun(); }));
}

TEST(ThreadWrap, JobsRunOnTheWorkerThreadOneAfterAnother)
{
    vnDiskWorkThreadWrap wrap;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> count{0};
    std::atomic<bool> onCaller{false};
    QThread* caller = QThread::currentThread();
    auto job = [&] {
        // A second job entering before the first has left would see 2 here and be counted as an
        // overlap.
        if (++inside > 1) ++overlaps;
        if (QThread::currentThread() == caller) onCaller = true;
        QThread::msleep(2);
        --inside;
        ++count;
    };
    wrap.startWork(5, job, true);
    for (int i = 0; i < 20; ++i) wrap.postWork(job);
    // Only 20 jobs are posted, so 25 runs need at least five from the periodic job, and the two
    // kinds are tested against each other.
    ASSERT_TRUE(spinUntil([&] { return count >= 25; }));
    wrap.stopWork();
    ASSERT_TRUE(spinUntil([&] { return !wrap.isThreadRun(); }));
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_FALSE(onCaller.load());
}
