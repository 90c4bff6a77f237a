// The exported interface: unknown handles, stop semantics, the UTC
// offset text and the stored search time-outs.

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "OnvifTestSupport.h"
#include "UtcOffset.h"

using namespace onviftest;

namespace {

// Passes null, foreign and stopped handles to the exported functions, then checks how UTC offsets
// turn into text. A handle that names no running session makes subscribe return 0, while stop
// still sets the caller's pointer to null. The offset tests set the process time zone through TZ
// for one case and put it back afterwards.
TEST(OnvifInterfaceTest, UnknownAndNullHandlesFailWithoutSideEffects)
{
    int notADevice = 0;
    EXPECT_EQ(VNOnvifAlarmSubscribe(nullptr), 0);
    EXPECT_EQ(VNOnvifAlarmSubscribe(&notADevice), 0);
    void* handle = &notADevice;
    VNOnvifConnectionStop(&handle);
    EXPECT_EQ(handle, nullptr);
    handle = nullptr;
    VNOnvifConnectionStop(&handle);
    VNOnvifConnectionStop(nullptr);
    VNOnvifReconnect();
    EXPECT_EQ(VNOnvifConnectionStart(nullptr), nullptr);
    VNNetConnectionParam noAddress{};
    EXPECT_EQ(VNOnvifConnectionStart(&noAddress), nullptr);
    EXPECT_TRUE(RORirurUetSeachTimeout(1, 2, 3));
}

class StoppedHandleTest : public OnvifSimTest {};

TEST_F(StoppedHandleTest, AStoppedSessionIsAnUnknownHandle)
{
    ASSERT_TRUE(StartSim());
    StatusRecorder recorder;
    void* handle = Connect(recorder);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
    // Keeps the pointer value from the live session, so the calls after StopAll use a handle that
    // once named a device.
    void* copy = handle;
    StopAll();
    EXPECT_EQ(VNOnvifAlarmSubscribe(copy), 0);
    void* again = copy;
    VNOnvifConnectionStop(&again);
    EXPECT_EQ(again, nullptr);
}

struct ZoneCase {
    const char* tz;
    const char* expected; // null: the buffer keeps what it held
};

class UtcOffsetTextTest : public ::testing::TestWithParam<ZoneCase> {
protected:
    // TZ belongs to the whole process, so the old value is saved before the case's zone replaces
    // it.
    void SetUp() override
    {
        // The text is copied into m_oldTz because setenv can invalidate the pointer getenv
        // returned.
        const char* old = std::getenv("TZ");
        m_hadTz = old != nullptr;
        m_oldTz = old != nullptr ? old : "";
        setenv("TZ", GetParam().tz, 1);
        tzset();
    }
    void TearDown() override
    {
        // An unset TZ and an empty one mean different things to tzset, so m_hadTz tells them
        // apart.
        if (m_hadTz) {
            setenv("TZ", m_oldTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    bool m_hadTz = false;
    std::string m_oldTz;
};

TEST_P(UtcOffsetTextTest, GivesTheComputersOffsetFromUtc)
{
    char text[16];
    // The marker shows whether the call wrote: for UTC0 it returns 0 and leaves "kept" in place.
    std::strcpy(text, "kept");
    EXPECT_EQ(VNOnvifGetLocalTimeZone(text), 0);
    EXPECT_STREQ(text, GetParam().expected != nullptr ? GetParam().expected : "kept");
}

// POSIX TZ texts carry the opposite sign: XXX-05:45 is 5 h 45 min east of UTC.
INSTANTIATE_TEST_SUITE_P(Zones, UtcOffsetTextTest,
                         ::testing::Values(ZoneCase{"XXX-05:45", "+05:45"}, ZoneCase{"XXX+03:30", "-03:30"},
                                           ZoneCase{"XXX-08", "+08:00"}, ZoneCase{"UTC0", nullptr},
                                           ZoneCase{"XXX+00:30", "-00:30"}));

TEST(UtcOffsetTest, PosixZoneTextOfAManualTimeWrite)
{
    // An offset already in the name is replaced, not extended: 28800 seconds east gives "-08:00"
    // after "CST".
    EXPECT_EQ(UtcOffset::PosixZoneText("CST+08:00", 8 * 3600), "CST-08:00");
    EXPECT_EQ(UtcOffset::PosixZoneText("CST", -(3 * 3600 + 1800)), "CST+03:30");
    // At UTC the camera still gets a valid zone text with a zero offset.
    EXPECT_EQ(UtcOffset::PosixZoneText("CST", 0), "CST+00:00");
    EXPECT_EQ(UtcOffset::PosixZoneText("CST", 1800), "CST-00:30");
}

} // namespace
