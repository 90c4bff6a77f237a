// The cloud storage pages against the simulated device: the account and its e-mail record
// (one per device) and the second layout's main record with its list of entries. Each reads
// and saves back unchanged to the byte; the channel masks' conversions, the main record taken
// from the element "curCh" names, refusals that hold nothing, values of the wrong type that
// send nothing, and no key, secret or password in the wrapper's log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageTestKit.h"
#include "SimSystemRecords.h"

// Named apart: the test sources are compiled in batches.
namespace cloud_pages {

using namespace pagetest;

// Record sizes of the account (563), the e-mail record (564), and the main record and list entry
// of the second layout (805). The main record's length word holds its full size.
constexpr std::size_t kAccountBytes = 496, kMailBytes = 240, kMainBytes = 196, kEntryBytes = 164;

// Readable text goes into the fields the tests look up by name or search for in the log. The other
// bytes keep the seeded filler, which an unchanged save has to return as well.
Bytes AccountRecord()
{
    Bytes r = Record(kAccountBytes, 1);
    devsim::SimPutText(r, 4, 64, "app-key-0");
    devsim::SimPutText(r, 68, 64, "app-key-1");
    devsim::SimPutText(r, 196, 64, "app-secret-0");
    devsim::SimPutText(r, 260, 64, "app-secret-1");
    devsim::SimPutText(r, 392, 32, "drive");
    devsim::SimPutText(r, 428, 36, "/uploads/cam");
    return r;
}

// Four text fields of 36 bytes lie end to end from byte 4 to 147. The port and the two switches
// further on keep their filler values.
Bytes MailRecord()
{
    Bytes r = Record(kMailBytes, 2);
    devsim::SimPutText(r, 4, 36, "smtp.example");
    devsim::SimPutText(r, 40, 36, "cam@example.org");
    devsim::SimPutText(r, 76, 36, "mail-secret");
    devsim::SimPutText(r, 112, 36, "ops@example.org");
    return r;
}

// The token starts at the odd offset 5, right after the single byte of CloudType, and takes 128
// bytes up to 132.
Bytes MainRecord()
{
    Bytes r = Record(kMainBytes, 3);
    devsim::SimPutText(r, 5, 128, "token-abc");
    return r;
}

// The seed appears in the folder name, so an entry that lands in the wrong place shows up in the
// answer. Bytes 4 to 35 before the name hold the eight words of ChannelMask.
Bytes Entry(int seed)
{
    Bytes r = Record(kEntryBytes, seed);
    devsim::SimPutText(r, 36, 64, "folder-" + std::to_string(seed));
    return r;
}

// Seeds start at 10, so entry i is named "folder-" and 10 + i, which the round trip test relies
// on.
std::vector<Bytes> Entries(int count)
{
    std::vector<Bytes> out;
    for (int i = 0; i < count; ++i) out.push_back(Entry(10 + i));
    return out;
}

using CloudPagesTest = PageDeviceTest;

TEST_F(CloudPagesTest, AccountPageRoundTripsAndConvertsItsChannelMasks)
{
    const Bytes r = AccountRecord();
    SetSingle(Params(), 563, r);
    Json::Value a;
    // Stops the test if the helper fails fatally, since the checks below need the answer it fills
    // in.
    ASSERT_NO_FATAL_FAILURE(UnchangedSave(device.handle, Params(), 563, r, a));
    EXPECT_EQ(a["key_1"], "app-key-1");
    EXPECT_EQ(a["secret_0"], "app-secret-0");
    EXPECT_EQ(a["DriveName"], "drive");
    EXPECT_EQ(a["FTPPATH"], "/uploads/cam");
    EXPECT_EQ(a["Channel"].asUInt(), U32(r, 424));
    ASSERT_EQ(a["Channel_EX"].size(), 8u);
    // Eight 32-bit words start at byte 464, so the last one is at 464 + 4 * 7 = 492 and ends the
    // 496-byte record.
    EXPECT_EQ(a["Channel_EX"][7].asUInt(), U32(r, 492));
    EXPECT_EQ(a["MotionEnable"], r[391]);
    EXPECT_EQ(a.size(), 12u);

    Json::Value d;
    ASSERT_EQ(Query(device.handle, 563, 1200, d), 0);
    EXPECT_EQ(Received(*sim, kDefaults, 563), 0u) << "no defaults of its own";

    // A fraction is cut (3.7 becomes 3), true counts as 1, and null or an empty array clears the
    // words. 8589934595 is 2 * 4294967296 + 3, so it would pass as 3 if it were merely cut to 32
    // bits; it has to be refused instead.
    const struct {
        const char* channel;
        const char* channelEx;
        uint32_t word, firstEx;
        bool sent;  // false: a number that does not fit its 32 bits, refused whole
    } cases[] = {
        {"4294967295", "[4294967295]", 0xFFFFFFFFu, 0xFFFFFFFFu, true},
        {"3.7", "null", 3, 0, true},
        {"true", "[]", 1, 0, true},
        {"-1", "[1]", 0, 0, false},
        {"1", "[-1]", 0, 0, false},
        {"8589934595", "[7]", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + c.channelEx);
        a["Channel"] = wraptest::Parse(c.channel);
        a["Channel_EX"] = wraptest::Parse(c.channelEx);
        // Writes add up over the cases, so a refused case is checked against the count just before
        // it.
        const std::size_t before = Params().Writes().size();
        if (!c.sent) {
            EXPECT_EQ(Save(device.handle, 563, Text(a)), -1);
            EXPECT_EQ(Params().Writes().size(), before);
            continue;
        }
        ASSERT_EQ(Save(device.handle, 563, Text(a)), 0);
        const Bytes sent = Params().Writes().back().lead;
        EXPECT_EQ(U32(sent, 424), c.word);
        EXPECT_EQ(U32(sent, 464), c.firstEx);
        for (std::size_t i : Differences(r, sent)) EXPECT_GE(i, 424u) << "byte " << i;
    }
    // The last write is that of "true" with "[]", because the three cases after it were refused.
    EXPECT_EQ(U32(Params().Writes().back().lead, 468), 0u) << "entries the array does not reach are zeroed";
}

TEST_F(CloudPagesTest, MailPageKeepsItsSwitchesInTheirOwnOrder)
{
    const Bytes r = MailRecord();
    SetSingle(Params(), 564, r);
    Json::Value a;
    ASSERT_NO_FATAL_FAILURE(UnchangedSave(device.handle, Params(), 564, r, a));
    EXPECT_EQ(a["SendEmailPW"], "mail-secret");
    EXPECT_EQ(a["RecvEmail"], "ops@example.org");
    EXPECT_EQ(a["Port"].asUInt(), U32(r, 220));
    // SSLSwitch is byte 224 and EmailSwitch byte 225. The save below gives them opposite values,
    // so exchanging the two would be noticed.
    EXPECT_EQ(a["SSLSwitch"], r[224]);
    EXPECT_EQ(a["EmailSwitch"], r[225]);
    EXPECT_EQ(a.size(), 7u);

    a["EmailSwitch"] = 1;
    a["SSLSwitch"] = 0;
    // 36 characters fill bytes 4 to 39 exactly; the sender's field begins at 40 and must stay as
    // it was.
    a["SMTP"] = std::string(36, 's');
    ASSERT_EQ(Save(device.handle, 564, Text(a)), 0);
    const Bytes sent = Params().Writes().back().lead;
    EXPECT_EQ(sent[224], 0);
    EXPECT_EQ(sent[225], 1);
    EXPECT_EQ(std::string(sent.begin() + 4, sent.begin() + 40), std::string(36, 's')) << "fills the field, no NUL";
    for (std::size_t i : Differences(r, sent)) EXPECT_TRUE(i < 40 || i == 224 || i == 225) << "byte " << i;
}

TEST_F(CloudPagesTest, RefusedReadsAnswerNoRightAndHoldNothing)
{
    SetSingle(Params(), 563, AccountRecord());
    SetSingle(Params(), 564, MailRecord());
    Params().SetRecords(805, Entries(2), MainRecord());
    // The steps depend on their order. A good query first gives the page something to hold, so the
    // refused write answers -18; only then is the query refused, which drops what was held.
    for (uint16_t command : {563, 564, 805}) {
        SCOPED_TRACE(command);
        Json::Value a;
        ASSERT_EQ(Query(device.handle, command, 1000, a), 0);
        Params().Refuse(kWrite, command, kNoRightAck);
        EXPECT_EQ(Save(device.handle, command, Text(a)), -18);
        // An acknowledgement of 0 lifts the refusal. The later -1 can then come only from having
        // nothing to write back, not from the device.
        Params().Refuse(kWrite, command, 0);
        Params().Refuse(kQuery, command, kNoRightAck);
        Json::Value refused;
        EXPECT_EQ(Query(device.handle, command, 1000, refused), -18);
        const std::size_t writes = Params().Writes().size();
        EXPECT_EQ(Save(device.handle, command, Text(a)), -1) << "nothing held to write back";
        EXPECT_EQ(Params().Writes().size(), writes);
    }
    // The e-mail page's own answers: "no_right" for a read, current or defaults, 2 for a save.
    EXPECT_EQ(PageQuery(device.handle, 564, false), "no_right");
    EXPECT_EQ(PageQuery(device.handle, 564, true), "no_right");
    // Lifts the refusal left by the loop, as the page must hold a record again before its save can
    // reach the device and be refused there.
    Params().Refuse(kQuery, 564, 0);
    Json::Value mail;
    ASSERT_EQ(Query(device.handle, 564, 1000, mail), 0);
    Params().Refuse(kWrite, 564, kNoRightAck);
    EXPECT_EQ(PageSave(device.handle, 564, Text(mail)), 2);

    // Refused defaults of the second layout count as read, with nothing delivered, and are
    // not held: a save cannot send a cleared main record.
    Params().Refuse(kDefaults, 805, kNoRightAck);
    Json::Value d;
    std::string text;
    ASSERT_EQ(Query(device.handle, 805, 1200, d, &text), 0);
    EXPECT_EQ(text, "[]\n");
    // The loop ended with 805 refused and nothing held, so the -1 below shows that the refused
    // defaults did not become a held record.
    const std::size_t saves = Received(*sim, kWrite, 805);
    EXPECT_EQ(Save(device.handle, 805, "[]"), -1);
    EXPECT_EQ(Received(*sim, kWrite, 805), saves);
}

TEST_F(CloudPagesTest, SecondLayoutRoundTripsWithTheMainRecordInEveryObject)
{
    const Bytes main = MainRecord();
    const std::vector<Bytes> entries = Entries(4);
    Params().SetRecords(805, entries, main);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 805, 1000, a), 0);
    ASSERT_EQ(a.size(), 4u);
    // The expected request is 40 bytes: two words of 36, then eight words with all bits set.
    Bytes everyChannel(40, 0xFF);
    PutU32(everyChannel, 0, 36);
    PutU32(everyChannel, 4, 36);
    EXPECT_EQ(sim->Requests(kQuery).back().body, everyChannel);
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i]["ch"], int(i));
        EXPECT_EQ(a[i]["Dropboxtoken"], "token-abc");
        // The main record's values are repeated in each element, while DriveName, ChannelMask and
        // IntelRecordEnable come from the entry at the same position.
        EXPECT_EQ(a[i]["MaxChnRecNum"], main[136]);
        // ChnRecordEnable is eight words from byte 164, so the last is at 164 + 28 = 192.
        EXPECT_EQ(a[i]["ChnRecordEnable"][7].asUInt(), U32(main, 192));
        EXPECT_EQ(a[i]["DriveName"], "folder-" + std::to_string(10 + i));
        EXPECT_EQ(a[i]["ChannelMask"][0].asUInt(), U32(entries[i], 4));
        EXPECT_EQ(a[i]["IntelRecordEnable"], entries[i][107]);
        EXPECT_EQ(a[i].size(), 22u);
    }
    ASSERT_EQ(Save(device.handle, 805, Text(a)), 0);
    EXPECT_EQ(Params().Writes().back().lead, main);
    EXPECT_EQ(Params().Writes().back().records, entries);

    // Two elements rewrite two entries and all four go out; six ignore the last two.
    Json::Value two(Json::arrayValue);
    two.append(a[0]);
    two.append(a[1]);
    two[1]["DriveName"] = "moved";
    two[1]["ChannelMask"] = wraptest::Parse("[4294967295]");
    ASSERT_EQ(Save(device.handle, 805, Text(two)), 0);
    std::vector<Bytes> sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(devsim::SimFieldText(sent[1], 36, 64), "moved");
    EXPECT_EQ(U32(sent[1], 4), 0xFFFFFFFFu);
    // The mask array has one number, so the second word is cleared rather than left at its old
    // value.
    EXPECT_EQ(U32(sent[1], 8), 0u);
    EXPECT_EQ(sent[0], entries[0]);
    EXPECT_EQ(sent[3], entries[3]);
    Json::Value six = a;
    six.append(a[0]);
    six.append(a[0]);
    // Changes the last element that still has an entry, to show that the surplus elements do not
    // stop or shift the write to entry 3.
    six[3]["StreamType"] = 2;
    ASSERT_EQ(Save(device.handle, 805, Text(six)), 0);
    sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3][102], 2);
}

