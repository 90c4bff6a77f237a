// The platform access pages against the simulated device: the platform, SIP platform,
// national-standard registration and report records (one per device) and the list of custom
// stream protocols. Each is read, saved back unchanged to the byte and saved with one field
// changed; refused reads answer "no right" and leave nothing a save could write back; values
// of the wrong type send nothing; no password reaches the wrapper's log.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PageTestKit.h"
#include "SimSystemRecords.h"

// Named apart: the test sources are compiled in batches.
namespace platform_pages {

using namespace pagetest;

constexpr std::size_t kPlatformBytes = 88, kSipBytes = 2400, kGbBytes = 4348, kReportBytes = 160, kProtocolBytes = 284;

struct TextField {
    std::size_t at, width;
    std::string text;
};

// A record of distinctive bytes whose texts are readable.
Bytes Seeded(std::size_t size, int seed, const std::vector<TextField>& texts)
{
    Bytes r = Record(size, seed);
    for (const TextField& t : texts) devsim::SimPutText(r, t.at, t.width, t.text);
    return r;
}

Bytes PlatformRecord()
{
    return Seeded(kPlatformBytes, 1, {{4, 36, "puid-0042"}, {40, 36, "platform.example"}});
}

Bytes SipRecord(int seed = 2)
{
    return Seeded(kSipBytes, seed,
                  {{4, 128, "front door"}, {164, 64, "sip-secret"}, {228, 32, "34020000001320000001"},
                   {260, 2048, "34020000001310000001,34020000001310000002"}, {2324, 32, "34020000002000000001"},
                   {2356, 32, "scene-7"}});
}

Bytes GbRecord()
{
    std::vector<TextField> texts = {{8, 32, "192.168.7.10"}, {40, 64, "34020000002000000001"},
                                    {104, 64, "34020000001180000001"}, {4264, 32, "gb-secret"}, {4296, 32, "alarm-1"}};
    for (int i = 0; i < 64; ++i) {
        texts.push_back({168 + 64 * std::size_t(i), 64, "3402000000131000" + std::to_string(1000 + i)});
    }
    return Seeded(kGbBytes, 3, texts);
}

Bytes ReportRecord()
{
    return Seeded(kReportBytes, 4, {{4, 64, "report-1.example"}, {68, 64, "report-2.example"}});
}

Bytes ProtocolEntry(int seed)
{
    return Seeded(kProtocolBytes, seed,
                  {{12, 16, "proto-" + std::to_string(seed)}, {36, 120, "/main/" + std::to_string(seed)},
                   {164, 120, "/sub/" + std::to_string(seed)}});
}

// The request block of every channel after its framing word.
Bytes EveryChannelBody()
{
    Bytes body(40, 0xFF);
    PutU32(body, 0, 36);
    PutU32(body, 4, 36);
    return body;
}

using PlatformPagesTest = PageDeviceTest;

TEST_F(PlatformPagesTest, PlatformPageAnswersItsKeysAndChangesOnlyTheSavedField)
{
    const Bytes r = PlatformRecord();
    SetSingle(Params(), 529, r);
    Json::Value a;
    ASSERT_NO_FATAL_FAILURE(UnchangedSave(device.handle, Params(), 529, r, a));
    EXPECT_EQ(a["PlatPuid"], "puid-0042");
    EXPECT_EQ(a["PlatAddr"], "platform.example");
    EXPECT_EQ(a["PlatPort"].asUInt(), U32(r, 76));
    EXPECT_EQ(a["PlatSelect"], r[80]);
    EXPECT_EQ(a["PlatEnable"], r[81]);
    EXPECT_EQ(a["PlatProtocol"], r[82]);
    EXPECT_EQ(a.size(), 6u);
    EXPECT_TRUE(sim->Requests(kQuery).back().body.empty()) << "a single-record read sends no request block";

    // No defaults of its own: a defaults request reads the current values.
    Json::Value d;
    ASSERT_EQ(Query(device.handle, 529, 1200, d), 0);
    EXPECT_EQ(d, a);
    EXPECT_EQ(Received(*sim, kDefaults, 529), 0u);

    a["PlatPort"] = 5060;
    a["PlatAddr"] = std::string(36, 'a');  // fills the field's 36 bytes
    ASSERT_EQ(Save(device.handle, 529, Text(a)), 0);
    const Bytes sent = Params().Writes().back().lead;
    EXPECT_EQ(U32(sent, 76), 5060u);
    EXPECT_EQ(std::string(sent.begin() + 40, sent.begin() + 76), std::string(36, 'a'));
    for (std::size_t i : Differences(r, sent)) EXPECT_TRUE(i >= 40 && i < 80) << "byte " << i << " changed";
}

TEST_F(PlatformPagesTest, SipPlatformReadsItsRecordWithTheChannelMaskAndKeepsItsPortsSigned)
{
    Bytes r = SipRecord();
    const uint8_t address[] = {10, 0, 0, 200};
    std::copy(std::begin(address), std::end(address), r.begin() + 2308);
    SetSingle(Params(), 709, r);
    SetSingle(Params(), 709, SipRecord(8), true);
    Json::Value a;
    ASSERT_NO_FATAL_FAILURE(UnchangedSave(device.handle, Params(), 709, r, a));
    EXPECT_EQ(sim->Requests(kQuery).back().body, EveryChannelBody());
    EXPECT_EQ(a["device_name"], "front door");
    EXPECT_EQ(a["passwd"], "sip-secret");
    EXPECT_EQ(a["channel_id"], "34020000001310000001,34020000001310000002");
    EXPECT_EQ(a["platform_ip"], wraptest::Parse(R"([{"item":10},{"item":0},{"item":0},{"item":200}])"));
    EXPECT_EQ(a["sip_port"].asInt(), int32_t(U32(r, 2388)));
    EXPECT_EQ(a["expire"], r[2396]);
    EXPECT_EQ(a.size(), 11u);

    // The remote port is handed out signed: 40000 is no value of it and is refused; a short
    // address array writes 0 for the missing bytes.
    a["remotePort"] = 40000;
    EXPECT_EQ(Save(device.handle, 709, Text(a)), -1);
    a["remotePort"] = 40000 - 65536;
    a["platform_ip"] = wraptest::Parse(R"([{"item":172},{"item":16}])");
    ASSERT_EQ(Save(device.handle, 709, Text(a)), 0);
    const Bytes sent = Params().Writes().back().lead;
    EXPECT_EQ(Bytes(sent.begin() + 2308, sent.begin() + 2312), (Bytes{172, 16, 0, 0}));
    for (std::size_t i : Differences(r, sent)) {
        EXPECT_TRUE((i >= 2308 && i < 2312) || i >= 2398) << "byte " << i << " changed";
    }
    ASSERT_EQ(Query(device.handle, 709, 1000, a), 0);
    EXPECT_EQ(a["remotePort"], -25536);

    Json::Value d;
    ASSERT_EQ(Query(device.handle, 709, 1200, d), 0);
    EXPECT_EQ(sim->Requests(kDefaults).back().body, EveryChannelBody());
    EXPECT_EQ(d["expire"], SipRecord(8)[2396]);
}

TEST_F(PlatformPagesTest, SipPlatformRefusalsNeverHoldAClearedRecord)
{
    const Bytes r = SipRecord();
    SetSingle(Params(), 709, r);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 709, 1000, a), 0);

    // Refused defaults count as read: the answer shows what is held, which stays held.
    Params().Refuse(kDefaults, 709, kNoRightAck);
    Json::Value d;
    ASSERT_EQ(Query(device.handle, 709, 1200, d), 0);
    EXPECT_EQ(d, a);
    ASSERT_EQ(Save(device.handle, 709, Text(d)), 0);
    EXPECT_EQ(Params().Writes().back().lead, r);

    // A refused current read answers "no right" and drops what was held.
    Params().Refuse(kQuery, 709, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 709, 1000, a), -18);
    const std::size_t writes = Params().Writes().size();
    EXPECT_EQ(Save(device.handle, 709, Text(d)), -1);
    // With nothing held, refused defaults answer the cleared record and still hold nothing.
    ASSERT_EQ(Query(device.handle, 709, 1200, d), 0);
    EXPECT_EQ(d["device_name"], "");
    EXPECT_EQ(d["sip_port"], 0);
    EXPECT_EQ(Save(device.handle, 709, Text(d)), -1);
    EXPECT_EQ(Params().Writes().size(), writes);
}

