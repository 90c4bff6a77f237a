// The ONVIF wrapper's LAN search: one JSON text per device the SDK finds, then a null text;
// a new start stops the earlier search, whose caller then hears nothing more.

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SearchResults.h"
#include "SimDiscoveryTarget.h"
#include "VNOnvif.h"
#include "onvif_sdk_wrapper.h"
#include "onvif_search_modify.h"

using onvifsim::SimDiscoveryConfig;
using onvifsim::SimDiscoveryTarget;

namespace {

using Results = SearchResults;

// Runs the LAN search against a simulated discovery target and checks what arrives at the
// callback. The fixture shortens the search timeouts and starts the target; each test then starts
// a search with a Results object as the user pointer, waits for the closing null text and compares
// the number of devices with the probes the target counted. The two suites without this fixture
// check argument refusal and the JSON conversion, and need no network.
class SearchModifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* inNetns = std::getenv("VN_NETNS");
        if (inNetns == nullptr || std::string(inNetns) != "1") {
            // Skipping here keeps the test body from running, but TearDown still runs, so it must
            // cope with a target that was never created.
            GTEST_SKIP() << "needs a private network namespace (run through InNetns.sh); namespaces are refused here";
        }
        // The call takes no handle, so the setting would carry over to later tests; TearDown sets
        // all three values back to 0.
        RORirurUetSeachTimeout(1, 1, 1);
        SimDiscoveryConfig config;
        config.matches = {SimDiscoveryTarget::CameraMatch("127.0.0.1", 8080, "0011aabbccdd", "Hikvision-Camera", "hw")};
        target = std::make_unique<SimDiscoveryTarget>(config);
        ASSERT_TRUE(target->Start());
    }
    void TearDown() override
    {
        // Ends the search before the target goes away. Stopping with no search running is allowed
        // and returns 0.
        onvif_search_device_stop();
        if (target) {
            target->Stop();
        }
        RORirurUetSeachTimeout(0, 0, 0);
    }

    std::unique_ptr<SimDiscoveryTarget> target;
};

TEST_F(SearchModifyTest, EachFoundDeviceArrivesAsJsonThenANullText)
{
    Results results;
    ASSERT_EQ(onvif_search_device_start("{}", &Results::Callback, &results), 0);
    ASSERT_TRUE(results.WaitDone());
    // Exactly one null text closes a search, and no device may follow it.
    EXPECT_EQ(results.nulls, 1);
    EXPECT_FALSE(results.deviceAfterNull);
    // One answer per interface the Probe went out on.
    ASSERT_EQ(results.devices.size(), std::size_t(target->Probes()));
    ASSERT_FALSE(results.devices.empty());
    const Json::Value& d = results.devices[0];
    EXPECT_EQ(d["ip"].asString(), "127.0.0.1");
    EXPECT_EQ(d["media port"].asUInt(), 8080u);
    EXPECT_EQ(d["web port"].asUInt(), 8080u);
    // The target announces the address as twelve plain digits; the wrapper pairs them with
    // hyphens.
    EXPECT_EQ(d["mac addr"].asString(), "00-11-aa-bb-cc-dd");
    EXPECT_EQ(d["device name"].asString(), "HIK-IPC");
    EXPECT_EQ(d["network mode"].asString(), "dhcp");
    EXPECT_EQ(d["channel number"].asUInt(), 1u);
    EXPECT_EQ(d["device type ull"].asUInt64(), 0u);
    // Checked first because asString() on a missing key would also give an empty text; the key has
    // to be present.
    ASSERT_TRUE(d.isMember("p2p id"));
    EXPECT_EQ(d["p2p id"].asString(), "");
    EXPECT_FALSE(d.isMember("analogy channel number"));
}

TEST_F(SearchModifyTest, ANewStartStopsTheEarlierSearch)
{
    Results first;
    Results second;
    ASSERT_EQ(onvif_search_device_start("{}", &Results::Callback, &first), 0);
    ASSERT_EQ(onvif_search_device_start("{}", &Results::Callback, &second), 0);
    // Only the second search can be waited for, since the first never receives its closing null
    // text.
    ASSERT_TRUE(second.WaitDone());
    EXPECT_EQ(second.nulls, 1);
    // Both searches probed every interface; only the second one reports.
    EXPECT_EQ(second.devices.size(), std::size_t(target->Probes()) / 2);
    // Locked because `first` is read here without a WaitDone() before it.
    std::lock_guard<std::mutex> guard(first.lock);
    EXPECT_TRUE(first.devices.empty());
    EXPECT_EQ(first.nulls, 0);
}

TEST(SearchModifyStartTest, RefusesAMissingCallbackOrUser)
{
    // Any non-null address will do as the user pointer, since the call is refused for its missing
    // callback.
    int user = 0;
    EXPECT_EQ(onvif_search_device_start("{}", nullptr, &user), -1);
    EXPECT_EQ(onvif_search_device_start("{}", &Results::Callback, nullptr), -1);
    EXPECT_EQ(onvif_search_device_stop(), 0);
}

TEST(SearchModifyJsonTest, RecordFieldsBecomeTheLanSearchKeys)
{
    SearchDevRsp device;
    // Zeroed so that the text fields not set below are empty, terminated strings.
    std::memset(&device, 0, sizeof(device));
    std::strcpy(device.ip, "10.1.2.3");
    std::strcpy(device.dns2, "1.1.1.1");
    device.netMode = 2;
    // The upper and lower halves differ, so a value cut to 32 bits anywhere on the way would show.
    device.devTypeCode = 0x1122334455667788ull;
    std::strcpy(device.p2pId, "AB12CD");
    std::memset(device.devType, 'x', sizeof(device.devType)); // no NUL: read within the field
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const std::string text = onvif_search_modify::device_json(device);
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, nullptr));
    EXPECT_EQ(value["ip"].asString(), "10.1.2.3");
    EXPECT_EQ(value["dns2"].asString(), "1.1.1.1");
    EXPECT_EQ(value["network mode"].asString(), "static");
    EXPECT_EQ(value["device type ull"].asUInt64(), 0x1122334455667788ull);
    EXPECT_EQ(value["p2p id"].asString(), "AB12CD");
    EXPECT_EQ(value["device type"].asString(), std::string(sizeof(device.devType), 'x'));

    // A mode without a name of its own becomes "unknown", where 2 gave "static".
    device.netMode = 7;
    // Turns the id into "-B12CD"; an id starting with a hyphen is reported as empty.
    device.p2pId[0] = '-';
    const std::string other = onvif_search_modify::device_json(device);
    ASSERT_TRUE(reader->parse(other.data(), other.data() + other.size(), &value, nullptr));
    EXPECT_EQ(value["network mode"].asString(), "unknown");
    EXPECT_EQ(value["p2p id"].asString(), "");
}

} // namespace
