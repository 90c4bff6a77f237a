// The device reports 190, 610 and 611 as the pages get them, the connection states they are
// told of and the face link message. Reports are built byte by byte at the device protocol's
// offsets, each field with a value of its own, so a field read from the wrong place or as the
// wrong kind shows.
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vnWebPageReports.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the value in the host's byte order, at any alignment. The offset is not checked, so the
// caller must have sized the buffer for offset + sizeof value.
template <typename T>
void put(Bytes& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Writes seven bytes: the year in two, then month, day, hour, minute and second in one each.
// Offset 8 therefore fills bytes 8 to 14.
void putTime(Bytes& bytes, size_t offset, uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
             uint8_t second)
{
    put(bytes, offset, year);
    const uint8_t rest[] = {month, day, hour, minute, second};
    std::memcpy(bytes.data() + offset + 2, rest, sizeof rest);
}

// Fields of a record, read back from its JSON: key, offset, size in bytes, whether signed.
struct Field {
    const char* key;
    size_t offset;
    int bytes;
    bool isSigned;
};

// Writes a distinct value into each field (high bit set, so a signed field reads negative and
// an unsigned one of 32 bits above 2^31) and checks each key's value and JSON kind.
void fillFields(Bytes& bytes, const std::vector<Field>& fields)
{
    // The seed starts at 0x81 and grows by 3, so the low byte has its high bit set and stays
    // distinct for up to 43 fields (0x81 + 42 x 3 = 0xFF). A longer list would overflow that byte.
    uint32_t seed = 0x81;
    for (const Field& f : fields) {
        const uint32_t v = 0x80000000u | (seed << 8) | seed;
        // A one-byte field takes the lowest byte of v on a little-endian host. The first field
        // gets 0x80008181 as four bytes or 0x81 as one, which reads as 129 unsigned and -127
        // signed.
        std::memcpy(bytes.data() + f.offset, &v, size_t(f.bytes));
        seed += 3;
    }
}

// Recomputes the values of fillFields from the same starting seed, so it must be given the same
// list in the same order. Its ASSERTs leave only this helper; the calling test goes on.
void expectFields(const Json::Value& object, const std::vector<Field>& fields, size_t base = 0)
{
    uint32_t seed = 0x81;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.key);
        const uint32_t v = 0x80000000u | (seed << 8) | seed;
        seed += 3;
        (void)base;
        const Json::Value& got = object[f.key];
        if (f.bytes == 1) {
            ASSERT_TRUE(got.isInt());
            EXPECT_EQ(got.asInt(), f.isSigned ? int(int8_t(v & 0xFF)) : int(v & 0xFF));
        } else {
            // Compares the stored kind and not just the number, so an unsigned field emitted as a
            // signed integer fails even where the digits would agree.
            ASSERT_EQ(got.type(), f.isSigned ? Json::intValue : Json::uintValue);
            EXPECT_EQ(got.asLargestInt(), f.isSigned ? Json::LargestInt(int32_t(v)) : Json::LargestInt(v));
        }
    }
}

// JsonCpp gives the names in sorted order, and an empty list for a null value. The tests use the
// count to catch keys that are missing or were added.
std::vector<std::string> keysOf(const Json::Value& object)
{
    return object.getMemberNames();
}

// The 616-byte status record of report 190 for devices with alarm channels.
const std::vector<Field> kAlarmChannelFields = {
    {"Channel", 0, 4, false},       {"Status", 4, 4, true},          {"RecState", 16, 1, true},
    {"CurRecType", 17, 1, true},    {"Schedule", 18, 1, true},       {"RecEnable", 19, 1, true},
    {"ProtocolType", 20, 4, false}, {"Abilities", 24, 4, false},     {"IPCDevTypeFlag", 92, 4, false},
    {"InputNum", 97, 1, false},     {"OutputNum", 98, 1, false},     {"bChnMode", 552, 1, false},
    {"AbilitiesEx", 560, 4, false}, {"u8WirelessIpcType", 564, 1, false},
};