TEST_F(CloudPagesTest, SecondLayoutTakesTheMainRecordFromTheElementCurChNames)
{
    const Bytes main = MainRecord();
    Params().SetRecords(805, Entries(3), main);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 805, 1000, a), 0);
    // Each element gets its own CloudType, 10, 11 or 12, so byte 4 of the sent main record tells
    // which element it was taken from.
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        a[i]["CloudType"] = 10 + int(i);
        a[i]["ChnRecordEnable"] = wraptest::Parse(i == 2 ? "[3.9, 4294967295]" : "[0]");
        a[i]["HttpsEnable"] = 99;  // handed out, never written
    }
    a[2]["Dropboxtoken"] = std::string(128, 't');

    // "curCh" is read from the first element and is an index into the array: 2 picks the element
    // with CloudType 12.
    a[0]["curCh"] = 2;
    ASSERT_EQ(Save(device.handle, 805, Text(a)), 0);
    Bytes lead = Params().Writes().back().lead;
    EXPECT_EQ(lead[4], 12);
    EXPECT_EQ(std::string(lead.begin() + 5, lead.begin() + 133), std::string(128, 't')) << "fills the field, no NUL";
    // From "[3.9, 4294967295]": the fraction is cut to 3, the second number fills its word, and
    // the words the array does not reach are 0.
    EXPECT_EQ(U32(lead, 164), 3u);
    EXPECT_EQ(U32(lead, 168), 0xFFFFFFFFu);
    EXPECT_EQ(U32(lead, 172), 0u);
    for (std::size_t at : {134, 135, 136}) EXPECT_EQ(lead[at], main[at]) << at;

    // Without "curCh" the first element is used, hence CloudType 10.
    a[0].removeMember("curCh");
    ASSERT_EQ(Save(device.handle, 805, Text(a)), 0);
    EXPECT_EQ(Params().Writes().back().lead[4], 10);

    // Past the array's end: every main key as missing; the entries go out as held.
    a[0]["curCh"] = 3;
    const std::vector<Bytes> before = Params().Writes().back().records;
    ASSERT_EQ(Save(device.handle, 805, Text(a)), 0);
    lead = Params().Writes().back().lead;
    EXPECT_EQ(U32(lead, 0), kMainBytes);
    EXPECT_EQ(lead[4], 0);
    EXPECT_EQ(lead[5], 't') << "no token given: the device's kept";
    EXPECT_EQ(U32(lead, 164), 0u);
    EXPECT_EQ(lead[136], main[136]);
    EXPECT_EQ(Params().Writes().back().records, before);

    // Negative as a signed 32-bit number, or not a number: nothing sent.
    const std::size_t writes = Params().Writes().size();
    // 3000000000 is above 2147483647 and turns negative as a signed 32-bit number, so it is
    // refused like -1 and not treated as an index past the end.
    for (const char* bad : {"-1", "3000000000", "\"1\"", "[0]"}) {
        a[0]["curCh"] = wraptest::Parse(bad);
        EXPECT_EQ(Save(device.handle, 805, Text(a)), -1) << bad;
    }
    // Points at element 1 so that its bad values are the ones read for the main record. First a
    // text stands in the array, then a number far beyond 32 bits.
    a[0]["curCh"] = 1;
    a[1]["ChnRecordEnable"] = wraptest::Parse("[\"1\"]");
    EXPECT_EQ(Save(device.handle, 805, Text(a)), -1);
    a[1]["ChnRecordEnable"] = wraptest::Parse("[1e300]");
    EXPECT_EQ(Save(device.handle, 805, Text(a)), -1);
    EXPECT_EQ(Params().Writes().size(), writes);
}

