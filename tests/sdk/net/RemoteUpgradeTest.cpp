// Firmware upgrades against the simulated device's receiver: the packed transfer with the
// sections the device wants, the transfer through a recorder to its cameras with their
// progress records, the raw transfer and its final answers, the refusals of the opening,
// files refused before any connection, and a stop in the middle.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "NetTuning.h"
#include "PreviewTestSupport.h"
#include "UpgradePackage.h"
#include "UpgradeReply.h"
#include "VNNet.h"

// Declared with C linkage to match the unmangled name of a libFuzzer entry point. The UpgradeReply
// test calls it like an ordinary function and expects 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using devsim::SimGet;
using devsim::SimUpgradeChannelRecord;
using devsim::SimUpgradeScript;
using devsim::SimUpgradeTransfer;
using nettest::Eventually;
using Clock = std::chrono::steady_clock;

// One status callback flattened into plain values, so it can be kept and compared after the
// callback has returned.
struct UpgradeReport {
    uint32_t code;
    // The SDK passes the percent inside the pointer argument itself, so the value is stored as a
    // number and never followed.
    uintptr_t progress;      // the percent, or 0
    uint32_t channel = 0;    // of a per-channel record
    bool finished = false;   // of a per-channel record
    Clock::time_point when;
};

// Collects the status reports. OnStatus appends under the mutex, and the readers work on the copy
// that Reports returns, so a test can look while a transfer is still running.
struct UpgradeWatch {
    std::mutex mutex;
    std::vector<UpgradeReport> reports;

    static void OnStatus(uint32_t code, void* progress, void* user)
    {
        auto* self = static_cast<UpgradeWatch*>(user);
        UpgradeReport report{code, reinterpret_cast<uintptr_t>(progress), 0, false, Clock::now()};
        // For this code alone the argument points to a record. Its fields are copied during the
        // call and progress is set to 0, so no pointer outlives the callback posing as a percent.
        if (code == VNNetMsgRemoteUpgradeIPCPercent) {
            const auto* record = static_cast<const VNNetRemoteUpgradeChannelProgress*>(progress);
            report.progress = 0;
            report.channel = record->channel;
            report.finished = record->finished != 0;
        }
        // Taken after the report is complete and time-stamped, so waiting for the lock does not
        // distort the time.
        std::lock_guard<std::mutex> lock(self->mutex);
        self->reports.push_back(report);
    }
    std::vector<UpgradeReport> Reports()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reports;
    }
    // The codes, with the percent of each 394 as "394:n".
    std::vector<std::string> Codes()
    {
        // Yields texts such as "764", "394:81", "402:3" and "402:3 done", so one vector comparison
        // checks codes, values and order together.
        std::vector<std::string> out;
        for (const UpgradeReport& r : Reports()) {
            std::string text = std::to_string(r.code);
            if (r.code == VNNetMsgRemoteUpgradePercent) text += ":" + std::to_string(r.progress);
            if (r.code == VNNetMsgRemoteUpgradeIPCPercent) {
                text += ":" + std::to_string(r.channel) + (r.finished ? " done" : "");
            }
            out.push_back(text);
        }
        return out;
    }
    bool Has(uint32_t code)
    {
        for (const UpgradeReport& r : Reports()) {
            if (r.code == code) return true;
        }
        return false;
    }
};

std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // Multiplying by 13 alone would repeat every 256 bytes. The i / 251 term shifts that: with
    // seed 1, byte 0 is 1 but byte 256 is 2, so a block that is lost, doubled or swapped shows in
    // a comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 13 + i / 251);
    return bytes;
}

struct Section {
    std::vector<uint8_t> data;
    // The section's bit number as written into its descriptor. Numbers from 32 up continue in a
    // further mask word, so 37 is bit 5 there.
    uint32_t bit;
};

