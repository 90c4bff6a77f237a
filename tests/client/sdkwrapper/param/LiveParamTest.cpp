// The live parameter page (715): its record read as the answer object and written by a
// one-channel save, and its road through vn_query_param and vn_set_param to the simulated
// device and back.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "CVNDevice.h"
#include "LiveParam.h"
#include "ParamJsonIn.h"
#include "WrapperTestSupport.h"
#include "json_read.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

// Fills the 64 bytes so that a misplaced read shows: length at 0, selector at 4, cross-line switch
// at 8, then bytes 12 to 23 each holding their own offset, and the version text from 24 to 63.
LiveParam::Record sampleRecord()
{
    LiveParam::Record r{};
    // The switch value is 4294967294 unsigned but -2 when read as signed, so a mix-up of the two
    // cannot go unnoticed. Selector 8 is the bit of channel 3, 1 << 3.
    const uint32_t length = 64, selector = 8, cross = 0xFFFFFFFEu;
    std::memcpy(r.data(), &length, 4);
    std::memcpy(r.data() + 4, &selector, 4);
    std::memcpy(r.data() + 8, &cross, 4);
    for (int i = 12; i <= 23; ++i) r[std::size_t(i)] = uint8_t(i);
    std::memset(r.data() + 24, 'v', 40); // a version text without its NUL
    return r;
}

TEST(LiveParamRecord, TheAnswerObjectReadsEveryFieldAndKeepsTheVersionInsideItsField)
{
    // The channel in the answer comes from this argument, not from the record's selector field,
    // which holds 8 here.
    const Json::Value object = LiveParam::recordToJson(sampleRecord(), 3);
    EXPECT_EQ(object["chn"].asInt(), 3);
    EXPECT_EQ(object["IntCrossSwitch"].asUInt(), 0xFFFFFFFEu) << "handed out unsigned";
    const std::pair<const char*, int> bytes[] = {{"PreviewAudioEnable", 12}, {"FloodLightMode", 13}, {"FloodLightValue", 14},
                                                 {"AudioAlarmSwitch", 15},   {"FlashLight", 16},     {"LineOutVolume", 17},
                                                 {"FlashFrequency", 18}};
    for (const auto& b : bytes) EXPECT_EQ(object[b.first].asInt(), b.second) << b.first;
    // The 40 characters fill the field to the record's last byte with no NUL, so a reader looking
    // for one would run past the record.
    EXPECT_EQ(object["OnvifVersion"].asString(), std::string(40, 'v'));
    // Bytes 22 and 23 hold values in the sample, yet the answer leaves both keys out; they appear
    // only on the saving side.
    EXPECT_FALSE(object.isMember("OperBtn"));
    EXPECT_FALSE(object.isMember("SnapFlag"));
}

