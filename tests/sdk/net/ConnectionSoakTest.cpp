// Many connect and stop cycles while the device drops links at random: run under the
// sanitizer build it shows that starts, stops and link loss leak and race nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "ConnectionTestSupport.h"
#include "DevSim.h"

using namespace nettest;

namespace {

// Cycles alternate between a plain and an SRP device, so both login paths are interrupted by drops
// and stops.
TEST(NetConnectionSoak, FiftyConnectStopCyclesWithRandomDrops)
{
    UseShortTimers();
    devsim::DevSimConfig config;
    config.srp = true;
    devsim::CDevSim srpSim(config);
    devsim::CDevSim plainSim;
    ASSERT_TRUE(srpSim.Start(0));
    ASSERT_TRUE(plainSim.Start(0));

    std::atomic<bool> running{true};
    std::thread dropper([&] {
        std::mt19937 rng(1234);
        while (running) {
            // A drop every 5 to 34 ms, on either device.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 30));
            (rng() % 2 ? srpSim : plainSim).DropLinks();
        }
    });
    // The cycles have a generator of their own, since one shared with the dropper thread would
    // itself be a race.
    std::mt19937 rng(99);
    std::size_t loggedIn = 0;
    for (int cycle = 0; cycle < 50; ++cycle) {
        Recorder recorder;
        devsim::CDevSim& sim = cycle % 2 ? srpSim : plainSim;
        VNNetConnectionParam p = Request(recorder, "admin", "123456", sim.Port());
        void* handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
        // Waiting 0 to 39 ms makes the stops land at different stages of connecting and login.
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 40));
        VNNetConnectionStop(&handle);
        ASSERT_EQ(handle, nullptr);
        const std::size_t events = recorder.EventCount();
        loggedIn += recorder.Count(VNNetMsgLoginSuccess);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(recorder.EventCount(), events) << "callback after stop in cycle " << cycle;
    }
    running = false;
    // The thread uses both simulators, so it must end before they are destroyed.
    dropper.join();
    // Guards against a run in which no cycle got as far as a login.
    EXPECT_GT(loggedIn, 0u);
    vnnet::Tuning().Reset();
}

}  // namespace
