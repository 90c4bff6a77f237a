// A maker's device through the facade: the connection events, the device questions, the
// fixed-layout alarm reports, the status reports the wrapper keeps for its ability answers,
// and logins that the back end refuses.

#include <gtest/gtest.h>

#include <QJsonObject>

#include "FacadeTestSupport.h"
#include "VNEventTypes.h"
#include "WrapperTestSupport.h"
#include "devBase.h"
#include "vendor_dispatch.h"

namespace {

using facadetest::Recorder;
using facadetest::WaitUntil;

std::string Ask(const char* term, int channel)
{
    // For "fisheye" and 1 this gives {"term": "fisheye", "channel": 1}. The term goes in
    // unescaped, so it must hold no quotes or backslashes.
    return std::string("{\"term\": \"") + term + "\", \"channel\": " + std::to_string(channel) + "}";
}

// A facade of the maker's line logged in to `sim`, destroyed with the fixture.
struct Facade {
    Recorder recorder;
    int marker = 0;  // the caller's user pointer
    devBase* dev = devBase::createDev(VENDOR_VN);
    // Kept as a member because startConnect gets a bare pointer into it, which stays valid until
    // the facade has been destroyed.
    std::string login;

    // The destructor body runs before the members go, so the facade is destroyed while the
    // recorder it posts to and the marker still exist.
    ~Facade() { devBase::destroyDev(&dev); }
    int Connect(uint16_t port, const char* password = "123456")
    {
        login = wraptest::LoginText(port, password);
        return dev->startConnect(_Connect_Params_{&recorder, &marker, login.c_str()});
    }
};

TEST(FacadeConnect, ConnectionEventsAnswersAndFixedLayoutAlarms)
{
    devsim::SimLoginAnswer answer = wraptest::Answer(devsim::SimDeviceKind::Nvr);
    // Two of the four channels are analog, so the two counts that getchNums returns cannot be
    // mixed up unnoticed.
    answer.AnalogChNum = 2;
    auto sim = wraptest::StartDevice(answer, 4);
    ASSERT_TRUE(sim);
    Facade f;
    // Zero says only that the login was taken on. Its outcome comes later as a DevConnect event,
    // so the questions below must wait for "success".
    ASSERT_EQ(f.Connect(sim->Port()), 0);
    ASSERT_TRUE(WaitUntil([&] { return f.recorder.hasStatus(VNEvent::DevConnect, "success"); }))
        << ::testing::PrintToString(f.recorder.statuses(VNEvent::DevConnect));
    const auto connects = f.recorder.ofType(VNEvent::DevConnect);
    EXPECT_EQ(connects.front().status(), "connecting");
    for (const auto& e : connects) EXPECT_EQ(e.user, &f.marker) << "the caller's user pointer comes back";

    int channels = 0;
    int analog = 0;
    EXPECT_TRUE(f.dev->getchNums(channels, analog));
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(analog, 2);
    EXPECT_EQ(f.dev->getDevType(), int(devsim::SimDeviceKind::Nvr));
    QJsonObject rsp;
    ASSERT_TRUE(f.dev->getDevRsp(rsp));
    // The expected value is 0x564E0300, as 3 shifted left by 8 is 0x300.
    EXPECT_EQ(rsp.value("HighType").toVariant().toULongLong(), 0x564E0000ull | (3u << 8));
    EXPECT_EQ(rsp.value("ChannelNum").toInt(), 4);
    EXPECT_EQ(rsp.value("AnalogChNum").toInt(), 2);
    std::vector<char> text(65536);
    EXPECT_TRUE(f.dev->getDevRspchar(text.data(), int(text.size())));
    EXPECT_FALSE(f.dev->getDevRspchar(text.data(), 8)) << "an answer longer than the buffer";

    std::vector<uint8_t> report(552);
    // The bytes run 1, 8, 15 and so on, and repeat only after 256, so a lost or shifted byte shows
    // in the comparison.
    for (std::size_t i = 0; i < report.size(); ++i) report[i] = uint8_t(i * 7 + 1);
    sim->PushReport(191, report);
    // Reports of other kinds may arrive too, so both the wait and the check below pick out kind
    // 191.
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& e : f.recorder.ofType(VNEvent::DevAlarm))
            if (e.kind == 191) return true;
        return false;
    }));
    for (const auto& e : f.recorder.ofType(VNEvent::DevAlarm)) {
        if (e.kind != 191) continue;
        EXPECT_EQ(e.data, std::string(report.begin(), report.end()));
        EXPECT_EQ(e.user, f.dev) << "alarm events carry the facade";
    }
    // The absence of an event cannot be waited for, so events are taken for a while longer before
    // the list is checked.
    facadetest::Spin(200);
    EXPECT_TRUE(f.recorder.ofType(VNEvent::DevJsonAlarm).empty()) << "no JSON alarms for the maker's devices";
}