TEST(LiveParamRecord, ASaveWritesItsFieldsAndKeepsTheRest)
{
    struct Case {
        const char* json;
        int channel;
        uint32_t selector;
        uint8_t flash, oper, snap; // bytes 18, 22, 23 afterwards
    };
    // The selector is rewritten from the channel. Channel 3 gives the bit 1 << 3 = 8 and channel 1
    // gives 2, while channel 40 does not fit a 32-bit mask and goes out as 0xFFFF0000 plus 40,
    // which is 0xFFFF0028. Keys that are missing leave their bytes at the sample's values 18, 22
    // and 23.
    const Case cases[] = {
        {R"({"FloodLightMode":1,"OperBtn":2})", 3, 8u, 18, 2, 23},
        {R"({"FlashFrequency":9,"SnapFlag":1})", 40, 0xFFFF0028u, 9, 22, 1},
        {R"({"FlashFrequency":null,"OperBtn":44})", 1, 2u, 18, 44, 23}, // null counts as missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LiveParam::Record r = sampleRecord();
        Json::Value object;
        ASSERT_TRUE(vnwrap::parse_object(c.json, object));
        vnparam::ParamJsonIn in(object);
        LiveParam::writeRecord(in, r, c.channel);
        EXPECT_TRUE(in.ok());
        uint32_t selector = 0;
        std::memcpy(&selector, r.data() + 4, 4);
        EXPECT_EQ(selector, c.selector);
        EXPECT_EQ(r[18], c.flash);
        EXPECT_EQ(r[22], c.oper);
        EXPECT_EQ(r[23], c.snap);
        EXPECT_EQ(r[12], 12) << "preview audio is never written";
        EXPECT_EQ(r[24], 'v') << "the version is never written";
    }
    // The cross-line switch goes out unsigned and comes back so; wrong types and numbers outside
    // the field are noted.
    const std::pair<const char*, uint32_t> crosses[] = {{R"({"IntCrossSwitch":4294967294})", 0xFFFFFFFEu},
                                                        {"{}", 0u}};
    // Unlike the byte fields, a missing IntCrossSwitch is not kept: "{}" turns the sample's
    // 0xFFFFFFFE into 0, and ok() stays true.
    for (const auto& c : crosses) {
        LiveParam::Record r = sampleRecord();
        Json::Value object;
        ASSERT_TRUE(vnwrap::parse_object(c.first, object));
        vnparam::ParamJsonIn in(object);
        LiveParam::writeRecord(in, r, 0);
        EXPECT_TRUE(in.ok()) << c.first;
        EXPECT_EQ(LiveParam::recordToJson(r, 0)["IntCrossSwitch"].asUInt(), c.second) << c.first;
    }
    // The numbers sit just outside their fields: 4294967296 is one above the largest 32-bit value,
    // 256 is one above a byte, and -2 is negative for an unsigned field. writeRecord returns no
    // verdict, so a caller has to ask ok() afterwards.
    for (const char* wrong : {R"({"FloodLightMode":"1"})", R"({"OperBtn":"x"})", R"({"IntCrossSwitch":4294967296})",
                              R"({"IntCrossSwitch":-2})", R"({"FloodLightMode":256})"}) {
        LiveParam::Record r = sampleRecord();
        Json::Value object;
        ASSERT_TRUE(vnwrap::parse_object(wrong, object));
        vnparam::ParamJsonIn in(object);
        LiveParam::writeRecord(in, r, 0);
        EXPECT_FALSE(in.ok()) << wrong;
    }
}

class LiveParamDevice : public wraptest::LoggedInTest {};

TEST_F(LiveParamDevice, AOneChannelQueryAndSaveGoThroughTheWrapperToThatChannel)
{
    LiveParam::Record other = sampleRecord();
    // Byte 13 is the flood light mode. With 99 here and 13 in the other record, the answer tells
    // which channel was really read.
    other[13] = 99;
    const LiveParam::Record record = sampleRecord();
    sim->Params().SetLiveRecord(1, std::vector<uint8_t>(other.begin(), other.end()));
    sim->Params().SetLiveRecord(3, std::vector<uint8_t>(record.begin(), record.end()));

    struct Case {
        int channel;
        int floodLightMode; // -1: the device has no record for the channel
    };
    for (const Case& c : {Case{3, 13}, Case{1, 99}, Case{2, -1}}) {
        SCOPED_TRACE(c.channel);
        char answer[4096] = {};
        const std::string request = R"({"message":715,"type":)" + std::to_string(c.channel) + "}";
        const int result = vn_query_param(device.handle, request.c_str(), answer, int(sizeof answer));
        if (c.floodLightMode < 0) {
            EXPECT_EQ(result, -1);
            continue;
        }
        ASSERT_EQ(result, 0);
        Json::Value object;
        ASSERT_TRUE(vnwrap::parse_object(answer, object)) << answer;
        EXPECT_EQ(object["chn"].asInt(), c.channel);
        EXPECT_EQ(object["FloodLightMode"].asInt(), c.floodLightMode);
    }

    char answer[4096] = {};
    // Channel 3 is queried again because the loop ended with the failed query of channel 2, and a
    // save needs the record of its own channel's query.
    ASSERT_EQ(vn_query_param(device.handle, R"({"message":715,"type":3})", answer, int(sizeof answer)), 0);
    ASSERT_EQ(vn_set_param(device.handle, R"({"message":715,"type":3})", R"({"FloodLightMode":1,"OperBtn":2})"), 0);
    const auto writes = sim->Params().LiveWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].first, 3u);
    const std::vector<uint8_t> written = sim->Params().LiveRecord(3);
    ASSERT_EQ(written.size(), 64u);
    EXPECT_EQ(written[13], 1);
    EXPECT_EQ(written[22], 2);
    EXPECT_EQ(written[12], 12) << "kept from the query";
    EXPECT_EQ(sim->Params().LiveRecord(1)[13], 99) << "another channel's record stays";
    const auto sent = sim->Params().Writes().back();
    // The write consists of 4 lead bytes followed by one 64-byte record.
    EXPECT_EQ(sent.records.size(), 1u) << "the record goes as the write's one record";
    EXPECT_EQ(sent.lead.size(), 4u);
    // The earlier query still holds channel 3's record, so these two saves fail because of their
    // text and not for want of a record.
    EXPECT_EQ(vn_set_param(device.handle, R"({"message":715,"type":3})", "null"), -1);
    EXPECT_EQ(vn_set_param(device.handle, R"({"message":715,"type":3})", R"({"FlashLight":"on"})"), -1);
    EXPECT_EQ(sim->Params().LiveWrites().size(), 1u) << "a wrong type sends nothing";
}