TEST_F(CloudPagesTest, SecondLayoutWithNoEntriesSendsItsMainRecordAlone)
{
    const Bytes main = MainRecord();
    Params().SetRecords(805, {}, main);
    Json::Value a;
    std::string text;
    ASSERT_EQ(Query(device.handle, 805, 1000, a, &text), 0);
    EXPECT_EQ(text, "[]\n");
    // An empty list is still a held answer, so this save goes out. After refused defaults the same
    // text is turned down, since nothing is held then.
    ASSERT_EQ(Save(device.handle, 805, "[]"), 0);
    const auto written = Params().Writes().back();
    EXPECT_TRUE(written.records.empty());
    EXPECT_EQ(U32(written.lead, 0), kMainBytes);
    EXPECT_EQ(written.lead[4], 0) << "the empty array names no element: its keys are missing";
}

TEST_F(CloudPagesTest, ValuesOfTheWrongTypeSendNothing)
{
    SetSingle(Params(), 563, AccountRecord());
    SetSingle(Params(), 564, MailRecord());
    // Each case is a command, a key and the JSON value put there. 5000000000 has the right type
    // but exceeds 4294967295, the largest value of a 32-bit word.
    const std::vector<WrongType> cases = {
        {563, "Channel", "\"1\""},   {563, "Channel", "[1]"},      {563, "Channel_EX", "{}"},
        {563, "Channel_EX", "[\"1\"]"}, {563, "Channel_EX", "[5000000000]"}, {563, "key_0", "{}"},
        {564, "Port", "\"25\""},     {564, "SSLSwitch", "{}"},     {564, "SendEmailPW", "[]"},
    };
    // The check passed to the helper compares a write's lead with the record its command started
    // from, so no part of a rejected value may show up in it.
    ExpectWrongTypesSendNothing(device.handle, Params(), cases, [](uint16_t command, const devsim::SimParamWrite& write) {
        EXPECT_EQ(write.lead, command == 563 ? AccountRecord() : MailRecord());
    });
}

