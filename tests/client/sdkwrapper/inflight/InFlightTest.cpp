// Calls on a device handle from other threads race with the logout and the destruction of
// that device on the main thread: the workers send plain commands, parameter requests whose
// page talks to the device, and connection resets in tight loops, and a status callback
// sends a command from the connection thread, while the main thread logs the device out,
// in again and finally destroys it, round after round. Each call must answer its result or
// "unknown device", and nothing may touch a freed device or connection (the sanitizer build
// reports that at once). The same for calls on a preview session while the main thread
// stops it, logs its device out or destroys the device. A watchdog ends the program if a
// stop never returns.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CParamBase.h"
#include "CVNDevice.h"
#include "PlayLibraryEnvironment.h"
#include "TestMedia.h"
#include "WrapperTestSupport.h"
#include "param_registry.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using devsim::SimDeviceKind;

constexpr int32_t kPageMessage = 4711;
constexpr uint32_t kAllStatusReport = 610;
constexpr const char* kPageAnswer = "{\"sent\":true}";
constexpr int kRounds = 60;
constexpr int kWorkers = 4;
constexpr std::chrono::seconds kWatchdog{240};

const simple_command_param kCommand{wraptest::kReportRequest, kAllStatusReport, 0, 0};

// A parameter page whose operations send a command through the device that asked, as the
// device's real pages reach the network SDK.
class CommandPage : public CParamBase {
public:
    std::string QueryOne(int /*item*/) override
    {
        if (device() == nullptr) return kAnswerFailed;
        device()->send_simple_command(&kCommand);
        return kPageAnswer;
    }
    int SaveOne(int /*item*/, std::string /*text*/) override
    {
        if (device() == nullptr) return kSaveFailed;
        device()->send_simple_command(&kCommand);
        return kSaveDone;
    }
};

// Ends the program when the test does not finish in time: a stop that waits forever would
// otherwise only show as the run's time-out.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "watchdog: the rounds did not finish in %lld s\n", (long long)limit.count());
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// The handle the workers use; it keeps naming a destroyed device until the next round
// publishes the next one, so calls on a dead handle happen too.
struct Target {
    std::atomic<void*> handle{nullptr};
    std::atomic<bool> stop{false};
};

// What one worker saw; any result outside the expected ones is recorded as a text.
struct Tally {
    std::atomic<long> delivered{0};  // calls that reached a live device
    std::atomic<long> refused{0};    // calls that found the handle gone (-4)
    std::vector<std::string> unexpected;  // read after the worker ended

    void Count(const char* call, int result, int success, int gone = -4)
    {
        if (result == success) {
            ++delivered;
        } else if (result == gone) {
            ++refused;
        } else if (unexpected.size() < 10) {
            unexpected.push_back(std::string(call) + " answered " + std::to_string(result));
        }
    }
};

// A worker that resets does so now and then, so that the connection is up most of the time.
void Work(Target& target, Tally& tally, bool resets)
{
    constexpr auto kResetEvery = std::chrono::milliseconds(150);
    const std::string query = "{\"message\": " + std::to_string(kPageMessage) + ", \"type\": 1}";
    char buffer[256];
    auto lastReset = std::chrono::steady_clock::now();
    while (!target.stop.load()) {
        void* handle = target.handle.load();
        tally.Count("vn_send_simple_command", vn_send_simple_command(handle, &kCommand), 0);
        tally.Count("vn_query_param", vn_query_param(handle, query.c_str(), buffer, int(sizeof buffer)), 0);
        tally.Count("vn_set_param", vn_set_param(handle, query.c_str(), "{}"), 0);
        if (resets && std::chrono::steady_clock::now() - lastReset >= kResetEvery) {
            tally.Count("vn_reset_connection", vn_reset_connection(handle), 0);
            lastReset = std::chrono::steady_clock::now();
        }
    }
}