// A packed upgrade file: the 276-byte head (count at 12, CRC at 4), the descriptors, then
// the sections' data in order.
std::vector<uint8_t> PackedFile(const std::vector<Section>& sections)
{
    const std::size_t described = vnnet::CUpgradePackage::DescribedBytes(sections.size());
    // Head bytes that are not set below keep a pattern, so a comparison of the head as sent covers
    // more than zeros.
    std::vector<uint8_t> file = Pattern(described, 0x40);
    // Clears bytes 4 to 15, which include the CRC at 4 and the count at 12.
    std::memset(file.data() + 4, 0, 12);
    devsim::SimSet<int32_t>(file, 12, int32_t(sections.size()));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t at = 276 + i * 92;
        // The data has not been appended yet, so the current file size is this section's offset.
        // With sections of 100 and 50 bytes the offsets are 276 + 2 * 92 = 460 and 560.
        devsim::SimSet<uint32_t>(file, at + 8, uint32_t(file.size()));
        devsim::SimSet<uint32_t>(file, at + 12, uint32_t(sections[i].data.size()));
        devsim::SimSet<uint32_t>(file, at + 16, sections[i].bit);
        file.insert(file.end(), sections[i].data.begin(), sections[i].data.end());
    }
    // The CRC covers the file except its own four bytes: first bytes 0 to 3, then everything from
    // 8 on. It has to be computed last, after descriptors and data are in place.
    uint32_t crc = vnnet::CUpgradePackage::Crc(0, file.data(), 4);
    crc = vnnet::CUpgradePackage::Crc(crc, file.data() + 8, file.size() - 8);
    devsim::SimSet<uint32_t>(file, 4, crc);
    return file;
}

// Logs in to the simulator and gives each test its own folder for upgrade files, a watch for the
// reports and one upgrade handle at a time.
class RemoteUpgradeTest : public nettest::SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::string(VN_TEST_BINARY_DIR) + "/upgrade-test-" + std::to_string(getpid());
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
        // A fatal assertion inside LogIn returns from LogIn only; this wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(LogIn());
    }
    void TearDown() override
    {
        // Comes first because a running upgrade reports into watch, reads from folder and uses the
        // connection. It also runs after tests that stopped their upgrade themselves or never
        // started one.
        VNNetStopRemoteUpgrade(&upgrade);
        SimulatedDeviceTest::TearDown();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = folder + "/" + name;
        // The temporary stream is destroyed at the end of the statement, so the file is flushed
        // and closed before its path is handed on.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    VNNetRemoteUpgradeParam Request(const std::string& path, uint32_t fileType, uint32_t pauseMs = 0)
    {
        VNNetRemoteUpgradeParam param{};
        // Borrows the characters of path, so the string must live until the start call returns. In
        // Run(Request(Write(...), 3)) the temporary lasts to the end of the whole expression,
        // which is enough; storing such a request for later would leave a dangling pointer.
        param.path = path.c_str();
        param.callback = &UpgradeWatch::OnStatus;
        param.userData = &watch;
        param.fileType = fileType;
        param.pauseMs = pauseMs;
        return param;
    }
    void Run(const VNNetRemoteUpgradeParam& param)
    {
        // Overwrites the previous handle, so an earlier upgrade must have been stopped before Run
        // is called again.
        upgrade = VNNetStartRemoteUpgradeEx(handle, &param);
        ASSERT_NE(upgrade, nullptr);
    }
    SimUpgradeTransfer LastTransfer()
    {
        const std::vector<SimUpgradeTransfer> all = sim->Upgrade().Transfers();
        // A default transfer stands for none at all, so tests can look at its bytes without
        // checking for an empty list.
        return all.empty() ? SimUpgradeTransfer() : all.back();
    }

    std::string folder;
    UpgradeWatch watch;
    void* upgrade = nullptr;
};

