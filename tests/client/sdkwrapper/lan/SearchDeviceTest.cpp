// The wrapper's LAN search (one JSON text per device, then a null text) and network change
// (the 744-byte record the device receives), against simulated LAN devices in a private
// network namespace whose loopback carries 127.0.0.1 and 10.9.9.9.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SearchResults.h"
#include "SimBytes.h"
#include "SimLanDevice.h"
#include "search_modify.h"
#include "vn_sdk_wrapper.h"

using devsim::CSimLanDevice;
using devsim::SimLanConfig;

namespace {

// Drives the search and modify calls against simulated devices that the fixture owns. A test adds
// devices with AddDevice, lets Search turn the callback's texts into parsed values, and sends a
// request built by Change; TearDown stops the devices after the test body. The last two tests use
// no fixture, because they only look at the built record or at requests refused for their text, so
// they run even where the fixture skips.
class SearchDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the exact value "1" lets a test run. A skip here keeps the test body from running,
        // while TearDown still runs, over an empty list.
        const char* inNetns = std::getenv("VN_NETNS");
        if (inNetns == nullptr || std::string(inNetns) != "1") {
            GTEST_SKIP() << "needs a private network namespace (run through InNetns.sh); namespaces are refused here";
        }
    }
    void TearDown() override
    {
        for (auto& d : devices) d->Stop();
    }

    // The list holds pointers, so the returned reference stays valid when later devices make the
    // list grow. It ends with the fixture.
    CSimLanDevice& AddDevice(SimLanConfig config)
    {
        devices.push_back(std::make_unique<CSimLanDevice>(config));
        EXPECT_TRUE(devices.back()->Start());
        return *devices.back();
    }

    std::vector<Json::Value> Search(const std::string& json)
    {
        SearchResults found;
        EXPECT_EQ(vn_search_device(json.c_str(), &SearchResults::Callback, &found), 0);
        EXPECT_TRUE(found.WaitDone());
        // The returned copy is made before the guard releases the lock, so the list is read under
        // it to the end.
        std::lock_guard<std::mutex> guard(found.lock);
        EXPECT_EQ(found.nulls, 1);
        return found.devices;
    }

    // Only the password, the new address and the mode vary; the other values are fixed because the
    // record test spells out their bytes.
    static std::string Change(const std::string& password, const std::string& changeIp, const std::string& mode)
    {
        Json::Value c;
        c["user"] = "admin";
        c["password"] = password;
        c["original ip"] = "192.168.1.64";
        c["change ip"] = changeIp;
        c["netmask"] = "255.255.0.0";
        c["gateway"] = "127.0.0.254";
        c["dns1"] = "1.2.3.4";
        c["dns2"] = "5.6.7.8";
        c["mac addr"] = "00:1a:2b:3c:4d:5e";
        // Eight different bytes, so a cut or reordered value shows in the record comparison.
        c["device type ull"] = Json::UInt64(0x0102030405060708ull);
        c["media port"] = 6001;
        c["web port"] = 8080;
        c["network mode"] = mode;
        c["point to point"] = false;
        return Json::FastWriter().write(c);
    }

    std::vector<std::unique_ptr<CSimLanDevice>> devices;
};

TEST_F(SearchDeviceTest, FoundDevicesArriveAsJsonThenANullText)
{
    SimLanConfig first;
    first.ip = "10.0.0.9";
    first.mac = "mac-A";
    first.name = "Lobby";
    first.p2pId = "ABCD12345678";
    first.netMode = 3;
    SimLanConfig second;
    second.ip = "10.0.0.10";
    second.mac = "mac-B";
    // An id that starts with a dash is expected back as an empty text, unlike the first device's
    // id.
    second.p2pId = "-ABCD1234567";
    second.netMode = 0;
    AddDevice(first);
    AddDevice(second);

    std::vector<Json::Value> found = Search(R"({"oem type": "default"})");
    ASSERT_EQ(found.size(), 2u);
    // Answers may arrive in either order; sorting by "mac addr" puts mac-A at index 0 and mac-B at
    // index 1.
    std::sort(found.begin(), found.end(),
              [](const Json::Value& a, const Json::Value& b) { return a["mac addr"].asString() < b["mac addr"].asString(); });
    const Json::Value& a = found[0];
    EXPECT_EQ(a["ip"].asString(), "10.0.0.9");
    EXPECT_EQ(a["device name"].asString(), "Lobby");
    EXPECT_EQ(a["p2p id"].asString(), "ABCD12345678");
    EXPECT_EQ(a["network mode"].asString(), "unknown");
    EXPECT_EQ(a["media port"].asUInt(), 6000u);
    EXPECT_EQ(a["web port"].asUInt(), 80u);
    EXPECT_EQ(a["channel number"].asUInt(), 4u);
    EXPECT_EQ(a["analogy channel number"].asInt(), 4);
    EXPECT_EQ(a["device type ull"].asUInt64(), 0x0102030405060708ull);
    EXPECT_EQ(a["dns1"].asString(), "8.8.8.8");
    EXPECT_EQ(found[1]["p2p id"].asString(), "");
    EXPECT_EQ(found[1]["network mode"].asString(), "dhcp");
}

