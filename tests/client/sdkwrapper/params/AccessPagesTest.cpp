// The network access pages against the simulated device: VPN (872), 802.1X (819), the
// built-in switch (713) and Wi-Fi (717). What each query asks and answers, that an unchanged
// save sends the record as read, what each save writes and keeps, refusals, saves that send
// nothing, and that no password reaches the wrapper's log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageTestKit.h"
#include "SimSystemRecords.h"

// Named apart: the test sources are compiled in batches.
namespace access_pages {

using namespace pagetest;

constexpr const char* kVpnPassword = "vpn-pass-word";
constexpr const char* kEapPassword = "eap-secret";

// Overwrites the port and five text fields of a patterned record. The fields touch one another:
// the options start at 128 and run for 256 bytes, so byte 384 is the first one after them.
Bytes VpnRecord()
{
    Bytes r = Record(392, 4);
    PutU32(r, 8, 3000000000u);  // above the signed range: must still come back
    devsim::SimPutText(r, 16, 32, "vpn.example.org");
    devsim::SimPutText(r, 48, 32, "vpn-user");
    devsim::SimPutText(r, 80, 32, kVpnPassword);
    devsim::SimPutText(r, 112, 16, "AES-256-CBC-SHA1");  // fills its field
    devsim::SimPutText(r, 128, 256, "--persist-key");
    return r;
}

Bytes EapRecord()
{
    Bytes r = Record(104, 6);
    devsim::SimPutText(r, 40, 32, "host/cam");
    devsim::SimPutText(r, 72, 32, kEapPassword);
    return r;
}

Bytes WifiRecord()
{
    Bytes r = Record(56, 8);
    devsim::SimPutText(r, 17, 39, "wifi-module 2.4.1");
    return r;
}

// Every text of the records is written as text; the rest are the distinctive bytes.
struct PageCase {
    int message;
    // A function rather than stored bytes, so each use builds a fresh copy that a test may alter.
    // The lambda for 713 captures nothing and therefore converts to this pointer type.
    Bytes (*record)();
    const char* numberKey;  // a key a save reads as a number
};
const PageCase kPages[] = {
    {872, &VpnRecord, "VpnPort"},
    {819, &EapRecord, "EapolVersion"},
    {713, [] { return Record(48, 2); }, "SwitchMode"},
    {717, &WifiRecord, "channel"},
};

class AccessPagesTest : public PageDeviceTest {
protected:
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        // Gives the device a known record for each page, so the tests can build the same bytes
        // again and compare them with what was sent.
        for (const PageCase& page : kPages) SetSingle(Params(), uint16_t(page.message), page.record());
    }
};

// Runs one round trip per page, then tries texts that must be refused, counting the device's
// writes to prove that nothing went out.
TEST_F(AccessPagesTest, UnchangedSavesSendTheRecordsAsReadAndTextsForNumbersSendNothing)
{
    for (const PageCase& page : kPages) {
        SCOPED_TRACE(page.message);
        Json::Value answer;
        // The query has to come first: a save works on the record that an earlier query left held.
        ASSERT_EQ(Query(device.handle, page.message, 1000, answer), 0);
        ASSERT_EQ(Save(device.handle, page.message, Text(answer)), 0);
        const auto writes = Params().Writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().command, page.message);
        // The whole record is compared, so bytes that the answer does not carry must survive the
        // save as well.
        EXPECT_EQ(writes.back().lead, page.record());
        EXPECT_TRUE(writes.back().records.empty());

        const std::size_t sent = writes.size();
        Json::Value bad = answer;
        // The text "12" looks like a number but has the wrong JSON type, and the save must not
        // convert it.
        bad[page.numberKey] = "12";
        EXPECT_EQ(PageSave(device.handle, page.message, Text(bad)), CParamBase::kSaveFailed);
        // Null, an array, an unfinished object and a bare string: none of them is the JSON object
        // that these pages save.
        for (const char* text : {"null", "[]", "{", "\"x\""}) EXPECT_EQ(Save(device.handle, page.message, text), -1);
        EXPECT_EQ(Params().Writes().size(), sent) << "nothing sent";
    }
}