// The long record is filled through the field table, with the time and the eight ability words put
// in separately because they are not plain integers in the JSON.
TEST(WebPageReportsTest, ChannelStatusWithAlarmChannelsGivesEveryKey)
{
    Bytes report(616, 0);
    fillFields(report, kAlarmChannelFields);
    putTime(report, 8, 2024, 1, 2, 3, 4, 5);
    // Eight words from 568 to 599. Values from 0xF0000000 up do not fit a signed 32-bit integer,
    // so a wrong signedness shows.
    for (int i = 0; i < 8; ++i) put(report, 568 + 4 * i, uint32_t(0xF0000000u + i));
    // The alarm-channel flag alone picks this layout here: type 4 without the flag gives null, as
    // the next test shows.
    const Json::Value out = vnWebPageReports::report190ToJson(report.data(), 616, true, 4);
    expectFields(out, kAlarmChannelFields);
    EXPECT_EQ(out["AlarmTime"].asString(), "2024-01-02-03-04-05");
    ASSERT_EQ(out["AbilitiesArr"].size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out["AbilitiesArr"][i].asUInt(), 0xF0000000u + i);
    EXPECT_EQ(out["AbilitiesArr"][0].type(), Json::uintValue);
    // Fourteen table fields plus "AlarmTime" and "AbilitiesArr" make 16 keys, and no other key may
    // appear.
    EXPECT_EQ(keysOf(out).size(), kAlarmChannelFields.size() + 2);
}

TEST(WebPageReportsTest, ShortChannelStatusGoesOnlyToDevicesOfTypeThree)
{
    // The short record's offsets differ from the long one's: "ProtocolType" is at 16 and not 20,
    // and "IPCDevTypeFlag" is one byte at 28 where the long record has four bytes at 92.
    const std::vector<Field> fields = {{"Channel", 0, 4, false},      {"Status", 4, 4, true},
                                       {"ProtocolType", 16, 4, false}, {"Abilities", 20, 4, false},
                                       {"IPCDevTypeFlag", 28, 1, false}};
    Bytes report(36, 0);
    fillFields(report, fields);
    putTime(report, 8, 1999, 12, 31, 23, 59, 58);
    const Json::Value out = vnWebPageReports::report190ToJson(report.data(), 36, false, 3);
    // The record must be the only content, wrapped in a key "Data" of its own. The page adds a
    // further "Data" around this when it composes the message.
    ASSERT_EQ(keysOf(out), std::vector<std::string>{"Data"});
    expectFields(out["Data"], fields);
    EXPECT_EQ(out["Data"]["AlarmTime"].asString(), "1999-12-31-23-59-58");
    EXPECT_EQ(keysOf(out["Data"]).size(), fields.size() + 1);
    // The same bytes with type 4 give null: without alarm channels the device type decides whether
    // there is a record at all.
    EXPECT_TRUE(vnWebPageReports::report190ToJson(report.data(), 36, false, 4).isNull());
}

