#ifndef VN_BENCH_NET_LOGIN_WAIT_H
#define VN_BENCH_NET_LOGIN_WAIT_H

// Benchmark connections to a simulated device: a status callback that counts successful
// logins, and a connection started as admin that waits for its login.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "VNNet.h"

struct NetLoginWait {
    std::mutex mutex;
    std::condition_variable changed;
    int loggedIn = 0;

    static void OnStatus(void* status, void* user)
    {
        if (reinterpret_cast<uintptr_t>(status) != VNNetMsgLoginSuccess) return;
        auto* self = static_cast<NetLoginWait*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->loggedIn;
        self->changed.notify_all();
    }
    bool WaitFor(int count, int seconds)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return loggedIn >= count; });
    }
    // A connection to 127.0.0.1:port logged in as admin, or null (nothing left running)
    // when it did not log in within 10 s.
    void* Connect(uint16_t port)
    {
        VNNetConnectionParam p{};
        p.address = "127.0.0.1";
        p.port = port;
        p.user = "admin";
        p.password = "123456";
        p.userData = this;
        p.statusCallback = &NetLoginWait::OnStatus;
        void* handle = VNNetConnectionStartEx(&p);
        if (handle != nullptr && !WaitFor(1, 10)) VNNetConnectionStop(&handle);
        return handle;
    }
};

#endif
