/*
 * Exercises CSyncEvent's manual and automatic reset through zero, timed and infinite waits, with
 * other threads doing the setting or waiting. The first constructor argument selects manual reset
 * and the second the initial state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SyncEvent.h"

using namespace std::chrono_literals;

TEST(SyncEvent, ManualAndAutomaticResetWithZeroWait)
{
    CSyncEvent autoEvent(false, true);
    EXPECT_TRUE(autoEvent.Wait(0));
    EXPECT_FALSE(autoEvent.Wait(0)); // the first waiter cleared it

    CSyncEvent manual(true, false);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0)); // stays set
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));
}

TEST(SyncEvent, TimedWaitTimesOutAndSucceedsWhenSetFromAnotherThread)
{
    CSyncEvent event(true, false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(30));
    // One millisecond of slack tolerates a wait that ends slightly early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 29ms);

    std::thread setter([&] {
        std::this_thread::sleep_for(50ms);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(5000));
    setter.join();
    EXPECT_TRUE(event.Wait(0)); // a manual-reset event stays set after a wait
}

TEST(SyncEvent, InfiniteWaitIsWokenByAnotherThread)
{
    CSyncEvent event(false, false);
    std::thread setter([&] {
        // The sleep makes it likely that the wait begins first; the result is the same if it does
        // not, as the event stays set until a wait consumes it.
        std::this_thread::sleep_for(20ms);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(CSyncEvent::kInfinite));
    setter.join();
    EXPECT_FALSE(event.Wait(0));
}

TEST(SyncEvent, AutomaticResetReleasesOneWaiterPerSet)
{
    CSyncEvent event(false, false);
    std::atomic<int> woken{0};
    std::thread a([&] { if (event.Wait(2000)) woken++; });
    std::thread b([&] { if (event.Wait(2000)) woken++; });
    std::this_thread::sleep_for(20ms);
    event.Set();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(woken.load(), 1);
    // Must come before the joins: the thread still waiting would otherwise time out and leave the
    // count at 1.
    event.Set();
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 2);
}
