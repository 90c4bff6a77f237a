// The connection functions through the shared library's exported interface alone.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "DevSim.h"
#include "VNNet.h"

namespace {

// A status callback records the login under a mutex and wakes the test, which waits for that flag
// for at most ten seconds. Once logged in, the test reads the device info, stops the connection
// and releases the library, in that order. Statuses travels as the raw user pointer, so it has to
// outlive the connection.
struct Statuses {
    std::mutex mutex;
    std::condition_variable changed;
    bool loggedIn = false;
    static void On(void* status, void* user)
    {
        auto* self = static_cast<Statuses*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        // The status code is the pointer's own value, never an address to read from.
        if (reinterpret_cast<uintptr_t>(status) == VNNetMsgLoginSuccess) self->loggedIn = true;
        self->changed.notify_all();
    }
};

TEST(NetSharedLibrary, ConnectionLogsInThroughTheExportedFunctions)
{
    EXPECT_EQ(VNNetInit(), 1);
    devsim::CDevSim sim;
    ASSERT_TRUE(sim.Start(0));
    Statuses statuses;
    VNNetConnectionParam p{};
    p.address = "127.0.0.1";
    p.port = sim.Port();
    p.user = "admin";
    p.password = "123456";
    p.userData = &statuses;
    p.autoReconnect = 1;
    p.statusCallback = &Statuses::On;
    void* handle = VNNetConnectionStartEx(&p);
    ASSERT_NE(handle, nullptr);
    {
        // The inner scope frees the mutex before the connection is stopped, so a late callback can
        // still take it.
        std::unique_lock<std::mutex> lock(statuses.mutex);
        ASSERT_TRUE(statuses.changed.wait_for(lock, std::chrono::seconds(10), [&] { return statuses.loggedIn; }));
    }
    DevLoginRsp info;
    ASSERT_EQ(VNNetGetDevInfo(handle, &info, sizeof info), 1);
    EXPECT_EQ(info.UserKey, 0x00C0FFEEu);
    VNNetConnectionStop(&handle);
    EXPECT_EQ(handle, nullptr);
    VNNetRelease();
}

}  // namespace
