#ifndef VN_TESTS_ONVIF_FAKE_START_FIXTURE_H
#define VN_TESTS_ONVIF_FAKE_START_FIXTURE_H

// A device whose SDK start is a stand-in that returns a handle the SDK does not know (its
// stop then only clears it), so that tests feed the connection's callbacks themselves.

#include <gtest/gtest.h>

#include "CONVIFDevice.h"
#include "OnvifWrapperTestSupport.h"
#include "onvif_connection.h"

namespace onvifwraptest {

inline char g_unknownHandle;

inline void* StartWithoutSdk(const VNNetConnectionParam*)
{
    return &g_unknownHandle;
}

inline void* StartRefused(const VNNetConnectionParam*)
{
    return nullptr;
}

class FakeStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = CreateDevice();
        onvif_connection::s_start_connection = &StartWithoutSdk;
    }

    void TearDown() override
    {
        m_device.reset();
        onvif_connection::s_start_connection = &VNOnvifConnectionStart;
    }

    CONVIFDevice& Device() { return *CONVIFDevice::get_device(m_device.get(), false); }
    onvif_connection* Connection() { return &Device().link(); }

    // Logs the device in through the stand-in; the SDK is never reached.
    int LoginFake(PageRecorder& recorder, vn_json_callback status = &PageRecorder::Status,
                  vn_alarm_json_callback alarm = &PageRecorder::Alarm)
    {
        const std::string json = LoginJson(1);
        device_login_param param{};
        param.device = m_device.get();
        param.json = json.c_str();
        param.status_callback = status;
        param.alarm_json_callback = alarm;
        param.user = &recorder;
        return onvif_device_login(&param);
    }

    void Status(uintptr_t code) { onvif_connection::connect_callback_fun(reinterpret_cast<void*>(code), Connection()); }

    DevicePtr m_device;
};

} // namespace onvifwraptest

#endif
