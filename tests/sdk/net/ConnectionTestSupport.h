#ifndef VN_TESTS_NET_CONNECTION_TEST_SUPPORT_H
#define VN_TESTS_NET_CONNECTION_TEST_SUPPORT_H

// Helpers of the connection tests: short protocol timers, a recorder of status codes and
// reports, a connection request aimed at a simulated device, and a fixture holding one.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DevSim.h"
#include "NetState.h"
#include "NetTuning.h"
#include "SimRecordingStore.h"
#include "VNNet.h"

namespace nettest {

// Timers short enough for tests; the order of events stays that of the defaults.
inline void UseShortTimers()
{
    vnnet::NetTuning& t = vnnet::Tuning();
    t.Reset();
    t.connectTimeoutMs = 1000;
    t.sendTimeoutMs = 1000;
    t.recvTimeoutMs = 1000;
    t.heartbeatIntervalMs = 60;
    t.retryWaitMs = 60;
    t.p2pAnswerWaitMs = 1000;
    t.p2pDaemonSilenceMs = 300;
    t.p2pLocalPort = 0;
    vnnet::gEncryptionSwitch = 1;
}

struct Report {
    uint16_t type;
    std::vector<uint8_t> data;
};

// Collects status codes and reports from a connection's callbacks (any thread).
class Recorder {
public:
    static void OnStatus(void* status, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_statuses.push_back(uint32_t(reinterpret_cast<uintptr_t>(status)));
        self->m_changed.notify_all();
    }
    static void OnReport(uint16_t type, void* data, uint32_t size, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        self->m_reports.push_back({type, std::vector<uint8_t>(p, p == nullptr ? p : p + size)});
        self->m_changed.notify_all();
    }

    // Waits until `code` has been seen `count` times in all.
    bool WaitFor(uint32_t code, std::size_t count = 1, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return std::size_t(std::count(m_statuses.begin(), m_statuses.end(), code)) >= count;
        });
    }
    bool WaitForReport(uint16_t type, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return std::any_of(m_reports.begin(), m_reports.end(), [&](const Report& r) { return r.type == type; });
        });
    }
    std::vector<uint32_t> Statuses() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    std::vector<Report> Reports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    std::size_t Count(uint32_t code) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::size_t(std::count(m_statuses.begin(), m_statuses.end(), code));
    }
    std::size_t EventCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses.size() + m_reports.size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.clear();
        m_reports.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint32_t> m_statuses;
    std::vector<Report> m_reports;
};

// A request for a device on the loopback address; the texts must outlive the start call.
inline VNNetConnectionParam Request(Recorder& recorder, const char* user, const char* password, uint32_t port,
                                    bool autoReconnect = true)
{
    VNNetConnectionParam p{};
    p.address = "127.0.0.1";
    p.port = port;
    p.user = user;
    p.password = password;
    p.userData = &recorder;
    p.autoReconnect = autoReconnect ? 1 : 0;
    p.reportCallback = &Recorder::OnReport;
    p.statusCallback = &Recorder::OnStatus;
    return p;
}

// Appends a 32-bit word in the device's byte order (the machine's own, little-endian).
inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + 4);
}

// The statuses without repeats of the retry loop's connect notices, up to the first `n`.
inline std::vector<uint32_t> Prefix(const std::vector<uint32_t>& all, std::size_t n)
{
    return std::vector<uint32_t>(all.begin(), all.begin() + std::min(n, all.size()));
}

// A simulated device on loopback with short timers; the connection a test starts into
// `handle` is stopped after it.
class SimulatedDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseShortTimers();
        sim = std::make_unique<devsim::CDevSim>();
        ASSERT_TRUE(sim->Start(0));
    }
    void TearDown() override
    {
        VNNetConnectionStop(&handle);
        vnnet::Tuning().Reset();
    }
    // Starts a connection to the simulated device into `handle` and waits for its login.
    void LogIn()
    {
        VNNetConnectionParam p = Request(recorder, "admin", "123456", sim->Port());
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    }
    // A loopback port where nothing listens any more.
    static void ClosedPort(uint16_t& port)
    {
        devsim::CDevSim gone;
        ASSERT_TRUE(gone.Start(0));
        port = gone.Port();
        gone.Stop();
    }

    std::unique_ptr<devsim::CDevSim> sim;
    Recorder recorder;
    void* handle = nullptr;
};

// The device-side time of a recorded frame as the SDK's date and time.
inline DateTime ToDateTime(uint64_t timeUs)
{
    const devsim::SimDateTime t = devsim::CSimRecordingStore::ToDateTime(timeUs);
    DateTime d{};
    d.year = t.year;
    d.month = t.month;
    d.day = t.day;
    d.hour = t.hour;
    d.minute = t.minute;
    d.second = t.second;
    return d;
}

}  // namespace nettest

#endif