TEST(UpgradePackage, CrcAndHeadChecks)
{
    using vnnet::CUpgradePackage;
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(CUpgradePackage::Crc(0, abc, 3), 0xCA6598D0u);
    // Feeding the result of one call into the next must equal one pass over all bytes; PackedFile
    // depends on this to step over the CRC field.
    EXPECT_EQ(CUpgradePackage::Crc(CUpgradePackage::Crc(0, abc, 1), abc + 1, 2), 0xCA6598D0u) << "continued";

    const std::vector<uint8_t> good = PackedFile({{Pattern(100, 1), 0}, {Pattern(50, 2), 3}});
    std::vector<vnnet::UpgradeSection> sections;
    ASSERT_EQ(CUpgradePackage::Parse(good.data(), good.size(), sections), CUpgradePackage::Result::Ok);
    ASSERT_EQ(sections.size(), 2u);
    // The head, two descriptors and the first section's 100 bytes come before it: 276 + 184 + 100
    // = 560.
    EXPECT_EQ(sections[1].offset, 276u + 2 * 92 + 100);
    EXPECT_EQ(sections[1].length, 50u);
    EXPECT_EQ(sections[1].bit, 3u);

    // Each broken file is refused whatever its CRC says: the CRC is made to match again.
    struct Case {
        const char* name;
        std::size_t offset;
        uint32_t value;
        CUpgradePackage::Result result;
    };
    // The good file has 610 bytes, while 1000 descriptors would need 92276. The offset 0xFFFFFFF0
    // plus the length 100 wraps to 84 in 32 bits, so a check that adds them in that width would
    // let the section pass.
    const Case cases[] = {
        {"negative count", 12, 0xFFFFFFFFu, CUpgradePackage::Result::BadLayout},
        {"count past the end", 12, 1000, CUpgradePackage::Result::BadLayout},
        {"section past the end", 276 + 12, 1000000, CUpgradePackage::Result::BadLayout},
        {"offset past the end", 276 + 8, 0xFFFFFFF0u, CUpgradePackage::Result::BadLayout},
        {"wrong crc", 4, 1, CUpgradePackage::Result::BadCrc},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        devsim::SimSet<uint32_t>(file, c.offset, c.value);
        // The CRC case must keep its wrong value; the others get a matching CRC so that the layout
        // alone can be the reason for the refusal.
        if (c.offset != 4) {
            uint32_t crc = CUpgradePackage::Crc(0, file.data(), 4);
            devsim::SimSet<uint32_t>(file, 4, CUpgradePackage::Crc(crc, file.data() + 8, file.size() - 8));
        }
        // On the first round sections still holds the two entries of the good file, so the check
        // after this one shows that a refusal empties the list.
        EXPECT_EQ(CUpgradePackage::Parse(file.data(), file.size(), sections), c.result) << c.name;
        EXPECT_TRUE(sections.empty()) << c.name;
    }
    // One byte less than the 276-byte head.
    EXPECT_EQ(CUpgradePackage::Parse(good.data(), 275, sections), CUpgradePackage::Result::BadLayout);
}

