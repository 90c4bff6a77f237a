// The recording configuration page (519: a device header and one record per channel) and the
// read-only recording status page (702) against the simulated device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace recconfig {

using namespace pagetest;

// The tests load a header and channel records into the simulated device, query the page, and
// compare the JSON with the raw bytes. For saves they edit that JSON and check the header, which
// arrives as the write's lead, apart from the channel records. The two travel differently: a query
// copies the header into every object, while a save takes it back from a single element. The
// status page is only read, and its saves must be refused without reaching the device.
constexpr std::size_t kConfigBytes = 116;
constexpr std::size_t kStatusBytes = 32;
constexpr uint16_t kConfig = 519;
constexpr uint16_t kStatus = 702;

Bytes Header(uint8_t mode, uint8_t pack, uint8_t pre, uint8_t redundant)
{
    // The first word is the header's own length, 8, low byte first; the four settings follow as
    // bytes 4 to 7.
    Bytes h = {8, 0, 0, 0, mode, pack, pre, redundant};
    return h;
}

Json::Value QueryConfig(void* device)
{
    Json::Value answer;
    EXPECT_EQ(Query(device, kConfig, 1000, answer), 0);
    return answer;
}

TEST_F(PageDeviceTest, RecConfigShowsTheHeaderInEveryChannelsObject)
{
    const std::vector<Bytes> records = Records(kConfigBytes, 5);  // more records than channels
    Params().SetRecords(kConfig, records, Header(1, 3, 1, 0));
    const Json::Value answer = QueryConfig(device.handle);
    const std::vector<uint8_t> body = sim->Requests(kQuery).back().body;
    ASSERT_EQ(body.size(), 40u);
    // The request's second word is 36, the 40 bytes of the body less the 4 of the first word.
    EXPECT_EQ(U32(body, 4), 36u);
    ASSERT_EQ(answer.size(), 5u);
    for (Json::ArrayIndex i = 0; i < answer.size(); ++i) {
        SCOPED_TRACE(i);
        const Json::Value& o = answer[i];
        const Bytes& r = records[i];
        EXPECT_EQ(o["ch"].asUInt(), i);
        EXPECT_EQ(o["RecordMode"].asInt(), 1);
        EXPECT_EQ(o["PackTime"].asInt(), 3);
        EXPECT_EQ(o["PreRecordTime"].asInt(), 1);
        EXPECT_EQ(o["RedundanceRec"].asInt(), 0);
        EXPECT_EQ(o["ChnCloseOrOpen"].asUInt(), r[8]);
        EXPECT_EQ(o["RecordAudioEnable"].asUInt(), r[11]);
        EXPECT_EQ(o["Num"].asUInt(), r[108]);
        EXPECT_EQ(o["OffLineRecSwitch"].asUInt(), r[111]);
        EXPECT_EQ(o["EncTypeVal"].asUInt(), r[114]);
        EXPECT_EQ(o["pageBit"].asUInt(), r[115]);
        // "curCh" is a key that only a save understands; the answer never offers it.
        EXPECT_FALSE(o.isMember("curCh"));
        ASSERT_EQ(o["BitrateRange"].size(), 8u);
        // The capability list is 8 entries of 12 bytes from byte 12, which ends at 108, where
        // "Num" stands. The bitrate is at + 8 of an entry, so entry 7 has it at 12 + 84 + 8 = 104.
        EXPECT_EQ(o["BitrateRange"][7]["item"].asUInt(), U32(r, 12 + 84 + 8));
        EXPECT_EQ(o["FrameRateMax"][0]["item"].asUInt(), r[13]);
        // Entry 2 starts at 36; its width is in bytes 40 and 41 and its height in 42 and 43, low
        // byte first.
        EXPECT_EQ(o["ResolutionWidth"][2]["item"].asUInt(), uint32_t(r[12 + 24 + 4] | r[12 + 24 + 5] << 8));
        EXPECT_EQ(o["ResolutionHight"][2]["item"].asUInt(), uint32_t(r[12 + 24 + 6] | r[12 + 24 + 7] << 8));
        // The exact count makes the test fail when a key is added to the answer without a check
        // here.
        EXPECT_EQ(o.size(), 20u);
    }
}

