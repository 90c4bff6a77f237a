// The upgrade session's request reading and status answers: channel lists to masks, file
// types to codes, transfer statuses to JSON, and requests refused before anything reaches
// the device.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "CVNDevice.h"
#include "WrapperTestSupport.h"
#include "connection.h"
#include "upgrade.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

// Checks an upgrade session at three depths. The first two tests feed tables straight to the
// static helpers of upgrade, with no device at all. The UpgradeStart tests first log in to a
// simulated recorder and put a small file on disk. One of them runs sessions directly to see the
// numeric result, which vn_start_upgrade reduces to a null handle; the other lets a real transfer
// begin and stops it while a status call is running.
TEST(UpgradeRequest, ChannelListsSetTheirBitsOrAreRefused)
{
    // One extended word that must not be zero. Channel n sits in word n / 32 at bit n % 32: 33
    // gives word 1, bit 1 (0x2), and 543 gives word 16, bit 31 (0x80000000). Word 0 is not listed
    // in any row, because channels 0 to 31 go to the low mask.
    struct Word {
        std::size_t index;
        uint32_t value;
    };
    const struct {
        const char* text;
        int result;
        uint32_t low;
        std::vector<Word> extended;
    } cases[] = {
        {"1 2 33", 0, 0x6, {{1, 0x2}}},
        {"0 3 17", 0, 0x20009, {}},
        {"31 32 63 64", 0, 0x80000000u, {{1, 0x80000001u}, {2, 0x1}}},
        {"543", 0, 0, {{16, 0x80000000u}}},
        {"5 5", 0, 0x20, {}},
        // A piece that is no number counts as channel 0, the empty one between two spaces too.
        {"x", 0, 0x1, {}},
        {"1  2", 0, 0x7, {}},
        {"7x", 0, 0x80, {}},
        {"", -14, 0, {}},
        {"all", -14, 0, {}},
        {"-1", -14, 0, {}},
        {"999", -14, 0, {}},
        {"544", -14, 0, {}},
        {"1 2 544", -14, 0, {}},
        {"99999999999999999999", -14, 0, {}},
        {"-99999999999999999999", -14, 0, {}},
    };
    for (const auto& c : cases) {
        upgrade::channel_masks masks;
        masks.low = 0xDEAD;  // a refused list leaves the masks as they were
        // An ASSERT leaves the whole test, so the rows after a wrong result are not run; the masks
        // would mean nothing to the checks below.
        ASSERT_EQ(upgrade::parse_channels(c.text, masks), c.result) << '"' << c.text << '"';
        if (c.result != 0) {
            EXPECT_EQ(masks.low, 0xDEADu) << c.text;
            continue;
        }
        EXPECT_EQ(masks.low, c.low) << c.text;
        // Starts with every word zero, so a stray bit in a word the row does not list fails the
        // comparison as well.
        std::array<uint32_t, upgrade::kExtendedMaskWords> expected{};
        for (const Word& w : c.extended) expected[w.index] = w.value;
        EXPECT_EQ(masks.extended, expected) << c.text;
    }
    EXPECT_EQ(upgrade::type_code("normal"), 3);
    EXPECT_EQ(upgrade::type_code("vantelis ipc"), 5);
    EXPECT_EQ(upgrade::type_code("98c"), 6);
    EXPECT_EQ(upgrade::type_code("srp6"), 7);
    // The match is exact: another case, a trailing space or the code written as text gives -1.
    for (const char* unknown : {"", "Normal", "normal ", "ipc", "4"}) EXPECT_EQ(upgrade::type_code(unknown), -1) << unknown;
}

TEST(UpgradeRequest, StatusesBecomeTheirTexts)
{
    // 394 and 402 are not in the table because they also read the data pointer; they are checked
    // on their own below. 400, 401 and 765 lie next to known codes and still count as unknown.
    const std::pair<uint32_t, const char*> texts[] = {
        {390, "upgrade close"},   {391, "upgrade ok"},       {392, "read file error"}, {393, "invalid file"},
        {395, "version error"},   {396, "upgrading"},        {397, "version same"},    {398, "language error"},
        {399, "user interface"},  {764, "write flash progress"}, {400, "unknown error"}, {401, "unknown error"},
        {0, "unknown error"},     {765, "unknown error"},
    };
    for (const auto& t : texts) {
        // The data value 9 must not show up in the answer: the whole object is compared, so an
        // extra key would fail.
        const Json::Value v = upgrade::status_json(t.first, reinterpret_cast<void*>(uintptr_t(9)));
        EXPECT_EQ(v, wraptest::Parse(std::string("{\"status\": \"") + t.second + "\"}")) << t.first;
    }
    // For 394 the pointer itself carries the number: 57 is cast to a pointer, comes back as the
    // percentage and is never an address to read.
    EXPECT_EQ(upgrade::status_json(394, reinterpret_cast<void*>(uintptr_t(57))),
              wraptest::Parse("{\"status\": \"percent\", \"percent\": 57}"));
    // For 402 the pointer leads to a real record, which status_json also writes to, so it must be
    // a live, writable object. Its second value, 5, comes out as the channel.
    VNNetRemoteUpgradeChannelProgress record{13, 5, 0};
    EXPECT_EQ(upgrade::status_json(402, &record), wraptest::Parse("{\"status\": \"ipc upgrade error\", \"channel\": 5}"));
    EXPECT_EQ(record.finished, 254) << "the record is marked as read";
    EXPECT_EQ(upgrade::status_json(402, nullptr), wraptest::Parse("{\"status\": \"ipc upgrade error\"}"));
}

