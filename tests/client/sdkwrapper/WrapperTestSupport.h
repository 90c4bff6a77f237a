#ifndef VN_TESTS_SDKWRAPPER_WRAPPER_TEST_SUPPORT_H
#define VN_TESTS_SDKWRAPPER_WRAPPER_TEST_SUPPORT_H

// Helpers of the wrapper tests: a login reply with named fields for the simulated device,
// the device's report answers, a listener that records what the wrapper's callbacks hear,
// and the login text.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DevSim.h"
#include "SimLoginAnswer.h"
#include "VNNet.h"
#include "vn_sdk_wrapper.h"

namespace wraptest {

constexpr uint16_t kReportRequest = 890;

// A login reply of a device of `kind` with `channels` channels; every right is granted.
inline DevLoginRsp MakeReply(int kind, int channels)
{
    DevLoginRsp r;
    std::memset(&r, 0, sizeof r);
    // The devices' mark "VN" in the high half; the kind in bits 8-11.
    r.HighType = 0x564E0000u | (uint32_t(kind & 0xF) << 8);
    r.UserKey = 0x00C0FFEE;
    r.ChannelNum = uint8_t(channels);
    r.UserSetRight = r.PreviewChannel = r.PlayBackChannel = r.BackupChannel = r.PtzControlChannel = 0xFFFFFFFFu;
    r.UserPreview = r.UserPlayBack = r.UserBackup = r.UserPtzControl = 1;
    for (int i = 0; i < 8; ++i) {
        r.PreviewChannel_EX[i] = r.PlayBackChannel_EX[i] = r.BackupChannel_EX[i] = r.PtzControlChannel_Ex[i] = 0xFFFFFFFFu;
    }
    return r;
}

inline std::vector<uint8_t> Bytes(const void* p, std::size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// A 611 report: `channels` records of `stride` bytes, each with channel state 2 (online)
// unless listed in `offline`, and the abilities word given.
inline std::vector<uint8_t> ChannelReport(int channels, uint32_t abilities, std::vector<int> offline = {},
                                          int32_t stride = int32_t(sizeof(RemoteChnStatusRpt)))
{
    std::vector<uint8_t> out(std::size_t(channels) * std::size_t(stride), 0);
    for (int c = 0; c < channels; ++c) {
        RemoteChnStatusRpt r;
        std::memset(&r, 0, sizeof r);
        r.size = stride;
        r.info.CurChnState = std::count(offline.begin(), offline.end(), c) != 0 ? 0 : 2;
        r.info.Abilities = abilities;
        std::memcpy(&out[std::size_t(c) * std::size_t(stride)], &r, std::min<std::size_t>(sizeof r, std::size_t(stride)));
    }
    return out;
}

// A simulated device of `kind` with `channels` channels, its login answer from `login`
// (every right granted unless the test says otherwise); it answers the report requests
// from its channel model, which a test may change through Channels().
inline std::unique_ptr<devsim::CDevSim> StartDevice(devsim::SimLoginAnswer login, uint32_t channels, bool srp = false,
                                                    std::vector<devsim::DevSimUser> users = {{"admin", "123456"}})
{
    devsim::DevSimConfig config;
    config.users = std::move(users);
    config.srp = srp;
    config.channels = channels;
    config.login = std::move(login);
    auto sim = std::make_unique<devsim::CDevSim>(config);
    if (!sim->Start(0)) return nullptr;
    return sim;
}

inline devsim::SimLoginAnswer Answer(devsim::SimDeviceKind kind)
{
    devsim::SimLoginAnswer a;
    a.kind = kind;
    return a;
}

inline std::string LoginText(uint16_t port, const char* password = "123456", const std::string& extra = "")
{
    return "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(port) +
           ", \"user\": \"admin\", \"password\": \"" + password + "\"" + extra + "}";
}

inline Json::Value Parse(const std::string& text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &v, &errors)) return Json::Value();
    return v;
}

// Records the status texts and alarm JSON a login hears (any thread).
class Listener {
public:
    static void OnStatus(const char* json, void* user)
    {
        auto* self = static_cast<Listener*>(user);
        const Json::Value v = Parse(json);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_statuses.push_back(v["status"].asString());
        self->m_changed.notify_all();
    }
    static void OnAlarm(const char* kind, const char* json, void* user)
    {
        auto* self = static_cast<Listener*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_alarms.emplace_back(kind, json);
        self->m_changed.notify_all();
    }

    bool WaitStatus(const std::string& text, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return std::find(m_statuses.begin(), m_statuses.end(), text) != m_statuses.end();
        });
    }
    bool WaitAlarm(const std::string& kind, std::size_t count = 1, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return CountLocked(kind) >= count; });
    }
    std::vector<std::string> Statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    std::vector<std::pair<std::string, std::string>> Alarms()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_alarms;
    }
    std::size_t AlarmCount(const std::string& kind)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return CountLocked(kind);
    }

private:
    std::size_t CountLocked(const std::string& kind) const
    {
        return std::size_t(std::count_if(m_alarms.begin(), m_alarms.end(), [&](const auto& a) { return a.first == kind; }));
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_statuses;
    std::vector<std::pair<std::string, std::string>> m_alarms;
};

// Polls `condition` for up to `timeoutMs`.
template <typename F>
bool Eventually(F condition, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Sub types of the report requests the device has seen, in order.
inline std::vector<uint16_t> ReportRequests(const devsim::CDevSim& sim)
{
    std::vector<uint16_t> out;
    for (const auto& m : sim.Requests(kReportRequest)) out.push_back(m.head.subType);
    return out;
}

// A device handle that is destroyed with the test.
struct Device {
    void* handle = vn_create_device();
    ~Device() { vn_destroy_device(handle); }
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
};

// A simulated device of `kind` with `channels` channels that `device` has logged in to,
// or null (with the failure reported) when it could not.
inline std::unique_ptr<devsim::CDevSim> LoggedInDevice(devsim::SimDeviceKind kind, uint32_t channels, Device& device,
                                                       Listener& login)
{
    auto sim = StartDevice(Answer(kind), channels);
    if (!sim) return nullptr;
    if (vn_device_login(device.handle, LoginText(sim->Port()).c_str(), &Listener::OnStatus, nullptr, &login) != 0 ||
        !login.WaitStatus("success")) {
        ADD_FAILURE() << "the device did not log in";
        return nullptr;
    }
    return sim;
}

// A test on a simulated recorder of `channels` channels that `device` has logged in to.
class LoggedInTest : public ::testing::Test {
protected:
    explicit LoggedInTest(uint32_t channels = 4) : m_channels(channels) {}
    void SetUp() override
    {
        sim = LoggedInDevice(devsim::SimDeviceKind::Nvr, m_channels, device, login);
        ASSERT_TRUE(sim);
    }

    std::unique_ptr<devsim::CDevSim> sim;
    // The listener outlives the device, whose connection calls it until it is gone.
    Listener login;
    Device device;

private:
    uint32_t m_channels;
};

}  // namespace wraptest

#endif
