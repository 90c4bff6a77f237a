// The device side of the channel questions, from what the simulated device's login answer
// granted to the account the client logged in with.

#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "Model_ServiceLocator.h"
#include "RightsTestSupport.h"
#include "VNCurUserRight.h"
#include "VNUser.h"
#include "vnChannelData.h"

using namespace rightstest;

namespace {

// Logs a real device object in to a simulated recorder whose login answer each case shapes, then
// asks a rights object about channels of that device. The answer has to be complete before the
// simulator is built from it, and questions only count after the login has succeeded. Most cases
// ask as the super user, whom local rows never refuse, so a refusal can only come from the device.
// The last test asks as an ordinary user and switches the login type to show when the local rows
// come back into play.
constexpr quint64 kDeviceID = 41;
constexpr int kRightsLoginWaitMs = 20000;

// A recorder's login answer with no right at all, to which a case adds what it grants.
devsim::SimLoginAnswer NoRights()
{
    devsim::SimLoginAnswer a;
    a.UserPreview = a.UserPlayBack = a.UserBackup = a.UserPtzControl = 0;
    a.PreviewChannel = a.PlayBackChannel = a.BackupChannel = a.PtzControlChannel = 0;
    // The _EX arrays carry on where the 32-bit masks end: word w, bit b stands for channel 32 + 32
    // * w + b.
    a.PreviewChannel_EX = a.PlayBackChannel_EX = a.BackupChannel_EX = a.PtzControlChannel_Ex = {};
    return a;
}

// One simulated device with this answer, and the device object logged in to it.
struct LoggedInDevice {
    // When the simulator fails to start, sim and dev both stay null; login() reports that, so a
    // test must assert login() before it touches dev.
    explicit LoggedInDevice(int loginType, const devsim::SimLoginAnswer& answer) : services(loginType)
    {
        devsim::DevSimConfig config;
        config.channels = 4;
        config.login = answer;
        sim = std::make_unique<devsim::CDevSim>(config);
        if (!sim->Start(0)) {
            sim.reset();
            return;
        }
        dev = devitemtest::MakeDevice(kDeviceID, sim->Port());
        log = std::make_unique<devitemtest::SignalLog>(dev.get());
        services.addDevice(dev.get());
    }
    ~LoggedInDevice()
    {
        // The logout runs while the simulator, the signal log and the services still exist, and
        // the drain handles what it queued before the members go.
        if (dev) {
            dev->logout();
            devitemtest::Drain();
        }
    }

    ::testing::AssertionResult login()
    {
        // Without this check a failed start would go on to dereference the null dev.
        if (!sim) {
            return ::testing::AssertionFailure() << "the simulated device did not start";
        }
        dev->login(true);
        // Login finishes asynchronously, so success is read from the recorded signals; on a
        // timeout the failure text lists what arrived instead.
        if (!devitemtest::WaitUntil([&] { return log->has("connect 1 0"); }, kRightsLoginWaitMs)) {
            return ::testing::AssertionFailure() << "no login success: " << log->joined();
        }
        return ::testing::AssertionSuccess();
    }

    // Members are destroyed in reverse order: the log before the device it listens to, the device
    // before its simulator, and the services, which were given a raw pointer to the device, last.
    devitemtest::Services services;
    std::unique_ptr<devsim::CDevSim> sim;
    std::unique_ptr<DeviceIteminfo> dev;
    std::unique_ptr<devitemtest::SignalLog> log;
};

class DeviceSideRights : public RightsTest
{
};

}  // namespace

