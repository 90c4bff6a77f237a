// The intelligent schedule page (key 522 on the recording schedule records of command 520)
// and the display flag page (708) against the simulated device: where the schedule bits lie
// by device and interface type, a save that re-reads the records so that a recording
// schedule saved since its query survives, and the read-only flags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlarmPageDevices.h"

// Named apart: the test sources are compiled in batches.
namespace intelligentplantest {

using namespace pagetest;
using alarmpagetest::LoginAnswer;
using alarmpagetest::StartLoggedIn;
using devsim::SimDeviceKind;

// Two slot tables fill the record to its end: 8 * 48 bytes from 348 to 731, then 8 * 48 four-byte
// words from 732 to 2267. Key 522 names the page towards the caller; its device requests use
// command 520.
constexpr std::size_t kPlanBytes = 2268;
constexpr uint16_t kPlan = 520;
constexpr int kIntelligentPlan = 522;
constexpr uint16_t kShowIntell = 708;

// One byte per slot: day 2 slot 5 lies at 348 + 96 + 5 = 449.
std::size_t SlotByte(int day, int slot)
{
    return 348 + 48 * std::size_t(day) + std::size_t(slot);
}

// Four bytes per slot, hence 192 per day: day 3 slot 7 lies at 732 + 576 + 28 = 1336.
std::size_t SlotWord(int day, int slot)
{
    return 732 + 192 * std::size_t(day) + 4 * std::size_t(slot);
}

void OrWord(Bytes& r, std::size_t at, uint32_t bits)
{
    PutU32(r, at, U32(r, at) | bits);
}

// A schedule record whose slot bytes and words carry bits that are none of this page's (so a
// stray write shows), with one bit of each kind set: intelligent in the slot byte of day 2
// slot 5 (bit 3) and in the slot word of day 3 slot 7 (bit 0), AI_FD on day 4 slot 40,
// AI_PD on day 5 slot 0.
Bytes Plan(int seed)
{
    Bytes r = Record(kPlanBytes, seed);
    // The record has eight days but the page's JSON seven. The eighth is filled as well, so that a
    // write running past the week is noticed.
    for (int day = 0; day < 8; ++day) {
        for (int slot = 0; slot < 48; ++slot) {
            r[SlotByte(day, slot)] = 0x71;  // "Normal" and reserved bits
            PutU32(r, SlotWord(day, slot), uint32_t(seed) << 20 | 0x5A50u);  // bits 0-3 clear
        }
    }
    r[SlotByte(2, 5)] |= 0x08;
    OrWord(r, SlotWord(3, 7), 0x1);
    OrWord(r, SlotWord(4, 40), 0x2);
    OrWord(r, SlotWord(5, 0), 0x4);
    return r;
}

// Bit n of the mask stands for slot n. Slots 0 to 31 go into the Low number and 32 to 47 into the
// Hi one, so slot 40 becomes bit 8 of Hi, which is 256.
Json::Value Day(const std::string& kind, uint64_t mask)
{
    Json::Value o(Json::objectValue);
    o[kind + "Low"] = Json::UInt(mask & 0xFFFFFFFFu);
    o[kind + "Hi"] = Json::UInt(mask >> 32);
    // JsonCpp takes a signed and an unsigned number for different values when it compares. Going
    // through text gives these numbers the types a parsed answer has; without it, weeks that look
    // equal would not match.
    return wraptest::Parse(Text(o));
}

Json::Value Week(const std::string& kind, int day = -1, uint64_t mask = 0)
{
    Json::Value w(Json::arrayValue);
    for (int d = 0; d < 7; ++d) w.append(Day(kind, d == day ? mask : 0));
    return w;
}

TEST(IntelligentPlanPage, PlacesItsBitsByInterfaceTypeAndDeviceType)
{
    struct Case {
        const char* name;
        SimDeviceKind kind;
        uint8_t uiType;
        bool inBytes;    // intelligent recording in bit 3 of the slot bytes
        bool analytics;  // AI_FD and AI_PD read and written
    };
    // Among these cases the slot bytes are used just for the hybrid recorder with interface type
    // 0; types 50 and 52 move its intelligent bit to the slot words. The analytics flags follow
    // the device kind, not the interface type.
    const Case cases[] = {
        {"hybrid recorder", SimDeviceKind::Hdvr, 0, true, true},
        {"hybrid recorder, interface 52", SimDeviceKind::Hdvr, 52, false, true},
        {"hybrid recorder, interface 50", SimDeviceKind::Hdvr, 50, false, true},
        {"recorder", SimDeviceKind::Nvr, 0, false, true},
        {"camera", SimDeviceKind::Ipc, 0, false, false},
        {"camera, interface 52", SimDeviceKind::Ipc, 52, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = StartLoggedIn(LoginAnswer(c.kind, c.uiType));
        ASSERT_TRUE(d);
        const Bytes record = Plan(3);
        d->Params().SetRecords(kPlan, {record, Plan(4)});
        Json::Value answer;
        ASSERT_EQ(Query(d->handle(), kIntelligentPlan, 1000, answer), 0);
        EXPECT_EQ(Received(*d->sim, kQuery, kPlan), 1u) << "read through the recording schedule command";
        ASSERT_EQ(answer.size(), 2u);
        Json::Value expected(Json::objectValue);
        expected["ch"] = 0;
        // The record carries intelligent bits in both places, on day 2 in the bytes and on day 3
        // in the words, so reading the wrong place shows. A camera answers zeros for the analytics
        // although its words hold those bits.
        expected["Intelligent"] = c.inBytes ? Week("Intelligent", 2, 1u << 5) : Week("Intelligent", 3, 1u << 7);
        expected["AI_FD"] = c.analytics ? Week("AI_FD", 4, uint64_t(1) << 40) : Week("AI_FD");
        expected["AI_PD"] = c.analytics ? Week("AI_PD", 5, 1) : Week("AI_PD");
        EXPECT_EQ(answer[0], expected);

        Json::Value o = answer[0];
        // The whole week is replaced: all 48 slots of day 6 are set and the other days cleared.
        // 131071 is 65535, the bits of slots 32 to 47, plus bit 16, which must be dropped without
        // refusing the save.
        o["Intelligent"] = Week("Intelligent", 6, 0xFFFFFFFFFFFFu);
        o["Intelligent"][6]["IntelligentHi"] = 131071;  // bit 16 of a Hi number has no slot
        o["AI_FD"][0]["AI_FDLow"] = 3;
        o["AI_PD"][1]["AI_PDHi"] = 1;
        Json::Value saved(Json::arrayValue);
        saved.append(o);
        ASSERT_EQ(Save(d->handle(), kIntelligentPlan, Text(saved)), 0);

        const auto writes = d->Params().Writes();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].command, kPlan);
        ASSERT_EQ(writes[0].records.size(), 2u) << "every record";
        EXPECT_EQ(writes[0].records[1], Plan(4));
        Bytes want = record;
        for (int slot = 0; slot < 48; ++slot) {
            if (c.inBytes) want[SlotByte(6, slot)] |= 0x08;
            else OrWord(want, SlotWord(6, slot), 0x1);
        }
        // The replaced week clears the bit the record came with, and that bit alone; the rest of
        // the byte or word must stay.
        if (c.inBytes) want[SlotByte(2, 5)] &= uint8_t(~0x08);
        else PutU32(want, SlotWord(3, 7), U32(want, SlotWord(3, 7)) & ~1u);
        // Low 3 means slots 0 and 1, Hi 1 means slot 32. The bits on days 4 and 5 stay, since
        // those days were sent back as read.
        if (c.analytics) {
            OrWord(want, SlotWord(0, 0), 0x2);
            OrWord(want, SlotWord(0, 1), 0x2);
            OrWord(want, SlotWord(1, 32), 0x4);
        }
        EXPECT_EQ(Differences(writes[0].records[0], want), std::vector<std::size_t>{});
    }
}

