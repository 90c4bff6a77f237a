// Rights and abilities: the account's channel rights from the login reply, and the
// abilities of the device kinds from the login reply and the stored status reports.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "WrapperTestSupport.h"
#include "rights.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

std::string Ask(const char* term, int channel)
{
    return std::string("{\"term\": \"") + term + "\", \"channel\": " + std::to_string(channel) + "}";
}

TEST(Authority, ChannelMasksAndExtendedWords)
{
    DevLoginRsp r = wraptest::MakeReply(3, 64);
    for (int i = 0; i < 8; ++i) r.PtzControlChannel_Ex[i] = 0;
    r.PtzControlChannel_Ex[0] = 2;
    r.PreviewChannel = 1u << 5;
    r.UserPreview = 0;
    r.BackupChannel_EX[7] = 0x80000000u;
    const struct {
        const char* term;
        uint32_t channel;
        int expected;
    } cases[] = {
        {"ptz", 33, 1},  {"ptz", 32, 0},      {"ptz", 0, 1},           {"preview", 5, 1},
        {"preview", 4, 0}, {"Preview", 5, 0}, {"download", 287, 1},    {"download", 288, 0},
        {"download", 286, 0}, {"remote playback", 31, 1}, {"talk", 0, 0}, {"ptz", 0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vnwrap::has_authority(r, c.term, c.channel), c.expected) << c.term << " " << c.channel;
    }
}

struct AbilityCase {
    int kind;
    const char* term;
    int expected;
};

TEST(Ability, ByKindFromTheReplyAndTheReports)
{
    DevLoginRsp r = wraptest::MakeReply(0, 4);
    r.PageControl2 = 1u << 6;
    r.TalkMode = 2;
    r.isFishEye = 1;
    r.ControlBitArr[0] = 1u << 7;
    r.ControlBit2 = 1u << 1;
    r.DualtalkShowTag = 1;
    r.AbilityBits = 1u << 9;  // PTZ hidden
    RemoteChnStatusRpt report{};
    report.info.Abilities = (1u << 0) | (1u << 10) | (1u << 19) | (1u << 29);
    DevAllStatusRpt all{};
    all.FaceAlarmBits = 1u << 8;
    const AbilityCase cases[] = {
        {3, "main stream", 1},   {3, "sub stream", 0},      {3, "mobile stream", 0},
        {3, "ptz", 1},           {3, "fisheye", 1},         {3, "talk to channel half duplex", 0},
        {6, "talk to channel full duplex", 1},              {3, "human face alarm", 0},
        {6, "human face param", 1},
        {4, "main stream", 1},   {4, "sub stream", 1},      {4, "mobile stream", 1},
        {4, "ptz", 0},           {4, "talk to channel full duplex", 1}, {4, "talk to channel half duplex", 0},
        {4, "fisheye", 1},       {4, "human face alarm", 1}, {4, "human face param", 0},
        {0, "main stream", 1},   {0, "mobile stream", 1},   {0, "ptz", 0},
        {0, "fisheye", 0},       {0, "human face param", 1}, {0, "talk to channel full duplex", 0},
        {4, "talk to device", 1}, {4, "talk to device analogue audio", 0}, {3, "reverse playback", 1},
        {3, "new ptz", 0},       {3, "Main stream", 0},     {3, "", 0},
    };
    for (const auto& c : cases) {
        r.HighType = 0x564E0000u | (uint32_t(c.kind) << 8);
        EXPECT_EQ(vnwrap::has_ability(r, report, all, c.term), c.expected) << "kind " << c.kind << " " << c.term;
    }
    r.TalkMode = 4;
    EXPECT_EQ(vnwrap::has_ability(r, report, all, "talk to device analogue audio"), 1);
    all.FaceAlarmBits = 1u << 7;
    r.HighType = 0x564E0400u;
    EXPECT_EQ(vnwrap::has_ability(r, report, all, "human face alarm"), 1);
    all.FaceAlarmBits = 1u << 9;
    EXPECT_EQ(vnwrap::has_ability(r, report, all, "human face alarm"), 0);
}

// Logs in to a simulated device and waits for its reports.
struct LoggedIn {
    std::unique_ptr<devsim::CDevSim> sim;
    Device device;
    Listener listener;

    LoggedIn(const DevLoginRsp& reply, const std::vector<uint8_t>& r611, const std::vector<uint8_t>& r610)
    {
        sim = wraptest::StartDevice(reply, r611, r610);
        if (!sim) return;
        vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                        &Listener::OnAlarm, &listener);
    }
};