TEST_F(PlatformPagesTest, NationalStandardPageWritesItsSixtyFourChannelIdentifiers)
{
    const Bytes r = GbRecord();
    SetSingle(Params(), 722, r);
    Json::Value a;
    ASSERT_NO_FATAL_FAILURE(UnchangedSave(device.handle, Params(), 722, r, a));
    ASSERT_EQ(a["channel_nvr_id"].size(), 64u);
    EXPECT_EQ(a["channel_nvr_id"][63], "34020000001310001063");
    EXPECT_EQ(a["server_ip"], "192.168.7.10");
    EXPECT_EQ(a["pwd"], "gb-secret");
    EXPECT_EQ(a["server_port"].asUInt(), U32(r, 4));
    EXPECT_EQ(a["local_port"].asUInt(), U32(r, 4332));
    EXPECT_EQ(a["enableflag"], r[4328]);
    EXPECT_EQ(a["transprotocol"], r[4329]);
    EXPECT_EQ(a.size(), 10u);

    // Ten identifiers write those ten and empty the rest; one that fills its field has no NUL.
    Json::Value ids(Json::arrayValue);
    for (int i = 0; i < 10; ++i) ids.append(std::string(64, char('a' + i)));
    a["channel_nvr_id"] = ids;
    ASSERT_EQ(Save(device.handle, 722, Text(a)), 0);
    const Bytes sent = Params().Writes().back().lead;
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(sent.begin() + long(168 + 64 * i), sent.begin() + long(232 + 64 * i)),
                  std::string(64, char('a' + i)));
    }
    EXPECT_EQ(Bytes(sent.begin() + 168 + 640, sent.begin() + 4264), Bytes(4264 - 808, 0));
    for (std::size_t i : Differences(r, sent)) EXPECT_TRUE(i >= 168 && i < 4264) << "byte " << i << " changed";

    devsim::SimParamValue defaults;
    defaults.record = Record(kGbBytes, 9);
    Params().SetDefault(722, defaults);
    ASSERT_EQ(Query(device.handle, 722, 1200, a), 0);
    EXPECT_EQ(a["local_port"].asUInt(), U32(defaults.record, 4332));
}

