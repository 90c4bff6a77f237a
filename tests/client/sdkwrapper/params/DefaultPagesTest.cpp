// Every settings page the wrapper registers reads a simulated device that was given no
// records and saves what it read back: the device's out-of-the-box records have the sizes
// and shapes the pages ask for. Records a test gives stay as given.

#include <gtest/gtest.h>

#include <set>
#include <string>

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

class DefaultPagesTest : public PageDeviceTest {
protected:
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        config.channels = 4;
    }
    devsim::DevSimConfig config;
};

TEST_F(DefaultPagesTest, EveryPageReadsAndSavesTheDevicesOwnRecords)
{
    devsim::CSimParamDefaults::Fill(Params(), config);
    int read = 0;
    for (const int32_t message : vnwrap::registered_param_messages()) {
        if (kNoRecordRead.count(message) != 0) continue;
        SCOPED_TRACE("page " + std::to_string(message));
        // The live switches are read and saved a channel at a time.
        const int queryType = message == kLiveParam ? 0 : 1000;
        const int saveType = message == kLiveParam ? 0 : 2000;
        Json::Value answer;
        std::string text;
        ASSERT_EQ(Query(device.handle, message, queryType, answer, &text), 0) << text;
        if (answer.isArray()) EXPECT_FALSE(answer.empty()) << "an empty list cannot be saved";
        EXPECT_EQ(Save(device.handle, message, text, saveType), 0) << text;
        ++read;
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
