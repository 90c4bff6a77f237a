// The capture settings (598), capture schedule (599) and FTP upload schedule (866) pages
// against the simulated device: what each save writes, what it keeps, and the schedules'
// round trip to the byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace capturepages {

using namespace pagetest;

// Record sizes in bytes. Both schedule records hold 8 bytes, then eight days of 48 slots, which
// end at 8 + 384 = 392; after that come 4 more bytes in one and 64 in the other.
constexpr std::size_t kCaptureBytes = 344;
constexpr std::size_t kCaptureJhBytes = 396;
constexpr std::size_t kFtpBytes = 456;
constexpr uint16_t kCapture = 598;
constexpr uint16_t kCaptureJh = 599;
constexpr uint16_t kFtp = 866;

// A capture record whose 64-byte name field holds no NUL.
Bytes Capture(int seed)
{
    Bytes r = Record(kCaptureBytes, seed);
    // The letters run through the alphabet from a start set by the seed: seed 1 begins with 'b'
    // and seed 2 with 'c', so a name taken from the wrong record shows.
    for (std::size_t i = 0; i < 64; ++i) r[88 + i] = uint8_t('a' + (i + seed) % 26);
    return r;
}

// Checks the second of two records, so that an answer built from the wrong position or record
// would not match.
TEST_F(PageDeviceTest, CaptureSetAnswersTheSettingsAndResolutionLists)
{
    const std::vector<Bytes> records = {Capture(1), Capture(2)};
    Params().SetRecords(kCapture, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kCapture, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    const Json::Value& o = answer[1];
    const Bytes& r = records[1];
    EXPECT_EQ(o["ch"].asInt(), 1);
    const struct {
        const char* key;
        std::size_t at;
    } bytes[] = {{"ChnEnable", 8},       {"ManualEnable", 9},     {"StreamType", 10},     {"NormalCapInterv", 11},
                 {"AlarmCapInterv", 12}, {"HideStreamType", 13},  {"AlarmCapEncIndex", 14}, {"AlarmCapQuality", 15},
                 {"FileMode", 152},      {"PhotoSize", 153},      {"EmailCapEnable", 154}, {"FTPCapEnable", 155}};
    for (const auto& b : bytes) EXPECT_EQ(o[b.key].asUInt(), r[b.at]) << b.key;
    EXPECT_EQ(o["EmailCapInterv"].asUInt(), U32(r, 160));
    EXPECT_EQ(o["FTPCapInterv"].asUInt(), U32(r, 164));
    EXPECT_EQ(o["FileName"].asString(), std::string(r.begin() + 88, r.begin() + 152)) << "all 64 bytes, no NUL";
    ASSERT_EQ(o["MainResolutionWidth"].size(), 3u);
    // The main list starts at byte 16 with 12 bytes an entry and the width 4 bytes into it, low
    // byte first. Entry 2 is therefore read from bytes 44 and 45. The sub list follows at 16 + 36
    // = 52.
    EXPECT_EQ(o["MainResolutionWidth"][2].asUInt(), uint32_t(r[16 + 24 + 4] | r[16 + 24 + 5] << 8));
    EXPECT_EQ(o["SubResolutionHeight"][0].asUInt(), uint32_t(r[52 + 6] | r[52 + 7] << 8));
    EXPECT_EQ(o.size(), 20u);
}

// Saves an unchanged answer, then one with missing, null, empty and changed keys. The expected
// records are copies of the originals with just the bytes that should change.
TEST_F(PageDeviceTest, CaptureSetWritesTheSwitchesAlwaysAndTheRestOnlyWhenGiven)
{
    const std::vector<Bytes> records = {Capture(1), Capture(2), Capture(3)};
    Params().SetRecords(kCapture, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kCapture, 1000, answer), 0);
    ASSERT_EQ(Save(device.handle, kCapture, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().records, records) << "the answer saved back is the record, byte for byte";

    Json::Value s = answer;
    // A missing switch is written as 0, while a missing or null interval keeps the device's value.
    s[0].removeMember("ChnEnable");
    s[0].removeMember("FTPCapInterv");
    s[0]["EmailCapInterv"] = Json::Value();
    s[0]["FileName"] = std::string(64, 'Z');
    // This key and the resolution below are answered but not saved, so the expected record still
    // holds their old bytes.
    s[0]["HideStreamType"] = 9;
    s[0]["MainResolutionWidth"][0] = 1;
    // An empty name clears all 64 bytes, unlike the null name further down, which leaves the field
    // alone.
    s[1]["FileName"] = "";
    s[1]["EmailCapInterv"] = 86400;
    s[1]["PhotoSize"] = 2;
    s[2]["FileName"] = Json::Value();
    // The largest value that 32 bits hold is accepted; one more, 4294967296, is among the refused
    // texts below.
    s[2]["FTPCapInterv"] = 4294967295u;
    ASSERT_EQ(Save(device.handle, kCapture, Text(s)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 3u);
    Bytes zero = records[0];
    zero[8] = 0;
    for (std::size_t i = 0; i < 64; ++i) zero[88 + i] = 'Z';
    EXPECT_EQ(sent[0], zero) << "the name cut to 64 bytes without NUL; the intervals kept";
    Bytes one = records[1];
    for (std::size_t i = 0; i < 64; ++i) one[88 + i] = 0;
    PutU32(one, 160, 86400);
    one[153] = 2;
    EXPECT_EQ(sent[1], one);
    Bytes two = records[2];
    PutU32(two, 164, 0xFFFFFFFFu);
    EXPECT_EQ(sent[2], two) << "a null name keeps the device's";

    // Wrong types, and values wider than their fields (never cut to their low bytes).
    for (const char* bad : {R"([{"ChnEnable":"1"}])", R"([{"FileName":[1]}])", R"([{"EmailCapInterv":1e20}])",
                            R"([{"PhotoSize":258}])", R"([{"FTPCapInterv":-1}])", R"([{"EmailCapInterv":4294967296}])"}) {
        // The size 258 is 0x102 and would become a valid-looking 2 if cut to one byte, which is
        // why it has to be refused.
        EXPECT_EQ(Save(device.handle, kCapture, bad), -1) << bad;
    }
    EXPECT_EQ(Params().Writes().size(), 2u);
}

std::size_t Slot(int day, int slot)
{
    // Skips the 8-byte head and whole days of 48 one-byte slots: day 2, slot 5 is 8 + 96 + 5 =
    // 109.
    return 8 + 48 * std::size_t(day) + std::size_t(slot);
}

// A schedule record whose slot bytes carry every bit in turn.
Bytes Schedule(std::size_t size, int seed)
{
    Bytes r = Record(size, seed);
    // As 29 is odd, 256 steps in a row give 256 different byte values, so the 384 slots cover
    // every combination of bits. The eighth day is filled too.
    for (int i = 0; i < 8 * 48; ++i) r[8 + i] = uint8_t(i * 29 + seed);
    return r;
}

// Splits a 48-slot mask into two 32-bit numbers. Slot 0 is bit 0 of "Lo" and slot 32 is bit 0 of
// "Hi"; a mask with slot 40 alone gives Lo 0 and Hi 256.
Json::Value Day(const char* kind, uint64_t mask)
{
    Json::Value o(Json::objectValue);
    o[std::string(kind) + "Lo"] = Json::UInt(mask & 0xFFFFFFFFu);
    o[std::string(kind) + "Hi"] = Json::UInt(mask >> 32);
    return wraptest::Parse(Text(o));  // numbers typed as an answer's are
}

// Only slot 0 of day 0 set in `kind`; every other kind and slot cleared.
Json::Value OnlyFirstSlot(const Json::Value& answer, const char* kind)
{
    // Starting from a copy of the answer keeps the keys that are not kinds, such as "PageBit", as
    // they were.
    Json::Value o = answer;
    for (const char* k : {"Normal", "Motion", "Alarm", "Intelligent", "Pir"}) {
        for (int d = 0; d < 7; ++d) o[k][d] = Day(k, std::string(k) == kind && d == 0 ? 1 : 0);
    }
    return o;
}

TEST_F(PageDeviceTest, CaptureJhRebuildsTheSlotsAndClearsBitsFourToSix)
{
    const Bytes record = Schedule(kCaptureJhBytes, 1);
    Params().SetRecords(kCaptureJh, {record});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kCaptureJh, 1000, answer), 0);
    EXPECT_EQ(answer[0]["PageBit"].asUInt(), record[392]);
    EXPECT_EQ(answer[0].size(), 7u);

    ASSERT_EQ(Save(device.handle, kCaptureJh, Text(answer)), 0);
    Bytes expected = record;
    // The mask 0x8F keeps bits 0 to 3 and bit 7, so 0xFF becomes 0x8F. It applies to seven days
    // and leaves the eighth whole.
    for (int i = 0; i < 7 * 48; ++i) expected[8 + i] &= 0x8F;
    EXPECT_EQ(Params().Writes().back().records.at(0), expected) << "the eighth day and \"PageBit\" as sent";

    Json::Value saved(Json::arrayValue);
    saved.append(OnlyFirstSlot(answer[0], "Intelligent"));
    ASSERT_EQ(Save(device.handle, kCaptureJh, Text(saved)), 0);
    const Bytes sent = Params().Writes().back().records.at(0);
    // "Intelligent" is bit 3 on this page. The zero slots that follow show that bit 7 is rebuilt
    // from the text too, since many slots of the record had it set.
    EXPECT_EQ(sent[Slot(0, 0)], 0x08);
    for (int i = 1; i < 7 * 48; ++i) ASSERT_EQ(sent[8 + i], 0) << i;
    // Byte 344 is 8 + 7 * 48, the start of the eighth day; from there to the end the record must
    // be unchanged.
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 344, sent.end()), std::vector<uint8_t>(record.begin() + 344, record.end()));
}

