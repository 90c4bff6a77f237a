#ifndef VN_ONVIF_TEST_SUPPORT_H
#define VN_ONVIF_TEST_SUPPORT_H

// Shared pieces of the ONVIF SDK tests: a recorder of connection statuses and a fixture
// that runs one simulated camera with the SDK's timers shrunk.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ClVNDevice.h"
#include "IoService.h"
#include "OnvifSim.h"
#include "OnvifTiming.h"
#include "VNOnvif.h"
#include "Watchdog.h"

namespace onviftest {

constexpr unsigned kTestTimeScale = 50; // 22 s retries become 440 ms, 30 s time-outs 600 ms
constexpr auto kWait = std::chrono::seconds(20);
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "admin123";

struct Status {
    int code;
    std::thread::id thread;
};

class StatusRecorder {
public:
    StatusRecorder() = default;
    StatusRecorder(const StatusRecorder&) = delete;
    StatusRecorder& operator=(const StatusRecorder&) = delete;
    // A session that still reports into this recorder is stopped first: a camera that keeps
    // retrying would otherwise report into a recorder that is gone.
    ~StatusRecorder()
    {
        for (const std::function<void()>& stop : m_beforeGone) {
            stop();
        }
    }

    void BeforeGone(std::function<void()> stop) { m_beforeGone.push_back(std::move(stop)); }

    static void Callback(void* status, void* user)
    {
        auto* self = static_cast<StatusRecorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_statuses.push_back({int(reinterpret_cast<intptr_t>(status)), std::this_thread::get_id()});
        self->m_cond.notify_all();
    }

    std::vector<int> Codes() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<int> codes;
        for (const Status& s : m_statuses) {
            codes.push_back(s.code);
        }
        return codes;
    }

    std::vector<Status> Statuses() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_statuses;
    }

    // Waits until at least count statuses arrived.
    bool WaitCount(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cond.wait_for(lock, kWait, [&] { return m_statuses.size() >= count; });
    }

    // Waits until the code has arrived `times` times.
    bool WaitCode(int code, int times = 1)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cond.wait_for(lock, kWait, [&] {
            int seen = 0;
            for (const Status& s : m_statuses) {
                seen += s.code == code ? 1 : 0;
            }
            return seen >= times;
        });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_cond;
    std::vector<Status> m_statuses;
    std::vector<std::function<void()>> m_beforeGone;
};

inline std::thread::id IoThreadId()
{
    std::thread::id id;
    hl::sdk_io_service().sync_dispatch([&id] { id = std::this_thread::get_id(); });
    return id;
}

inline VNNetConnectionParam MakeParam(const char* address, uint16_t port, const char* user, const char* password,
                                      StatusRecorder* recorder)
{
    VNNetConnectionParam param{};
    param.address = address;
    param.port = port;
    param.user = user;
    param.password = password;
    param.userData = recorder;
    param.statusCallback = &StatusRecorder::Callback;
    return param;
}

using vntest::Watchdog;

constexpr auto kWatchdogLimit = std::chrono::seconds(90);

// One simulated camera per test, the SDK's timers shrunk, and every session stopped and
// its thread ended before the camera goes away; a watchdog over the whole test.
class OnvifSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_watchdog = std::make_unique<Watchdog>(kWatchdogLimit);
        OnvifTiming::SetScale(kTestTimeScale);
    }

    void TearDown() override
    {
        for (void*& handle : m_handles) {
            VNOnvifConnectionStop(&handle);
        }
        EXPECT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
        if (m_sim) {
            m_sim->Stop();
        }
        OnvifTiming::SetScale(1);
        m_watchdog.reset();
    }

    // Starts the camera on a free port; callers ASSERT on the result and then use *m_sim.
    ::testing::AssertionResult StartSim(onvifsim::SimConfig config = onvifsim::SimConfig())
    {
        if (m_sim) {
            m_sim->Stop();
        }
        m_sim = std::make_unique<onvifsim::OnvifSim>(std::move(config));
        if (!m_sim->Start()) {
            return ::testing::AssertionFailure() << "the camera simulator found no port to listen on";
        }
        return ::testing::AssertionSuccess();
    }

    void* Connect(StatusRecorder& recorder, const char* password = kPassword, uint16_t port = 0)
    {
        VNNetConnectionParam param =
            MakeParam("127.0.0.1", port != 0 ? port : m_sim->Port(), kUser, password, &recorder);
        void* handle = VNOnvifConnectionStart(&param);
        m_handles.push_back(handle);
        const std::size_t slot = m_handles.size() - 1;
        recorder.BeforeGone([this, slot, handle] {
            if (slot < m_handles.size() && m_handles[slot] == handle) {
                VNOnvifConnectionStop(&m_handles[slot]);
            }
        });
        return handle;
    }

    // Starts the camera and logs in; once the clock push that follows a login has passed,
    // forgets the login's calls. The device handle, or null when any step failed.
    void* LoggedIn(StatusRecorder& recorder, onvifsim::SimConfig config = onvifsim::SimConfig())
    {
        if (!StartSim(std::move(config))) {
            ADD_FAILURE() << "the camera simulator found no port to listen on";
            return nullptr;
        }
        void* handle = Connect(recorder);
        if (!recorder.WaitCode(101)) {
            ADD_FAILURE() << "the camera did not log in";
            return nullptr;
        }
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (m_sim->ZoneSets() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (m_sim->ZoneSets() != 1) {
            ADD_FAILURE() << "the clock push after the login did not arrive once";
            return nullptr;
        }
        m_sim->ClearCalls();
        return handle;
    }

    // What the camera served for the test's own requests: its operations without the clock
    // reads that date each token and without the session's own event subscription cycles,
    // which run beside any request once the device is online.
    std::vector<std::string> RequestsServed() const
    {
        std::vector<std::string> served;
        for (const std::string& op : m_sim->Operations()) {
            if (op != "Device.GetSystemDateAndTime" && op.rfind("Events.", 0) != 0) {
                served.push_back(op);
            }
        }
        return served;
    }

    void StopAll()
    {
        for (void*& handle : m_handles) {
            VNOnvifConnectionStop(&handle);
        }
    }

    std::unique_ptr<Watchdog> m_watchdog;
    std::unique_ptr<onvifsim::OnvifSim> m_sim;
    std::vector<void*> m_handles;
};

} // namespace onviftest

#endif