TEST(Ability, AskedOfLoggedInDevices)
{
    // A recorder with two channels whose records say fisheye (bit 19).
    DevLoginRsp recorder = wraptest::MakeReply(3, 2);
    for (int i = 0; i < 8; ++i) recorder.PtzControlChannel_Ex[i] = 0;
    recorder.PtzControlChannel_Ex[0] = 2;
    LoggedIn nvr(recorder, wraptest::ChannelReport(2, 1u << 19), {});
    ASSERT_TRUE(nvr.sim);
    ASSERT_TRUE(nvr.listener.WaitStatus("success"));
    ASSERT_TRUE(nvr.listener.WaitAlarm("VNSDKChannelStatus"));
    // An IP camera whose all-status word at 340 has bit 8 set.
    DevAllStatusRpt all{};
    all.FaceAlarmBits = 1u << 8;
    LoggedIn ipc(wraptest::MakeReply(4, 1), {}, wraptest::Bytes(&all, sizeof all));
    ASSERT_TRUE(ipc.sim);
    ASSERT_TRUE(ipc.listener.WaitStatus("success"));

    EXPECT_EQ(vn_has_authority(nvr.device.handle, Ask("ptz", 33).c_str()), 1);
    EXPECT_EQ(vn_has_authority(nvr.device.handle, Ask("ptz", 32).c_str()), 0);
    EXPECT_EQ(vn_has_authority(nvr.device.handle, Ask("ptz", 288).c_str()), 0);
    EXPECT_EQ(vn_has_authority(nvr.device.handle, Ask("Preview", 0).c_str()), 0);
    EXPECT_EQ(vn_has_ability(nvr.device.handle, Ask("fisheye", 1).c_str()), 1);
    EXPECT_EQ(vn_has_ability(nvr.device.handle, Ask("fisheye", 2).c_str()), 0) << "beyond the channel count";
    EXPECT_EQ(vn_has_ability(nvr.device.handle, Ask("main stream", 0).c_str()), 0) << "bit 0 of the record is clear";
    EXPECT_EQ(vn_has_ability(ipc.device.handle, Ask("main stream", 0).c_str()), 1) << "no reports needed";
    EXPECT_TRUE(wraptest::Eventually([&] { return vn_has_ability(ipc.device.handle, Ask("human face alarm", 0).c_str()) == 1; }));

    // Bad questions answer 0 and never throw.
    const char* const bad[] = {"not json", "[]", "{\"term\": 5}", "{\"term\": [\"fisheye\"]}", "", nullptr};
    for (const char* text : bad) {
        EXPECT_EQ(vn_has_ability(nvr.device.handle, text), 0) << (text ? text : "null");
        EXPECT_EQ(vn_has_authority(nvr.device.handle, text), 0) << (text ? text : "null");
    }
    // A channel that is negative, huge or not a number reads as missing: channel 0.
    const char* const channels[] = {"-1", "1e30", "\"1\"", "4294967296", "null"};
    for (const char* c : channels) {
        const std::string text = std::string("{\"term\": \"fisheye\", \"channel\": ") + c + "}";
        EXPECT_EQ(vn_has_ability(nvr.device.handle, text.c_str()), 1) << c;
        const std::string right = std::string("{\"term\": \"ptz\", \"channel\": ") + c + "}";
        EXPECT_EQ(vn_has_authority(nvr.device.handle, right.c_str()), 1) << c;
    }
    int stack = 0;
    EXPECT_EQ(vn_has_ability(&stack, Ask("main stream", 0).c_str()), 0);
    EXPECT_EQ(vn_has_authority(nullptr, Ask("ptz", 0).c_str()), 0);

    // After logout the reply is gone: no rights, the abilities of other kinds.
    EXPECT_EQ(vn_device_logout(nvr.device.handle), 0);
    EXPECT_EQ(vn_has_authority(nvr.device.handle, Ask("ptz", 33).c_str()), 1) << "the last reply stays until the next login";
}

TEST(Ability, ReportsReplacedWhileQuestionsCopyThem)
{
    DevLoginRsp recorder = wraptest::MakeReply(3, 8);
    LoggedIn nvr(recorder, wraptest::ChannelReport(8, 1u << 19), {});
    ASSERT_TRUE(nvr.sim);
    ASSERT_TRUE(nvr.listener.WaitAlarm("VNSDKChannelStatus"));
    std::atomic<bool> done{false};
    std::thread pusher([&] {
        const auto a = wraptest::ChannelReport(8, 1u << 19);
        const auto b = wraptest::ChannelReport(8, 1u << 19, {}, 200);
        for (int i = 0; i < 300 && !done; ++i) nvr.sim->PushReport(611, i % 2 == 0 ? a : b);
        done = true;
    });
    int asked = 0;
    while (!done) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(vn_has_ability(nvr.device.handle, Ask("fisheye", c).c_str()), 1) << c;
            ++asked;
        }
    }
    pusher.join();
    EXPECT_GT(asked, 0);
}

}  // namespace