TEST(UpgradeReply, AnswersAndProgressListsAreReadWithinTheirBody)
{
    uint32_t mask = 0;
    uint32_t wanted = 0;
    // Two little-endian words: the section mask 0x21 and the wanted byte count 0x2710, which is
    // 10000.
    const std::vector<uint8_t> want = {0x21, 0, 0, 0, 0x10, 0x27, 0, 0};
    ASSERT_TRUE(vnnet::CUpgradeReply::ParseWant(want.data(), want.size(), mask, wanted));
    EXPECT_EQ(mask, 0x21u);
    EXPECT_EQ(wanted, 10000u);
    EXPECT_FALSE(vnnet::CUpgradeReply::ParseWant(want.data(), 7, mask, wanted));

    struct Case {
        const char* name;
        uint32_t recordBytes;
        std::size_t bodyBytes;
        int records;  // -1: refused
    };
    // The size word is part of the first record, so 26 bytes are exactly two records of 13. With
    // 38 bytes the third has 12 of its 13 and is left out. Nine is the smallest size accepted
    // here, eight is refused.
    const Case cases[] = {
        {"two of 13", 13, 26, 2}, {"a partial third is not read", 13, 38, 2}, {"one of 9", 9, 9, 1},
        {"size 0", 0, 26, -1},    {"size 8", 8, 26, -1},      {"larger than the body", 27, 26, -1},
        {"no size word", 13, 3, -1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> body(c.bodyBytes, 0);
        // Copies no more than the body holds; the 3-byte case gets an incomplete size word.
        std::memcpy(body.data(), &c.recordBytes, std::min<std::size_t>(4, body.size()));
        int records = 0;
        const bool read = vnnet::CUpgradeReply::ForEachChannelRecord(body.data(), body.size(),
                                                                    [&](uint8_t*) { ++records; });
        // Folds a refusal into -1, which keeps it apart from a list that is accepted but has no
        // records.
        EXPECT_EQ(read ? records : -1, c.records) << c.name;
    }
    // The fuzz entry runs the same readers over a few fixed inputs.
    const std::vector<std::vector<uint8_t>> inputs = {{0}, {1, 1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 0, 0, 0, 1, 2, 3, 4, 5}};
    for (const auto& input : inputs) EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
}

TEST_F(RemoteUpgradeTest, PackedTransferSendsExactlyTheWantedSections)
{
    const std::vector<Section> sections = {{Pattern(9000, 1), 0}, {Pattern(3000, 2), 1}, {Pattern(40000, 3), 37}};
    const std::vector<uint8_t> file = PackedFile(sections);
    SimUpgradeScript script;
    script.sectionMask = (1u << 0) | (1u << 5);  // bit 37 is bit 5 of the mask
    // The two wanted sections together: 9000 + 40000. The 3000 bytes of the middle section are not
    // asked for and must not be sent.
    script.bytesWanted = 49000;
    script.flashPercents = {40, 90};
    sim->Upgrade().SetScript(script);
    // The 60 ms pause stretches the transfer over several report intervals; without it there might
    // be no percent below 100 to check.
    Run(Request(Write("fw_v2.bin", file), 3, 60));
    ASSERT_TRUE(Eventually([&] { return watch.Has(VNNetMsgRemoteUpgradeOK); }, 20000));

    const SimUpgradeTransfer transfer = LastTransfer();
    EXPECT_EQ(transfer.type, 5139);
    // Wanted sections go out back to back in file order, with nothing in place of the one left
    // out.
    std::vector<uint8_t> wanted = sections[0].data;
    wanted.insert(wanted.end(), sections[2].data.begin(), sections[2].data.end());
    EXPECT_EQ(transfer.bytes, wanted);
    EXPECT_TRUE(transfer.seqInOrder);
    EXPECT_TRUE(transfer.dataEnd);
    EXPECT_TRUE(transfer.crcMatched);
    // The opening: login id, the file's head and descriptors, the name field.
    ASSERT_EQ(transfer.opening.size(), 3u * 92 + 536);
    EXPECT_EQ(SimGet<uint32_t>(transfer.opening, 0), devsim::DevSimConfig().loginId);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 276 + 3 * 92, transfer.opening.begin() + 4));
    EXPECT_EQ(devsim::SimFieldText(transfer.opening, 4 + 276 + 3 * 92, 256), "fw_v2.bin");

    // Percent reports at least the interval apart, rising, then 100; the flash progress.
    const std::vector<UpgradeReport> reports = watch.Reports();
    std::vector<std::string> tail;
    const UpgradeReport* previous = nullptr;
    uint32_t lastPercent = 0;
    for (const UpgradeReport& r : reports) {
        // Percents below 100 are checked for order and spacing until the first other report. From
        // then on everything goes into tail, so the flash percents 40 and 90 are not mistaken for
        // transfer progress that went backwards.
        if (tail.empty() && r.code == VNNetMsgRemoteUpgradePercent && r.progress < 100) {
            EXPECT_GT(r.progress, lastPercent);
            lastPercent = uint32_t(r.progress);
            // Stamped in the callback, a little after the session's own clock reading.
            if (previous != nullptr) EXPECT_GE(r.when - previous->when, std::chrono::milliseconds(300));
            // Points into the local copy in reports, which does not change during the loop.
            previous = &r;
        } else {
            tail.push_back(std::to_string(r.code) + (r.code == 394 ? ":" + std::to_string(r.progress) : ""));
        }
    }
    EXPECT_GE(lastPercent, 1u) << "a transfer of about 700 ms reports on the way";
    EXPECT_EQ(tail, (std::vector<std::string>{"394:100", "764", "394:40", "394:90", "391"}));
}

