// The time, maintenance, serial port and auto-upgrade pages against the simulated device:
// one record per device, read (current values or defaults) and written back with only the
// page's keys changed. The time page's date rule (full years stored as their offset from
// 2000), an older device's shorter time record, and refused reads that answer the cleared
// record but hold nothing.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PageTestKit.h"
#include "SimSystemRecords.h"

// Named apart: the test sources are compiled in batches.
namespace time_pages {

using namespace pagetest;

// Each test seeds the simulated device with raw records, reads one through the exported query as
// JSON, edits or replaces that JSON, saves it, and compares the bytes of the recorded write with
// the seeded ones by offset. A save lays its keys over the record that the last read holds, so a
// successful query has to come before it. That is why expectations come in two kinds: bytes owned
// by a key, and bytes that must return as they were read.
constexpr std::size_t kTimeBytes = 292;

// Every number of the answer 0, every text empty.
bool Cleared(const Json::Value& v)
{
    // Recurses to the leaves, so one non-zero number at any depth fails the whole answer. An empty
    // object or list counts as cleared.
    if (v.isObject() || v.isArray()) {
        for (const Json::Value& member : v) {
            if (!Cleared(member)) return false;
        }
        return true;
    }
    // A null leaf also passes, because JsonCpp converts null to 0.
    return v.isString() ? v.asString().empty() : v.asDouble() == 0;
}

// A time record with readable texts and the date rule's bytes in place.
Bytes TimeRecord()
{
    Bytes r = Record(kTimeBytes, 6);
    // The two text fields cover bytes 88-151 and 164-291. The second ends exactly at the record's
    // 292 bytes, so a shorter record cuts into it first.
    devsim::SimPutText(r, 88, 64, "pool.ntp.example");
    devsim::SimPutText(r, 164, 128, "https://service.example/site");
    r[32] = 24;  // StartDate: 2024-03-10, as the device holds it
    r[33] = 3;
    r[34] = 10;
    return r;
}

TEST_F(PageDeviceTest, TimePageAnswersItsBlocksAndKeys)
{
    const Bytes r = TimeRecord();
    SetSingle(Params(), 524, r);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 524, 1000, a), 0);
    EXPECT_TRUE(sim->Requests(kQuery).back().body.empty());
    const Json::Value& dst = a["DSTSet"];
    // 16-bit values are little-endian: byte 8 is the low half of the year and byte 9 the high
    // half.
    EXPECT_EQ(dst["Year"].asUInt(), uint32_t(r[8] | r[9] << 8));
    EXPECT_EQ(dst["Month"], r[10]);
    EXPECT_EQ(dst["TimeMode"], r[16]);
    EXPECT_EQ(dst["EndSecond"], r[28]);
    // The read hands out the stored offset, 24, and not 2024. A save must therefore accept both
    // forms, or an untouched answer could not be sent back.
    EXPECT_EQ(dst["StartDate"], wraptest::Parse("[24,3,10]"));
    // Dates and hours are lists of three single bytes. EndHour starts at 44, so its element 2 is
    // byte 46.
    EXPECT_EQ(dst["EndHour"][2], r[46]);
    const Json::Value& ntp = a["NtpSet"];
    EXPECT_EQ(ntp["NtpIPAddr"], r[52]);
    EXPECT_EQ(ntp["UseNtp"], r[56]);
    EXPECT_EQ(ntp["SyncPeriod"].asUInt(), U32(r, 64));
    EXPECT_EQ(a["LanguageMask"].asUInt(), U32(r, 68));
    EXPECT_EQ(a["TimeMode"], r[77]);
    EXPECT_EQ(a["hybirdEnable"], r[80]);
    EXPECT_EQ(a["PageBit"], r[83]);
    EXPECT_EQ(a["ExtendLanguageMask"].asUInt(), U32(r, 84));
    EXPECT_EQ(a["NtpServAddr"], "pool.ntp.example");
    EXPECT_EQ(a["TimeZone_EX"].asUInt(), uint32_t(r[152] | r[153] << 8));
    EXPECT_EQ(a["ClientAutoLogoutTime"].asUInt(), U32(r, 156));
    EXPECT_EQ(a["SiteNumber"].asUInt(), U32(r, 160));
    EXPECT_EQ(a["ServiceUrl"], "https://service.example/site");
    EXPECT_FALSE(a.isMember("bIEChangeTime")) << "written, never handed out";

    // Type 1200 asks for the defaults and type 1000 for the current values. The defaults get a
    // record of their own so that the two sources can be told apart.
    devsim::SimParamValue defaults;
    defaults.record = Record(kTimeBytes, 9);
    Params().SetDefault(524, defaults);
    ASSERT_EQ(Query(device.handle, 524, 1200, a), 0);
    EXPECT_EQ(a["LanguageMask"].asUInt(), U32(defaults.record, 68));
    EXPECT_EQ(Received(*sim, kDefaults, 524), 1u) << "defaults from their own message";
}

