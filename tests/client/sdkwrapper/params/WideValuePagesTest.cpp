// A value wider than its field, on pages of every kind of the record kit: the save is refused
// with nothing sent and names the key, and the in-range neighbour of that value is stored
// exactly, with no other byte changed.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PageTestSupport.h"

namespace {

using pagetest::Bytes;
using pagetest::PageDeviceTest;

struct Case {
    int page;
    std::vector<std::string> path;  // into the answer; digits index arrays
    bool firstElementOnly;          // the page saves one element of its answer
    int record;                     // -1: the leading block of the write, else that record
    std::size_t offset;
    std::size_t width;
    int64_t refused;
    int64_t neighbour;
    const char* key;  // what the refusal names
};

Json::Value& At(Json::Value& root, const std::vector<std::string>& path)
{
    Json::Value* node = &root;
    for (const std::string& step : path) {
        if (!step.empty() && step[0] >= '0' && step[0] <= '9') node = &(*node)[Json::ArrayIndex(std::stoul(step))];
        else node = &(*node)[step];
    }
    return *node;
}

std::string Saved(const Json::Value& answer, bool firstElementOnly)
{
    if (!firstElementOnly) return pagetest::Text(answer);
    Json::Value one(Json::arrayValue);
    one.append(answer[0]);
    return pagetest::Text(one);
}

// The record of the case's page the device received last; empty when none.
Bytes Sent(const std::vector<devsim::SimParamWrite>& writes, const Case& c)
{
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        if (it->command != uint16_t(c.page)) continue;
        if (c.record < 0) return it->lead;
        return std::size_t(c.record) < it->records.size() ? it->records[std::size_t(c.record)] : Bytes();
    }
    return Bytes();
}

std::string RefusedKey()
{
    char key[64] = {};
    return vn_param_refused_key(key, int(sizeof key)) == 0 ? std::string(key) : std::string();
}

class WideValuePages : public PageDeviceTest {
protected:
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        FillDefaults();
    }
};

TEST_F(WideValuePages, AValueWiderThanItsFieldIsRefusedByNameAndItsNeighbourStoredExactly)
{
    const Case cases[] = {
        // Bytes: a single record's switch, an entry of a byte list.
        {549, {"UseFtp"}, false, -1, 152, 1, -1, 0, "UseFtp"},
        {524, {"DSTSet", "StartHour", "0"}, false, -1, 36, 1, 300, 23, "StartHour"},
        // Unsigned words: 16 and 32 bits.
        {511, {"MobilePort"}, false, -1, 26, 2, 65536, 65535, "MobilePort"},
        {549, {"FtpPort"}, false, -1, 148, 4, 4294967296, 65535, "FtpPort"},
        {563, {"Channel"}, false, -1, 424, 4, -1, 4294967295, "Channel"},
        // A signed word takes its negatives.
        {587, {"0", "eShutterSpeed"}, true, 0, 28, 4, 2147483648, -2147483648, "eShutterSpeed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.key);
        Json::Value answer;
        ASSERT_EQ(pagetest::Query(device.handle, c.page, 1000, answer), 0);
        ASSERT_FALSE(At(answer, c.path).isNull()) << "the answer hands the key out";

        // As read: the bytes every later save is compared with.
        ASSERT_EQ(pagetest::Save(device.handle, c.page, Saved(answer, c.firstElementOnly)), 0);
        const Bytes asRead = Sent(Params().Writes(), c);
        ASSERT_FALSE(asRead.empty());

        const std::size_t writes = Params().Writes().size();
        At(answer, c.path) = Json::Int64(c.refused);
        EXPECT_EQ(pagetest::Save(device.handle, c.page, Saved(answer, c.firstElementOnly)), -1);
        EXPECT_EQ(Params().Writes().size(), writes) << "nothing sent";
        EXPECT_EQ(RefusedKey(), c.key);

        At(answer, c.path) = Json::Int64(c.neighbour);
        ASSERT_EQ(pagetest::Save(device.handle, c.page, Saved(answer, c.firstElementOnly)), 0);
        EXPECT_EQ(RefusedKey(), "") << "a save that refused nothing names no key";
        const Bytes sent = Sent(Params().Writes(), c);
        ASSERT_EQ(sent.size(), asRead.size());
        Bytes expected = asRead;
        for (std::size_t i = 0; i < c.width; ++i) expected[c.offset + i] = uint8_t(uint64_t(c.neighbour) >> (8 * i));
        EXPECT_EQ(pagetest::Differences(expected, sent), std::vector<std::size_t>{}) << "only the field, exactly";
    }
}

}  // namespace