// Uses 1200 as the channel argument, which asks for defaults. Pages 872, 819 and 713 still send an
// ordinary query; 717 sends a defaults request.
TEST_F(AccessPagesTest, QueriesAskAsEachPageDoesAndDefaultsReadCurrentValuesWhereNotOffered)
{
    Json::Value answer;
    for (const int message : {872, 819}) {
        ASSERT_EQ(Query(device.handle, message, 1200, answer), 0);
        const Bytes body = sim->Requests(kQuery).back().body;
        ASSERT_EQ(body.size(), 40u) << "a request of every channel";
        // After the first 8 bytes come eight 32-bit channel masks, 8 * 32 = 256 channels, here
        // with each bit set.
        for (std::size_t at = 8; at < 40; at += 4) EXPECT_EQ(U32(body, at), 0xFFFFFFFFu);
    }
    ASSERT_EQ(Query(device.handle, 713, 1200, answer), 0);
    Bytes own(48, 0);
    PutU32(own, 0, 48);
    // The expected body is 52 bytes: a 4-byte length of 48, then the 48-byte record, whose own
    // first word holds 48 again and whose other bytes are zero.
    Bytes expected(4, 0);
    PutU32(expected, 0, 48);
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(sim->Requests(kQuery).back().body, expected) << "its own cleared record";
    EXPECT_EQ(sim->Requests(kDefaults).size(), 0u);

    devsim::SimParamValue defaults;
    defaults.record = WifiRecord();
    // Byte 16 is the one that comes back as "region", so the value 42 shows that the answer was
    // built from the default record.
    defaults.record[16] = 42;
    Params().SetDefault(717, defaults);
    ASSERT_EQ(Query(device.handle, 717, 1200, answer), 0);
    EXPECT_EQ(Received(*sim, kDefaults, 717), 1u);
    EXPECT_EQ(answer["region"], 42);
    EXPECT_EQ(answer["wifiVersion"], "wifi-module 2.4.1");
}

// Saves a port, a full-width text and a missing key together, then checks byte by byte that their
// fields alone changed.
TEST_F(AccessPagesTest, VpnTextsFillTheirFieldsAndComeBackWhole)
{
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 872, 1000, answer), 0);
    EXPECT_EQ(answer["VpnPort"].asUInt(), 3000000000u);
    EXPECT_EQ(answer["VpnCipher"], "AES-256-CBC-SHA1");
    EXPECT_EQ(answer["VpnPassword"], kVpnPassword);
    // Byte 384 lies directly behind the 256-byte options field, so this also shows that the field
    // ends where expected.
    EXPECT_EQ(answer["VpnCompLzo"], VpnRecord()[384]);

    const std::string options(256, 'o');
    answer["VpnAddOptions"] = options;
    answer["VpnPort"] = 65535;
    // A missing user name is not kept: the save clears its field, as the empty text expected at
    // byte 48 shows.
    answer.removeMember("VpnUserName");
    ASSERT_EQ(Save(device.handle, 872, Text(answer)), 0);
    const Bytes sent = Params().Writes().back().lead;
    EXPECT_EQ(std::string(sent.begin() + 128, sent.begin() + 384), options) << "256 bytes, no terminator";
    EXPECT_EQ(U32(sent, 8), 65535u);
    EXPECT_EQ(devsim::SimFieldText(sent, 48, 32), "");
    // Changes may fall in the port (8 to 11), the user name (48 to 79) and the options (128 to
    // 383). A changed password byte, such as 80, would fail here.
    for (std::size_t i : Differences(VpnRecord(), sent)) {
        EXPECT_TRUE((i >= 8 && i < 12) || (i >= 48 && i < 80) || (i >= 128 && i < 384)) << "byte " << i;
    }
    ASSERT_EQ(Query(device.handle, 872, 1000, answer), 0);
    EXPECT_EQ(answer["VpnAddOptions"], options) << "a full field comes back whole";
}

// Some keys are answered but not saved. The test alters those as well and expects their bytes to
// stay as the device sent them.
TEST_F(AccessPagesTest, SwitchAndWifiWriteTheirKeysAndKeepWhatTheyHandOutOnly)
{
    const Bytes switchRecord = Record(48, 2);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 713, 1000, answer), 0);
    ASSERT_EQ(answer["TransmissionMode"].size(), 16u);
    // Entry 15 comes from byte 31, so the sixteen entries cover bytes 16 to 31. In the same way
    // the four gateway entries cover bytes 12 to 15.
    EXPECT_EQ(answer["TransmissionMode"][15], switchRecord[31]);
    EXPECT_EQ(answer["GateWay"][3], switchRecord[15]);
    // Emptying this list must change nothing, since the differences allowed below stop before byte
    // 12.
    answer["TransmissionMode"] = Json::Value(Json::arrayValue);
    answer["IPAddr"] = Json::Value(Json::arrayValue);
    for (const int b : {192, 168, 1, 44}) answer["IPAddr"].append(b);
    answer["NetMask"].resize(2);  // the bytes it lacks are written 0
    ASSERT_EQ(Save(device.handle, 713, Text(answer)), 0);
    Bytes sent = Params().Writes().back().lead;
    // Bytes 4 to 7 are the new address, 8 and 9 the two mask bytes still in the list, and 10 and
    // 11 the zeros for the two that were cut off.
    EXPECT_EQ(Bytes(sent.begin() + 4, sent.begin() + 12),
              (Bytes{192, 168, 1, 44, switchRecord[8], switchRecord[9], 0, 0}));
    for (std::size_t i : Differences(switchRecord, sent)) EXPECT_TRUE(i >= 4 && i < 12) << "byte " << i;

    ASSERT_EQ(Query(device.handle, 717, 1000, answer), 0);
    answer["channel"] = 11;
    answer["region"] = 3;
    answer["wifiVersion"] = "changed";
    ASSERT_EQ(Save(device.handle, 717, Text(answer)), 0);
    sent = Params().Writes().back().lead;
    EXPECT_EQ(U32(sent, 4), 11u);
    EXPECT_EQ(sent[16], 3);
    // The version text starts at byte 17, outside the allowed bytes, so the "changed" text given
    // above must not have been written.
    for (std::size_t i : Differences(WifiRecord(), sent)) EXPECT_TRUE(i < 8 || i == 16) << "byte " << i;
}

