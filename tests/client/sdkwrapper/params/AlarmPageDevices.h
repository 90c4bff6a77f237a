#ifndef VN_TESTS_SDKWRAPPER_PARAMS_ALARM_PAGE_DEVICES_H
#define VN_TESTS_SDKWRAPPER_PARAMS_ALARM_PAGE_DEVICES_H

// Simulated devices of a chosen kind, interface type and alarm output count, each logged in
// through its own wrapper handle, for the alarm page tests that compare devices.

#include <memory>

#include "PageTestSupport.h"

namespace alarmpagetest {

struct SimDevice {
    std::unique_ptr<devsim::CDevSim> sim;
    wraptest::Listener login;
    wraptest::Device device;

    devsim::CSimParamHandler& Params() { return sim->Params(); }
    void* handle() const { return device.handle; }
};

inline devsim::SimLoginAnswer LoginAnswer(devsim::SimDeviceKind kind, uint8_t uiType = 0, uint8_t alarmOutputs = 0)
{
    devsim::SimLoginAnswer answer = wraptest::Answer(kind);
    answer.UiType = uiType;
    answer.AlarmOutNum = alarmOutputs;
    return answer;
}

// A logged-in device, or null with the failure reported.
inline std::unique_ptr<SimDevice> StartLoggedIn(devsim::SimLoginAnswer answer, uint32_t channels = 4)
{
    auto d = std::make_unique<SimDevice>();
    d->sim = wraptest::StartDevice(std::move(answer), channels);
    if (!d->sim) {
        ADD_FAILURE() << "the simulated device did not start";
        return nullptr;
    }
    if (vn_device_login(d->device.handle, wraptest::LoginText(d->sim->Port()).c_str(), &wraptest::Listener::OnStatus,
                        nullptr, &d->login) != 0 ||
        !d->login.WaitStatus("success")) {
        ADD_FAILURE() << "the device did not log in";
        return nullptr;
    }
    return d;
}

}  // namespace alarmpagetest

#endif
