// The privacy mask page (509) and the region-of-interest page (591) against the simulated
// device: answers by mask mode, saves that follow the mode the device reported, the
// one-channel refresh of a mask record, and the per-stream regions.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PageTestSupport.h"

namespace {

using namespace pagetest;

// Adds up as a 12-byte head, eight areas of 24 bytes up to 204, four polygon areas of 24 up to
// 300, then width and height of four bytes each.
constexpr std::size_t kCoverBytes = 308;
// An 8-byte head and eight regions of 24 bytes reach 200, where `Maxfps` takes one byte; 201 to
// 207 are reserved.
constexpr std::size_t kRoiBytes = 208;

int32_t I32(const Bytes& b, std::size_t at)
{
    return int32_t(U32(b, at));
}

// A mask record of channel `channel` with the switch and mode given.
Bytes Cover(int channel, uint8_t switches, uint8_t mode)
{
    Bytes r = Record(kCoverBytes, channel + 1);
    // `channel` must be below 32, since a larger shift is undefined.
    PutU32(r, 4, 1u << channel);
    // The shift binds tighter than the ors: mode 2 with switches 3 gives 0xF0 | 8 | 3 = 0xFB.
    r[8] = uint8_t(0xF0 | mode << 2 | switches);  // bits 4-7 reserved
    return r;
}

// Only the positions given may differ.
void ExpectOnly(const Bytes& was, const Bytes& sent, const std::set<std::size_t>& allowed)
{
    // EXPECT and not ASSERT, so one run lists every byte that changed. An allowed position need
    // not differ.
    for (std::size_t i : Differences(was, sent)) EXPECT_TRUE(allowed.count(i) != 0) << "byte " << i << " changed";
}

TEST_F(PageDeviceTest, VideoCoverAnswersTheAreasOfEachRecordsMode)
{
    // One record for each mode: 0 has rectangles, 1 a grid, 2 polygons.
    const std::vector<Bytes> records = {Cover(0, 1, 0), Cover(1, 2, 1), Cover(2, 3, 2)};
    Params().SetRecords(509, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 509, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 3u);

    const Json::Value& rect = answer[0];
    EXPECT_EQ(rect["VideoCoverSwitch"].asInt(), 1);
    EXPECT_EQ(rect["ShelterMode"].asInt(), 0);
    EXPECT_EQ(rect["VideoCoverNum"].asUInt(), records[0][9]);
    EXPECT_EQ(rect["mosaicLevel"].asUInt(), records[0][11]);
    ASSERT_EQ(rect["VideoCoverArea"].size(), 8u);
    // Area 3 starts at 12 + 24 * 3 = 84, with its switch at +4 and x at +8.
    EXPECT_EQ(rect["VideoCoverArea"][3]["x"].asInt(), I32(records[0], 12 + 24 * 3 + 8)) << "signed";
    EXPECT_EQ(rect["VideoCoverArea"][7]["CoverSwitch"].asInt(), I32(records[0], 12 + 24 * 7 + 4));
    ASSERT_EQ(rect["regionSonix"].size(), 48u);
    // Grid and rectangles share the bytes from 12 on, so only the one the mode selects is read.
    // The other is answered as zeros at its full size.
    for (const Json::Value& cell : rect["regionSonix"]) EXPECT_EQ(cell.asInt(), 0);
    EXPECT_EQ(rect["VideoCoverArea2"][3]["h"].asInt(), I32(records[0], 204 + 24 * 3 + 20));
    EXPECT_EQ(rect["resWidth"].asUInt(), U32(records[0], 300)) << "unsigned";
    EXPECT_EQ(rect["resHeight"].asUInt(), U32(records[0], 304));

    const Json::Value& grid = answer[1];
    EXPECT_EQ(grid["ShelterMode"].asInt(), 1);
    ASSERT_EQ(grid["VideoCoverArea"].size(), 8u);
    for (const Json::Value& area : grid["VideoCoverArea"]) {
        for (const char* key : {"CoverSwitch", "x", "y", "w", "h"}) EXPECT_EQ(area[key].asInt(), 0) << key;
    }
    ASSERT_EQ(grid["regionSonix"].size(), 48u);
    // One byte per cell, from 12 to 59, which is the space of the first two rectangles.
    for (Json::ArrayIndex k = 0; k < 48; ++k) EXPECT_EQ(grid["regionSonix"][k].asUInt(), records[1][12 + k]);

    const Json::Value& polygon = answer[2];
    EXPECT_EQ(polygon["ShelterMode"].asInt(), 2);
    EXPECT_FALSE(polygon.isMember("VideoCoverArea"));
    EXPECT_FALSE(polygon.isMember("regionSonix"));
    EXPECT_EQ(polygon["VideoCoverArea2"].size(), 4u);
}

TEST_F(PageDeviceTest, VideoCoverSaveFollowsTheModeTheDeviceReported)
{
    const std::vector<Bytes> records = {Cover(0, 1, 0), Cover(1, 2, 1), Cover(2, 3, 2)};
    Params().SetRecords(509, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 509, 1000, answer), 0);
    for (Json::Value& element : answer) {
        element["ShelterMode"] = 3;  // the mode is the device's: not read
        // 6 is binary 110. Bit 2 belongs to the mode, so letting it through would alter the mode.
        element["VideoCoverSwitch"] = 6;  // bits 0-1 alone: 2
    }
    answer[0]["VideoCoverArea"][0]["x"] = 5;
    answer[1]["VideoCoverArea"][0]["x"] = 5;  // grid mode: ignored
    answer[1]["regionSonix"][0] = 300;
    answer[2]["VideoCoverArea"] = answer[0]["VideoCoverArea"];  // polygon: neither is read
    answer[2]["regionSonix"] = answer[1]["regionSonix"];
    // A key left out keeps the held value on this page: record 2 may differ in byte 8 only.
    answer[2].removeMember("mosaicLevel");
    answer[2].removeMember("VideoCoverArea2");
    EXPECT_EQ(Save(device.handle, 509, Text(answer)), -1) << "300 does not fit a grid cell's byte";
    EXPECT_TRUE(Params().Writes().empty()) << "nothing sent, nothing cut to its low byte";
    answer[1]["regionSonix"][0] = 200;
    answer[2]["regionSonix"] = answer[1]["regionSonix"];
    ASSERT_EQ(Save(device.handle, 509, Text(answer)), 0);

    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Bytes& sent = writes[0].records[i];
        ASSERT_EQ(sent.size(), kCoverBytes);
        // Record 0 goes from 0xF1 to 0xF2 and record 2 from 0xFB to 0xFA, while record 1 already
        // holds switch 2 and stays 0xF6.
        EXPECT_EQ(sent[8], (records[i][8] & ~3) | 2) << "the switch changed, mode and reserved bits kept";
    }
    EXPECT_EQ(I32(writes[0].records[0], 12 + 8), 5);
    // Bytes 20 to 23 are x of the first area: 12 + 8, four bytes wide.
    ExpectOnly(records[0], writes[0].records[0], {8, 20, 21, 22, 23});
    EXPECT_EQ(writes[0].records[1][12], 200);
    ExpectOnly(records[1], writes[0].records[1], {8, 12});
    ExpectOnly(records[2], writes[0].records[2], {8});
}