TEST_F(PageDeviceTest, RecConfigSaveTakesTheHeaderFromTheElementCurChNames)
{
    const std::vector<Bytes> records = Records(kConfigBytes, 4);
    Params().SetRecords(kConfig, records, Header(0, 1, 0, 1));
    const Json::Value answer = QueryConfig(device.handle);
    Json::Value saved = answer;
    // Each element gets header values of its own, so the header that arrives tells which element
    // it was taken from.
    for (Json::ArrayIndex i = 0; i < saved.size(); ++i) {
        saved[i]["PackTime"] = 10 + i;
        saved[i]["RecordMode"] = 20 + i;
        saved[i]["PreRecordTime"] = 30 + i;
        saved[i]["RedundanceRec"] = 40 + i;
    }
    // A real index is cut, so 3.7 names element 3 and gives 23, 13, 33, 43. Index 4 of four
    // elements is not refused: the header goes out with its four settings at 0.
    struct {
        const char* name;
        Json::Value curCh;
        Bytes header;
    } cases[] = {
        {"absent: element 0", Json::Value(), Header(20, 10, 30, 40)},
        {"element 2", 2, Header(22, 12, 32, 42)},
        {"a real", 3.7, Header(23, 13, 33, 43)},
        {"past the last element", 4, Header(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value s = saved;
        // The key is read from element 0, whichever element it names.
        if (!c.curCh.isNull()) s[0]["curCh"] = c.curCh;
        ASSERT_EQ(Save(device.handle, kConfig, Text(s)), 0);
        const auto write = Params().Writes().back();
        EXPECT_EQ(write.command, kConfig);
        EXPECT_EQ(write.lead, c.header);
        EXPECT_EQ(write.records.size(), 4u);
    }

    // The records: the switches written, the read-only values and the capability list not.
    Json::Value s = answer;
    s[1]["ChnCloseOrOpen"] = 1;
    // A missing switch is written as 0, as byte 10 shows below. "EncTypeVal" is different: absent
    // or null, it leaves byte 114 alone.
    s[1].removeMember("PreRecSwitch");
    s[1]["EncTypeVal"] = Json::Value();
    // From here to the bitrate the edits are to values the device only reports, so none of them
    // may show in the bytes sent.
    s[1]["Num"] = 99;
    s[1]["EncTypeList"] = 99;
    s[1]["pageBit"] = 99;
    s[1]["BitrateRange"][0]["item"] = 1;
    s[2].removeMember("EncTypeVal");
    s[3]["EncTypeVal"] = 7;
    ASSERT_EQ(Save(device.handle, kConfig, Text(s)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], records[0]);
    Bytes one = records[1];
    // Byte 8 takes the edited "ChnCloseOrOpen" and byte 10 the removed "PreRecSwitch"; nothing
    // else of this record may differ.
    one[8] = 1;
    one[10] = 0;
    EXPECT_EQ(sent[1], one);
    EXPECT_EQ(sent[2], records[2]) << "without \"EncTypeVal\" byte 114 stays";
    Bytes three = records[3];
    three[114] = 7;
    EXPECT_EQ(sent[3], three);
}

TEST_F(PageDeviceTest, RecConfigRefusesANegativeCurChAndValuesOfTheWrongType)
{
    EXPECT_EQ(Save(device.handle, kConfig, "[]"), -1) << "nothing held before a query";
    Params().SetRecords(kConfig, Records(kConfigBytes, 3), Header(1, 1, 1, 1));
    const Json::Value answer = QueryConfig(device.handle);
    // 4294967296 is 2^32. Cut to 32 bits it would be 0 and quietly name element 0, so it has to be
    // refused for its range.
    const struct {
        const char* name;
        Json::ArrayIndex element;
        const char* key;
        const char* value;
    } cases[] = {
        {"negative curCh", 0, "curCh", "-1"},
        {"text curCh", 0, "curCh", "\"2\""},
        {"curCh past 32 bits", 0, "curCh", "4294967296"},
        {"text switch", 1, "ChnCloseOrOpen", "\"on\""},
        {"switch past 32 bits", 2, "RecordStreamMode", "1e12"},
        {"encoder type list", 0, "EncTypeVal", "[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value s = answer;
        Json::Value value;
        ASSERT_TRUE(Json::Reader().parse(c.value, value));
        s[c.element][c.key] = value;
        EXPECT_EQ(Save(device.handle, kConfig, Text(s)), -1);
    }
    // The header's element is read as an element: one that is no object is refused.
    Json::Value s = answer;
    // The list has three elements, so the appended number becomes element 3. It has no channel
    // record behind it, yet the header is still looked for in it, unlike an index past the end,
    // which gives zeros.
    s[0]["curCh"] = 3;
    s.append(5);
    EXPECT_EQ(Save(device.handle, kConfig, Text(s)), -1);
    EXPECT_TRUE(Params().Writes().empty());
}

Bytes Status(int seed, uint32_t valid, uint16_t width, uint16_t height)
{
    // The word at 4 says whether the status is valid. Width and height are 16-bit values, low byte
    // first: 1280 is 0x500, stored as 0 and 5.
    Bytes r = Record(kStatusBytes, seed);
    PutU32(r, 4, valid);
    r[16] = uint8_t(width);
    r[17] = uint8_t(width >> 8);
    r[18] = uint8_t(height);
    r[19] = uint8_t(height >> 8);
    return r;
}

TEST_F(PageDeviceTest, RecInfoAnswersTheStatusOfEveryChannelAndRefusesSaves)
{
    // The third record has 7 in the valid word: any value but 0 counts. Its width of 0 and height
    // of 65535 must still be printed, the latter unsigned.
    const std::vector<Bytes> records = {Status(1, 1, 1280, 720), Status(2, 0, 1, 1), Status(3, 7, 0, 65535)};
    Params().SetRecords(kStatus, records);
    // A default record unlike the current ones: if type 1200 asked for defaults, the answer would
    // have one element and not three.
    Params().SetDefaultRecords(kStatus, {Status(9, 1, 1, 1)});
    for (const int type : {1000, 1200}) {
        SCOPED_TRACE(type);
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, kStatus, type, answer), 0);
        ASSERT_EQ(answer.size(), 3u);
        const Json::Value& o = answer[0];
        EXPECT_EQ(o["ch"].asInt(), 0);
        EXPECT_EQ(o["ChnNo"].asInt(), 0);
        EXPECT_EQ(o["Resolution"].asString(), "1280 x 720");
        EXPECT_EQ(o["RecStatus"].asUInt(), records[0][8]);
        EXPECT_EQ(o["RecType"].asUInt(), records[0][9]);
        EXPECT_EQ(o["Fps"].asUInt(), records[0][10]);
        EXPECT_EQ(o["Bitrate"].asUInt(), U32(records[0], 12));
        EXPECT_EQ(o["RecStreamMode"].asUInt(), records[0][20]);
        EXPECT_EQ(o["RecordSwitch"].asUInt(), records[0][21]);
        EXPECT_EQ(o.size(), 9u);
        // Without a valid status even "ChnNo" is left out, but the element stays, so the channels
        // after it keep their positions.
        EXPECT_EQ(Text(answer[1]), R"({"ch":1})") << "no status reported";
        EXPECT_EQ(answer[2]["ChnNo"].asInt(), 2);
        EXPECT_EQ(answer[2]["Resolution"].asString(), "0 x 65535");
    }
    EXPECT_EQ(Received(*sim, kQuery, kStatus), 2u) << "defaults read the current status";
    EXPECT_EQ(Received(*sim, kDefaults, kStatus), 0u);

    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kStatus, 1000, answer), 0);
    // The query just before succeeded, so the refusal cannot be for want of held records.
    EXPECT_EQ(Save(device.handle, kStatus, Text(answer)), -1);
    EXPECT_EQ(Received(*sim, kWrite, kStatus), 0u);
    EXPECT_TRUE(Params().Writes().empty());
}

}  // namespace recconfig
