#pragma once

// Ends a test program that hangs. Armed around a call that must return, it prints which
// test and which call hung and aborts the program, so ctest reports the failure at once
// instead of waiting for its time-out, and a deadlock shows up as one named line.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace vntest {

class Watchdog
{
public:
    Watchdog(const char* what, int seconds) : Watchdog(std::chrono::seconds(seconds), what) {}
    explicit Watchdog(std::chrono::seconds limit, std::string what = "the test")
        : m_what(std::move(what)), m_thread([this, limit] { Watch(limit); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Ends the process at once: threads that hang on objects of the test would only crash
    // or block its unwinding.
    [[noreturn]] static void GiveUp(const char* what)
    {
        std::fprintf(stderr, "watchdog: %s hangs; giving up\n", what);
        std::fflush(stderr);
        std::_Exit(3);
    }

private:
    void Watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_for(lock, limit, [this] { return m_done; })) return;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "watchdog: %s.%s: %s did not return within %lld s\n", test ? test->test_suite_name() : "?",
                     test ? test->name() : "?", m_what.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::abort();
    }

    const std::string m_what;
    std::mutex m_mutex;  // guards m_done
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace vntest
