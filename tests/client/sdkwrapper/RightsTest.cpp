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

// Builds the JSON question that the wrapper's C calls take: Ask("ptz", 33) gives {"term": "ptz",
// "channel": 33}. The term goes in unescaped, so it must hold no quote or backslash.
std::string Ask(const char* term, int channel)
{
    return std::string("{\"term\": \"") + term + "\", \"channel\": " + std::to_string(channel) + "}";
}

TEST(Authority, ChannelMasksAndExtendedWords)
{
    DevLoginRsp r = wraptest::MakeReply(3, 64);
    // With every extended word cleared, only the bit set next can grant PTZ above channel 31. Word
    // 0 holds channels 32 to 63, so its value 2 (bit 1) means channel 33, and channel 32 is
    // refused. Channel 0 is still granted below, so these words do not govern the first 32
    // channels.
    for (int i = 0; i < 8; ++i) r.PtzControlChannel_Ex[i] = 0;
    r.PtzControlChannel_Ex[0] = 2;
    r.PreviewChannel = 1u << 5;
    r.UserPreview = 0;
    // Bit 31 of word 7 is channel 32 + 7 * 32 + 31 = 287, the last one that eight extended words
    // can hold. The rows below ask for its neighbours 286 and 288, and for 0xFFFFFFFF, which must
    // be refused rather than wrap round to a valid word.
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

// One question put to the shared reply and reports. Since only the kind changes between rows, two
// rows with the same term and different answers show that the kind decides which field is
// consulted.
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
    // Bit 8 grants the face alarm to kind 4 but not to kind 3. The end of the test tries the bits
    // on either side of it: 7 grants as well, 9 does not.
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
        // The kind sits in bits 8 to 15 of HighType: kind 4 gives 0x564E0400.
        r.HighType = 0x564E0000u | (uint32_t(c.kind) << 8);
        EXPECT_EQ(vnwrap::has_ability(r, report, all, c.term), c.expected) << "kind " << c.kind << " " << c.term;
    }
    // HighType still holds kind 3 from the last row. TalkMode 2 was refused this term in the
    // table; 4 is granted it.
    r.TalkMode = 4;
    EXPECT_EQ(vnwrap::has_ability(r, report, all, "talk to device analogue audio"), 1);
    all.FaceAlarmBits = 1u << 7;
    // Back to kind 4, because kind 3, left over from the loop, answers 0 for the face alarm
    // whatever was shown for bit 8.
    r.HighType = 0x564E0400u;
    EXPECT_EQ(vnwrap::has_ability(r, report, all, "human face alarm"), 1);
    all.FaceAlarmBits = 1u << 9;
    EXPECT_EQ(vnwrap::has_ability(r, report, all, "human face alarm"), 0);
}

// A logged-in simulated device.
struct LoggedIn {
    // Members are destroyed in reverse order, so the simulator, declared first, goes last, after
    // the device and the listener.
    std::unique_ptr<devsim::CDevSim> sim;
    Listener listener;  // outlives the device, whose connection calls it
    Device device;

    // The preparation runs after the simulator starts but before the login, so the client meets a
    // device that is already set up. It is a plain function pointer, so a lambda passed here
    // cannot capture. If the simulator does not start, no login is tried and sim stays null, which
    // is why tests assert it first. The login's result arrives through the listener, so tests must
    // also wait for its status.
    LoggedIn(const devsim::SimLoginAnswer& answer, uint32_t channels, void (*prepare)(devsim::CDevSim&) = nullptr)
    {
        sim = wraptest::StartDevice(answer, channels);
        if (!sim) return;
        if (prepare != nullptr) prepare(*sim);
        vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                        &Listener::OnAlarm, &listener);
    }
};

