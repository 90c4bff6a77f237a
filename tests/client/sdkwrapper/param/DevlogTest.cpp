// The device log page (160608): the condition made from the request data, the device's reply
// split into 64-byte entries and read as answer objects, and the road through vn_query_param
// and the log query (328) to the simulated device and back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Devlog.h"
#include "WrapperTestSupport.h"
#include "json_read.h"
#include "vn_sdk_wrapper.h"

namespace {

// Copies in the byte order of the host, which the expected bytes assume to be little-endian: 2020
// is 0x07E4 and becomes E4 07. Using memcpy permits an unaligned offset, but the caller must leave
// room for the value.
void put16(std::vector<uint8_t>& b, std::size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
void put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A date-time field: reserved, second, minute, hour, day, month, u16 year.
void putTime(std::vector<uint8_t>& b, std::size_t at, int y, int mo, int d, int h, int mi, int s)
{
    // The reserved byte at the start of the field is left as it was, which is zero in the buffers
    // made here.
    b[at + 1] = uint8_t(s);
    b[at + 2] = uint8_t(mi);
    b[at + 3] = uint8_t(h);
    b[at + 4] = uint8_t(d);
    b[at + 5] = uint8_t(mo);
    put16(b, at + 6, uint16_t(y));
}

// Builds the common head: time at 0, level at 8, main type at 9, operation at 12. The details from
// byte 16 on depend on the main type and stay zero until a test fills them.
std::vector<uint8_t> entry(int mainType, uint16_t operation, int day)
{
    std::vector<uint8_t> e(64, 0);
    putTime(e, 0, 2024, 5, day, 10, 20, 30);
    e[8] = 3;
    e[9] = uint8_t(mainType);
    put16(e, 12, operation);
    return e;
}

// The body length is given apart from count and size, so that a test can build a head that
// promises more than the body holds.
std::vector<uint8_t> reply(uint32_t count, uint32_t size, std::size_t bodyBytes)
{
    std::vector<uint8_t> r(8 + bodyBytes, 0);
    put32(r, 0, count);
    put32(r, 4, size);
    return r;
}

Devlog::Entry asEntry(const std::vector<uint8_t>& bytes)
{
    // Starts from zeros and copies no more than both sides hold, so short input is padded and long
    // input cut.
    Devlog::Entry e{};
    std::memcpy(e.data(), bytes.data(), std::min(bytes.size(), e.size()));
    return e;
}

TEST(DevlogCondition, RequestDataFillTheTwentyFourByteCondition)
{
    Devlog::Condition c{};
    ASSERT_TRUE(Devlog::makeCondition(
        R"({"year1":2020,"month1":1,"day1":1,"hour1":0,"minute1":0,"second1":0,)"
        R"("year2":2020,"month2":1,"day2":31,"hour2":23,"minute2":59,"second2":59,"MainType":0,"SubType":0})",
        c));
    // Two eight-byte times, then main type and sub type as 32-bit numbers at 16 and 20. In the end
    // time 3B 3B 17 is 59 seconds, 59 minutes and 23 hours, and 1F is day 31.
    const Devlog::Condition expected{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0xE4, 0x07, 0x00, 0x3B, 0x3B, 0x17,
                                     0x1F, 0x01, 0xE4, 0x07, 0,    0,    0,    0,    0,    0,    0,    0};
    EXPECT_EQ(c, expected);

    // The condition still holds the first request's bytes, so the zero expected in byte 6, which
    // was E4, also proves that old values are overwritten.
    ASSERT_TRUE(Devlog::makeCondition(R"({"MainType":-2,"SubType":7,"year1":"2020"})", c));
    EXPECT_EQ(c[6], 0) << "a year of another type reads as 0";
    int32_t mainType = 0;
    // The main type is read back as a signed 32-bit number, because a negative value has to
    // survive the conversion.
    std::memcpy(&mainType, c.data() + 16, 4);
    EXPECT_EQ(mainType, -2);
    EXPECT_EQ(c[20], 7);
    EXPECT_FALSE(Devlog::makeCondition("not json", c));
}

TEST(DevlogReply, EntriesAreSplitPaddedAndChecked)
{
    struct Case {
        const char* name;
        uint32_t count, size;
        std::size_t bodyBytes;
        bool fits;
        std::size_t entries;
    };
    // The first overflow case is chosen so that a 32-bit product would pass: 0x40000001 times 0x40
    // wraps to 64, exactly the body's length. In the last case the size is 0, so the product fits
    // any body and only the limit on the count can refuse it.
    const Case cases[] = {
        {"two 64-byte entries", 2, 64, 128, true, 2},
        {"longer entries use their first 64 bytes", 2, 100, 200, true, 2},
        {"short entries are padded", 3, 40, 120, true, 3},
        {"entries of no bytes are all zeros", 2, 0, 0, true, 2},
        {"no entries", 0, 64, 0, true, 0},
        {"a body one byte short", 2, 64, 127, false, 0},
        {"count times size overflows 32 bits", 0x40000001u, 0x40u, 64, false, 0},
        {"count times size overflows 64 bits' worth of room", 0xFFFFFFFFu, 0xFFFFFFFFu, 64, false, 0},
        {"a count beyond any reply", Devlog::kMostEntries + 1, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> r = reply(c.count, c.size, c.bodyBytes);
        // Each body byte holds its own offset. The longest reply has 208 bytes, so no value
        // repeats and an entry read from the wrong place shows up.
        for (std::size_t i = 8; i < r.size(); ++i) r[i] = uint8_t(i);
        std::vector<Devlog::Entry> out;
        EXPECT_EQ(Devlog::decodeReply(r.data(), r.size(), out), c.fits);
        // A refused reply must hand out no entries, which is why those cases expect 0 here.
        // Stopping at a mismatch also keeps the loop below within the reply.
        ASSERT_EQ(out.size(), c.entries);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::size_t used = std::min<std::size_t>(c.size, 64);
            for (std::size_t b = 0; b < 64; ++b) {
                // Entries lie c.size apart even when only 64 bytes are used: with a size of 100
                // the second starts at 108. With a size of 40, bytes 40 to 63 must be zero.
                const uint8_t want = b < used ? r[8 + i * c.size + b] : 0;
                ASSERT_EQ(out[i][b], want) << "entry " << i << " byte " << b;
            }
        }
    }
    std::vector<Devlog::Entry> out;
    // Seven bytes are one short of the two 32-bit numbers that open a reply.
    EXPECT_FALSE(Devlog::decodeReply(reinterpret_cast<const uint8_t*>("1234567"), 7, out)) << "no room for the head";
}

TEST(DevlogReply, EntryObjectsFollowTheirMainType)
{
    // For main type 4 the details are a name at 16, two times at 32 and 40, and an address text at
    // 48.
    std::vector<uint8_t> login = entry(4, 12, 2);
    std::memcpy(login.data() + 16, "admin", 5);
    putTime(login, 32, 2024, 5, 2, 1, 2, 3);
    putTime(login, 40, 2024, 5, 2, 4, 5, 6);
    std::memcpy(login.data() + 48, "10.0.0.1", 8);
    Json::Value o = Devlog::entryToJson(asEntry(login));
    EXPECT_EQ(o["time"].asString(), "2024-05-02 10:20:30");
    EXPECT_EQ(o["Level"].asInt(), 3);
    EXPECT_EQ(o["MainType"].asInt(), 4);
    EXPECT_EQ(o["Operation"].asInt(), 12);
    EXPECT_EQ(o["LogInfo"]["StartTime"].asString(), "2024-05-02 01:02:03");
    EXPECT_EQ(o["LogInfo"]["EndTime"].asString(), "2024-05-02 04:05:06");
    EXPECT_EQ(o["LogInfo"]["IPaddr"].asString(), "10.0.0.1");
    // The name at byte 16 is answered under the key MaxSize.
    EXPECT_EQ(o["LogInfo"]["MaxSize"].asString(), "admin");

    std::vector<uint8_t> user = entry(3, 1, 1);
    // The twelve letters end right where the next field begins at byte 28. A reader that looked
    // for a NUL would run on and return the target's name as well.
    std::memcpy(user.data() + 16, "abcdefghijkl", 12);  // fills its field, no NUL
    std::memcpy(user.data() + 28, "target", 6);
    o = Devlog::entryToJson(asEntry(user));
    EXPECT_EQ(o["LogInfo"]["UserName"].asString(), "abcdefghijkl");
    EXPECT_EQ(o["LogInfo"]["DstUser"].asString(), "target");

    std::vector<uint8_t> record = entry(2, 5, 1);
    // The channel is an unsigned 32-bit number; read as signed, this value would come out as -16.
    put32(record, 16, 0xFFFFFFF0u);
    record[20] = 1;
    o = Devlog::entryToJson(asEntry(record));
    EXPECT_EQ(o["LogInfo"]["ChnID"].asUInt(), 0xFFFFFFF0u);
    EXPECT_EQ(o["LogInfo"]["Record"].asInt(), 1);

    std::vector<uint8_t> disk = entry(5, 5, 1);
    disk[47] = 0xFF;
    EXPECT_EQ(Devlog::entryToJson(asEntry(disk))["LogInfo"]["Result"].asInt(), -1) << "signed";

    std::vector<uint8_t> other = entry(9, 5, 1);
    // 48 bytes are all that remains of the 64 after the head of 16, so the text has to stop at the
    // end of the entry.
    std::memset(other.data() + 16, 'x', 48);  // the details area full, no NUL
    o = Devlog::entryToJson(asEntry(other));
    EXPECT_EQ(o["LogInfo"].getMemberNames(), std::vector<std::string>{"MaxSize"});
    EXPECT_EQ(o["LogInfo"]["MaxSize"].asString(), std::string(48, 'x'));
}

class DevlogDevice : public wraptest::LoggedInTest {};

// The request's data is itself JSON inside a string, hence the escaped quotes. The code of the
// call goes out through result and the text is returned.
std::string query(void* handle, int& result)
{
    const std::string request =
        R"({"message":160608,"type":900,"data":"{\"year1\":2024,\"month1\":5,\"day1\":1,\"MainType\":2}"})";
    // Filled with zeros, so the buffer reads as an empty string if the call writes nothing into
    // it.
    std::vector<char> answer(1 << 16, '\0');
    result = vn_query_param(handle, request.c_str(), answer.data(), int(answer.size()));
    return answer.data();
}

TEST_F(DevlogDevice, TheDevicesEntriesComeBackAsLogArrInTheDevicesOrder)
{
    // The two entries differ in main type, operation and day, so a swapped order would be noticed.
    std::vector<uint8_t> first = entry(2, 7, 3);
    put32(first, 16, 0);
    std::vector<uint8_t> second = entry(1, 113, 4);
    sim->LogQuery().SetEntries({first, second});
    int result = -100;
    const std::string answer = query(device.handle, result);
    ASSERT_EQ(result, 0) << answer;
    Json::Value object;
    ASSERT_TRUE(vnwrap::parse_object(answer.c_str(), object)) << answer;
    ASSERT_EQ(object["logArr"].size(), 2u) << answer;
    EXPECT_EQ(object["logArr"][0]["time"].asString(), "2024-05-03 10:20:30");
    EXPECT_EQ(object["logArr"][0]["LogInfo"]["ChnID"].asInt(), 0);
    EXPECT_EQ(object["logArr"][1]["Operation"].asInt(), 113);
    // Exactly one condition must have reached the simulated device, carrying the month and main
    // type of the request at their places in the 24 bytes.
    const auto conditions = sim->LogQuery().Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0][5], 5) << "start month";
    EXPECT_EQ(conditions[0][16], 2) << "main type";

    // Entries of 40 bytes: everything beyond reads as zero.
    sim->LogQuery().SetEntries({first}, 40);
    Json::Value shortObject;
    ASSERT_TRUE(vnwrap::parse_object(query(device.handle, result).c_str(), shortObject));
    // The operation sits at byte 12, inside the 40 bytes sent, so it must survive the shortening.
    EXPECT_EQ(shortObject["logArr"][0]["Operation"].asInt(), 7);
}

TEST_F(DevlogDevice, RepliesThatDoNotFitAnswerErrAndAnEmptyReplySuc)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        int result;
        const char* answer;
    };
    std::vector<uint8_t> overflow = reply(0x40000001u, 0x40u, 64);
    // Three entries of 64 bytes need 192, but the body has only 128.
    std::vector<uint8_t> beyond = reply(3, 64, 128);
    // An empty reply and a reply whose head counts no entries both succeed, but only the former
    // answers the plain text suc.
    const Case cases[] = {
        {"count times size overflows", overflow, -1, ""},
        {"count times size exceeds the body", beyond, -1, ""},
        {"an empty reply", {}, 0, "suc"},
        {"a reply of no entries", reply(0, 64, 0), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->Script(328, 0, 0, c.body);
        int result = -100;
        const std::string answer = query(device.handle, result);
        EXPECT_EQ(result, c.result) << answer;
        // An empty text in the table means that the answer is not compared, so for those cases
        // only the result code counts.
        if (c.result == 0 && *c.answer != '\0') {
            EXPECT_EQ(answer, c.answer);
        }
    }
}

}  // namespace