TEST(WebPageReportsTest, ShortReportsReadAsZerosAndLongOnesAreCut)
{
    // A record cut after the channel number, and a 616-byte record followed by more bytes.
    Bytes cut(6, 0);
    put(cut, 0, uint32_t(7));
    // Only two of the four bytes of "Status" are in the report. The other two read as zero, so the
    // result is 0x0000FFFF, 65535, and not -1.
    put(cut, 4, uint16_t(0xFFFF));
    Json::Value out = vnWebPageReports::report190ToJson(cut.data(), quint32(cut.size()), true, 0);
    EXPECT_EQ(out["Channel"].asUInt(), 7u);
    EXPECT_EQ(out["Status"].asInt(), 0xFFFF);
    EXPECT_EQ(out["AlarmTime"].asString(), "0000-00-00-00-00-00");
    EXPECT_EQ(out["AbilitiesArr"][7].asUInt(), 0u);
    // A null pointer is allowed with length 0 and gives the full set of keys, all zero.
    EXPECT_EQ(vnWebPageReports::report190ToJson(nullptr, 0, false, 3)["Data"]["Channel"].asUInt(), 0u);

    // Reading is capped at 2220 bytes. The 100 extra bytes must change nothing, so both calls have
    // to give equal JSON.
    Bytes whole(2220 + 100, 0xAB);
    const Json::Value longer = vnWebPageReports::report610ToJson(whole.data(), quint32(whole.size()), 0);
    EXPECT_EQ(longer, vnWebPageReports::report610ToJson(whole.data(), 2220, 0));
    Bytes half(1000, 0xAB);
    const Json::Value shorter = vnWebPageReports::report610ToJson(half.data(), quint32(half.size()), 0);
    EXPECT_EQ(shorter["SmokeStatusExt"][7].asUInt(), 0xABABABABu);  // ends at 768
    EXPECT_EQ(shorter["InputNum"][103].asInt(), 0xAB);               // byte 999
    EXPECT_EQ(shorter["InputNum"][104].asInt(), 0);                  // byte 1000
    // "PirStatus" lies at 1412, wholly beyond the 1000 bytes given, and so is zero while the
    // fields before the cut keep their values.
    EXPECT_EQ(shorter["PirStatus"].asUInt(), 0u);
}