TEST_F(PlatformPagesTest, ReportPageKeepsTheDevicesTypeMaskAndTakesItsSwitchBackInEitherSign)
{
    Bytes r = ReportRecord();
    r[149] = 255;
    SetSingle(Params(), 810, r);
    Json::Value a;
    ASSERT_NO_FATAL_FAILURE(UnchangedSave(device.handle, Params(), 810, r, a));
    EXPECT_EQ(a["EnableReport"], -1);
    EXPECT_EQ(a["ReportTypeMask"].asUInt(), U32(r, 140));
    EXPECT_EQ(a["ReportType"].asUInt(), U32(r, 144));
    EXPECT_EQ(a["ReportPeriod"], r[148]);
    EXPECT_EQ(a["ReportIpAddr2"], "report-2.example");
    EXPECT_EQ(a.size(), 8u);

    a["ReportTypeMask"] = 7;
    a["EnableReport"] = 1;
    a["Port2"] = 4294967295u;
    ASSERT_EQ(Save(device.handle, 810, Text(a)), 0);
    const Bytes sent = Params().Writes().back().lead;
    EXPECT_EQ(U32(sent, 140), U32(r, 140)) << "the mask is the device's";
    EXPECT_EQ(sent[149], 1);
    EXPECT_EQ(U32(sent, 136), 0xFFFFFFFFu);
    for (std::size_t i : Differences(r, sent)) EXPECT_TRUE((i >= 136 && i < 140) || i == 149) << "byte " << i;

    Json::Value d;
    ASSERT_EQ(Query(device.handle, 810, 1200, d), 0);
    EXPECT_EQ(Received(*sim, kDefaults, 810), 0u) << "no defaults of its own";
}

TEST_F(PlatformPagesTest, ProtocolListSavesByPositionAndSendsEveryEntry)
{
    std::vector<Bytes> entries;
    for (int i = 0; i < 5; ++i) entries.push_back(ProtocolEntry(i + 1));
    Params().SetRecords(589, entries);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 589, 1000, a), 0);
    EXPECT_EQ(sim->Requests(kQuery).back().body, EveryChannelBody());
    ASSERT_EQ(a.size(), 5u) << "the device's four channels do not bound the list";
    EXPECT_EQ(a[4]["ch"], 4);
    EXPECT_EQ(a[4]["ProtocolName"], "proto-5");
    EXPECT_EQ(a[4]["MainSourcePath"], "/main/5");
    EXPECT_EQ(a[4]["SubPort"].asUInt(), U32(entries[4], 156));
    EXPECT_EQ(a[4]["MainTransmisson"], entries[4][33]);
    EXPECT_EQ(a[4]["SubTransmisson"], entries[4][161]);
    EXPECT_EQ(a[0].size(), 12u);

    // Unchanged: every entry as read. Three elements rewrite the first three; seven the five held.
    ASSERT_EQ(Save(device.handle, 589, Text(a)), 0);
    EXPECT_EQ(Params().Writes().back().lead, (Bytes{4, 0, 0, 0})) << "no leading block of its own";
    EXPECT_EQ(Params().Writes().back().records, entries);
    Json::Value three(Json::arrayValue);
    for (int i = 0; i < 3; ++i) three.append(a[i]);
    three[2]["ProtocolName"] = std::string(16, 'p');
    three[1]["MainSourcePath"] = std::string(120, 'm');
    ASSERT_EQ(Save(device.handle, 589, Text(three)), 0);
    std::vector<Bytes> sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(std::string(sent[2].begin() + 12, sent[2].begin() + 28), std::string(16, 'p')) << "no NUL";
    EXPECT_EQ(std::string(sent[1].begin() + 36, sent[1].begin() + 156), std::string(120, 'm'));
    EXPECT_EQ(sent[0], entries[0]);
    EXPECT_EQ(sent[3], entries[3]);
    Json::Value seven = a;
    seven.append(a[0]);
    seven.append(a[0]);
    seven[4]["MainPort"] = 8554;
    ASSERT_EQ(Save(device.handle, 589, Text(seven)), 0);
    sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(U32(sent[4], 28), 8554u);
}

