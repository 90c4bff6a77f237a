// The remote upgrade request against the simulated device's upgrade receiver: a whole-device
// upgrade sends the file, one session at a time (a second start is refused and the first
// runs on to its end), stops are safe without a session, and statuses are reported as the
// code, the progress value or -1.

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "CParamRemoteUpgrade.h"
#include "CVNDevice.h"
#include "VNNet.h"
#include "WrapperTestSupport.h"

namespace {

TEST(RemoteUpgradeStatus, StatusesReportTheirCodeTheirValueOrMinusOne)
{
    const struct {
        uint32_t status;
        long value;
        int64_t reported;
    } cases[] = {
        {390, 5, 390}, {391, 5, 391}, {393, 5, 393}, {394, 57, 57}, {395, 5, 395}, {399, 5, 399},
        {400, 5, -1},  {401, 5, -1},  {402, 0x10003, 0x10003},      {764, 5, 764}, {765, 5, -1},
        {0, 5, -1},
    };
    for (const auto& c : cases) {
        const Json::Value report = CParamRemoteUpgrade::status_report(c.status, c.value, 1);
        EXPECT_EQ(report["status"].asInt64(), c.reported) << c.status;
        EXPECT_EQ(report["upgradetype"].asUInt(), 1u);
    }
    // Without a device nothing is reported, and the status still counts as handled.
    CParamRemoteUpgrade alone;
    EXPECT_EQ(alone.RemoteUpgradeEventProcess(400, 0), 1);
    EXPECT_EQ(alone.StopRemoteUpgrade(), 0);
    EXPECT_EQ(alone.StartRemoteUpgrade("/nonexistent", 0, 0, 0, nullptr), -1);
    EXPECT_FALSE(alone.running());
    // A status callback without a user does nothing.
    CParamRemoteUpgrade::RemoteUpgradeCallback(402, nullptr, nullptr);
}

class RemoteUpgrade : public wraptest::LoggedInTest {
protected:
    void SetUp() override
    {
        wraptest::LoggedInTest::SetUp();
        if (HasFatalFailure()) return;
        path = "/tmp/vnwrap-remote-upgrade-" + std::to_string(getpid()) + ".bin";
        section.assign(256 * 1024, 0x5A);
        devsim::SimUpgradeScript script;
        script.sectionMask = 1;
        script.bytesWanted = uint32_t(section.size());
        sim->Upgrade().SetScript(script);
        const std::vector<uint8_t> file = devsim::CSimUpgradeHandler::PackedFile({{section, 0}});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
        dev = CVNDevice::get_device(device.handle);
        upgrade.set_device(dev);
    }
    void TearDown() override
    {
        upgrade.StopRemoteUpgrade();
        std::remove(path.c_str());
    }

    std::string path;
    std::vector<uint8_t> section;
    CVNDevice* dev = nullptr;
    CParamRemoteUpgrade upgrade;
};

TEST_F(RemoteUpgrade, ASecondStartIsRefusedAndTheFirstRunsToItsEnd)
{
    // Type 0 of a device with the upgrade-kind flag goes out as the packed kind.
    dev->set_upgrade_kind(1);
    ASSERT_EQ(upgrade.StartRemoteUpgrade(path, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(upgrade.running());
    EXPECT_EQ(upgrade.mode(), CParamRemoteUpgrade::kModeDevice);
    const unsigned words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(upgrade.StartRemoteUpgrade(path, 3, 5, 0, words), -1);
    EXPECT_EQ(upgrade.mode(), CParamRemoteUpgrade::kModeDevice) << "the refused start changed nothing";
    ASSERT_TRUE(wraptest::Eventually([&] {
        const auto transfers = sim->Upgrade().Transfers();
        return transfers.size() == 1 && transfers[0].complete;
    }, 20000));
    const auto transfers = sim->Upgrade().Transfers();
    EXPECT_EQ(transfers[0].bytes, section);
    EXPECT_TRUE(transfers[0].crcMatched);
    EXPECT_EQ(sim->Upgrade().OpeningCount(), 1);

    // Once stopped, the next upgrade may start.
    EXPECT_EQ(upgrade.StopRemoteUpgrade(), 0);
    EXPECT_FALSE(upgrade.running());
    EXPECT_EQ(upgrade.StopRemoteUpgrade(), 0);
    ASSERT_EQ(upgrade.StartRemoteUpgrade(path, 0, 0, 0, nullptr), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return sim->Upgrade().OpeningCount() == 2; }, 20000));
}

// Any type but 0 and 7 upgrades the cameras of the channel mask: the word and the eight
// further words reach the device's opening.
TEST_F(RemoteUpgrade, ChannelUpgradesCarryTheirMask)
{
    const unsigned words[8] = {9, 0, 0, 0, 0, 0, 0, 0x80000000u};
    ASSERT_EQ(upgrade.StartRemoteUpgrade(path, 0x80000005, 4, -1, words), 0);
    EXPECT_EQ(upgrade.mode(), CParamRemoteUpgrade::kModeChannels);
    ASSERT_TRUE(wraptest::Eventually([&] { return sim->Upgrade().OpeningCount() == 1; }, 20000));
    const auto transfer = sim->Upgrade().Transfers().at(0);
    EXPECT_EQ(transfer.type, devsim::CSimUpgradeHandler::kChannelType);
    ASSERT_EQ(transfer.opening.size(), 304u);
    const auto word = [&](std::size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, transfer.opening.data() + at, 4);
        return v;
    };
    EXPECT_EQ(word(8), 0x80000005u);
    EXPECT_EQ(word(272), 9u);
    EXPECT_EQ(word(300), 0x80000000u);

    // Without the upgrade-kind flag, type 0 goes out as 0, for which the network SDK has no
    // transfer: the device hears nothing.
    EXPECT_EQ(upgrade.StopRemoteUpgrade(), 0);
    ASSERT_EQ(upgrade.StartRemoteUpgrade(path, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(upgrade.mode(), CParamRemoteUpgrade::kModeDevice);
    EXPECT_EQ(upgrade.StopRemoteUpgrade(), 0);
    EXPECT_EQ(sim->Upgrade().OpeningCount(), 1);
}

// A channel upgrade's progress block reaches the report as the channel with the finished
// flag above it.
TEST_F(RemoteUpgrade, ChannelProgressCarriesTheChannelAndTheFinishedFlag)
{
    struct Recorder : CParamRemoteUpgrade {
        int RemoteUpgradeEventProcess(uint32_t status, long value) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (status == VNNetMsgRemoteUpgradeIPCPercent) values.push_back(value);
            return 1;
        }
        std::mutex mutex;
        std::vector<long> values;
    } recorder;
    recorder.set_device(dev);
    ASSERT_EQ(recorder.StartRemoteUpgrade(path, 0x1, 4, 0, nullptr), 0);
    VNNetRemoteUpgradeChannelProgress progress{};
    progress.channel = 3;
    progress.finished = 1;
    CParamRemoteUpgrade::RemoteUpgradeCallback(VNNetMsgRemoteUpgradeIPCPercent, &progress, &recorder);
    recorder.StopRemoteUpgrade();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_NE(std::find(recorder.values.begin(), recorder.values.end(), 0x10003L), recorder.values.end());
}

}  // namespace