TEST_F(RemoteUpgradeTest, PackedTransferEdgesOfTheDevicesAnswers)
{
    vnnet::Tuning().upgradePercentIntervalMs = 0;  // every change of the percent is reported
    const std::vector<uint8_t> file = PackedFile({{Pattern(5000, 1), 0}});
    const std::string path = Write("fw.bin", file);
    struct Case {
        const char* name;
        SimUpgradeScript script;
        std::vector<std::string> codes;
        std::size_t bytes;
    };
    SimUpgradeScript nothingWanted;  // no data at all: end of data and check only
    nothingWanted.sectionMask = 1;
    // An empty check body still counts as success: the case expects 391.
    nothingWanted.checkBody = {};
    SimUpgradeScript checkFailed;
    checkFailed.sectionMask = 1;
    checkFailed.bytesWanted = 5000;
    checkFailed.checkBody = {0};
    SimUpgradeScript checkRefused = checkFailed;
    checkRefused.checkAck = 9;
    SimUpgradeScript linkDropsWhileFlashing = checkFailed;
    linkDropsWhileFlashing.checkBody = {1};
    linkDropsWhileFlashing.flashPercents = {30};
    // The device drops the link without announcing that flashing is done. Since the check had
    // passed, this is expected to end as 391 and not as a failure.
    linkDropsWhileFlashing.flashDone = false;
    SimUpgradeScript fewerWanted = linkDropsWhileFlashing;  // a device that miscounts
    // The device claims 100 bytes but its mask selects a section of 5000. The section is still
    // sent whole, and the percent stays at 100 instead of running past it.
    fewerWanted.bytesWanted = 100;
    fewerWanted.flashPercents = {};
    fewerWanted.flashDone = true;
    // The 81 comes from the first chunk of 4096 bytes: 4096 * 100 / 5000 = 81.92, cut to 81. The
    // remaining 904 bytes bring it to 100.
    const Case cases[] = {
        {"nothing wanted", nothingWanted, {"391"}, 0},
        {"check failed", checkFailed, {"394:81", "394:100", "390"}, 5000},
        {"check refused", checkRefused, {"394:81", "394:100", "390"}, 5000},
        {"link drops while flashing", linkDropsWhileFlashing, {"394:81", "394:100", "764", "394:30", "391"}, 5000},
        {"fewer bytes wanted than sent", fewerWanted, {"394:100", "764", "391"}, 5000},
    };
    for (const Case& c : cases) {
        sim->Upgrade().SetScript(c.script);
        Run(Request(path, 6));
        const std::size_t count = c.codes.size();
        ASSERT_TRUE(Eventually([&] { return watch.Reports().size() >= count; })) << c.name;
        // Stopping before the lists are compared means no report can be added between the
        // comparison and the clearing below.
        VNNetStopRemoteUpgrade(&upgrade);
        EXPECT_EQ(watch.Codes(), c.codes) << c.name;
        EXPECT_EQ(LastTransfer().type, 729) << c.name;
        EXPECT_EQ(LastTransfer().bytes.size(), c.bytes) << c.name;
        EXPECT_TRUE(LastTransfer().crcMatched) << c.name;
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.reports.clear();
    }
}