TEST(IntelligentPlanPage, ASaveKeepsTheRecordingScheduleSavedSinceItsQuery)
{
    auto d = StartLoggedIn(LoginAnswer(SimDeviceKind::Nvr));
    ASSERT_TRUE(d);
    d->Params().SetRecords(kPlan, {Plan(1), Plan(2)});
    Json::Value intelligent, plan;
    ASSERT_EQ(Query(d->handle(), kIntelligentPlan, 1000, intelligent), 0);

    // The recording schedule page arms "Normal" for slot 0 of day 0 on channel 1 meanwhile.
    ASSERT_EQ(Query(d->handle(), kPlan, 1000, plan), 0);
    plan[1]["Normal"][0]["NormalLo"] = plan[1]["Normal"][0]["NormalLo"].asUInt() & ~1u;
    ASSERT_EQ(Save(d->handle(), kPlan, Text(plan)), 0);
    const auto planWrite = d->Params().Writes().back().records;
    ASSERT_EQ(planWrite.size(), 2u);
    const Bytes planSaved = planWrite[1];
    // Guards the test itself: had the schedule save changed nothing, a later write of stale
    // records would pass unnoticed.
    ASSERT_NE(planSaved, Plan(2));

    // This answer was read before the schedule save. Writing back the records of that time would
    // undo the change, so the save must read afresh and add just its own bit, 0x4 in the word of
    // day 6 slot 0.
    intelligent[1]["AI_PD"][6]["AI_PDLow"] = 1;
    const std::size_t queriesBefore = Received(*d->sim, kQuery, kPlan);
    ASSERT_EQ(Save(d->handle(), kIntelligentPlan, Text(intelligent)), 0);
    EXPECT_EQ(Received(*d->sim, kQuery, kPlan), queriesBefore + 1) << "read again just before the save";
    const auto sent = d->Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 2u);
    Bytes want = planSaved;
    OrWord(want, SlotWord(6, 0), 0x4);
    EXPECT_EQ(Differences(sent[1], want), std::vector<std::size_t>{}) << "the recording schedule's change kept";
    EXPECT_EQ(sent[0], planWrite[0]);
}

