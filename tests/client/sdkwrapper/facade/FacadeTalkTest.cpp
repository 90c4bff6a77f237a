// Talk through the device facade: talk with a channel or with the whole device opens the
// wrapper's talk on the device, the device ending it comes back to the receiver as event
// 1014 or 1013 with "talk close", a stop frees its record, and a talk that cannot start
// leaves no record behind.

#include <gtest/gtest.h>

#include "FacadeDeviceTest.h"
#include "FacadeTestSupport.h"
#include "MicrophoneHome.h"
#include "PlayLibraryEnvironment.h"
#include "VNEventTypes.h"
#include "devBase.h"
#include "TestParts.h"

namespace {

// The home first: nothing may look for a sound device before it is in place.
VN_TEST_ENVIRONMENT(new wraptest::MicrophoneHome);
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using facadetest::SessionCount;
using facadetest::WaitUntil;

using FacadeTalk = facadetest::FacadeDeviceTest;

using Start = void* (devBase::*)(const _Stream_Params_&);

const struct {
    Start start;
    int event;
    const char* json;
    uint16_t opening;
} kTalks[] = {
    {&devBase::startTalkToCh, VNEvent::TalkToChannel, R"({"talk mode": "full duplex", "channel": 0, "sample rate": 8000})", 143},
    {&devBase::startTalkToDev, VNEvent::TalkToDev, R"({"talk mode": "old mode", "sample rate": 8000})", 141},
};

TEST_F(FacadeTalk, ATalkSendsTheMicrophoneToTheDeviceUntilItIsStopped)
{
    for (const auto& t : kTalks) {
        SCOPED_TRACE(t.event);
        const std::size_t framesBefore = sim->Talk().Frames().size();
        void* handle = (dev->*t.start)(Stream(t.json));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(SessionCount(), sessionsBefore + 1);
        EXPECT_TRUE(WaitUntil([&] { return sim->Requests(t.opening).size() == 1; }));
        EXPECT_TRUE(WaitUntil([&] { return sim->Talk().Frames().size() > framesBefore; }));
        dev->stopTalk(handle);
        EXPECT_EQ(SessionCount(), sessionsBefore);
        EXPECT_TRUE(WaitUntil([&] { return sim->Talk().ActiveCount() == 0; }));
    }
}

TEST_F(FacadeTalk, TheDeviceEndingTheTalkReachesTheReceiver)
{
    sim->Talk().SetBusy(true);
    for (const auto& t : kTalks) {
        SCOPED_TRACE(t.event);
        void* handle = (dev->*t.start)(Stream(t.json));
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return recorder.hasStatus(t.event, "talk close"); }));
        for (const auto& seen : recorder.ofType(t.event)) EXPECT_EQ(seen.user, &marker);
        dev->stopTalk(handle);
    }
}

TEST_F(FacadeTalk, ATalkThatCannotStartLeavesNoRecord)
{
    for (const char* json : {"not json", R"({"talk mode": "full duplex", "sample rate": -8000})"}) {
        EXPECT_EQ(dev->startTalkToCh(Stream(json)), nullptr) << json;
        EXPECT_EQ(SessionCount(), sessionsBefore) << json;
    }
}

}  // namespace