TEST_F(CloudPagesTest, KeysSecretsAndPasswordsNeverReachTheLog)
{
    // Started before the first query, so the reads are recorded as well as the saves.
    LogTape tape;
    SetSingle(Params(), 563, AccountRecord());
    SetSingle(Params(), 564, MailRecord());
    Params().SetRecords(805, Entries(1), MainRecord());
    for (uint16_t command : {563, 564, 805}) {
        Json::Value a;
        ASSERT_EQ(Query(device.handle, command, 1000, a), 0);
        EXPECT_EQ(Save(device.handle, command, Text(a)), 0);
        // One set of edits serves the three pages: "Channel" is wrong for 563, "Port" for 564 and
        // "CloudType" for 805. The refused save puts the error path on the tape too, next to the
        // successful one.
        Json::Value bad = a;
        (bad.isArray() ? bad[0] : bad)["Port"] = "x";
        (bad.isArray() ? bad[0] : bad)["Channel"] = "x";
        (bad.isArray() ? bad[0] : bad)["CloudType"] = "x";
        EXPECT_EQ(Save(device.handle, command, Text(bad)), -1);
    }
    // Recording ends before the captured text is searched for the secrets.
    tape.Stop();
    tape.ExpectNone({"app-key-0", "app-secret-0", "app-secret-1", "mail-secret", "token-abc"});
}

}  // namespace cloud_pages