TEST_F(PageDeviceTest, TimePageStoresFullYearsAsTheirOffsetFrom2000)
{
    SetSingle(Params(), 524, TimeRecord());
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 524, 1000, a), 0);
    struct Case {
        const char* start;
        const char* end;
        std::vector<uint8_t> startBytes, endBytes;
    };
    // Expected bytes follow from the offset rule: 2024 gives 24, 2255 gives 255, and 24 is taken
    // as an offset already. Missing elements become 0, a fourth element is ignored, and 2024.9
    // loses its fraction before 2000 is subtracted.
    const Case cases[] = {
        {"[2024,3,10]", "[24,12,31]", {24, 3, 10}, {24, 12, 31}},
        {"[24,200,255]", "[2255,255,0]", {24, 200, 255}, {255, 255, 0}},
        {"[2000]", "[]", {0, 0, 0}, {0, 0, 0}},
        {"[1,2,3,4]", "[2024.9,1,1]", {1, 2, 3}, {24, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        a["DSTSet"]["StartDate"] = wraptest::Parse(c.start);
        a["DSTSet"]["EndDate"] = wraptest::Parse(c.end);
        // The bad hour travels with valid dates, so the refusal has to cover the whole save. Only
        // the hour is then corrected, which shows that a refused save leaves the held record
        // usable without another read.
        a["DSTSet"]["StartHour"] = wraptest::Parse("[300,1,2]");
        const std::size_t before = Params().Writes().size();
        EXPECT_EQ(Save(device.handle, 524, Text(a)), -1) << "an hour of 300 does not fit its byte";
        EXPECT_EQ(Params().Writes().size(), before);
        a["DSTSet"]["StartHour"] = wraptest::Parse("[23,1,2]");
        ASSERT_EQ(Save(device.handle, 524, Text(a)), 0);
        const Bytes sent = Params().Writes().back().lead;
        // Three-byte lists sit four bytes apart: start date at 32, start hour at 36, end date at
        // 40. The fourth byte of each group is reserved.
        EXPECT_EQ(Bytes(sent.begin() + 32, sent.begin() + 35), c.startBytes);
        EXPECT_EQ(Bytes(sent.begin() + 40, sent.begin() + 43), c.endBytes);
        EXPECT_EQ(Bytes(sent.begin() + 36, sent.begin() + 39), (Bytes{23, 1, 2}));
    }
    // Neither a year given as text nor a plain number in place of the list is converted; both
    // refuse the save. The final count allows one write for each accepted case and none for the
    // refusals.
    a["DSTSet"]["EndDate"] = wraptest::Parse("[\"2024\"]");
    EXPECT_EQ(Save(device.handle, 524, Text(a)), -1);
    a["DSTSet"]["EndDate"] = 5;
    EXPECT_EQ(Save(device.handle, 524, Text(a)), -1);
    EXPECT_EQ(Params().Writes().size(), std::size(cases));
}

TEST_F(PageDeviceTest, TimePageSaveWritesItsKeysAndKeepsTheRest)
{
    const Bytes r = TimeRecord();
    SetSingle(Params(), 524, r);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 524, 1000, a), 0);
    ASSERT_EQ(Save(device.handle, 524, Text(a)), 0);
    Bytes sent = Params().Writes().back().lead;
    std::set<std::size_t> allowed = {4, 5, 6, 7, 48, 49, 50, 51, 82};  // block sizes, bIEChangeTime
    for (std::size_t i : Differences(r, sent)) EXPECT_TRUE(allowed.count(i) != 0) << "byte " << i << " changed";
    // The save fills in the block sizes itself, and each size includes its own four bytes: 4 + 44
    // = 48, where the next block starts, and 48 + 20 = 68, where LanguageMask follows.
    EXPECT_EQ(U32(sent, 4), 44u);
    EXPECT_EQ(U32(sent, 48), 20u);
    EXPECT_EQ(sent[82], 0) << "bIEChangeTime is missing from the answer";

    // Without "SiteNumber" the service address stays; without "NtpServAddr" it is emptied;
    // without "DSTSet" the clock and rule are zero. Bytes 53-55 and the read-only keys stay.
    ASSERT_EQ(Save(device.handle, 524, R"({"bIEChangeTime": 1, "ServiceUrl": "x", "LanguageMask": 4294967295,
        "NtpSet": {"NtpIPAddr": 1, "SyncPeriod": 60}, "PageBit": 9, "hybirdEnable": 9})"),
              0);
    sent = Params().Writes().back().lead;
    EXPECT_EQ(sent[82], 1);
    EXPECT_EQ(devsim::SimFieldText(sent, 164, 128), "https://service.example/site");
    EXPECT_EQ(U32(sent, 160), U32(r, 160));
    EXPECT_EQ(devsim::SimFieldText(sent, 88, 64), "");
    EXPECT_EQ(U32(sent, 68), 0xFFFFFFFFu);
    EXPECT_EQ(sent[52], 1);
    EXPECT_EQ(Bytes(sent.begin() + 53, sent.begin() + 56), Bytes(r.begin() + 53, r.begin() + 56));
    EXPECT_EQ(U32(sent, 64), 60u);
    // The value bytes 8-14 and 16-28 must be zero because the save had no DSTSet. In the groups
    // from 32 on, every fourth byte (35, 39, 43, 47) is reserved and must still hold what the
    // device sent.
    for (std::size_t i = 8; i < 48; ++i) {
        const bool reserved = i == 15 || i == 29 || i == 30 || i == 31 || i % 4 == 3;
        if (i >= 32 && reserved) EXPECT_EQ(sent[i], r[i]) << "reserved " << i;
        else if (i < 29 && i != 15) EXPECT_EQ(sent[i], 0) << i;
    }
    // Byte 80 is hybirdEnable, 83 is PageBit and 84-87 are ExtendLanguageMask. The save sent 9 for
    // the first two, so a page that wrote them would show here.
    for (std::size_t kept : {80, 83, 84, 85, 86, 87}) EXPECT_EQ(sent[kept], r[kept]) << kept;

    ASSERT_EQ(Save(device.handle, 524, R"({"SiteNumber": 7, "ServiceUrl": "https://other"})"), 0);
    sent = Params().Writes().back().lead;
    EXPECT_EQ(U32(sent, 160), 7u);
    EXPECT_EQ(devsim::SimFieldText(sent, 164, 128), "https://other");
    // One wrong type for each level: a number for a block, text for a number inside a block, a
    // list for a top-level number, and a list for the whole document.
    for (const char* bad : {R"({"DSTSet": 1})", R"({"NtpSet": {"UseNtp": "1"}})", R"({"Language": [1]})", "[]"}) {
        EXPECT_EQ(Save(device.handle, 524, bad), -1) << bad;
    }
    EXPECT_EQ(Params().Writes().size(), 3u);
}

TEST_F(PageDeviceTest, TimePageSendsAShortRecordBackAtItsOwnLength)
{
    // A cut at 200 leaves 36 bytes of the service address field (200 - 164). The 28-character
    // address still fits, so the read can be expected to return it whole.
    const std::size_t shortBytes = 200;
    Bytes r = TimeRecord();
    r.resize(shortBytes);
    devsim::SimSetShortTimeRecord(Params(), r);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 524, 1000, a), 0);
    EXPECT_EQ(a["NtpServAddr"], "pool.ntp.example");
    EXPECT_EQ(a["ServiceUrl"], "https://service.example/site");
    a["Language"] = 3;
    ASSERT_EQ(Save(device.handle, 524, Text(a)), 0);
    const Bytes sent = Params().Writes().back().lead;
    ASSERT_EQ(sent.size(), shortBytes) << "the device's own length";
    // Bytes 0-3 carry the record's length and must agree with the 200 bytes sent, not with the
    // full 292.
    EXPECT_EQ(U32(sent, 0), shortBytes);
    EXPECT_EQ(sent[72], 3);
}

