// Firmware upgrades through the device facade against the simulated device: a packed file
// arrives whole and its progress comes as events 1008, camera upgrades carry their channel
// masks, refused requests open nothing, and transfers the device ends early report one
// "upgrade close" and stop at once. The firmware-status remote test answers as event 1038.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FacadeTestSupport.h"
#include "VNEventTypes.h"
#include "WrapperTestSupport.h"
#include "devBase.h"
#include "vnDev.h"

namespace {

using devsim::SimUpgradeScript;
using devsim::SimUpgradeTransfer;
using facadetest::Recorder;
using facadetest::WaitUntil;

// The byte at i is seed + 13·i + i/251, cut to 8 bits, so the content is fixed by size and seed
// and a transfer can be compared byte for byte. The i/251 term keeps the bytes from repeating
// every 256: with seed 3, byte 0 is 3 and byte 256 is 4. Without that term, data shifted by 256
// bytes would compare equal where the two overlap.
std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 13 + i / 251);
    return bytes;
}

class FacadeUpgrade : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. The folder carries the
    // process id so that test processes running side by side do not share files, and it is emptied
    // first because an id can come round again.
    void SetUp() override
    {
        sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 64);
        ASSERT_TRUE(sim);
        login = wraptest::LoginText(sim->Port());
        ASSERT_EQ(dev->startConnect(_Connect_Params_{&connection, nullptr, login.c_str()}), 0);
        // Connect events go to a recorder of their own, which leaves the upgrade recorder empty
        // when a test begins.
        ASSERT_TRUE(WaitUntil([&] { return connection.hasStatus(VNEvent::DevConnect, "success"); }));
        folder = "/tmp/vnwrap-facade-upgrade-" + std::to_string(getpid());
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    }
    void TearDown() override
    {
        // The device goes first, while the recorders and the simulator, members of the fixture,
        // still exist. The job map is checked after that, so a job that outlived its device shows
        // up as a leftover.
        devBase::destroyDev(&dev);
        std::system(("rm -rf '" + folder + "'").c_str());
        QMutexLocker lock(&devBase::s_devMutex);
        EXPECT_TRUE(vnDev::m_remotTest.isEmpty()) << "every job freed";
    }

    // The stream is a temporary that is destroyed at the end of its statement, so the file is
    // flushed and closed before the path is returned and an upgrade can read it whole.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    // The parameter struct holds a bare pointer to the JSON text, so the text is kept in a member
    // instead of a local. The next call replaces it. The address of marker goes along as the user
    // value, which the events must bring back.
    void* Start(const std::string& json)
    {
        request = json;
        return dev->upgradeStart(_VNUpgrade_Test_{request.c_str(), &recorder, &marker});
    }
    // The extra text is put in just before the closing brace, so it must begin with a comma. Path
    // and type are inserted without escaping and therefore must hold no quotes or backslashes.
    static std::string Request(const std::string& path, const std::string& type, const std::string& extra = "")
    {
        return "{\"file name\": \"" + path + "\", \"file type\": \"" + type + "\"" + extra + "}";
    }
    std::vector<std::string> Statuses() const { return recorder.statuses(VNEvent::Upgrade); }
    // Gives a copy of the newest transfer as it stands now, or a default one if there is none;
    // call it again to see later progress.
    SimUpgradeTransfer LastTransfer() const
    {
        const auto all = sim->Upgrade().Transfers();
        return all.empty() ? SimUpgradeTransfer() : all.back();
    }

    std::unique_ptr<devsim::CDevSim> sim;
    std::string login;
    std::string folder;
    std::string request;
    Recorder connection;
    Recorder recorder;
    int marker = 0;
    devBase* dev = devBase::createDev(VENDOR_VN);
};