TEST_F(PageDeviceTest, VideoCoverRefreshesOneChannelItHolds)
{
    std::vector<Bytes> records;
    for (int c = 0; c < 8; ++c) records.push_back(Cover(c, 1, 0));
    Params().SetRecords(509, records);
    Json::Value answer;
    // A small option is taken as a channel number and refreshes that record alone, which needs a
    // table to put it in.
    EXPECT_EQ(Query(device.handle, 509, 3, answer), -1) << "nothing held yet";
    ASSERT_EQ(Query(device.handle, 509, 1000, answer), 0);

    records[3][11] = 99;  // the device's mosaic level of channel 3 changed since
    Params().SetRecords(509, records);
    ASSERT_EQ(Query(device.handle, 509, 3, answer), 0);
    const Bytes body = sim->Requests(kQuery).back().body;
    // An 8-byte head and eight 32-bit words of channel bits.
    ASSERT_EQ(body.size(), 40u);
    EXPECT_EQ(U32(body, 8), 1u << 3) << "only channel 3's bit";
    for (std::size_t at = 12; at < 40; at += 4) EXPECT_EQ(U32(body, at), 0u);
    ASSERT_TRUE(answer.isObject());
    EXPECT_EQ(answer["ch"].asInt(), 3);
    EXPECT_EQ(answer["mosaicLevel"].asInt(), 99);

    const std::size_t queries = Received(*sim, kQuery, 509);
    // The table holds channels 0 to 7, so 8 is refused locally and the count of queries does not
    // move.
    EXPECT_EQ(Query(device.handle, 509, 8, answer), -1) << "a channel the device did not deliver";
    EXPECT_EQ(Received(*sim, kQuery, 509), queries);

    // An empty array changes nothing but still sends every held record, which makes the held table
    // visible here.
    ASSERT_EQ(Save(device.handle, 509, "[]"), 0);
    EXPECT_EQ(Params().Writes().back().records[3][11], 99) << "the refreshed record is the one held";
}