// The facade asks for the fixed-layout reports only; the wrapper still keeps the channel
// and device status reports that its ability answers read, and forwards them unchanged.
TEST(FacadeConnect, StatusReportsKeptForAbilityAnswersWithoutJsonAlarms)
{
    auto nvrSim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 2);
    ASSERT_TRUE(nvrSim);
    // Only channel 1 is a fisheye, so the two questions below must get different answers from one
    // report.
    nvrSim->Channels().SetFisheye(1, true);
    auto ipcSim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
    ASSERT_TRUE(ipcSim);
    ipcSim->Channels().SetFaceAlarmWord(1u << 8);

    Facade nvr;
    Facade ipc;
    // Both devices are connected at the same time, so each ability answer has to come from the
    // reports of its own device.
    ASSERT_EQ(nvr.Connect(nvrSim->Port()), 0);
    ASSERT_EQ(ipc.Connect(ipcSim->Port()), 0);
    auto reportOf = [](const Recorder& r, int kind) {
        for (const auto& e : r.ofType(VNEvent::DevAlarm))
            if (e.kind == kind) return true;
        return false;
    };
    // The ability answers rest on these reports, 611 from the recorder and 610 from the camera.
    // Asking before they have arrived could give an answer without them.
    ASSERT_TRUE(WaitUntil([&] { return reportOf(nvr.recorder, 611) && reportOf(ipc.recorder, 610); }));
    const auto expected = nvrSim->Channels().ChannelStatusReport();
    for (const auto& e : nvr.recorder.ofType(VNEvent::DevAlarm))
        if (e.kind == 611) EXPECT_EQ(e.data, std::string(expected.begin(), expected.end())) << "forwarded unchanged";

    // The question goes to the wrapper directly with the facade's device handle, so it shows what
    // the wrapper kept and not what the receiver got.
    EXPECT_EQ(qt_has_ability(VENDOR_VN, nvr.dev->device, Ask("fisheye", 1).c_str()), 1);
    EXPECT_EQ(qt_has_ability(VENDOR_VN, nvr.dev->device, Ask("fisheye", 0).c_str()), 0);
    EXPECT_EQ(qt_has_ability(VENDOR_VN, ipc.dev->device, Ask("human face alarm", 0).c_str()), 1);
    EXPECT_TRUE(nvr.recorder.ofType(VNEvent::DevJsonAlarm).empty());
}

TEST(FacadeConnect, RefusedLoginsAnswerNonZeroAndPostNothing)
{
    // A working device listens during all the cases, so a refusal cannot come from a missing peer.
    auto sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
    ASSERT_TRUE(sim);
    // The table below holds pointers into this string, so it must outlive the loop. With this
    // valid text only the vendor can be the reason for the refusal.
    const std::string good = wraptest::LoginText(sim->Port());
    const struct {
        unsigned vendor;
        const char* json;
    } cases[] = {
        {VENDOR_HIK, good.c_str()}, {VENDOR_DH, good.c_str()}, {4, good.c_str()},
        {7, good.c_str()},          {VENDOR_VN, "not json"},   {VENDOR_VN, nullptr},
    };
    for (const auto& c : cases) {
        // A null text is replaced by a word, since streaming a null char pointer is not allowed.
        SCOPED_TRACE(::testing::Message() << "vendor " << c.vendor << " " << (c.json ? c.json : "null"));
        Recorder recorder;
        int marker = 0;
        devBase* dev = devBase::createDev(c.vendor);
        EXPECT_NE(dev->startConnect(_Connect_Params_{&recorder, &marker, c.json}), 0);
        // An event posted late, after startConnect has returned, would still be seen here.
        facadetest::Spin(200);
        EXPECT_TRUE(recorder.seen.empty());
        devBase::destroyDev(&dev);
        EXPECT_EQ(dev, nullptr);
    }
    // Checked after all six cases: none of the refused logins got as far as the device.
    EXPECT_EQ(sim->LoginCount(), 0);
}

}  // namespace