class UpgradeStart : public wraptest::LoggedInTest {
protected:
    UpgradeStart() : wraptest::LoggedInTest(64) {}
    void SetUp() override
    {
        wraptest::LoggedInTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the set-up would go on with no device.
        if (HasFatalFailure()) return;
        // The process id keeps test programs that run at the same time from sharing the file.
        path = "/tmp/vnwrap-upgrade-" + std::to_string(getpid()) + ".bin";
        // The unnamed stream closes at the end of the statement, so the bytes are written out
        // before a test opens the file.
        std::ofstream(path, std::ios::binary) << "firmware";
    }
    void TearDown() override { std::remove(path.c_str()); }

    // The session's own result, on the logged-in device's connection.
    int Start(const std::string& json)
    {
        CVNDevice* dev = CVNDevice::get_device(device.handle);
        // The session lives only for this call and holds its own use of the device's link while it
        // starts.
        upgrade session(dev, std::make_unique<connection::handle_use>(dev->link()));
        return session.start(json.c_str(), &OnStatus, this);
    }
    static void OnStatus(const char*, void*, void*) {}

    std::string path;
};

// The rows show the order of the checks: text that is no JSON object gives -3, then a bad file
// name or type gives -1, and only then does a bad channel list give -14. That is why the last row,
// with an empty file name and a good channel, gives -1.
TEST_F(UpgradeStart, BadRequestsAreRefusedBeforeTheDeviceHearsOfThem)
{
    const std::string file = "\"file name\": \"" + path + "\"";
    const std::string ipc = file + ", \"file type\": \"vantelis ipc\"";
    const std::pair<std::string, int> cases[] = {
        {"not json", -3},
        {"[1, 2]", -3},
        {"", -3},
        {"{\"file type\": \"normal\"}", -1},
        {"{\"file name\": \"\", \"file type\": \"normal\"}", -1},
        {"{\"file name\": 12, \"file type\": \"normal\"}", -1},
        {"{\"file name\": [\"" + path + "\"], \"file type\": \"srp6\"}", -1},
        {"{" + file + "}", -1},
        {"{" + file + ", \"file type\": \"bios\"}", -1},
        {"{" + file + ", \"file type\": 3}", -1},
        {"{" + ipc + "}", -14},
        {"{" + ipc + ", \"channel\": \"\"}", -14},
        {"{" + ipc + ", \"channel\": \"all\"}", -14},
        {"{" + ipc + ", \"channel\": \"-1\"}", -14},
        {"{" + ipc + ", \"channel\": \"999\"}", -14},
        {"{" + ipc + ", \"channel\": 3}", -14},
        // Beyond the channels the network SDK's request can carry.
        {"{" + ipc + ", \"channel\": \"1 300\"}", -14},
        {"{\"file name\": \"\", \"file type\": \"vantelis ipc\", \"channel\": \"1\"}", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Start(c.first), c.second) << c.first;
    EXPECT_EQ(vn_start_upgrade(device.handle, "{\"file type\": \"normal\"}", &OnStatus, this), nullptr);
    // The address of a local int is a handle the library never gave out.
    int stack = 0;
    EXPECT_EQ(vn_start_upgrade(&stack, ("{" + file + ", \"file type\": \"normal\"}").c_str(), &OnStatus, this), nullptr);
    EXPECT_EQ(sim->Upgrade().OpeningCount(), 0);

    // A device that is not logged in: the transfer cannot start.
    Device loggedOut;
    EXPECT_EQ(vn_start_upgrade(loggedOut.handle, ("{" + file + ", \"file type\": \"normal\"}").c_str(), &OnStatus, this),
              nullptr);
}

// A stop while a status call is running returns only after it, and nothing comes later.
TEST_F(UpgradeStart, StopWaitsForARunningStatusCallAndSilencesTheSession)
{
    // The callback runs while the test thread reads these fields, hence the atomics. The first
    // call sleeps 300 ms, which leaves the stop a wide window to fall into.
    struct Slow {
        std::atomic<int> calls{0};
        std::atomic<bool> inside{false};
        std::atomic<bool> stopped{false};
        std::atomic<int> afterStop{0};
        static void On(const char*, void*, void* user)
        {
            auto* self = static_cast<Slow*>(user);
            // Counted on entry, so a call that begins once the stop has returned is caught even if
            // it never finishes.
            if (self->stopped.load()) ++self->afterStop;
            self->inside.store(true);
            if (++self->calls == 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
            self->inside.store(false);
        }
    } slow;
    std::vector<uint8_t> section(1024 * 1024, 0x5A);
    devsim::SimUpgradeScript script;
    script.sectionMask = 1;
    script.bytesWanted = uint32_t(section.size());
    sim->Upgrade().SetScript(script);
    const std::vector<uint8_t> file = devsim::CSimUpgradeHandler::PackedFile({{section, 0}});
    // Replaces the short text from SetUp, since opening the stream for writing empties the file
    // first.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    const std::string json = "{\"file name\": \"" + path + "\", \"file type\": \"normal\", \"sleep time\": 3}";
    void* session = vn_start_upgrade(device.handle, json.c_str(), &Slow::On, &slow);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(wraptest::Eventually([&] { return slow.inside.load(); }, 10000));
    EXPECT_EQ(vn_stop_upgrade(session), 0);
    // Set only after vn_stop_upgrade has returned; set earlier, it would count calls that the stop
    // may still let finish.
    slow.stopped.store(true);
    EXPECT_FALSE(slow.inside.load()) << "the stop returned while a status call was running";
    // Gives a late call 200 ms to show itself before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(slow.afterStop.load(), 0);
    EXPECT_LT(sim->Upgrade().Transfers().back().bytes.size(), section.size()) << "stopped in the middle";
}

}  // namespace