// Channel bits name channels 0 to 31 only: a higher channel's refresh replaces its own
// record and no other.
TEST_F(PageDeviceTest, VideoCoverRefreshesAChannelAbove31WithoutTouchingOthers)
{
    std::vector<Bytes> records;
    // The modulo keeps the shift in Cover within 32 bits. The loop below then clears the selector
    // of channels 32 to 40, which would otherwise repeat that of a low channel.
    for (int c = 0; c < 41; ++c) records.push_back(Cover(c % 32, 1, 0));
    for (int c = 32; c < 41; ++c) PutU32(records[std::size_t(c)], 4, 0);
    Params().SetRecords(509, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 509, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 41u);
    records[40][11] = 77;
    PutU32(records[40], 4, 0xFFFFFFFFu);  // bits that would name every low channel
    Params().SetRecords(509, records);
    ASSERT_EQ(Query(device.handle, 509, 40, answer), 0);
    // 40 / 32 = 1 with remainder 8, hence the second word, four bytes after the first.
    EXPECT_EQ(U32(sim->Requests(kQuery).back().body, 8 + 4), 1u << 8) << "channel 40: bit 8 of word 1";
    EXPECT_EQ(answer["ch"].asInt(), 40);
    EXPECT_EQ(answer["mosaicLevel"].asInt(), 77);
    ASSERT_EQ(Save(device.handle, 509, "[]"), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 41u);
    EXPECT_EQ(sent[40][11], 77);
    for (std::size_t c = 0; c < 40; ++c) EXPECT_EQ(sent[c][11], records[c][11]) << c;
}

Bytes Roi(int seed, uint32_t streams)
{
    Bytes r = Record(kRoiBytes, seed);
    PutU32(r, 4, streams);
    return r;
}

TEST_F(PageDeviceTest, VideoRoiAnswersOneObjectPerStreamUnderData)
{
    const std::vector<Bytes> records = {Roi(1, 1), Roi(2, 2)};
    Params().SetRecords(591, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 591, 1000, answer), 0);
    const Bytes body = sim->Requests(kQuery).back().body;
    ASSERT_EQ(body.size(), 40u);
    // Streams are asked as bits: 1 + 2 + 4 = 7.
    EXPECT_EQ(U32(body, 8), 7u) << "streams 0 to 2";
    for (std::size_t at = 12; at < 40; at += 4) EXPECT_EQ(U32(body, at), 0u);

    ASSERT_TRUE(answer.isObject());
    ASSERT_EQ(answer["data"].size(), 2u);
    const Json::Value& o = answer["data"][1];
    EXPECT_FALSE(o.isMember("ch"));
    // The answer is the stored stream bits, not a stream number: 2 stands for bit 1.
    EXPECT_EQ(o["StreamType"].asUInt(), 2u);
    EXPECT_EQ(o["Maxfps"].asUInt(), records[1][200]);
    ASSERT_EQ(o["roi"].size(), 8u);
    // Region 5 begins at 8 + 24 * 5 = 128.
    const std::size_t e = 8 + 24 * 5;
    EXPECT_EQ(o["roi"][5]["RoiIndex"].asUInt(), records[1][e]);
    EXPECT_EQ(o["roi"][5]["ROIBgFrameRate"].asUInt(), records[1][e + 4]);
    EXPECT_EQ(o["roi"][5]["Rect_h"].asUInt(), U32(records[1], e + 20)) << "unsigned";
}