TEST_F(DeviceSideRights, TheLoginAnswerDecidesForTheMakersOwnDevices)
{
    struct Probe {
        quint64 channelNo;
        const char* answers;  // live view, playback, PTZ, download
    };
    struct Case {
        const char* what;
        std::function<void(devsim::SimLoginAnswer&)> grant;
        std::vector<Probe> probes;
    };
    // Each case starts from an answer without rights, so a 1 in a probe comes from its grant
    // alone. ControlBitArray is counted in words of 32 bits too: bit 41 is word 1, bit 9.
    const std::vector<Case> cases = {
        {"every right on every channel; the eight extension words end at channel 287",
         [](devsim::SimLoginAnswer& a) { a = devsim::SimLoginAnswer(); },
         {{0, "1111"}, {31, "1111"}, {32, "1111"}, {287, "1111"}, {288, "0000"}, {300, "0000"}, {~quint64(0), "0000"}}},
        {"every mask set but no preview right",
         [](devsim::SimLoginAnswer& a) {
             // A default-constructed answer grants everything, so this replaces the empty one
             // before a single flag is taken back.
             a = devsim::SimLoginAnswer();
             a.UserPreview = 0;
         },
         {{0, "0111"}, {40, "0111"}}},
        {"bit 41 of ControlBitArray: the device checks live view, playback and PTZ itself",
         [](devsim::SimLoginAnswer& a) { a.ControlBitArray[1] = 1u << 9; }, {{0, "1110"}, {300, "1110"}}},
        {"bit 40 of ControlBitArray is another capability", [](devsim::SimLoginAnswer& a) { a.ControlBitArray[1] = 1u << 8; },
         {{0, "0000"}}},
        {"channel 40 follows bit 8 of PreviewChannel_EX word 0",
         [](devsim::SimLoginAnswer& a) {
             a.UserPreview = 1;
             // 32 + 8 = 40. The probes at 8 and 72 catch a mask read from the wrong word, those at
             // 39 and 41 a shift by one.
             a.PreviewChannel_EX[0] = 1u << 8;
         },
         {{40, "1000"}, {39, "0000"}, {41, "0000"}, {8, "0000"}, {72, "0000"}}},
        {"each kind reads its own flag and masks",
         [](devsim::SimLoginAnswer& a) {
             a.UserPlayBack = a.UserBackup = 1;
             a.PlayBackChannel = 1u << 1;
             a.BackupChannel = 1u << 2;
             // The PTZ flag stays 0, so this mask bit alone must not open channel 3.
             a.PtzControlChannel = 1u << 3;
             // Word 1, bit 0 is channel 32 + 32 = 64.
             a.BackupChannel_EX[1] = 1u << 0;
         },
         {{1, "0100"}, {2, "0001"}, {3, "0000"}, {64, "0001"}}},
    };
    auto super = MakeUser(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        devsim::SimLoginAnswer answer = NoRights();
        c.grant(answer);
        LoggedInDevice device(0, answer);
        ASSERT_TRUE(device.login());
        VNCurUserRight rights(super.get());
        for (const Probe& p : c.probes) {
            SCOPED_TRACE("channel " + std::to_string(p.channelNo));
            // For the largest channel number the unsigned sum wraps to id 899, which is still
            // distinct from the other probes' ids.
            auto channel = MakeChannel(900 + p.channelNo, kDeviceID, p.channelNo);
            EXPECT_EQ(DeviceAnswers(rights, channel.get()), p.answers);
            // Capture and record, digits 2 and 3 of the eight, stay granted even where the login
            // answer refuses everything.
            EXPECT_EQ(ChannelAnswers(rights, channel.get()).substr(2, 2), "11") << "capture and record";
        }
    }
}

TEST_F(DeviceSideRights, AnotherVendorsDeviceGrantsWhateverItsAnswerSays)
{
    LoggedInDevice device(0, NoRights());
    ASSERT_TRUE(device.login());
    auto super = MakeUser(1, 0);
    VNCurUserRight rights(super.get());
    auto channel = MakeChannel(900, kDeviceID, 0);
    EXPECT_EQ(DeviceAnswers(rights, channel.get()), "0000");
    // The same rights object changes its answer without a new login, so the vendor is looked up at
    // each question.
    device.dev->FactoryType = 1;
    EXPECT_EQ(DeviceAnswers(rights, channel.get()), "1111");
}

TEST_F(DeviceSideRights, InDeviceLoginTheDeviceAloneDecidesForAnOrdinaryUser)
{
    // The ordinary user has no channel row at all.
    devsim::SimLoginAnswer answer = devsim::SimLoginAnswer();
    // Only live view is withheld, which is the single 0 at the front of the expected string.
    answer.UserPreview = 0;
    LoggedInDevice device(1, answer);
    ASSERT_TRUE(device.login());
    auto ordinary = MakeUser(2, 1);
    VNCurUserRight rights(ordinary.get());
    auto channel = MakeChannel(900, kDeviceID, 2);
    EXPECT_EQ(ChannelAnswers(rights, channel.get()), "01111111");
    // The rights object is kept, so the login type must also be read at each question.
    Model_ServiceLocator::vn_nLoginType = 0;
    EXPECT_EQ(ChannelAnswers(rights, channel.get()), "00000000") << "account login: the missing row refuses";
}