// The record of a one-channel save is the one its own channel's query delivered: channel 1's
// record never goes out under channel 3's selector, nor a zeroed record before any query.
TEST_F(LiveParamDevice, AOneChannelSaveNeedsThatChannelsQueryOfThatDevice)
{
    // Byte 12 becomes 1 instead of the sample's 12. A save leaves this byte alone, so finding 1 in
    // the final write shows that the record came from the query.
    LiveParam::Record one = sampleRecord();
    one[12] = 1;
    sim->Params().SetLiveRecord(1, std::vector<uint8_t>(one.begin(), one.end()));
    sim->Params().SetLiveRecord(3, std::vector<uint8_t>(one.begin(), one.end()));
    EXPECT_EQ(vn_set_param(device.handle, R"({"message":715,"type":3})", R"({"FlashLight":1})"), -1) << "no query yet";
    char answer[4096] = {};
    ASSERT_EQ(vn_query_param(device.handle, R"({"message":715,"type":1})", answer, int(sizeof answer)), 0);
    EXPECT_EQ(vn_set_param(device.handle, R"({"message":715,"type":3})", R"({"FlashLight":1})"), -1)
        << "channel 1's record is not channel 3's";
    EXPECT_TRUE(sim->Params().LiveWrites().empty());

    // The page's own results.
    LiveParam page;
    page.set_device(CVNDevice::get_device(device.handle));
    // "{}" is a valid save text, so the 0 can only come from the missing query.
    EXPECT_EQ(page.SaveOne(1, "{}"), 0);
    EXPECT_EQ(page.QueryOne(2), "err") << "the simulator refuses a channel it holds nothing for";
    EXPECT_EQ(page.SaveOne(2, "{}"), 0) << "nor does a failed query leave a record";
    // Querying channel 1 with success makes its save possible again after the failed query of
    // channel 2.
    ASSERT_NE(page.QueryOne(1), "err");
    EXPECT_EQ(page.SaveOne(1, R"({"FlashLight":1})"), 1);
    const auto writes = sim->Params().LiveWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].first, 1u);
    EXPECT_EQ(writes[0].second[12], 1) << "channel 1's own preview audio byte";
}

TEST_F(LiveParamDevice, AWholePageQueryHoldsEveryChannelsRecordInTheDevicesOrder)
{
    // Channel 1 is left out on purpose, so that positions and channels differ: the entry at
    // position 1 answers chn 1 but carries channel 2's flood light mode, which is 1. A caller
    // cannot take chn for the channel in a whole-page answer.
    const std::pair<uint32_t, uint8_t> held[] = {{0, 7}, {2, 1}, {3, 0}}; // channel, flood light mode
    for (const auto& h : held) {
        LiveParam::Record r = sampleRecord();
        r[13] = h.second;
        sim->Params().SetLiveRecord(h.first, std::vector<uint8_t>(r.begin(), r.end()));
    }
    char answer[8192] = {};
    ASSERT_EQ(vn_query_param(device.handle, R"({"message":715,"type":900})", answer, int(sizeof answer)), 0);
    Json::Value array;
    std::string errors;
    std::istringstream text(answer);
    // The whole-page answer is an array of objects, so it is read with jsoncpp directly and
    // checked to be an array before it is indexed.
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &array, &errors) && array.isArray()) << answer;
    ASSERT_EQ(array.size(), std::size(held)) << answer;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(array[i]["chn"].asUInt(), i) << "the position in the list, not the channel";
        EXPECT_EQ(array[i]["FloodLightMode"].asInt(), held[i].second);
        EXPECT_EQ(array[i]["OnvifVersion"].asString(), std::string(40, 'v'));
    }
}

} // namespace
