// The gate through which a session calls its caller: a close waits for the passes of other
// threads and not for those of its own, so a callback may stop its own session; a pass
// given before a close is no longer valid, even once the gate is open again.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CallbackGate.h"

namespace {

TEST(CallbackGate, ACloseWaitsForThePassesOfOtherThreadsOnly)
{
    CallbackGate gate;
    EXPECT_FALSE(gate.enter()) << "shut until opened";
    gate.open();

    // A pass of another thread: the close returns only after the holder let it go.
    std::atomic<bool> entered{false}, closing{false}, left{false};
    std::thread holder([&] {
        const CallbackGate::Pass pass = gate.enter();
        ASSERT_TRUE(pass);
        entered = true;
        while (!closing) std::this_thread::yield();
        // Long enough for a close that did not wait to have returned.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(pass.valid()) << "the close has begun";
        left = true;
    });
    while (!entered) std::this_thread::yield();
    closing = true;
    gate.close();
    EXPECT_TRUE(left);
    holder.join();
    EXPECT_FALSE(gate.enter());

    // A pass of this thread, nested in a pass of another gate: a close from inside returns.
    CallbackGate other;
    other.open();
    gate.open();
    {
        const CallbackGate::Pass outer = other.enter();
        const CallbackGate::Pass pass = gate.enter();
        ASSERT_TRUE(outer);
        ASSERT_TRUE(pass);
        gate.close();
        EXPECT_FALSE(pass.valid());
        EXPECT_TRUE(outer.valid());
        other.close();
        EXPECT_FALSE(outer.valid());
    }
    // Both passes are gone: a close of another thread waits for nothing.
    other.open();
    std::thread([&] { other.close(); }).join();
}

TEST(CallbackGate, APassOfAnEarlierOpeningStaysInvalidAfterAReopen)
{
    CallbackGate gate;
    gate.open();
    const CallbackGate::Pass first = gate.enter();
    EXPECT_TRUE(first.valid());
    // A callback that restarts its session: closes and opens the gate from inside its pass.
    gate.close();
    gate.open();
    EXPECT_FALSE(first.valid());
    const CallbackGate::Pass second = gate.enter();
    EXPECT_TRUE(second.valid());
    gate.open();
    EXPECT_FALSE(second.valid()) << "each opening is new";
}

}  // namespace