TEST(Ability, AskedOfLoggedInDevices)
{
    // A recorder with two fisheye channels and a PTZ right on channel 33 only above 31.
    devsim::SimLoginAnswer recorder = wraptest::Answer(devsim::SimDeviceKind::Nvr);
    recorder.PtzControlChannel_Ex = {2, 0, 0, 0, 0, 0, 0, 0};
    LoggedIn nvr(recorder, 2, [](devsim::CDevSim& sim) {
        sim.Channels().SetFisheye(0, true);
        sim.Channels().SetFisheye(1, true);
        // Channel 1 is left with the sub stream alone, so its main stream is refused below while
        // channel 0 keeps its own. Its fisheye answer stays 1, as that is set separately.
        sim.Channels().SetAbilities(1, devsim::SimChannel::kSubStream);
    });
    ASSERT_TRUE(nvr.sim);
    ASSERT_TRUE(nvr.listener.WaitStatus("success"));
    // A successful login does not mean that the channel report has come. The per-channel answers
    // below depend on it, so the test waits for its alarm first.
    ASSERT_TRUE(nvr.listener.WaitAlarm("VNSDKChannelStatus"));
    // An IP camera whose all-status word at 340 has bit 8 set.
    LoggedIn ipc(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1,
                 [](devsim::CDevSim& sim) { sim.Channels().SetFaceAlarmWord(1u << 8); });
    ASSERT_TRUE(ipc.sim);
    ASSERT_TRUE(ipc.listener.WaitStatus("success"));
    // An IP camera without any report.
    LoggedIn bare(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
    ASSERT_TRUE(bare.sim);
    ASSERT_TRUE(bare.listener.WaitStatus("success"));

    const struct {
        void* device;
        bool authority;
        const char* term;
        int channel;
        int expected;
    } cases[] = {
        {nvr.device.handle, true, "ptz", 33, 1},
        {nvr.device.handle, true, "ptz", 32, 0},
        {nvr.device.handle, true, "ptz", 288, 0},
        {nvr.device.handle, true, "Preview", 0, 0},
        {nvr.device.handle, true, "preview", 0, 1},
        {nvr.device.handle, false, "fisheye", 0, 1},
        {nvr.device.handle, false, "fisheye", 1, 1},
        {nvr.device.handle, false, "fisheye", 2, 0},
        {nvr.device.handle, false, "main stream", 0, 1},
        {nvr.device.handle, false, "main stream", 1, 0},
        {nvr.device.handle, false, "sub stream", 1, 1},
        {bare.device.handle, false, "main stream", 0, 1},
        {bare.device.handle, false, "ptz", 0, 1},
        {bare.device.handle, false, "human face alarm", 0, 0},
        {ipc.device.handle, false, "human face param", 0, 0},
    };
    for (const auto& c : cases) {
        const std::string text = Ask(c.term, c.channel);
        const int answer = c.authority ? vn_has_authority(c.device, text.c_str()) : vn_has_ability(c.device, text.c_str());
        EXPECT_EQ(answer, c.expected) << text;
    }
    // Nothing above waits for this camera's all-status report, so the question is repeated until
    // the answer turns to 1 instead of being asked once in the table.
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
        const std::string right = std::string("{\"term\": \"preview\", \"channel\": ") + c + "}";
        EXPECT_EQ(vn_has_authority(nvr.device.handle, right.c_str()), 1) << c;
    }
    // The address of a local variable is not a handle the wrapper gave out; it and null must both
    // be answered with 0.
    int stack = 0;
    EXPECT_EQ(vn_has_ability(&stack, Ask("main stream", 0).c_str()), 0);
    EXPECT_EQ(vn_has_authority(nullptr, Ask("ptz", 0).c_str()), 0);
}

TEST(Ability, ReportsReplacedWhileQuestionsCopyThem)
{
    LoggedIn nvr(wraptest::Answer(devsim::SimDeviceKind::Nvr), 8, [](devsim::CDevSim& sim) {
        for (uint32_t c = 0; c < 8; ++c) sim.Channels().SetFisheye(c, true);
    });
    ASSERT_TRUE(nvr.sim);
    ASSERT_TRUE(nvr.listener.WaitAlarm("VNSDKChannelStatus"));
    std::atomic<bool> done{false};
    std::thread pusher([&] {
        const auto a = nvr.sim->Channels().ChannelStatusReport();
        // This report also marks all eight channels as fisheye, so the right answer is 1 whichever
        // of the two is stored. A 0 would mean that a question saw a report while it was being
        // replaced.
        const auto b = wraptest::ChannelReport(8, devsim::SimChannel::kFisheye, {}, 200);
        for (int i = 0; i < 300 && !done; ++i) nvr.sim->PushReport(611, i % 2 == 0 ? a : b);
        done = true;
    });
    int asked = 0;
    // Questions go on until the pusher has sent its 300 reports. The checks inside must not be
    // ASSERTs: returning before the join would destroy a joinable thread, which ends the process.
    while (!done) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(vn_has_ability(nvr.device.handle, Ask("fisheye", c).c_str()), 1) << c;
            ++asked;
        }
    }
    pusher.join();
    // If the pusher finished before the loop first looked at the flag, nothing was asked, and the
    // test must not pass on that.
    EXPECT_GT(asked, 0);
}

}  // namespace