// Refuses the reads first, then the writes. The order matters, because a save can reach the
// device's refusal only when an earlier read succeeded and left a record held.
TEST_F(AccessPagesTest, RefusedReadsAndWrites)
{
    Json::Value answer;
    for (const int message : {872, 819, 713}) {
        SCOPED_TRACE(message);
        Params().Refuse(kQuery, uint16_t(message), kNoRightAck);
        std::string text;
        EXPECT_EQ(Query(device.handle, message, 1000, answer, &text), -18);
        EXPECT_EQ(PageSave(device.handle, message, "{}"), CParamBase::kSaveFailed) << "nothing held";
    }
    // The Wi-Fi read takes a refusal as read: the cleared record, which no save may send.
    Params().Refuse(kQuery, 717, kNoRightAck);
    ASSERT_EQ(Query(device.handle, 717, 1000, answer), 0);
    EXPECT_EQ(answer["channel"], 0);
    EXPECT_EQ(answer["wifiVersion"], "");
    EXPECT_EQ(PageSave(device.handle, 717, Text(answer)), CParamBase::kSaveFailed);
    // Covers the four pages together: a save without a held record fails before it reaches the
    // device.
    EXPECT_TRUE(Params().Writes().empty());

    for (const PageCase& page : kPages) {
        SCOPED_TRACE(page.message);
        // An acknowledgement code of 0 lifts the refusal set above, so this query succeeds and
        // leaves a record to save.
        Params().Refuse(kQuery, uint16_t(page.message), 0);
        ASSERT_EQ(Query(device.handle, page.message, 1000, answer), 0);
        Params().Refuse(kWrite, uint16_t(page.message), kNoRightAck);
        // The same refusal is seen at two levels: PageSave returns the page's own code, and Save
        // returns -18.
        EXPECT_EQ(PageSave(device.handle, page.message, Text(answer)), CParamBase::kSaveNoRight);
        EXPECT_EQ(Save(device.handle, page.message, Text(answer)), -18);
    }
}

// Takes three pages with a password through a read, a good save and a failed save, then looks for
// the old and the new password in the log.
TEST_F(AccessPagesTest, NoPasswordReachesTheLog)
{
    devsim::SimParamValue dns;
    dns.record = Record(304, 1);
    devsim::SimPutText(dns.record, 76, 36, "ddns-secret-pw");
    // Page 512 is not in kPages, so the fixture has not given the device a record for it.
    Params().Set(512, dns);
    // The tape is created before the first query, so that the reads are covered as well as the
    // saves.
    LogTape tape;
    struct Secret {
        int message;
        const char* key;
        const char* read;
        const char* saved;
    };
    const Secret secrets[] = {{872, "VpnPassword", kVpnPassword, "new-vpn-pass"},
                              {819, "Password", kEapPassword, "new-eap-pass"},
                              {512, "UserPW", "ddns-secret-pw", "new-ddns-pass"}};
    for (const Secret& s : secrets) {
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, s.message, 1000, answer), 0);
        EXPECT_EQ(answer[s.key], s.read);
        answer[s.key] = s.saved;
        EXPECT_EQ(Save(device.handle, s.message, Text(answer)), 0);
        // The three bad switches go into each answer, so whichever page is being saved finds its
        // own one wrong and fails while the new password is in the text.
        answer["UseDDNS"] = "bad";  // a failed save too
        answer["VpnSwitch"] = "bad";
        answer["Ieee8021xSwitch"] = "bad";
        EXPECT_EQ(Save(device.handle, s.message, Text(answer)), -1);
    }
    tape.Stop();
    std::vector<std::string> words;
    for (const Secret& s : secrets) {
        words.push_back(s.read);
        words.push_back(s.saved);
    }
    tape.ExpectNone(words);
}

}  // namespace access_pages