TEST_F(RemoteUpgradeTest, OpeningRefusalsAreReportedAlone)
{
    const std::string path = Write("fw.bin", PackedFile({{Pattern(100, 1), 0}}));
    // Pairs of the device's answer code and the status the caller gets. The last one, 5, has no
    // status of its own here and falls back to the general 390.
    const std::pair<uint16_t, uint32_t> cases[] = {{60, 396}, {61, 395}, {63, 397}, {64, 398}, {67, 399}, {5, 390}};
    for (const auto& c : cases) {
        SimUpgradeScript script;
        script.openAck = c.first;
        sim->Upgrade().SetScript(script);
        // Type 3 is opened with the head of a packed file, type 4 takes a file as plain bytes;
        // both must translate a refusal the same way.
        for (const uint32_t fileType : {3u, 4u}) {
            Run(Request(path, fileType));
            ASSERT_TRUE(Eventually([&] { return !watch.Reports().empty(); })) << c.first;
            VNNetStopRemoteUpgrade(&upgrade);
            EXPECT_EQ(watch.Codes(), std::vector<std::string>{std::to_string(c.second)}) << c.first;
            std::lock_guard<std::mutex> lock(watch.mutex);
            watch.reports.clear();
        }
    }
    EXPECT_TRUE(LastTransfer().bytes.empty());
}

TEST_F(RemoteUpgradeTest, BadFilesAreRefusedBeforeAnyConnection)
{
    std::vector<uint8_t> badCrc = PackedFile({{Pattern(1000, 1), 0}});
    // Byte 300 lies in the first descriptor but outside its offset, length and bit fields. The
    // layout stays valid and the CRC alone is wrong.
    badCrc[300] ^= 1;
    std::vector<uint8_t> outside = PackedFile({{Pattern(1000, 1), 0}});
    // Sets the section's length to 5000 in a file of 276 + 92 + 1000 = 1368 bytes. The CRC is then
    // made to match, so it cannot be what refuses the file.
    devsim::SimSet<uint32_t>(outside, 276 + 12, 5000);
    uint32_t crc = vnnet::CUpgradePackage::Crc(0, outside.data(), 4);
    devsim::SimSet<uint32_t>(outside, 4, vnnet::CUpgradePackage::Crc(crc, outside.data() + 8, outside.size() - 8));
    const std::string missing = folder + "/none.bin";
    struct Case {
        const char* name;
        std::string path;
        uint32_t fileType;
        uint32_t code;
    };
    // Expected codes: 393 for a file whose content is refused, 392 for one that cannot be opened,
    // 390 for a file type just outside 3 to 7.
    const Case cases[] = {
        {"wrong crc", Write("crc.bin", badCrc), 3, 393},
        {"section outside the file", Write("outside.bin", outside), 6, 393},
        {"head cut short", Write("short.bin", Pattern(200, 1)), 3, 393},
        {"no such file", missing, 7, 392},
        {"file type 2", Write("any.bin", Pattern(10, 1)), 2, 390},
        {"file type 8", Write("any.bin", Pattern(10, 1)), 8, 390},
    };
    for (const Case& c : cases) {
        // Starting succeeds even for a bad file; the refusal comes through the callback. A request
        // without a path, at the end of the test, fails at the start call instead.
        Run(Request(c.path, c.fileType));
        ASSERT_TRUE(Eventually([&] { return !watch.Reports().empty(); })) << c.name;
        VNNetStopRemoteUpgrade(&upgrade);
        EXPECT_EQ(watch.Codes(), std::vector<std::string>{std::to_string(c.code)}) << c.name;
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.reports.clear();
    }
    EXPECT_EQ(sim->Upgrade().OpeningCount(), 0);
    VNNetRemoteUpgradeParam noPath{};
    EXPECT_EQ(VNNetStartRemoteUpgradeEx(handle, &noPath), nullptr);
}

