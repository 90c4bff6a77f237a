#pragma once

// Helpers of the live cell tests: a device facade that records what the cells ask of it and
// answers with session handles of its own (or refuses), devices and channels made the way
// the device list and the group tree hold them, and the text of the last toast.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "DeviceItemTestSupport.h"
#include "DeviceIteminfo.h"
#include "vnChannelData.h"
#include "FakeFacade.h"
#include "LiveTestSupport.h"

class PreviewVideoFrame;
class QWidget;

namespace celltest {

using livetest::FacadeLog;
using livetest::FakeFacade;

// Capability shapes of the test devices.
enum class Kind {
    Camera,          // IP camera: auto connect, mobile stream
    CameraNoMobile,  // IP camera without mobile stream
    Recorder,        // NVR without channel reports: no auto connect, no mobile stream
};

// One logged-in device with a fake facade and its channels (not in any tree), added to the
// device list (account mode) or made the device-login device.
struct TestDevice {
    std::unique_ptr<DeviceIteminfo> dev;
    FakeFacade* facade = nullptr;  // owned by dev
    std::vector<std::unique_ptr<vnChannelData>> channels;

    ~TestDevice();
    vnChannelData* ch(int i) const { return channels.at(size_t(i)).get(); }
    // Drops the facade, as a device that has none yet.
    void unlink();
    // Gives the device a fresh facade recording into log.
    void link(FacadeLog* log);
};

std::unique_ptr<TestDevice> MakeDevice(devitemtest::Services& services, FacadeLog* log, quint64 id, Kind kind,
                                       int channelCount = 2);

using livetest::Drain;
using livetest::LastToast;
using livetest::MarkToasts;
using livetest::Text;

// Services in account mode, one recording facade log, and two grids (stand-ins: plain
// widgets as the cells' owners). Cells go first at the end, then devices, then services.
class CellFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the services (and drops the cells and devices) with ones of this login mode.
    void UseServices(int loginType);
    TestDevice* AddDevice(quint64 id, Kind kind, int channelCount = 2);
    PreviewVideoFrame* NewFrame(QWidget* grid);

    std::unique_ptr<devitemtest::Services> services;
    FacadeLog log;
    std::vector<std::unique_ptr<TestDevice>> devices;
    std::unique_ptr<QWidget> gridA;
    std::unique_ptr<QWidget> gridB;
};

}  // namespace celltest