TEST_F(FacadeUpgrade, PackedFileArrivesWholeWithItsProgressEvents)
{
    const std::vector<uint8_t> section = Pattern(300000, 3);
    SimUpgradeScript script;
    script.sectionMask = 1;
    script.bytesWanted = uint32_t(section.size());
    script.flashPercents = {50, 100};
    sim->Upgrade().SetScript(script);
    const std::string path = Write("fw.bin", devsim::CSimUpgradeHandler::PackedFile({{section, 0}}));
    void* job = Start(Request(path, "normal", ", \"channel\": \"all\""));
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return recorder.hasStatus(VNEvent::Upgrade, "upgrade ok"); }, 20000));

    const SimUpgradeTransfer transfer = LastTransfer();
    EXPECT_EQ(transfer.type, 5139);
    // Compared inside EXPECT_TRUE so that a failure prints the size instead of 300000 bytes.
    EXPECT_TRUE(transfer.bytes == section) << transfer.bytes.size() << " bytes arrived";
    EXPECT_TRUE(transfer.crcMatched);
    // Each status with its percent; the transfer's own percents, then the flash's.
    std::vector<std::string> seen;
    for (const auto& e : recorder.ofType(VNEvent::Upgrade)) {
        EXPECT_EQ(e.user, &marker);
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(e.data)).object();
        // Folds status and percent into one string: a "percent" status at 50 becomes "percent:50",
        // while "upgrade ok", having no percent member, stays as it is.
        seen.push_back(e.status() + (o.contains("percent") ? ":" + std::to_string(o.value("percent").toInt()) : ""));
    }
    // Only the end of the sequence is fixed, because the number of transfer percents before it is
    // left open. The first "percent:100" ends the transfer; the 50 and the second 100 are the
    // script's flash percents.
    const std::vector<std::string> tail = {"percent:100", "write flash progress", "percent:50", "percent:100",
                                           "upgrade ok"};
    // Must be fatal: with fewer than five statuses, the subtraction below would step before the
    // start of the vector.
    ASSERT_GE(seen.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(seen.end() - long(tail.size()), seen.end()), tail);
    EXPECT_EQ(seen.front().rfind("percent:", 0), 0u);
    dev->upgradeStop(job);
}

// A channel's number is its bit number, in 32-bit words. Channels 1 and 2 give 0x2 | 0x4 = 0x6 in
// word 0, at offset 8. Channel 33 is 33 / 32 = word 1, bit 33 % 32 = 1, so 0x2 at offset 272. The
// last loop checks that the seven words after it stay zero.
TEST_F(FacadeUpgrade, CameraUpgradeSendsTheChannelMasks)
{
    const std::string path = Write("ipc.bin", Pattern(10000, 1));
    void* job = Start(Request(path, "vantelis ipc", ", \"channel\": \"1 2 33\""));
    ASSERT_NE(job, nullptr);
    // The opening is all this test needs, so it does not wait for the transfer to end.
    ASSERT_TRUE(WaitUntil([&] { return sim->Upgrade().OpeningCount() == 1; }));
    const SimUpgradeTransfer transfer = LastTransfer();
    EXPECT_EQ(transfer.type, 5140);
    ASSERT_EQ(transfer.opening.size(), 304u);
    EXPECT_EQ(devsim::SimGet<uint32_t>(transfer.opening, 8), 0x6u) << "channels 1 and 2";
    EXPECT_EQ(devsim::SimGet<uint32_t>(transfer.opening, 272), 0x2u) << "channel 33: word 1";
    for (std::size_t at = 276; at < 304; at += 4) EXPECT_EQ(devsim::SimGet<uint32_t>(transfer.opening, at), 0u) << at;
    dev->upgradeStop(job);
}

TEST_F(FacadeUpgrade, RefusedRequestsOpenNothing)
{
    const std::string path = Write("ipc.bin", Pattern(1000, 1));
    for (const std::string& json :
         {Request(path, "vantelis ipc", ", \"channel\": \"all\""), Request(path, "vantelis ipc", ", \"channel\": \"\""),
          Request(path, "vantelis ipc", ", \"channel\": \"999\""), Request(path, "bios"), Request("", "normal"),
          std::string("{\"file type\": \"normal\"}"), std::string("{")}) {
        EXPECT_EQ(Start(json), nullptr) << json;
    }
    // Gives an opening or event that comes late the time to appear before the two checks for
    // nothing.
    facadetest::Spin(50);
    EXPECT_EQ(sim->Upgrade().OpeningCount(), 0);
    EXPECT_TRUE(Statuses().empty());
}