TEST_F(RemoteUpgradeTest, CameraUpgradeEndsWhenEverySelectedChannelFinished)
{
    const std::vector<uint8_t> file = Pattern(10000, 9);
    const std::string path = Write("ipc.bin", file);
    struct Case {
        const char* name;
        uint32_t mask0;  // channels 0-31; channel 40 is always selected as well
        std::vector<std::vector<SimUpgradeChannelRecord>> progress;
        std::vector<std::string> codes;
    };
    // Each inner list is one progress message. In the first case channels 3 and 40 finish in
    // separate messages, and the second of them ends the transfer. In the second case channel 5
    // never reports, and channel 7, which was not selected, does not make up for it, so the closed
    // link ends in 390.
    const Case cases[] = {
        {"both finish",
         1u << 3,
         {{{3, false}, {40, false}}, {{3, true}}, {{40, true}}},
         {"394:100", "764", "402:3", "402:40", "402:3 done", "402:40 done"}},
        {"one never finishes",
         (1u << 3) | (1u << 5),
         {{{3, true}}, {{7, true}, {40, true}}},
         {"394:100", "764", "402:3 done", "402:7 done", "402:40 done", "390"}},
        // A list without its record size is refused before any record is handed out.
        {"an empty progress list", 1u << 3, {{}, {{3, true}, {40, true}}}, {"394:100", "764", "390"}},
    };
    for (const Case& c : cases) {
        SimUpgradeScript script;
        script.channelProgress = c.progress;
        sim->Upgrade().SetScript(script);
        VNNetRemoteUpgradeParam param = Request(path, 5);
        param.channelMask = c.mask0;
        // The extension continues the mask at channel 32, so bit 8 of its first word is channel
        // 40.
        param.channelMaskExt[0] = 1u << 8;
        Run(param);
        const std::size_t count = c.codes.size();
        ASSERT_TRUE(Eventually([&] { return watch.Reports().size() >= count; })) << c.name;
        // The device closed the link after its last message: a transfer still waiting
        // would now report 390.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        VNNetStopRemoteUpgrade(&upgrade);
        EXPECT_EQ(watch.Codes(), c.codes) << c.name;
        const SimUpgradeTransfer transfer = LastTransfer();
        EXPECT_EQ(transfer.type, 5140);
        EXPECT_EQ(transfer.bytes, file);
        EXPECT_TRUE(transfer.crcMatched);
        EXPECT_FALSE(transfer.dataEnd) << "no end-of-data message";
        ASSERT_EQ(transfer.opening.size(), 304u);
        EXPECT_EQ(SimGet<uint32_t>(transfer.opening, 4), 10000u);
        EXPECT_EQ(SimGet<uint32_t>(transfer.opening, 8), c.mask0);
        EXPECT_EQ(devsim::SimFieldText(transfer.opening, 16, 256), "ipc.bin");
        // The extended mask follows the 256-byte name field that starts at 16: 16 + 256 = 272.
        EXPECT_EQ(SimGet<uint32_t>(transfer.opening, 272), 1u << 8);
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.reports.clear();
    }
}

