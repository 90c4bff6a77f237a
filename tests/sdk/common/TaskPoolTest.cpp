#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "SyncEvent.h"
#include "TaskPool.h"

#if defined(__linux__)
#include "ThreadNice.h"
#endif

using namespace std::chrono_literals;

namespace {

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct ThreadProbe {
    std::thread::id id;
    CSyncEvent done{true, false};
    CSyncEvent* hold = nullptr; // when set, the task waits for it

    static long Run(void* p)
    {
        auto* self = static_cast<ThreadProbe*>(p);
        self->id = std::this_thread::get_id();
        if (self->hold != nullptr) {
            self->hold->Wait(CSyncEvent::kInfinite);
        }
        self->done.Set();
        return 0;
    }
};

#if defined(__linux__)
using vntest::OwnNice;

struct NiceProbe {
    std::atomic<int> nice{-100};

    static long Run(void* p)
    {
        static_cast<NiceProbe*>(p)->nice = OwnNice();
        return 0;
    }
};
#endif

long CountUp(void* p)
{
    static_cast<std::atomic<int>*>(p)->fetch_add(1);
    return 0;
}

} // namespace

TEST(TaskPool, IdleWorkerIsReusedAndASecondTaskGetsANewThread)
{
    // The idle time is far beyond the waits below: a sleeping worker that is not woken for
    // its task would not run it in time.
    CTaskPool pool(60000ms);
    ThreadProbe first;
    ASSERT_EQ(pool.Add(&ThreadProbe::Run, &first), 0);
    ASSERT_TRUE(first.done.Wait(5000));
    ASSERT_TRUE(WaitFor([&] { return pool.IdleCount() == 1; }));
    std::this_thread::sleep_for(50ms); // past any spin: the worker sleeps

    // Two tasks while one worker is idle: the first reuses it, the second needs a thread.
    CSyncEvent hold(true, false);
    ThreadProbe second;
    ThreadProbe third;
    second.hold = &hold;
    third.hold = &hold;
    ASSERT_EQ(pool.Add(&ThreadProbe::Run, &second), 0);
    ASSERT_EQ(pool.Add(&ThreadProbe::Run, &third), 0);
    EXPECT_EQ(pool.WorkerCount(), 2u);
    hold.Set();
    ASSERT_TRUE(second.done.Wait(5000));
    ASSERT_TRUE(third.done.Wait(5000));
    EXPECT_EQ(second.id, first.id);
    EXPECT_NE(third.id, first.id);
}

TEST(TaskPool, IdleWorkersEndAfterTheIdleTime)
{
    CTaskPool pool(30ms);
    ThreadProbe probe;
    ASSERT_EQ(pool.Add(&ThreadProbe::Run, &probe), 0);
    ASSERT_TRUE(probe.done.Wait(5000));
    EXPECT_TRUE(WaitFor([&] { return pool.WorkerCount() == 0; }));

    // The next task makes a new thread.
    ThreadProbe next;
    ASSERT_EQ(pool.Add(&ThreadProbe::Run, &next), 0);
    ASSERT_TRUE(next.done.Wait(5000));
    EXPECT_EQ(pool.WorkerCount(), 1u);
}

TEST(TaskPool, ManyTasksAtOnceAllRunConcurrently)
{
    CTaskPool pool(1000ms);
    // Each task waits until all have started: this finishes only if the pool runs every
    // task at the same time, as it has no bound on workers.
    constexpr int kTasks = 64;
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        int started = 0;
        std::atomic<int> finished{0};
    } gate;
    auto task = [](void* p) -> long {
        auto* g = static_cast<Gate*>(p);
        std::unique_lock<std::mutex> lock(g->m);
        ++g->started;
        g->cv.notify_all();
        g->cv.wait_for(lock, 10s, [&] { return g->started == kTasks; });
        g->finished.fetch_add(1);
        return 0;
    };
    for (int i = 0; i < kTasks; ++i) {
        ASSERT_EQ(pool.Add(task, &gate), 0);
    }
    ASSERT_TRUE(WaitFor([&] { return gate.finished.load() == kTasks; }, 15000ms));
    {
        std::lock_guard<std::mutex> lock(gate.m);
        EXPECT_EQ(gate.started, kTasks);
    }

    // And a burst of short tasks each runs exactly once.
    std::atomic<int> count{0};
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(pool.Add(&CountUp, &count), 0);
    }
    EXPECT_TRUE(WaitFor([&] { return count.load() == 2000; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(count.load(), 2000);
}

TEST(TaskPool, ATaskWhoseThreadCannotStartIsReportedAndNeverRuns)
{
    CTaskPool pool(1000ms, [](void* (*)(void*), void*) { return false; });
    std::atomic<int> count{0};
    EXPECT_EQ(pool.Add(&CountUp, &count), -1);
    EXPECT_EQ(pool.Add(nullptr, &count), -1);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(count.load(), 0);
    EXPECT_EQ(pool.WorkerCount(), 0u);
}

TEST(TaskPool, ExportedEntryRunsOnTheProcessPool)
{
    std::atomic<int> count{0};
    ASSERT_EQ(sl_task_add(&CountUp, &count), 0);
    EXPECT_TRUE(WaitFor([&] { return count.load() == 1; }));
    EXPECT_EQ(sl_task_add(nullptr, nullptr), -1);
}

#if defined(__linux__)
// The background pool's workers give way to the other threads; the thread that handed them
// work (the GUI thread, in the client) and the process pool's workers keep their priority.
TEST(TaskPool, BackgroundWorkersLowerOnlyTheirOwnPriority)
{
    constexpr int kNiceMax = 19;
    const int before = OwnNice();
    NiceProbe background;
    NiceProbe process;
    ASSERT_EQ(CTaskPool::Background().Add(&NiceProbe::Run, &background), 0);
    ASSERT_EQ(sl_task_add(&NiceProbe::Run, &process), 0);
    ASSERT_TRUE(WaitFor([&] { return background.nice != -100 && process.nice != -100; }));
    EXPECT_EQ(background.nice.load(), std::min(kNiceMax, before + CTaskPool::kBackgroundNice));
    EXPECT_EQ(process.nice.load(), before);
    EXPECT_EQ(OwnNice(), before);
}
#endif