TEST_F(PageDeviceTest, VideoRoiSaveRewritesEveryRecordHeld)
{
    const std::vector<Bytes> records = {Roi(1, 1), Roi(2, 2)};
    Params().SetRecords(591, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 591, 1000, answer), 0);
    EXPECT_EQ(Save(device.handle, 591, R"({"data":[{"roi":[{"RoiSwitch":1,"Rect_x":10,"RoiIndex":6}],"StreamType":1,
        "Maxfps":300}]})"),
              -1) << "300 does not fit its byte";
    EXPECT_TRUE(Params().Writes().empty());
    ASSERT_EQ(Save(device.handle, 591, R"({"data":[{"roi":[{"RoiSwitch":1,"Rect_x":10,"RoiIndex":6}],"StreamType":1,
        "Maxfps":200}]})"),
              0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 2u) << "the records decide the count";
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Bytes& sent = writes[0].records[i];
        ASSERT_EQ(sent.size(), kRoiBytes);
        EXPECT_EQ(U32(sent, 0), kRoiBytes);
        // The 6 sent as `RoiIndex` is not used: the first region is stored as 0.
        for (std::size_t j = 0; j < 8; ++j) EXPECT_EQ(sent[8 + 24 * j], j) << "entries numbered by position";
        for (std::size_t at = 201; at < kRoiBytes; ++at) EXPECT_EQ(sent[at], records[i][at]) << "reserved " << at;
    }
    const Bytes& first = writes[0].records[0];
    EXPECT_EQ(first[9], 1);
    EXPECT_EQ(U32(first, 16), 10u);
    // Unlike the mask page, a key left out here does not keep its held value.
    EXPECT_EQ(first[10], 0) << "a missing key stores 0";
    EXPECT_EQ(first[200], 200);
    EXPECT_EQ(U32(first, 4), 1u);
    // The request has one element for two held records. The second is still sent, but emptied, so
    // a caller that leaves out a stream clears it.
    const Bytes& second = writes[0].records[1];
    EXPECT_EQ(U32(second, 4), 0u) << "no element: the stream bits are cleared";
    EXPECT_EQ(U32(second, 8 + 8), 0u) << "and its regions emptied";

    // -1e12 is outside 32 bits. The next two have the wrong shape: `data` is not an array, and the
    // top level is not an object.
    EXPECT_EQ(Save(device.handle, 591, R"({"data":[{"roi":[{"Rect_x":-1e12}]}]})"), -1);
    EXPECT_EQ(Save(device.handle, 591, R"({"data":5})"), -1);
    EXPECT_EQ(Save(device.handle, 591, R"([])"), -1);
    EXPECT_EQ(Params().Writes().size(), 1u) << "nothing sent for input the page cannot take";
}

TEST_F(PageDeviceTest, VideoRoiWithoutRecordsAnswersErrAndARefusalNoRight)
{
    Params().SetRecords(591, {});
    Json::Value answer;
    // An answer without records counts as a failure, not as an empty list.
    EXPECT_EQ(Query(device.handle, 591, 1000, answer), -1);
    EXPECT_EQ(Save(device.handle, 591, R"({"data":[]})"), -1) << "nothing held, nothing sent";
    Params().SetRecords(591, {Roi(1, 1)});
    Params().Refuse(kQuery, 591, kNoRightAck);
    // The refusal is set for the query only, so getting -18 from option 1200 shows that it goes
    // out as a query.
    EXPECT_EQ(Query(device.handle, 591, 1200, answer), -18) << "always current values";
    EXPECT_EQ(Received(*sim, kDefaults, 591), 0u);
    EXPECT_TRUE(Params().Writes().empty());
}

}  // namespace