TEST_F(PlatformPagesTest, ProtocolListOfNoEntriesAndItsRefusals)
{
    devsim::SimParamValue none;
    none.list = true;
    Params().Set(589, none);
    Json::Value a;
    std::string text;
    ASSERT_EQ(Query(device.handle, 589, 1000, a, &text), 0);
    EXPECT_EQ(text, "[]\n");
    const std::size_t saves = Received(*sim, kWrite, 589);
    Save(device.handle, 589, "[]");  // the device decides what an empty list means
    EXPECT_EQ(Received(*sim, kWrite, 589), saves + 1) << "sent, with no entries";

    Params().SetRecords(589, {ProtocolEntry(1)});
    ASSERT_EQ(Query(device.handle, 589, 1000, a), 0);
    Params().Refuse(kQuery, 589, kNoRightAck);
    Params().Refuse(kDefaults, 589, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 589, 1000, a), -18);
    ASSERT_EQ(Query(device.handle, 589, 1200, a, &text), 0);
    EXPECT_EQ(text, "[]\n") << "refused defaults count as read";
    EXPECT_EQ(Save(device.handle, 589, "[]"), -1) << "an empty list is not held in place of the device's";
    EXPECT_EQ(Received(*sim, kWrite, 589), saves + 1);
}

// A refused read answers "no right" on every one-record page and leaves nothing a save could
// write back; a refused save answers "no right".
TEST_F(PlatformPagesTest, RefusedReadsHoldNothingAndRefusedSavesAnswerNoRight)
{
    const struct {
        uint16_t command;
        Bytes record;
    } pages[] = {{529, PlatformRecord()}, {709, SipRecord()}, {722, GbRecord()}, {810, ReportRecord()}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.command);
        SetSingle(Params(), page.command, page.record);
        Json::Value a;
        ASSERT_EQ(Query(device.handle, page.command, 1000, a), 0);
        Params().Refuse(kWrite, page.command, kNoRightAck);
        EXPECT_EQ(Save(device.handle, page.command, Text(a)), -18);
        Params().Refuse(kQuery, page.command, kNoRightAck);
        Json::Value refused;
        EXPECT_EQ(Query(device.handle, page.command, 1000, refused), -18);
        Params().Refuse(kWrite, page.command, 0);
        const std::size_t writes = Params().Writes().size();
        EXPECT_EQ(Save(device.handle, page.command, Text(a)), -1);
        EXPECT_EQ(Params().Writes().size(), writes);
    }
    // The national-standard page's defaults are refused the same way; its own answers.
    Params().Refuse(kDefaults, 722, kNoRightAck);
    Json::Value d;
    EXPECT_EQ(Query(device.handle, 722, 1200, d), -18);
    EXPECT_EQ(PageQuery(device.handle, 722, false), "no_right");
    EXPECT_EQ(PageQuery(device.handle, 722, true), "no_right");
    Params().Refuse(kQuery, 722, 0);
    ASSERT_EQ(Query(device.handle, 722, 1000, d), 0);
    Params().Refuse(kWrite, 722, kNoRightAck);
    EXPECT_EQ(PageSave(device.handle, 722, Text(d)), 2);
}