TEST(IntelligentPlanPage, SavesItCannotTakeSendNothing)
{
    auto d = StartLoggedIn(LoginAnswer(SimDeviceKind::Nvr));
    ASSERT_TRUE(d);
    d->Params().SetRecords(kPlan, {Plan(1)});
    const std::string unchanged = "[{}]";
    EXPECT_EQ(Save(d->handle(), kIntelligentPlan, unchanged), -1) << "nothing read from this device yet";
    EXPECT_EQ(Received(*d->sim, kQuery, kPlan), 0u);

    Json::Value answer;
    ASSERT_EQ(Query(d->handle(), kIntelligentPlan, 1000, answer), 0);
    // The wrong shapes include a number given as text, one too large for 32 bits, an object in
    // place of the week's array, and days or elements that are not objects. The text is checked
    // before the fresh read, so the query count stays at 1.
    const char* refused[] = {
        "null",
        "{}",
        "[{\"Intelligent\":[{\"IntelligentLow\":\"1\"}]}]",
        "[{\"AI_FD\":[{\"AI_FDHi\":1e30}]}]",
        "[{\"AI_PD\":{}}]",
        "[{\"Intelligent\":[7]}]",
        "[5]",
    };
    for (const char* text : refused) {
        EXPECT_EQ(Save(d->handle(), kIntelligentPlan, text), -1) << text;
    }
    EXPECT_EQ(Received(*d->sim, kQuery, kPlan), 1u) << "a refused text costs no request";
    EXPECT_TRUE(d->Params().Writes().empty());

    // The device refuses the fresh read: nothing is written.
    d->Params().Refuse(kQuery, kPlan, kNoRightAck);
    // The text is acceptable this time, so the failure comes from the read ahead of the write, and
    // its result is passed on.
    EXPECT_EQ(Save(d->handle(), kIntelligentPlan, Text(answer)), -18);
    EXPECT_TRUE(d->Params().Writes().empty());
    EXPECT_EQ(Query(d->handle(), kIntelligentPlan, 1000, answer), -18) << "no_right";

    // Defaults through 217; the answer of no records.
    d->Params().SetDefaultRecords(kPlan, {});
    // The refusal set above is for the query of current values; defaults go by another command and
    // still succeed.
    std::string text;
    ASSERT_EQ(Query(d->handle(), kIntelligentPlan, 1200, answer, &text), 0);
    EXPECT_EQ(text, "[]\n");
    EXPECT_EQ(Received(*d->sim, kDefaults, kPlan), 1u);
}

TEST(IntelligentPlanPage, CamerasIgnoreTheAnalyticsKeysWhateverTheyHold)
{
    auto d = StartLoggedIn(LoginAnswer(SimDeviceKind::Ipc));
    ASSERT_TRUE(d);
    d->Params().SetRecords(kPlan, {Plan(1)});
    Json::Value answer;
    ASSERT_EQ(Query(d->handle(), kIntelligentPlan, 1000, answer), 0);
    // The recorder test above has an analytics week of the wrong type refused. A camera must
    // accept the save all the same and leave those bits of the record as they were.
    answer[0]["AI_FD"] = "not read";
    answer[0]["AI_PD"][0]["AI_PDLow"] = 4294967295u;
    ASSERT_EQ(Save(d->handle(), kIntelligentPlan, Text(answer)), 0);
    EXPECT_EQ(d->Params().Writes().back().records.at(0), Plan(1));
}