// Unlike a refused request, a bad file still yields a job: the trouble is found after the start
// and comes as an event. The job must therefore be stopped here too.
TEST_F(FacadeUpgrade, BadFilesReportTheirStatus)
{
    const struct {
        const char* name;
        std::string path;
        const char* type;
        const char* status;
    } cases[] = {
        {"missing", folder + "/none.bin", "normal", "read file error"},
        {"empty", Write("empty.bin", {}), "normal", "invalid file"},
        {"not packed", Write("plain.bin", Pattern(5000, 9)), "98c", "invalid file"},
    };
    for (const auto& c : cases) {
        recorder.seen.clear();
        void* job = Start(Request(c.path, c.type));
        ASSERT_NE(job, nullptr) << c.name;
        ASSERT_TRUE(WaitUntil([&] { return !Statuses().empty(); })) << c.name;
        dev->upgradeStop(job);
        facadetest::Spin(20);
        // Comparing the whole list, after the stop and a short spin, also catches a second status
        // following the first.
        EXPECT_EQ(Statuses(), std::vector<std::string>{c.status}) << c.name;
    }
    EXPECT_EQ(sim->Upgrade().OpeningCount(), 0);
}

// A refused opening and a link the device drops after 64 KiB (packed and raw): one
// "upgrade close", and the stop afterwards returns at once.
TEST_F(FacadeUpgrade, TransfersTheDeviceEndsReportOneCloseAndStopAtOnce)
{
    // At 256 KiB the section is four times the 65536 bytes after which the link drops, so the drop
    // falls in the middle of the transfer.
    const std::vector<uint8_t> section = Pattern(256 * 1024, 5);
    const std::string packed = Write("fw.bin", devsim::CSimUpgradeHandler::PackedFile({{section, 0}}));
    const std::string raw = Write("raw.bin", section);
    const struct {
        const char* name;
        uint16_t openAck;
        int64_t dropAfter;
        std::string path;
        const char* type;
    } cases[] = {
        {"refused opening", 5, -1, packed, "normal"},
        {"packed link dropped", 0, 65536, packed, "normal"},
        {"raw link dropped", 0, 65536, raw, "srp6"},
    };
    for (const auto& c : cases) {
        SimUpgradeScript script;
        script.openAck = c.openAck;
        script.sectionMask = 1;
        script.bytesWanted = uint32_t(section.size());
        script.dropAfterBytes = c.dropAfter;
        sim->Upgrade().SetScript(script);
        recorder.seen.clear();
        void* job = Start(Request(c.path, c.type));
        ASSERT_NE(job, nullptr) << c.name;
        ASSERT_TRUE(WaitUntil([&] { return recorder.hasStatus(VNEvent::Upgrade, "upgrade close"); }, 20000)) << c.name;
        // A second "upgrade close" would come after the one just seen; without this pause the
        // count of 1 could be taken too early.
        facadetest::Spin(100);
        const auto statuses = Statuses();
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "upgrade close"), 1) << c.name;
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "upgrade ok"), 0) << c.name;
        // The refused opening has -1 here and sends no file data, so the drop and the exact byte
        // count are checked for the other two cases.
        if (c.dropAfter >= 0) {
            EXPECT_TRUE(LastTransfer().dropped) << c.name;
            EXPECT_EQ(LastTransfer().bytes.size(), std::size_t(c.dropAfter)) << c.name;
        }
        {
            // The inner block ends the watchdog as soon as the stop returns, so it does not run on
            // into the next case.
            facadetest::Watchdog watchdog("a stop after the device ended the transfer", 5);
            dev->upgradeStop(job);
        }
    }
}

TEST_F(FacadeUpgrade, FirmwareStatusTestAnswersAsARemoteTestEvent)
{
    // The scripted answer is zero except for byte 4, and that byte comes out as the "status"
    // member: 1 here gives {"status": 1}.
    std::vector<uint8_t> answer(264, 0);
    answer[4] = 1;
    sim->Script(626, 0, 0, answer);
    _VNRemote_Test_ test{626, QString("{}"), &recorder};
    void* job = dev->remoteTestStart(test);
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !recorder.ofType(VNEvent::RemoteTest).empty(); }));
    const auto events = recorder.ofType(VNEvent::RemoteTest);
    EXPECT_EQ(events[0].value1, 626);
    // Both sides are parsed first, so spacing in the text does not matter.
    EXPECT_EQ(wraptest::Parse(events[0].data), wraptest::Parse("{\"status\": 1}"));
    dev->remoteTestStop(job);
    // Text that is not JSON is refused by the start itself with a null job, so there is nothing to
    // stop.
    _VNRemote_Test_ notJson{626, QString("{"), &recorder};
    EXPECT_EQ(dev->remoteTestStart(notJson), nullptr);
}

}  // namespace