// Waits until every worker has had a call refused since `before`.
::testing::AssertionResult AllRefused(const std::vector<Tally>& tallies, const std::vector<long>& before)
{
    const bool refused = wraptest::Eventually([&] {
        for (std::size_t w = 0; w < tallies.size(); ++w) {
            if (tallies[w].refused.load() <= before[w]) return false;
        }
        return true;
    }, 10000);
    return refused ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "a worker never met the dead handle";
}

// Counts the logins that succeeded and sends a command from the connection thread each
// time, as a caller's callback may.
struct StatusSender {
    std::atomic<void*> device{nullptr};
    wraptest::Listener listener;

    static void OnStatus(const char* json, void* user)
    {
        auto* self = static_cast<StatusSender*>(user);
        vn_send_simple_command(self->device.load(), &kCommand);
        wraptest::Listener::OnStatus(json, &self->listener);
    }

    std::size_t Successes()
    {
        const auto statuses = listener.Statuses();
        return std::size_t(std::count(statuses.begin(), statuses.end(), "success"));
    }
};

::testing::AssertionResult LogIn(void* handle, uint16_t port, StatusSender& sender)
{
    const std::size_t before = sender.Successes();
    const int result =
        vn_device_login(handle, wraptest::LoginText(port).c_str(), &StatusSender::OnStatus, nullptr, &sender);
    if (result != 0) return ::testing::AssertionFailure() << "login answered " << result;
    if (!wraptest::Eventually([&] { return sender.Successes() > before; }, 10000)) {
        return ::testing::AssertionFailure() << "no login success";
    }
    return ::testing::AssertionSuccess();
}

// Lets the workers make some calls on the live device before the main thread goes on.
::testing::AssertionResult CallsArrive(const devsim::CDevSim& sim, std::size_t& seen)
{
    const std::size_t target = seen + 20;
    if (!wraptest::Eventually([&] { return sim.Requests(wraptest::kReportRequest).size() >= target; }, 10000)) {
        return ::testing::AssertionFailure() << "the workers' commands do not reach the device";
    }
    seen = sim.Requests(wraptest::kReportRequest).size();
    return ::testing::AssertionSuccess();
}

TEST(InFlightCalls, LogoutLoginAndDestroyWaitForTheCallsOnOtherThreads)
{
    init_global_param_page();
    vnwrap::register_param_page(kPageMessage, std::make_unique<CommandPage>());
    auto sim = wraptest::StartDevice(wraptest::Answer(SimDeviceKind::Ipc), 4);
    ASSERT_TRUE(sim);

    StatusSender sender;  // outlives every device, whose connections call it
    Target target;
    std::vector<Tally> tallies(kWorkers);
    std::vector<std::thread> workers;
    {
        Watchdog watchdog(kWatchdog);
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back(Work, std::ref(target), std::ref(tallies[std::size_t(w)]), w == 0);
        }
        std::size_t seen = 0;
        for (int round = 0; round < kRounds && !::testing::Test::HasFatalFailure(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            void* handle = vn_create_device();
            sender.device.store(handle);
            target.handle.store(handle);
            EXPECT_TRUE(LogIn(handle, sim->Port(), sender));
            EXPECT_TRUE(CallsArrive(*sim, seen));
            EXPECT_EQ(vn_device_logout(handle), 0);
            EXPECT_TRUE(LogIn(handle, sim->Port(), sender));
            EXPECT_TRUE(CallsArrive(*sim, seen));
            std::vector<long> refused;
            for (const Tally& tally : tallies) refused.push_back(tally.refused.load());
            EXPECT_EQ(vn_destroy_device(handle), 0);
            // Calls on the destroyed handle go on until the next round replaces it; the next
            // device may reuse the address, so every worker meets the dead handle first.
            EXPECT_EQ(vn_send_simple_command(handle, &kCommand), -4);
            EXPECT_TRUE(AllRefused(tallies, refused));
        }
        target.stop.store(true);
        for (std::thread& worker : workers) worker.join();
    }
    for (const Tally& tally : tallies) {
        EXPECT_TRUE(tally.unexpected.empty()) << ::testing::PrintToString(tally.unexpected);
        EXPECT_GT(tally.delivered.load(), 0);
    }
}