TEST(WebPageReportsTest, AllStatusGivesEveryKey)
{
    const std::vector<Field> fields = {
        {"RecordEnable", 8, 4, false},          {"RecordStatus", 12, 4, false},
        {"MotionEnable", 16, 4, false},         {"MotionStatus", 20, 4, false},
        {"IOEnable", 24, 4, false},             {"IOStatus", 28, 4, false},
        {"VLossStatus", 32, 4, false},          {"FtpNewVersFlag", 332, 1, false},
        {"zeroChSwitch", 335, 1, false},        {"AudioStatus", 336, 4, false},
        {"IntelligentChnStatus", 344, 4, false}, {"IntelligentStatus", 372, 4, false},
        {"CameraCoverSwitch", 376, 4, false},   {"CameraCoverState", 380, 4, false},
        {"PirEnable", 1408, 4, false},          {"PirStatus", 1412, 4, false},
        {"PlaybackState", 1960, 1, false},
    };
    // Arrays: key, offset, element bytes, elements in the report, elements in the JSON.
    const struct {
        const char* key;
        size_t offset;
        int bytes;
        // The count in the report and the count in the JSON differ for the two
        // "PageIntelligentChn" arrays: 128 bytes are read and the remaining 128 entries are zeros.
        int count;
        int jsonCount;
    } arrays[] = {
        {"HddStatus", 36, 1, 8, 8},
        {"RecordAllStatus", 300, 1, 32, 32},
        {"IntelligentChnStatusExt", 348, 4, 6, 6},
        {"MotionStatusExt", 384, 4, 8, 8},
        {"IOStatusExt", 416, 4, 8, 8},
        {"PIRStatusExt", 704, 4, 8, 8},
        {"SmokeStatusExt", 736, 4, 8, 8},
        {"PageIntelligentChn", 768, 1, 128, 256},
        {"InputNum", 896, 1, 256, 256},
        {"OutputNum", 1152, 1, 256, 256},
        {"PageIntelligentChnExt", 1993, 1, 128, 256},
    };
    Bytes report(2220, 0);
    fillFields(report, fields);
    putTime(report, 0, 2024, 1, 2, 3, 4, 5);
    for (const auto& a : arrays) {
        for (int i = 0; i < a.count; ++i) {
            // The value depends on the offset and the index, so an array read one element off or
            // from a neighbour's place shows. "InputNum" entry 200 gets 896 + 200 = 1096 = 0x448,
            // of which the single byte keeps 0x48.
            const uint32_t v = 0x80000000u + uint32_t(a.offset) + uint32_t(i);
            std::memcpy(report.data() + a.offset + size_t(i * a.bytes), &v, size_t(a.bytes));
        }
    }
    // The 8 x 32 block fills bytes 448 to 703, just between "IOStatusExt" and "PIRStatusExt". Its
    // bytes run from 0 to 255, so swapped rows and columns or a signed reading would show.
    for (int row = 0; row < 8; ++row) {
        for (int i = 0; i < 32; ++i) report[448 + size_t(row * 32 + i)] = uint8_t(row * 32 + i);
    }
    const Json::Value out = vnWebPageReports::report610ToJson(report.data(), 2220, 0);
    expectFields(out, fields);
    EXPECT_EQ(out["AlarmTime"].asString(), "2024-01-02-03-04-05");
    for (const auto& a : arrays) {
        SCOPED_TRACE(a.key);
        ASSERT_EQ(out[a.key].size(), Json::ArrayIndex(a.jsonCount));
        for (int i = 0; i < a.jsonCount; ++i) {
            const uint32_t v = 0x80000000u + uint32_t(a.offset) + uint32_t(i);
            const Json::Value& got = out[a.key][i];
            // Entries beyond those in the report must still be there and be zero; the size check
            // above has already counted them.
            if (i >= a.count) {
                EXPECT_EQ(got.asInt(), 0) << i;
            } else if (a.bytes == 1) {
                EXPECT_TRUE(got.isInt());
                EXPECT_EQ(got.asInt(), int(v & 0xFF)) << i;
            } else {
                EXPECT_EQ(got.type(), Json::uintValue);
                EXPECT_EQ(got.asUInt(), v) << i;
            }
        }
    }
    ASSERT_EQ(out["RecordAllStatusExt"].size(), 8u);
    for (int row = 0; row < 8; ++row) {
        ASSERT_EQ(out["RecordAllStatusExt"][row].size(), 32u);
        // The last entry of a row is row x 32 + 31, so row 7 ends in 255, which would read as -1
        // if the byte were taken as signed.
        EXPECT_EQ(out["RecordAllStatusExt"][row][31].asInt(), row * 32 + 31);
    }
    // 17 plain fields, "AlarmTime", 11 arrays and "RecordAllStatusExt": 30 keys for a device that
    // is not of type 6.
    EXPECT_EQ(keysOf(out).size(), fields.size() + 1 + std::size(arrays) + 1);
    EXPECT_FALSE(out.isMember("VersFlag"));

    // A device of type 6 gets the version keys, "VersFlag" being the FTP version flag.
    const Json::Value six = vnWebPageReports::report610ToJson(report.data(), 2220, 6);
    EXPECT_EQ(six["OldVer"], Json::Value(true));
    EXPECT_EQ(six["NewVer"], Json::Value(true));
    EXPECT_EQ(six["DevType"], Json::Value(true));
    EXPECT_TRUE(six["VersFlag"].isInt());
    // Both keys come from the one byte at 332, so they must agree in value and in kind.
    EXPECT_EQ(six["VersFlag"], out["FtpNewVersFlag"]);
    // Type 6 only adds "OldVer", "NewVer", "DevType" and "VersFlag": 34 keys in place of 30.
    EXPECT_EQ(keysOf(six).size(), keysOf(out).size() + 4);
}

// The record of one channel in report 611, at offset 8 of its element.
const std::vector<Field> kChannelFields = {
    {"DevTypeL", 0, 4, false},     {"DevTypeH", 4, 4, false},     {"CurChnState", 28, 1, true},
    {"RecState", 29, 1, true},     {"CurRecType", 30, 1, true},   {"MDState", 31, 1, true},
    {"IOState", 32, 1, true},      {"VLossState", 33, 1, true},   {"HddState", 34, 1, true},
    {"MDSchedule", 35, 1, true},   {"AlarmSchedule", 36, 1, true}, {"ChannelNum", 37, 1, false},
    {"IPCDevTypeFlag", 38, 1, false}, {"ProtocolType", 40, 4, false}, {"Abilities", 44, 4, false},
    {"chnMode", 176, 1, true},     {"u8WirelessIpcType", 177, 1, false}, {"AbilitiesEx", 184, 4, false},
};