// A value the conversions refuse sends nothing and keeps what is held: the next unchanged
// save still sends the record as read.
TEST_F(PlatformPagesTest, ValuesOfTheWrongTypeSendNothing)
{
    const std::vector<Bytes> protocols = {ProtocolEntry(1), ProtocolEntry(2)};
    const std::map<uint16_t, Bytes> records = {
        {529, PlatformRecord()}, {709, SipRecord()}, {722, GbRecord()}, {810, ReportRecord()}};
    for (const auto& r : records) SetSingle(Params(), r.first, r.second);
    Params().SetRecords(589, protocols);
    const std::vector<WrongType> cases = {
        {529, "PlatPort", "\"5060\""},      {529, "PlatSelect", "[1]"},        {529, "PlatAddr", "{}"},
        {709, "sip_port", "\"5060\""},      {709, "platform_ip", "[1,2,3,4]"}, {709, "remotePort", "3000000000"},
        {709, "passwd", "[\"x\"]"},         {722, "channel_nvr_id", "\"id\""}, {722, "channel_nvr_id", "[{}]"},
        {722, "server_port", "1e30"},       {810, "Port1", "-1"},              {810, "ReportPeriod", "\"1\""},
        {810, "EnableReport", "{}"},        {589, "MainPort", "\"554\""},      {589, "ProtocolName", "[]"},
    };
    // What is held is as read: an unchanged save sends it.
    ASSERT_NO_FATAL_FAILURE(ExpectWrongTypesSendNothing(
        device.handle, Params(), cases, [&](uint16_t command, const devsim::SimParamWrite& write) {
            if (command == 589) {
                EXPECT_EQ(write.records, protocols);
            } else {
                EXPECT_EQ(write.lead, records.at(command));
            }
        }));
    EXPECT_EQ(Save(device.handle, 529, "null"), -1);
    EXPECT_EQ(Save(device.handle, 529, "[1]"), -1);
    EXPECT_EQ(Save(device.handle, 529, "{\"PlatPort\":"), -1);
    EXPECT_EQ(Save(device.handle, 589, "{\"ch\":0}"), -1);
    EXPECT_EQ(Save(device.handle, 589, "[1]"), -1);
}

// Records of any length: the device's record is read cut or zero-padded to the page's size,
// and a save sends records of the page's size with their sizes set.
TEST_F(PlatformPagesTest, RecordsOfAnyLengthAreReadCutOrPadded)
{
    for (std::size_t size : {std::size_t(4), std::size_t(40), std::size_t(300)}) {
        SCOPED_TRACE(size);
        const Bytes r = Record(size, 5);
        SetSingle(Params(), 810, r);
        Json::Value a;
        ASSERT_EQ(Query(device.handle, 810, 1000, a), 0);
        ASSERT_EQ(Save(device.handle, 810, Text(a)), 0);
        const Bytes sent = Params().Writes().back().lead;
        ASSERT_EQ(sent.size(), kReportBytes);
        EXPECT_EQ(U32(sent, 0), kReportBytes);
        for (std::size_t i = 4; i < kReportBytes; ++i) {
            // Texts of bytes that are not UTF-8 may come back otherwise; the numbers as read.
            if (i >= 132) {
                EXPECT_EQ(sent[i], i < size ? r[i] : 0) << "byte " << i;
            }
        }
    }
    // Entries of other lengths than the page's.
    Params().SetRecords(589, {Record(100, 1), Record(500, 2), Record(4, 3)});
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 589, 1000, a), 0);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0]["SubPort"], 0) << "past the short entry's end";
    EXPECT_EQ(a[1]["SubPort"].asUInt(), U32(Record(500, 2), 156));
    ASSERT_EQ(Save(device.handle, 589, Text(a)), 0);
    const std::vector<Bytes> entries = Params().Writes().back().records;
    ASSERT_EQ(entries.size(), 3u);
    for (const Bytes& sent : entries) {
        ASSERT_EQ(sent.size(), kProtocolBytes);
        EXPECT_EQ(U32(sent, 0), kProtocolBytes);
    }
}

TEST_F(PlatformPagesTest, PasswordsNeverReachTheLog)
{
    LogTape tape;
    SetSingle(Params(), 709, SipRecord());
    SetSingle(Params(), 722, GbRecord());
    for (uint16_t command : {709, 722}) {
        Json::Value a;
        ASSERT_EQ(Query(device.handle, command, 1000, a), 0);
        a[command == 709 ? "passwd" : "pwd"] = "changed-secret";
        EXPECT_EQ(Save(device.handle, command, Text(a)), 0);
        a["sip_port"] = "x";
        a["server_port"] = "x";
        EXPECT_EQ(Save(device.handle, command, Text(a)), -1);
    }
    tape.Stop();
    tape.ExpectNone({"sip-secret", "gb-secret", "changed-secret"});
}

}  // namespace platform_pages