TEST_F(SearchDeviceTest, OnlyBothRangeEndsMakeARangeSearch)
{
    // A range search asks the range's address itself, which reaches the device bound to
    // it; a broadcast reaches only the device bound to every address.
    SimLanConfig reached;
    reached.bindAddress = "10.9.9.9";
    reached.ip = "10.9.9.9";
    reached.mac = "mac-R";
    SimLanConfig other;
    other.mac = "mac-O";
    AddDevice(reached);
    AddDevice(other);

    const std::vector<Json::Value> range = Search(R"({"start ip": "10.9.9.9", "stop ip": "10.9.9.9"})");
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ(range[0]["mac addr"].asString(), "mac-R");
    // With no "stop ip" the lone start address is not used as a target: the search goes out as a
    // broadcast and finds mac-O instead of mac-R.
    const std::vector<Json::Value> broadcast = Search(R"({"start ip": "10.9.9.9"})");
    ASSERT_EQ(broadcast.size(), 1u);
    EXPECT_EQ(broadcast[0]["mac addr"].asString(), "mac-O");
}

TEST_F(SearchDeviceTest, TheChangeReachesTheDeviceAsTheFixedRecordAndIsApplied)
{
    SimLanConfig config;
    config.user = "admin";
    config.password = "secret";
    CSimLanDevice& device = AddDevice(config);

    EXPECT_EQ(vn_modify_device(Change("wrong", "127.0.0.5", "static").c_str()), -1);
    EXPECT_EQ(device.Current().ip, "192.168.1.64");

    // Drops what the refused attempt left behind, so the body picked up below belongs to the
    // accepted change.
    device.ClearGot();
    ASSERT_EQ(vn_modify_device(Change("secret", "127.0.0.5", "static").c_str()), 0);
    std::vector<uint8_t> body;
    for (const auto& m : device.Got()) {
        if (m.head.type == 13) body = m.body;
    }
    // Must stop the test on a mismatch, since the loop below indexes body up to 744; without a
    // message of type 13 it would be empty.
    ASSERT_EQ(body.size(), 744u);
    // Starting from zeros makes the comparison also cover text padding and the bytes after offset
    // 225, which must all be zero.
    std::vector<uint8_t> want(744, 0);
    devsim::SimSetText(want, 0, 16, "12");
    devsim::SimSetText(want, 16, 64, "admin");
    devsim::SimSetText(want, 80, 64, "secret");
    // Six addresses of four bytes, in the order original, new, netmask, gateway, dns1, dns2. They
    // fill offsets 144 to 167, so the MAC text follows at 168.
    const uint8_t addresses[] = {192, 168, 1, 64, 127, 0, 0, 5, 255, 255, 0, 0, 127, 0, 0, 254, 1, 2, 3, 4, 5, 6, 7, 8};
    std::copy(std::begin(addresses), std::end(addresses), want.begin() + 144);
    devsim::SimSetText(want, 168, 40, "00:1a:2b:3c:4d:5e");
    devsim::SimSet<uint64_t>(want, 208, 0x0102030405060708ull);
    devsim::SimSet<int32_t>(want, 216, 6001);
    devsim::SimSet<int32_t>(want, 220, 8080);
    // The mode text "static" travels as the number 2.
    want[224] = 2;
    want[225] = 1;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(int(body[i]), int(want[i])) << "byte " << i;

    // Searching again shows that the device took the values over, not merely that it received
    // them.
    const std::vector<Json::Value> found = Search("{}");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["ip"].asString(), "127.0.0.5");
    EXPECT_EQ(found[0]["media port"].asUInt(), 6001u);
    EXPECT_EQ(found[0]["network mode"].asString(), "static");
}

TEST(SearchModifyRecord, FieldsThatDoNotParseAreSentAsZero)
{
    struct Case {
        const char* field;
        const char* text;
        uint8_t first;
    };
    const Case cases[] = {
        {"change ip", "10.0.0", 0},  {"change ip", "10.0.0.256", 0}, {"change ip", "10..0.1", 0},
        {"change ip", "1.2.3.4.", 0}, {"change ip", " 1.2.3.4", 0},  {"change ip", "010.0.0.1", 10},
        {"network mode", "DHCP", 0}, {"network mode", "pppoe", 1},   {"network mode", "static", 2},
        {"network mode", "other", 0},
    };
    for (const Case& c : cases) {
        // Each request carries a single field, so the checks on pointToPoint and tag also show
        // what a request without those settings gets.
        Json::Value request(Json::objectValue);
        request[c.field] = c.text;
        const VNNetNewDevInfoParam p = search_modify::new_dev_info(request);
        const uint8_t got = std::string(c.field) == "change ip" ? p.newIp[0] : p.netMode;
        EXPECT_EQ(int(got), int(c.first)) << c.field << " " << c.text;
        EXPECT_EQ(int(p.pointToPoint), 0);
        EXPECT_EQ(std::string(p.tag), "12");
    }
    Json::Value p2p(Json::objectValue);
    p2p["point to point"] = true;
    EXPECT_EQ(int(search_modify::new_dev_info(p2p).pointToPoint), 1);
}

// "[1, 2]" is valid JSON, yet it is refused like broken text: the request has to be an object. An
// empty object is accepted by the search, as the record test shows.
TEST(SearchModifyRecord, TextsThatAreNotJsonAreRefused)
{
    for (const char* text : {"", "not json", "[1, 2]", "{\"user\":"}) {
        EXPECT_EQ(vn_search_device(text, &SearchResults::Callback, nullptr), -3) << text;
        EXPECT_EQ(vn_modify_device(text), -3) << text;
    }
}

}  // namespace
