#ifndef VN_TESTS_SDKWRAPPER_FACADE_DEVICE_TEST_H
#define VN_TESTS_SDKWRAPPER_FACADE_DEVICE_TEST_H

// A device facade logged in to a simulated IP camera; sessions started with Stream()'s
// parameters report to `recorder` with `marker` as their user, and every session record must
// be gone once the facade is destroyed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FacadeTestSupport.h"
#include "VNEventTypes.h"
#include "WrapperTestSupport.h"
#include "devBase.h"

namespace facadetest {

class FacadeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
        ASSERT_TRUE(sim);
        login = wraptest::LoginText(sim->Port());
        ASSERT_EQ(dev->startConnect(_Connect_Params_{&connection, nullptr, login.c_str()}), 0);
        ASSERT_TRUE(WaitUntil([&] { return connection.hasStatus(VNEvent::DevConnect, "success"); }));
        sessionsBefore = SessionCount();
    }
    void TearDown() override
    {
        devBase::destroyDev(&dev);
        EXPECT_EQ(SessionCount(), sessionsBefore) << "every record freed";
    }

    _Stream_Params_ Stream(const char* json)
    {
        _Stream_Params_ p{};
        p.receiver = &recorder;
        p.user = &marker;
        p.json = json;
        return p;
    }

    std::unique_ptr<devsim::CDevSim> sim;
    std::string login;
    Recorder connection;
    Recorder recorder;
    int marker = 0;
    int sessionsBefore = 0;
    devBase* dev = devBase::createDev(VENDOR_VN);
};

}  // namespace facadetest

#endif