// Unlike page 599, this one replaces bits 0 to 4 of a slot and leaves the upper three as the
// device sent them.
TEST_F(PageDeviceTest, FtpPlanReplacesTheKindsBitsAndRoundTripsToTheByte)
{
    const std::vector<Bytes> records = {Schedule(kFtpBytes, 1), Schedule(kFtpBytes, 2)};
    Params().SetRecords(kFtp, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kFtp, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    uint64_t pir = 0;
    // Gathers bit 3 of the 48 slot bytes of day 2 into one mask, slot k becoming bit k, to compare
    // with the answer's pair of numbers.
    for (int k = 0; k < 48; ++k) pir |= uint64_t((records[1][Slot(2, k)] >> 3) & 1) << k;
    EXPECT_EQ(answer[1]["Pir"][2], Day("Pir", pir));
    ASSERT_EQ(Save(device.handle, kFtp, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().records, records) << "bits 5-7 kept";

    Json::Value saved(Json::arrayValue);
    saved.append(OnlyFirstSlot(answer[0], "Pir"));
    ASSERT_EQ(Save(device.handle, kFtp, Text(saved)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 2u);
    // The text had one element, yet both held records are sent, the second as it was read.
    EXPECT_EQ(sent[1], records[1]);
    for (int i = 0; i < 7 * 48; ++i) {
        // With 0xE0 a slot of 0xFF is left as 0xE0 once its kinds are cleared. Slot 0 gets 0x08 on
        // top, the "Pir" bit on this page.
        const uint8_t keep = records[0][8 + i] & 0xE0;
        ASSERT_EQ(sent[0][8 + i], i == 0 ? (keep | 0x08) : keep) << i;
    }
    EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 344, sent[0].end()),
              std::vector<uint8_t>(records[0].begin() + 344, records[0].end()));
}

}  // namespace capturepages
