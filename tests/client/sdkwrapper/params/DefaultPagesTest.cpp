// Every settings page the wrapper registers reads a simulated device that was given no
// records and saves what it read back: the device's out-of-the-box records have the sizes
// and shapes the pages ask for. Records a test gives stay as given.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PageTestKit.h"
#include "SimParamDefaults.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace default_pages {

using namespace pagetest;

// Pages that read no parameter record: the JSON page and the parameter file go through
// handlers of their own, the device log is a search, restore-defaults, push registration and
// the certificate are only written, and the group of blocked alarms has nothing to read.
const std::set<int32_t> kNoRecordRead = {429, 521, 582, 596, 823, 160608, 161121};
constexpr int32_t kLiveParam = 715;
// Read-only pages: their save is refused and sends nothing.
const std::set<int32_t> kReadOnly = {701, 702, 708};
// Pages read here whose saves are operations of their own (binding cameras to IP channel
// slots), not a write of what was read.
const std::set<int32_t> kNoWholeSave = {530};
// A recorder of IP channels has no analog channels to list.
constexpr int32_t kAnalogChannels = 597;
// The PTZ linkage page saves its channel objects alone.
constexpr int32_t kAlarmPtz = 814;

class DefaultPagesTest : public PageDeviceTest {
protected:
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        config.channels = 4;
    }
    devsim::DevSimConfig config;
};

// A page's read: the whole-page query, or for the pages that read only a request text, the
// filtered query with an empty one (as the settings page sends it).
int ReadPage(void* device, int32_t message, Json::Value& answer, std::string& text)
{
    // The live switches are read a channel at a time.
    if (message == kLiveParam) return Query(device, message, 0, answer, &text);
    const int whole = Query(device, message, 1000, answer, &text);
    if (whole == 0) return whole;
    Json::Value request;
    request["message"] = message;
    request["type"] = 900;
    request["data"] = "{}";
    std::vector<char> buffer(4 << 20, '\0');
    const int result = vn_query_param(device, Text(request).c_str(), buffer.data(), int(buffer.size()));
    text = result == 0 ? std::string(buffer.data()) : std::string();
    answer = result == 0 ? wraptest::Parse(buffer.data()) : Json::Value();
    return result;
}

TEST_F(DefaultPagesTest, EveryPageReadsAndSavesTheDevicesOwnRecords)
{
    devsim::CSimParamDefaults::Fill(Params(), config);
    int read = 0;
    for (const int32_t message : vnwrap::registered_param_messages()) {
        if (kNoRecordRead.count(message) != 0) continue;
        SCOPED_TRACE("page " + std::to_string(message));
        Json::Value answer;
        std::string text;
        EXPECT_EQ(ReadPage(device.handle, message, answer, text), 0) << "read";
        if (text.empty()) continue;
        ++read;
        if (message == kAnalogChannels) {
            EXPECT_EQ(answer, Json::Value(Json::arrayValue));
            continue;
        }
        if (answer.isArray()) EXPECT_FALSE(answer.empty()) << "an empty list cannot be saved";
        if (kNoWholeSave.count(message) != 0) continue;
        if (message == kAlarmPtz) text = Text(answer["AllChData"]);
        const int saved = Save(device.handle, message, text, message == kLiveParam ? 0 : 2000);
        EXPECT_EQ(saved, kReadOnly.count(message) != 0 ? -1 : 0) << "save of " << text.substr(0, 300);
    }
    EXPECT_GT(read, 80);
}

TEST_F(DefaultPagesTest, ListPagesHoldOneRecordPerChannelAndGivenRecordsStay)
{
    const Bytes given = Record(132, 7);
    Params().SetRecords(570, {given});
    devsim::CSimParamDefaults::Fill(Params(), config);
    devsim::SimParamValue value;
    ASSERT_TRUE(Params().Get(570, value));
    EXPECT_EQ(value.elements, std::vector<Bytes>{given});

    ASSERT_TRUE(Params().Get(571, value));
    ASSERT_EQ(value.elements.size(), 4u);
    for (uint32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(value.elements[c].size(), 132u);
        EXPECT_EQ(U32(value.elements[c], 0), 132u) << "its own size first";
        EXPECT_EQ(U32(value.elements[c], 4), 1u << c) << "its channel's selector";
    }
    Json::Value sub;
    ASSERT_EQ(Query(device.handle, 571, 1000, sub), 0);
    ASSERT_EQ(sub.size(), 4u);
    EXPECT_EQ(sub[0]["Fps"], 15);

    Json::Value live;
    ASSERT_EQ(Query(device.handle, kLiveParam, 3, live), 0) << "a live record for every channel";
    EXPECT_EQ(live["LineOutVolume"], 50);
    live["LineOutVolume"] = 30;
    ASSERT_EQ(Save(device.handle, kLiveParam, Text(live), 3), 0);
    EXPECT_EQ(Params().LiveRecord(3)[17], 30);
}

}  // namespace default_pages