TEST_F(PageDeviceTest, MaintenanceSerialAndUpgradeWriteOnlyTheirKeys)
{
    struct Case {
        uint16_t command;
        std::size_t bytes;
        const char* save;
        std::vector<std::pair<std::size_t, uint8_t>> written;  // every byte the save may change
    };
    // The saves also name keys that the page reads but does not write, such as TimeFormat,
    // UserName_0 and DeviceType. They have no entry in the written list, so a changed byte there
    // fails the case.
    const Case cases[] = {
        {525, 400,
         R"({"time_0":1,"time_1":2,"time_2":3,"automaintain":4,"maintainperiod1":5,"maintainperiod2":6,
            "defaultuserid":7,"IRLed":44,"EnabledUserList":9,"EnableUser":9,"TimeFormat":9,"UserName_0":"x"})",
         {{4, 1}, {5, 2}, {6, 3}, {8, 4}, {9, 5}, {10, 6}, {11, 7}, {272, 44}}},
        {504, 12, R"({"Protocol":1,"Baudrate":2,"DataBit":3,"StopBit":4,"Check":5,"KbSwitch":6,"FlowCtrl":0})",
         {{4, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}, {9, 6}, {10, 0}}},
        {556, 88, R"({"AutoUpgradeEnable":1,"DeviceType":"x","SoftwareVer":"y"})", {{4, 1}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Bytes r = Record(c.bytes, 7);
        if (c.command == 525) {
            // Seven names of 32 bytes start at 16, so UserName_6 lies at 16 + 6 * 32 = 208.
            for (int k = 0; k < 7; ++k) devsim::SimPutText(r, 16 + 32 * std::size_t(k), 32, "user" + std::to_string(k));
        }
        if (c.command == 556) {
            devsim::SimPutText(r, 16, 36, "IPC-X");
            devsim::SimPutText(r, 52, 36, "V2.0.1");
        }
        SetSingle(Params(), c.command, r);
        Json::Value a;
        ASSERT_EQ(Query(device.handle, c.command, 1000, a), 0);
        if (c.command == 525) {
            EXPECT_EQ(a["UserName_6"], "user6");
            EXPECT_EQ(a["TimeFormat"], r[14]);
            EXPECT_EQ(a["IRLed"], r[272]);
        }
        if (c.command == 556) {
            EXPECT_EQ(a["DeviceType"], "IPC-X");
            EXPECT_EQ(a["SoftwareVer"], "V2.0.1");
        }
        if (c.command == 504) EXPECT_EQ(a["FlowCtrl"], r[10]);
        ASSERT_EQ(Save(device.handle, c.command, c.save), 0);
        const Bytes sent = Params().Writes().back().lead;
        ASSERT_EQ(sent.size(), c.bytes);
        // Starting from the seeded record and replacing only the listed bytes makes the comparison
        // cover the entire record, reserved bytes included.
        Bytes expected = r;
        for (const auto& w : c.written) expected[w.first] = w.second;
        EXPECT_EQ(sent, expected);
    }
    EXPECT_EQ(Save(device.handle, 504, R"({"Protocol": -1})"), -1) << "serial codes are unsigned";
    EXPECT_EQ(Params().Writes().size(), std::size(cases));
}

TEST_F(PageDeviceTest, RefusedReadsAnswerTheClearedRecordAndHoldNothing)
{
    for (uint16_t command : {524, 525, 504, 556}) {
        SCOPED_TRACE(command);
        SetSingle(Params(), command, Record(command == 524 ? 292 : command == 525 ? 400 : command == 504 ? 12 : 88, 3));
        Json::Value a;
        // This first read succeeds on purpose: it leaves a record held, which the refused read
        // after it must drop. Without it, the failing save would only show that nothing had ever
        // been read.
        ASSERT_EQ(Query(device.handle, command, 1000, a), 0);
        Params().Refuse(kQuery, command, kNoRightAck);
        ASSERT_EQ(Query(device.handle, command, 1000, a), 0) << "the callers take a refusal as read";
        EXPECT_TRUE(Cleared(a)) << a;
        EXPECT_EQ(Save(device.handle, command, "{}"), -1) << "nothing held to write back";
    }
    EXPECT_TRUE(Params().Writes().empty());
}

}  // namespace time_pages