// A report of `channels` elements of `elementSize` bytes; element i's name is "Cam<i>" and its
// last ability word i + 1.
Bytes channelReport(int channels, uint32_t elementSize, size_t length)
{
    Bytes report(length, 0);
    for (int i = 0; i < channels; ++i) {
        const size_t at = size_t(i) * elementSize;
        // Each write is guarded on its own, so a report cut short can still be built: whatever
        // does not fit before the end is left out.
        if (at + 4 <= length) put(report, at, elementSize);
        const std::string name = "Cam" + std::to_string(i);
        if (at + 16 < length) {
            // The name goes to byte 8 of the record, which is byte 16 of the element, and is
            // clipped at the report's end. With 642 bytes and elements of 312, the third name
            // starts at 640 and only "Ca" remains.
            std::memcpy(report.data() + at + 16, name.data(), std::min(name.size(), length - at - 16));
        }
        // The last ability word is at byte 224 of the element. With elements of 200 bytes that is
        // already inside the next element, so a reader that ignores the element size would pick up
        // this number.
        if (at + 8 + 188 + 32 <= length) put(report, at + 8 + 188 + 28, uint32_t(i + 1));
    }
    return report;
}

TEST(WebPageReportsTest, ChannelInformationGivesEveryKeyPerChannel)
{
    Bytes report(2 * 312, 0);
    for (int i = 0; i < 2; ++i) put(report, size_t(i) * 312, uint32_t(312));
    // 220 bytes is where the ability words end: 188 + 8 x 4. The remaining four bytes of the
    // 312-byte element, after its 8 leading bytes and this record, are not the only ones left at
    // zero.
    Bytes record(220, 0);
    fillFields(record, kChannelFields);
    // The name fills bytes 8 to 27 completely and a non-zero "CurChnState" follows at 28, so
    // reading on to the next zero byte would add characters to it.
    std::memcpy(record.data() + 8, "ABCDEFGHIJKLMNOPQRST", 20);  // 20 characters, no zero byte
    for (int i = 0; i < 8; ++i) put(record, 188 + 4 * size_t(i), uint32_t(0x90000000u + i));
    std::memcpy(report.data() + 8, record.data(), record.size());
    std::memcpy(report.data() + 312 + 8, record.data(), record.size());
    // Element start 312, 8 bytes before the record, the name at 8 in it, and its fourth character:
    // byte 331. The letters after the zero must not come back.
    report[312 + 8 + 8 + 3] = 0;  // the second name ends after "ABC"

    const Json::Value out = vnWebPageReports::report611ToJson(report.data(), quint32(report.size()), 2);
    ASSERT_EQ(out.size(), 2u);
    for (const Json::Value& channel : out) {
        expectFields(channel, kChannelFields);
        ASSERT_EQ(channel["AbilitiesArr"].size(), 8u);
        EXPECT_EQ(channel["AbilitiesArr"][7].asUInt(), 0x90000007u);
        // 18 table fields plus "CurChnName" and "AbilitiesArr", 20 keys for either channel.
        EXPECT_EQ(keysOf(channel).size(), kChannelFields.size() + 2);
    }
    EXPECT_EQ(out[0]["CurChnName"].asString(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(out[1]["CurChnName"].asString(), "ABC");
}

TEST(WebPageReportsTest, ChannelElementsAreBoundByTheirSizeAndTheReportsEnd)
{
    const struct {
        const char* what;
        // elementSize is the value written at the start of an element, length the size of the
        // whole report. The two need not fit together, which is what the cases vary.
        uint32_t elementSize;
        size_t length;
        int channels;
        std::vector<std::string> names;
        std::vector<uint32_t> lastAbility;
    } cases[] = {
        // Elements of 300 bytes: all four read, their slots end zero.
        {"size 300", 300, 1200, 4, {"Cam0", "Cam1", "Cam2", "Cam3"}, {1, 2, 3, 4}},
        // Elements of 200 bytes end inside the ability words: the rest of the slot is zero.
        {"size 200", 200, 800, 4, {"Cam0", "Cam1", "Cam2", "Cam3"}, {0, 0, 0, 0}},
        // The report holds two and a half elements of four: the rest reads as zeros.
        {"past the end", 312, 312 * 2 + 18, 4, {"Cam0", "Cam1", "Ca", ""}, {1, 2, 0, 0}},
        {"longer than the channels", 312, 312 * 5, 2, {"Cam0", "Cam1"}, {1, 2}},
        {"no channels", 312, 312, 0, {}, {}},
        {"negative channel count", 312, 312, -3, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The builder gets no negative count, while the converter below is given the case's own
        // number and must turn -3 into an empty array.
        const Bytes report = channelReport(std::max(c.channels, 0), c.elementSize, c.length);
        const Json::Value out = vnWebPageReports::report611ToJson(report.data(), quint32(report.size()), c.channels);
        ASSERT_TRUE(out.isArray());
        // The array's length follows the channel count and not the bytes: 642 bytes with four
        // channels still give four entries, and 1560 bytes with two channels give two.
        ASSERT_EQ(out.size(), Json::ArrayIndex(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(out[Json::ArrayIndex(i)]["CurChnName"].asString(), c.names[i]) << i;
            EXPECT_EQ(out[Json::ArrayIndex(i)]["AbilitiesArr"][7].asUInt(), c.lastAbility[i]) << i;
        }
    }
}

TEST(WebPageReportsTest, ElementSizesZeroAndMaximumNeverReadOutsideTheReport)
{
    Bytes report = channelReport(1, 312, 312);
    // The bytes still hold "Cam0", but an element of size 0 has no content, so all three channels
    // must come out with an empty name.
    put(report, 0, uint32_t(0));
    Json::Value out = vnWebPageReports::report611ToJson(report.data(), 312, 3);
    ASSERT_EQ(out.size(), 3u);
    for (const Json::Value& channel : out) EXPECT_EQ(channel["CurChnName"].asString(), "");

    // With 2^32 - 1 the first element is the report itself and every later one lies past it
    // (channel x size would wrap to just below the start in 32 bits).
    put(report, 0, uint32_t(0xFFFFFFFFu));
    out = vnWebPageReports::report611ToJson(report.data(), 312, 200);
    ASSERT_EQ(out.size(), 200u);
    // The first element starts at 0 and is cut at the report's 312 bytes, so its name is still
    // found.
    EXPECT_EQ(out[0]["CurChnName"].asString(), "Cam0");
    for (Json::ArrayIndex i = 1; i < 200; ++i) EXPECT_EQ(out[i]["CurChnName"].asString(), "") << i;

    // A report too short to hold its element size, and none at all.
    const uint8_t two[] = {0x38, 0x01};
    // Two bytes are only the lower half of the element size 312 (0x138). The channel count is kept
    // all the same and gives two entries.
    EXPECT_EQ(vnWebPageReports::report611ToJson(two, 2, 2).size(), 2u);
    EXPECT_EQ(vnWebPageReports::report611ToJson(nullptr, 0, 2)[1]["DevTypeL"].asUInt(), 0u);
}

TEST(WebPageReportsTest, ChannelNamesThatAreNoUtf8StillGiveValidText)
{
    Bytes report = channelReport(1, 312, 312);
    // 0xFF does not occur in UTF-8, and 0xC3 opens a two-byte sequence that 'B' cannot complete.
    const uint8_t name[] = {'A', 0xFF, 0xC3, 'B'};
    std::memcpy(report.data() + 16, name, sizeof name);
    const Json::Value out = vnWebPageReports::report611ToJson(report.data(), 312, 1);
    const std::string text = out[0]["CurChnName"].asString();
    // Decoding to QString replaces invalid bytes, so the text survives the round trip unchanged
    // only if it was valid UTF-8 already.
    EXPECT_EQ(QString::fromStdString(text).toUtf8().toStdString(), text);
    EXPECT_EQ(text.front(), 'A');
    // The 'B' after the incomplete sequence must be kept and not be swallowed as its second byte.
    EXPECT_EQ(text.back(), 'B');
}

TEST(WebPageReportsTest, OnlyTheThreeReportTypesAreConverted)
{
    const Bytes report(2220, 0);
    // Both neighbours of 190, the one after 611, and the two ends of the 16-bit range must be
    // refused, even with a full-length report.
    for (const quint16 type : {quint16(0), quint16(189), quint16(191), quint16(612), quint16(0xFFFF)}) {
        Json::Value out;
        EXPECT_FALSE(vnWebPageReports::reportToJson(type, report.data(), 2220, true, 6, 4, out)) << type;
    }
    // One value is used for all three calls on purpose: each conversion has to replace what the
    // last one left in it.
    Json::Value out;
    ASSERT_TRUE(vnWebPageReports::reportToJson(611, report.data(), 2220, false, 0, 4, out));
    EXPECT_EQ(out.size(), 4u);
    ASSERT_TRUE(vnWebPageReports::reportToJson(190, report.data(), 2220, false, 4, 4, out));
    // The call succeeds and yet gives null, replacing the array of the previous call. True means
    // that the type is known, not that there is data.
    EXPECT_TRUE(out.isNull());
    ASSERT_TRUE(vnWebPageReports::reportToJson(610, report.data(), 2220, false, 0, 4, out));
    EXPECT_TRUE(out.isMember("PirStatus"));
}

TEST(WebPageReportsTest, ConnectionStatesMapToTheirSubTypes)
{
    // A sub type of -1 means that the pages are told nothing of that state. State 1 is among these
    // because the page answers it with a login reply, and 104 shows that a sub type is not taken
    // for a state.
    const struct {
        int state;
        int subType;
    } table[] = {{2, 2},    {3, 3},    {5, 104},  {6, 106}, {7, 107}, {8, 108}, {9, 110}, {10, 111},
                 {11, 112}, {12, 113}, {1, -1},   {0, -1},  {4, -1},  {13, -1}, {-1, -1}, {104, -1}};
    for (const auto& row : table) {
        EXPECT_EQ(vnWebPageReports::linkStateSubType(row.state), row.subType) << row.state;
    }
}

TEST(WebPageReportsTest, FaceLinkIsUpOnlyForExactlySuccess)
{
    // Anything but the exact text counts as down: other case, another word, a number in place of a
    // string, or no "status" at all.
    const struct {
        QJsonObject state;
        bool up;
    } table[] = {
        {{{"status", "success"}}, true},
        {{{"status", "Success"}}, false},
        {{{"status", "fail"}}, false},
        {{{"status", 1}}, false},
        {{}, false},
    };
    for (const auto& row : table) {
        const Json::Value message = vnWebPageReports::faceLinkMessage(row.state);
        // JsonCpp's comparison includes the stored kind, so a signed 17 would not be equal to this
        // unsigned one.
        EXPECT_EQ(message["MainType"], Json::Value(Json::UInt(17)));
        EXPECT_EQ(message["SubType"], Json::Value(Json::UInt(0)));
        EXPECT_EQ(message["Data"]["ConStatus"], Json::Value(row.up));
        EXPECT_EQ(keysOf(message["Data"]).size(), 1u);
    }
}

}  // namespace