TEST(IntelligentPlanPage, DeviceRecordsOfAnyLength)
{
    auto d = StartLoggedIn(LoginAnswer(SimDeviceKind::Nvr));
    ASSERT_TRUE(d);
    Bytes shorter = Plan(1);
    // The cut falls at 732 + 576 = 1308 bytes, so the intelligent bit of day 3 slot 7 is lost with
    // the rest. The length field is then set to match the new size.
    shorter.resize(SlotWord(3, 0));  // days 3 to 7 of the slot words missing
    PutU32(shorter, 0, uint32_t(shorter.size()));
    Bytes longer = Plan(2);
    longer.resize(3000, 0xEE);
    PutU32(longer, 0, uint32_t(longer.size()));
    d->Params().SetRecords(kPlan, {shorter, longer});
    Json::Value answer;
    ASSERT_EQ(Query(d->handle(), kIntelligentPlan, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0]["Intelligent"], Week("Intelligent")) << "the missing days read as zeros";
    EXPECT_EQ(answer[1]["Intelligent"], Week("Intelligent", 3, 1u << 7));
    ASSERT_EQ(Save(d->handle(), kIntelligentPlan, Text(answer)), 0);
    const auto sent = d->Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 2u);
    for (const Bytes& r : sent) {
        // Whatever length came in, 2268 bytes go out and the length field says so.
        ASSERT_EQ(r.size(), kPlanBytes);
        EXPECT_EQ(U32(r, 0), kPlanBytes);
    }
    // The comparison starts at byte 4 because the length itself changes from 3000 to 2268.
    EXPECT_EQ(Bytes(sent[1].begin() + 4, sent[1].end()), Bytes(longer.begin() + 4, longer.begin() + kPlanBytes));
}

TEST(ShowIntellPage, AnswersTheFlagsOfEveryRecordAndNeverWrites)
{
    auto d = StartLoggedIn(LoginAnswer(SimDeviceKind::Nvr));
    ASSERT_TRUE(d);
    Bytes flags = Record(288, 1);
    // The largest 32-bit value would come out negative if the flag were read as signed.
    PutU32(flags, 24, 4294967295u);
    d->Params().SetRecords(kShowIntell, {flags, Record(288, 2)});
    // These defaults are there to be ignored: on this page type 1200 must use the ordinary query,
    // and records built from 9 would not match the checks below.
    d->Params().SetDefaultRecords(kShowIntell, {Record(288, 9)});
    Json::Value answer;
    std::string text;
    ASSERT_EQ(Query(d->handle(), kShowIntell, 1200, answer, &text), 0) << "defaults read the current values";
    EXPECT_EQ(Received(*d->sim, kDefaults, kShowIntell), 0u);
    ASSERT_EQ(answer.size(), 2u);
    const Json::Value& a = answer[0];
    // One channel number, seven words and five single bytes.
    EXPECT_EQ(a.size(), 13u);
    EXPECT_EQ(a["ch"].asInt(), 0);
    EXPECT_EQ(answer[1]["ch"].asInt(), 1);
    const std::pair<const char*, std::size_t> words[] = {{"FunSwitchDisplay", 8}, {"RecordDisplay", 12},
                                                         {"EmailDisplay", 16},    {"AlarmOutDisplay", 20},
                                                         {"AlramDisplay", 24},    {"InCountDisplay", 28},
                                                         {"OutCountDisplay", 32}};
    for (const auto& w : words) EXPECT_EQ(a[w.first].asUInt(), U32(flags, w.second)) << w.first;
    EXPECT_EQ(a["AlramDisplay"].asUInt(), 4294967295u);
    const std::pair<const char*, std::size_t> bytes[] = {{"SceneDisplay", 36},   {"CloudVideoIsUsed", 37},
                                                         {"CloudPictureIsUsed", 38}, {"FtpVideoIsUsed", 39},
                                                         {"FtpPictureIsUsed", 40}};
    for (const auto& b : bytes) EXPECT_EQ(a[b.first].asUInt(), flags[b.second]) << b.first;
    // In byte order AlarmOutDisplay comes before AlramDisplay, and capitals come before the small
    // letters of ch, so this key must directly follow the opening brace.
    EXPECT_EQ(text.find("\"AlarmOutDisplay\""), text.find('{') + 1) << "members in byte order";

    // Even the page's own answer, sent back unchanged, is refused, and the check below covers
    // writes of every command.
    EXPECT_EQ(Save(d->handle(), kShowIntell, Text(answer)), -1);
    EXPECT_TRUE(d->sim->Requests(kWrite).empty());

    d->Params().Refuse(kQuery, kShowIntell, kNoRightAck);
    EXPECT_EQ(Query(d->handle(), kShowIntell, 1000, answer), -18);
}

}  // namespace intelligentplantest