// Session calls from other threads: each answers its result or "unknown session" (-5).
void WorkOnSession(Target& target, Tally& tally)
{
    while (!target.stop.load()) {
        void* session = target.handle.load();
        // The volume, or -1 while the player has no sound to tell it of.
        const int volume = vn_get_volume(session);
        tally.Count("vn_get_volume", volume >= -1 ? 0 : volume, 0, -5);
        bool valid = false;
        vn_get_decoded_frame(session, &valid);
        tally.Count("vn_get_decoded_frame", valid ? 0 : -5, 0, -5);
        vn_get_current_time_millisecond(session);
        // A live preview has no seek: it refuses with -1.
        tally.Count("vn_seek_by_time", vn_seek_by_time(session, "2026-01-01 00:00:00"), -1, -5);
    }
}

devsim::SimStreamSource PatternSource()
{
    vn::testmedia::StreamSpec spec;
    spec.frames = 50;
    devsim::SimStreamSource source;
    for (const auto& f : vn::testmedia::VideoFrames(spec)) source.frames.push_back(f.bytes());
    return source;
}

void* StartPreview(void* device)
{
    _preview_param_ p{};
    p.device = device;
    p.json = "{\"channel\": 0, \"auto connect\": true}";
    return vn_start_preview(&p);
}

// Lets the workers make some calls on the live session before the main thread goes on.
::testing::AssertionResult SessionCallsArrive(const std::vector<Tally>& tallies)
{
    std::vector<long> before;
    for (const Tally& tally : tallies) before.push_back(tally.delivered.load());
    const bool arrived = wraptest::Eventually([&] {
        for (std::size_t w = 0; w < tallies.size(); ++w) {
            if (tallies[w].delivered.load() < before[w] + 20) return false;
        }
        return true;
    }, 10000);
    return arrived ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the session calls do not get through";
}

TEST(InFlightCalls, StopLogoutAndDestroyWaitForTheSessionCallsOnOtherThreads)
{
    auto sim = wraptest::StartDevice(wraptest::Answer(SimDeviceKind::Ipc), 1);
    ASSERT_TRUE(sim);
    sim->SetStreamSource(PatternSource());

    StatusSender sender;
    Target target;
    std::vector<Tally> tallies(kWorkers);
    std::vector<std::thread> workers;
    {
        Watchdog watchdog(kWatchdog);
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back(WorkOnSession, std::ref(target), std::ref(tallies[std::size_t(w)]));
        }
        // Each session ends one way: stopped, logged out with its device, destroyed with it.
        auto run = [&](void* device, const std::function<void(void*)>& end) {
            void* session = StartPreview(device);
            EXPECT_NE(session, nullptr);
            if (session == nullptr) return;
            std::vector<long> refused;
            for (const Tally& tally : tallies) refused.push_back(tally.refused.load());
            target.handle.store(session);
            EXPECT_TRUE(SessionCallsArrive(tallies));
            end(session);
            EXPECT_EQ(vn_get_volume(session), -5);
            EXPECT_TRUE(AllRefused(tallies, refused));
        };
        for (int round = 0; round < kRounds / 2 && !::testing::Test::HasFatalFailure(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            void* device = vn_create_device();
            sender.device.store(device);
            EXPECT_TRUE(LogIn(device, sim->Port(), sender));
            run(device, [](void* session) { EXPECT_EQ(vn_stop_preview(session), 0); });
            run(device, [device](void*) { EXPECT_EQ(vn_device_logout(device), 0); });
            EXPECT_TRUE(LogIn(device, sim->Port(), sender));
            run(device, [device](void*) { EXPECT_EQ(vn_destroy_device(device), 0); });
        }
        target.stop.store(true);
        for (std::thread& worker : workers) worker.join();
    }
    for (const Tally& tally : tallies) {
        EXPECT_TRUE(tally.unexpected.empty()) << ::testing::PrintToString(tally.unexpected);
    }
}

}  // namespace