TEST_F(RemoteUpgradeTest, RawTransferSendsPlainChunksAndReadsTheFinalAnswer)
{
    const std::vector<uint8_t> file = Pattern(10000, 5);
    const std::string path = Write("raw.img", file);
    SimUpgradeScript script;
    script.rawAnswer = 2;
    sim->Upgrade().SetScript(script);
    // The older request: the fields up to the first channel mask word only.
    VNNetRemoteUpgradeParam full = Request(path, 7);
    // The buffer ends exactly where pauseMs would begin. Reading any later field through the older
    // entry point would run past the allocation.
    std::vector<uint8_t> older(offsetof(VNNetRemoteUpgradeParam, pauseMs));
    std::memcpy(older.data(), &full, older.size());
    upgrade = VNNetStartRemoteUpgrade(handle, older.data());
    ASSERT_NE(upgrade, nullptr);
    ASSERT_TRUE(Eventually([&] { return watch.Has(VNNetMsgRemoteUpgradeInvalidFile); }));
    VNNetStopRemoteUpgrade(&upgrade);
    EXPECT_EQ(watch.Codes(), (std::vector<std::string>{"394:100", "393"}));
    SimUpgradeTransfer transfer = LastTransfer();
    EXPECT_EQ(transfer.bytes, file);
    ASSERT_EQ(transfer.opening.size(), 328u);
    EXPECT_EQ(SimGet<uint32_t>(transfer.opening, 0), 328u);
    EXPECT_EQ(devsim::SimFieldText(transfer.opening, 40, 256), "raw.img");
    // The file size follows the 256-byte name field at 40: 40 + 256 = 296.
    EXPECT_EQ(SimGet<uint32_t>(transfer.opening, 296), 10000u);

    // With a pause between chunks the device reads each one on its own.
    Run(Request(path, 7, 30));
    // The reports of the first transfer were not cleared, so four means its two plus two from this
    // one.
    ASSERT_TRUE(Eventually([&] { return watch.Reports().size() >= 4; }));
    VNNetStopRemoteUpgrade(&upgrade);
    // The 10000 bytes split into 4096 + 4096 + 1808; the last chunk is sent short and not padded.
    EXPECT_EQ(LastTransfer().reads, (std::vector<std::size_t>{4096, 4096, 1808}));

    // Final answers, and an opening refused with one of them.
    const std::pair<uint16_t, uint32_t> answers[] = {{0, 391}, {1, 390}, {3, 397}, {60, 396}, {67, 399}, {99, 390}};
    // The transfer itself completes in these rounds, so each has "394:100" before the status of
    // the final answer. The unlisted answer 99 ends as 390, the same as 1.
    for (const auto& a : answers) {
        script.rawAnswer = a.first;
        sim->Upgrade().SetScript(script);
        {
            // Cleared at the start of the round, because the two transfers above have left their
            // reports behind. The inner block releases the lock before the new upgrade begins to
            // report.
            std::lock_guard<std::mutex> lock(watch.mutex);
            watch.reports.clear();
        }
        Run(Request(path, 7));
        ASSERT_TRUE(Eventually([&] { return watch.Reports().size() >= 2; })) << a.first;
        VNNetStopRemoteUpgrade(&upgrade);
        EXPECT_EQ(watch.Codes(), (std::vector<std::string>{"394:100", std::to_string(a.second)})) << a.first;
    }
    // The same code 3 given at the opening also becomes 397, but without a percent before it,
    // since no data was sent.
    script.openAck = 3;
    sim->Upgrade().SetScript(script);
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.reports.clear();
    }
    Run(Request(path, 7));
    ASSERT_TRUE(Eventually([&] { return !watch.Reports().empty(); }));
    VNNetStopRemoteUpgrade(&upgrade);
    EXPECT_EQ(watch.Codes(), std::vector<std::string>{"397"});
    EXPECT_TRUE(LastTransfer().bytes.empty());
}

TEST_F(RemoteUpgradeTest, NothingIsReportedAfterAStop)
{
    // A very short interval lets the first percent through early, while most of the file is still
    // to be sent.
    vnnet::Tuning().upgradePercentIntervalMs = 1;
    SimUpgradeScript script;
    sim->Upgrade().SetScript(script);
    // In chunks of 4096 bytes, as in the raw transfer, 400000 bytes take 98 chunks, and at 20 ms
    // each about two seconds. The stop therefore falls in the middle.
    Run(Request(Write("slow.bin", Pattern(400000, 1)), 4, 20));
    ASSERT_TRUE(Eventually([&] { return watch.Has(VNNetMsgRemoteUpgradePercent); }));
    VNNetStopRemoteUpgrade(&upgrade);
    // Counted after the stop has returned: reports up to that moment are allowed, later ones are
    // not. The sleep gives a late one the chance to show up.
    const std::size_t reported = watch.Reports().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(watch.Reports().size(), reported);
    // The socket shut down by the stop is no failure to report either.
    EXPECT_FALSE(watch.Has(VNNetMsgRemoteUpgradeClosed));
    EXPECT_FALSE(watch.Has(VNNetMsgRemoteUpgradeReadFileFail));
    EXPECT_LT(LastTransfer().bytes.size(), 400000u);
}

}  // namespace
