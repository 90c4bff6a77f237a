// The facade over stand-in back ends whose stream and face channel starts report a status
// before they return, and upgrade starts whose transfer ends at once: that status reaches the receiver
// like every later one, and a failed start leaves no record behind.

#include <gtest/gtest.h>

#include "DispatchFakes.h"
#include "FacadeTestSupport.h"
#include "VNEventTypes.h"
#include "devBase.h"

namespace {

using facadetest::Recorder;
using facadetest::SessionCount;

struct StartCase {
    const char* name;
    int type;
    void* (*start)(devBase&, const _Stream_Params_&);
};

const StartCase kStarts[] = {
    {"preview", VNEvent::Preview, [](devBase& d, const _Stream_Params_& p) { return d.startPreview(p); }},
    {"remote playback", VNEvent::RemotePlay, [](devBase& d, const _Stream_Params_& p) { return d.startRemotePlay(p); }},
};

TEST(FacadeEarlyStatus, AStatusReportedDuringTheStartReachesTheReceiver)
{
    for (const StartCase& c : kStarts) {
        SCOPED_TRACE(c.name);
        DispatchFakes::startStatus() = "network frame arrieved";
        devBase* dev = devBase::createDev(VENDOR_VN);
        Recorder recorder;
        int marker = 0;
        _Stream_Params_ params{};
        params.receiver = &recorder;
        params.user = &marker;
        params.json = "{\"channel\": 0}";
        const int before = SessionCount();
        void* handle = c.start(*dev, params);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(SessionCount(), before + 1);
        facadetest::Drain();
        ASSERT_EQ(recorder.statuses(c.type), std::vector<std::string>{"network frame arrieved"});
        EXPECT_EQ(recorder.ofType(c.type).front().user, &marker);
        DispatchFakes::startStatus() = nullptr;
        if (c.type == VNEvent::Preview) {
            dev->stopPreview(handle);
        } else {
            dev->stopRemotePlay(handle);
        }
        EXPECT_EQ(SessionCount(), before);
        devBase::destroyDev(&dev);
    }
}

// The face channel may open, and say so, before its start returns: the client sends its
// face requests only once it has heard that, so the word must not be lost.
TEST(FacadeEarlyStatus, AFaceChannelOpenedDuringTheStartReachesTheStatusReceiver)
{
    DispatchFakes::startStatus() = "success";
    devBase* dev = devBase::createDev(VENDOR_VN);
    Recorder data;
    Recorder status;
    const int before = SessionCount();
    void* handle = dev->startHumanFaceParam(&data, &status);
    DispatchFakes::startStatus() = nullptr;
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(SessionCount(), before + 1);
    facadetest::Drain();
    EXPECT_EQ(status.statuses(VNEvent::FaceRequest), std::vector<std::string>{"success"});
    EXPECT_TRUE(data.seen.empty());
    dev->stopHumanFaceParam(handle);
    EXPECT_EQ(SessionCount(), before);
    devBase::destroyDev(&dev);
}

TEST(FacadeEarlyStatus, AnUpgradeStatusReportedDuringTheStartReachesTheReceiver)
{
    DispatchFakes::startStatus() = "upgrade close";
    devBase* dev = devBase::createDev(VENDOR_VN);
    Recorder recorder;
    int marker = 0;
    void* job = dev->upgradeStart(_VNUpgrade_Test_{"{}", &recorder, &marker});
    DispatchFakes::startStatus() = nullptr;
    ASSERT_NE(job, nullptr);
    facadetest::Drain();
    ASSERT_EQ(recorder.statuses(VNEvent::Upgrade), std::vector<std::string>{"upgrade close"});
    EXPECT_EQ(recorder.ofType(VNEvent::Upgrade).front().user, &marker);
    dev->upgradeStop(job);
    devBase::destroyDev(&dev);
}

}  // namespace
