#ifndef VN_TESTS_ONVIF_WRAPPER_TEST_SUPPORT_H
#define VN_TESTS_ONVIF_WRAPPER_TEST_SUPPORT_H

// Helpers of the ONVIF wrapper tests: a page-side listener that records the status and
// JSON alarm messages in the order they came, the login text, a watchdog that names a
// hung test, and a fixture with one simulated camera on loopback.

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
#include <json/json.h>

#include "OnvifSim.h"
#include "VNOnvif.h"
#include "onvif_sdk_wrapper.h"
#include "Watchdog.h"

namespace onvifwraptest {

constexpr auto kWait = std::chrono::seconds(20);
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "admin123";
constexpr const char* kStatusKind = "status";

inline Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return Json::Value();
    return value;
}

// One message to the page side: kind "status" with the status text as `text`, or a JSON
// alarm kind with its JSON text.
struct PageMessage {
    std::string kind;
    std::string text;
};

class PageRecorder {
public:
    static void Status(const char* json, void* user)
    {
        auto* self = static_cast<PageRecorder*>(user);
        const Json::Value value = Parse(json != nullptr ? json : "");
        self->Add({kStatusKind, value.isObject() ? value.get("status", "?").asString() : std::string("not an object")});
        if (self->onStatus) self->onStatus(self->Statuses().back());
    }

    static void Alarm(const char* kind, const char* json, void* user)
    {
        static_cast<PageRecorder*>(user)->Add({kind != nullptr ? kind : "", json != nullptr ? json : ""});
    }

    std::vector<PageMessage> Messages() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }

    std::vector<std::string> Statuses() const
    {
        std::vector<std::string> out;
        for (const PageMessage& m : Messages()) {
            if (m.kind == kStatusKind) out.push_back(m.text);
        }
        return out;
    }

    // The messages in arrival order as "kind:text", status texts as "status:<text>".
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const PageMessage& m : Messages()) out.push_back(m.kind + ":" + m.text);
        return out;
    }

    bool WaitForStatus(const std::string& text)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cond.wait_for(lock, kWait, [&] {
            for (const PageMessage& m : m_messages) {
                if (m.kind == kStatusKind && m.text == text) return true;
            }
            return false;
        });
    }

    bool WaitForCount(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cond.wait_for(lock, kWait, [&] { return m_messages.size() >= count; });
    }

    // Runs on the SDK's thread after a status has been recorded.
    std::function<void(const std::string&)> onStatus;

private:
    void Add(PageMessage message)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.push_back(std::move(message));
        }
        m_cond.notify_all();
    }

    mutable std::mutex m_lock; // guards m_messages
    std::condition_variable m_cond;
    std::vector<PageMessage> m_messages;
};

inline std::string LoginJson(uint16_t port, const std::string& password = kPassword)
{
    Json::Value request;
    request["ip or id"] = "127.0.0.1";
    request["media port"] = port;
    request["user"] = kUser;
    request["password"] = password;
    return Json::writeString(Json::StreamWriterBuilder(), request);
}

inline int Login(void* device, const std::string& json, PageRecorder& recorder)
{
    device_login_param param{};
    param.device = device;
    param.json = json.c_str();
    param.status_callback = &PageRecorder::Status;
    param.alarm_json_callback = &PageRecorder::Alarm;
    param.user = &recorder;
    return onvif_device_login(&param);
}

using vntest::Watchdog;

// Destroys the wrapper's device object when the test ends.
struct DeviceDeleter {
    void operator()(void* device) const { onvif_destroy_device(device); }
};
using DevicePtr = std::unique_ptr<void, DeviceDeleter>;

inline DevicePtr CreateDevice()
{
    return DevicePtr(onvif_create_device());
}

// One simulated camera per test; devices are destroyed before the camera stops and before
// their listeners, and a watchdog covers the whole test.
class OnvifWrapperSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_watchdog = std::make_unique<Watchdog>(std::chrono::seconds(90), "the test");
        ASSERT_EQ(VNOnvifInit(), 0);
    }

    void TearDown() override
    {
        m_devices.clear();
        for (auto& sim : m_sims) sim->Stop();
        m_watchdog.reset();
    }

    // A started camera, or null (the caller ASSERTs).
    onvifsim::OnvifSim* StartSim(onvifsim::SimConfig config = onvifsim::SimConfig())
    {
        auto sim = std::make_unique<onvifsim::OnvifSim>(std::move(config));
        if (!sim->Start()) return nullptr;
        m_sims.push_back(std::move(sim));
        return m_sims.back().get();
    }

    // A listener that outlives every device of the test.
    PageRecorder& NewRecorder()
    {
        m_recorders.push_back(std::make_unique<PageRecorder>());
        return *m_recorders.back();
    }

    void* NewDevice()
    {
        m_devices.push_back(CreateDevice());
        return m_devices.back().get();
    }

    std::unique_ptr<Watchdog> m_watchdog;
    std::vector<std::unique_ptr<onvifsim::OnvifSim>> m_sims;
    std::vector<std::unique_ptr<PageRecorder>> m_recorders;
    std::vector<DevicePtr> m_devices;
};

} // namespace onvifwraptest

#endif
