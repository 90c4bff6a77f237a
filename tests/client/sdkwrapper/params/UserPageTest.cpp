// The device user page (505) against the simulated device: masked and plain reads, saves
// that keep the device's short passwords when the masks come back, the duplicate and
// current-password checks that send nothing, the first account's rights, and the password
// change of the first account. No password reaches the wrapper's log.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CVNDevice.h"
#include "PageTestKit.h"
#include "SimSystemRecords.h"
#include "SysParamUSer.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace user_page {

using namespace pagetest;

// The tests give the simulated device three accounts, read them as a JSON list, edit that list and
// compare the written account records with the seeded ones. Whether the device has been asked for
// masks decides what a read shows and which passwords a save takes from the list. An ordinary save
// builds on the accounts of the last successful read, so a query comes first, while the password
// change (type 800) does its own read. Checks on duplicate and current passwords run before
// anything is sent.
constexpr std::size_t kUserBytes = 272;
// Offsets within one account record: two short passwords of 8 bytes each, a name of 10 bytes and a
// long password of 32 bytes. Texts that fill their field are stored without a terminator.
constexpr std::size_t kShort = 8, kShort2 = 16, kName = 24, kLong = 80;
constexpr const char* kLoginPassword = "123456";  // what the tests' login sends

int QueryData(void* device, const std::string& data, Json::Value& answer)
{
    // The request is built by hand because it needs the "data" text, which carries options such as
    // nClient. On failure the answer is set to null, so a caller can't go on with the previous
    // one.
    Json::Value request;
    request["message"] = 505;
    request["type"] = 900;
    request["data"] = data;
    std::vector<char> buffer(1 << 20, '\0');
    const int result = vn_query_param(device, Text(request).c_str(), buffer.data(), int(buffer.size()));
    answer = result == 0 ? wraptest::Parse(buffer.data()) : Json::Value();
    return result;
}

// The page's own result of a save, without the exported call's mapping.
int PageSave(void* handle, const std::string& text)
{
    // The exported save reports the refusals tested here as -1. This route keeps them apart, for
    // example kSamePassword from kWrongCurrentPassword.
    return pagetest::PageSave(handle, SysParamUSer::kMessage, text);
}

// The guest has no long password on purpose: it covers the empty text in masked reads and
// IsHavePsw being 0.
const std::vector<devsim::SimUser> kUsers = {
    {"admin", "adm-pw", "admin-long-password", true},
    {"guest", "gst-pw", "", true},
    {"operator", "op-pw", "operator-long", true},
};

// Logs in through the base fixture, then seeds three accounts and keeps a copy of them. Tests
// compare writes with that copy, so it must match what the device holds before the first save.
class UserPageTest : public PageDeviceTest {
protected:
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        devsim::SimSetUsers(Params(), kUsers);
        // Distinct rights and reserved bytes, so that a save shows what it keeps.
        devsim::SimParamValue value;
        // Fetches the records that SimSetUsers built, so that the loops can refill the other bytes
        // while names and passwords stay intact.
        ASSERT_TRUE(Params().Get(505, value));
        for (std::size_t u = 0; u < value.elements.size(); ++u) {
            Bytes& user = value.elements[u];
            // The pattern differs per account. Byte 64 becomes 64 + 16 + 64 = 0x90 for account 1,
            // with bit 4 set, and 0xA0 for account 2, with bit 4 clear, so both states of the RTSP
            // bit occur.
            for (std::size_t i = 36; i < 80; ++i) user[i] = uint8_t(0x40 + u * 16 + i);
            for (std::size_t i = 144; i < kUserBytes; ++i) user[i] = uint8_t(u * 7 + i);
        }
        // The head's first four bytes keep their values; the rest get a pattern, so a save that
        // rebuilt the head instead of returning it would be noticed.
        for (std::size_t i = 4; i < value.record.size(); ++i) value.record[i] = uint8_t(i);
        Params().Set(505, value);
        seeded = value;
    }
    const Bytes& SeededUser(std::size_t u) const { return seeded.elements[u]; }

    devsim::SimParamValue seeded;
};

TEST_F(UserPageTest, MaskedReadShowsMasksAndASaveOfThemKeepsTheShortPasswords)
{
    Json::Value answer;
    ASSERT_EQ(QueryData(device.handle, R"({"nClient": 165})", answer), 0);
    EXPECT_TRUE(sim->Requests(kQuery).back().body.empty()) << "no request block";
    ASSERT_EQ(answer.size(), 3u);
    for (Json::ArrayIndex u = 0; u < 3; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(answer[u]["ch"], int(u));
        EXPECT_EQ(answer[u]["Password"], "********");
        EXPECT_EQ(answer[u]["Password2"], "********");
        EXPECT_EQ(answer[u]["bChangedPsw"], 0);
        EXPECT_EQ(answer[u]["UserName"], kUsers[u].name.substr(0, 10));
    }
    // The mask does not follow the stored password's 19 characters. An account without a long
    // password shows an empty text instead, so the mask alone tells whether one is set.
    EXPECT_EQ(answer[0]["c32Password"], "*************");
    EXPECT_EQ(answer[0]["IsHavePsw"], 1);
    EXPECT_EQ(answer[1]["c32Password"], "") << "no long password";
    EXPECT_EQ(answer[1]["IsHavePsw"], 0);

    // A plain read of the same device stays masked.
    ASSERT_EQ(Query(device.handle, 505, 1000, answer), 0);
    // The request for masks is remembered for the device: this read did not ask for them and still
    // gets them.
    EXPECT_EQ(answer[2]["Password"], "********");

    // The masks come back, one name is changed: the passwords on the device stay.
    answer[1]["UserName"] = "visitor";
    answer[2]["Password"] = "new-pw";  // a masked save never writes the short passwords
    ASSERT_EQ(Save(device.handle, 505, Text(answer)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].lead, seeded.record) << "the head goes back unchanged";
    ASSERT_EQ(writes[0].records.size(), 3u);
    EXPECT_EQ(writes[0].records[0], SeededUser(0));
    EXPECT_EQ(writes[0].records[2], SeededUser(2));
    // Only the ten bytes of the name may differ, although the list that came back held masks in
    // every password key.
    for (std::size_t i : Differences(SeededUser(1), writes[0].records[1])) {
        EXPECT_TRUE(i >= kName && i < kName + 10) << "byte " << i << " changed";
    }
    EXPECT_EQ(devsim::SimFieldText(writes[0].records[1], kName, 10), "visitor");
}

TEST_F(UserPageTest, PlainReadShowsThePasswordsAndSavesWhatComesBack)
{
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 505, 1000, answer), 0);
    EXPECT_EQ(answer[0]["Password"], "adm-pw");
    EXPECT_EQ(answer[0]["c32Password"], "admin-long-password");
    // A plain answer has no bChangedPsw. The save below takes an account's long password when that
    // key is absent, and leaves it alone when the key is 0.
    EXPECT_FALSE(answer[0].isMember("IsHavePsw"));
    EXPECT_FALSE(answer[0].isMember("bChangedPsw"));

    ASSERT_EQ(Save(device.handle, 505, Text(answer)), 0);
    auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    for (std::size_t u = 0; u < 3; ++u) EXPECT_EQ(writes[0].records[u], SeededUser(u)) << "a round trip is exact";

    // The short field holds 8 bytes, so "longer-than-8" is stored as "longer-t".
    answer[1]["Password"] = "longer-than-8";
    answer[1]["UserName"] = "ten-chars!";
    answer[1]["c32Password"] = "guest-long";
    answer[2]["bChangedPsw"] = 0;
    answer[2]["c32Password"] = "ignored";
    ASSERT_EQ(Save(device.handle, 505, Text(answer)), 0);
    writes = Params().Writes();
    const Bytes& guest = writes.back().records[1];
    EXPECT_EQ(std::string(guest.begin() + kShort, guest.begin() + kShort + 8), "longer-t");
    EXPECT_EQ(devsim::SimFieldText(guest, kShort2, 8), "gst-pw");
    // Ten characters fill the name field completely, so the bytes are compared as a range and not
    // as a terminated text.
    EXPECT_EQ(std::string(guest.begin() + kName, guest.begin() + kName + 10), "ten-chars!") << "no terminator";
    EXPECT_EQ(devsim::SimFieldText(guest, kLong, 32), "guest-long");
    EXPECT_EQ(devsim::SimFieldText(writes.back().records[2], kLong, 32), "operator-long") << "unchanged long password";

    // Another device's masked read leaves this device's reads plain.
    wraptest::Listener otherLogin;  // outlives the device that reports to it
    // Masking belongs to one device, not to the process. The second device is read masked, and the
    // first must still answer plainly afterwards.
    wraptest::Device other;
    auto otherSim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 1, other, otherLogin);
    ASSERT_TRUE(otherSim);
    devsim::SimSetUsers(otherSim->Params(), kUsers);
    ASSERT_EQ(QueryData(other.handle, R"({"nClient": 165})", answer), 0);
    EXPECT_EQ(answer[0]["Password"], "********");
    ASSERT_EQ(Query(device.handle, 505, 1000, answer), 0);
    EXPECT_EQ(answer[0]["Password"], "adm-pw");
}

TEST_F(UserPageTest, RightsOfTheFirstAccountStayAndRtspIsOneBit)
{
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 505, 1000, answer), 0);
    const uint8_t rtsp1 = SeededUser(1)[64];
    EXPECT_EQ(answer[1]["UserRtsp"], (rtsp1 >> 4) & 1);
    // The channel masks are lists of eight 32-bit words: preview at 144, playback at 176, backup
    // at 208. Item 7 of the preview list is therefore at 144 + 7 * 4 = 172.
    EXPECT_EQ(answer[1]["PreviewChannel_EX"][7]["item"].asUInt(), U32(SeededUser(1), 144 + 28));
    for (Json::ArrayIndex u = 0; u < 3; ++u) {
        answer[u]["UserSetRight"] = 4294967295u;
        answer[u]["UserPreview"] = 1;
        // Only the lowest bit of the number counts: 3 sets the flag and 2 clears it. The other
        // seven bits of byte 64 must keep the device's values.
        answer[u]["UserRtsp"] = u == 1 ? 3 : 2;
        answer[u]["PlayBackChannel_EX"][0]["item"] = 77;
        // A missing list is not the same as an unchanged one: its 32 bytes are written as zeros. A
        // caller that wants to keep the rights has to send the list back.
        answer[u].removeMember("BackupChannel_EX");
    }
    ASSERT_EQ(Save(device.handle, 505, Text(answer)), 0);
    const auto sent = Params().Writes().back().records;
    EXPECT_EQ(sent[0], SeededUser(0)) << "the first account's rights never change";
    for (std::size_t u = 1; u < 3; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(U32(sent[u], 40), 0xFFFFFFFFu);
        EXPECT_EQ(sent[u][60], 1);
        const uint8_t before = SeededUser(u)[64];
        EXPECT_EQ(sent[u][64], u == 1 ? (before | 0x10) : (before & ~0x10)) << "only bit 4 changes";
        EXPECT_EQ(U32(sent[u], 176), 77u);
        for (std::size_t i = 208; i < 240; ++i) EXPECT_EQ(sent[u][i], 0) << "a missing mask writes zeros";
        for (std::size_t i = 66; i < 80; ++i) EXPECT_EQ(sent[u][i], SeededUser(u)[i]) << "reserved " << i;
    }
}

TEST_F(UserPageTest, DuplicateAndCurrentPasswordChecksSendNothing)
{
    Json::Value answer;
    // No account has been read at this point, so the save fails before any password check can
    // apply.
    EXPECT_EQ(PageSave(device.handle, "[{}]"), CParamBase::kSaveFailed) << "nothing read yet";
    ASSERT_EQ(QueryData(device.handle, R"({"nClient": 165})", answer), 0);
    struct Case {
        const char* name;
        // The result of the page itself; the exported save is expected to turn each refusal into
        // -1.
        int pageResult;
        std::function<void(Json::Value&)> edit;
    };
    const Case cases[] = {
        {"changed long password equals a stored one", SysParamUSer::kSamePassword,
         [](Json::Value& a) {
             a[0]["needCheckPswSame"] = 1;
             a[2]["bChangedPsw"] = 1;
             a[2]["c32Password"] = "admin-long-password";
         }},
        {"two changed empty long passwords", SysParamUSer::kSamePassword,
         [](Json::Value& a) {
             // Empty passwords are compared like others, so two accounts changed to an empty one
             // count as duplicates.
             a[0]["needCheckPswSame"] = true;
             a[1]["bChangedPsw"] = 1;
             a[1]["c32Password"] = "";
             a[2]["bChangedPsw"] = 1;
             a[2]["c32Password"] = "";
         }},
        {"equal up to the first NUL", SysParamUSer::kSamePassword,
         [](Json::Value& a) {
             // The check is switched on by the presence of the key, not by its value: 0 refuses
             // the duplicate just as 1 and true do.
             a[0]["needCheckPswSame"] = 0;
             a[2]["bChangedPsw"] = 1;
             // The explicit length keeps the embedded NUL: 19 characters, the NUL and "tail" make
             // 24. The comparison has to stop at the NUL, as the text stored in the record does.
             a[2]["c32Password"] = std::string("admin-long-password\0tail", 24);
         }},
        {"wrong current password", SysParamUSer::kWrongCurrentPassword,
         [](Json::Value& a) { a[0]["CheckCurPsw"] = "1234567"; }},
        {"a bChangedPsw of the wrong type", CParamBase::kSaveFailed,
         [](Json::Value& a) {
             a[0]["needCheckPswSame"] = 1;
             a[1]["bChangedPsw"] = "yes";
         }},
        {"same long password without the check", CParamBase::kSaveDone,
         [](Json::Value& a) {
             // Without needCheckPswSame the same duplicate is accepted and written.
             a[2]["bChangedPsw"] = 1;
             a[2]["c32Password"] = "admin-long-password";
         }},
        {"distinct changed long password, current password right", CParamBase::kSaveDone,
         [](Json::Value& a) {
             a[0]["needCheckPswSame"] = 1;
             a[0]["CheckCurPsw"] = kLoginPassword;
             a[1]["bChangedPsw"] = 1;
             a[1]["c32Password"] = "fresh-long-password";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy of the masked answer, so no key from an earlier case stays
        // behind. Writes on the device do carry over, which is why they are counted relative to
        // the start of the case.
        Json::Value edited = answer;
        c.edit(edited);
        const std::size_t before = Received(*sim, kWrite, 505);
        EXPECT_EQ(PageSave(device.handle, Text(edited)), c.pageResult);
        EXPECT_EQ(Received(*sim, kWrite, 505), before + (c.pageResult == CParamBase::kSaveDone ? 1 : 0));
        if (c.pageResult != CParamBase::kSaveDone) {
            EXPECT_EQ(Save(device.handle, 505, Text(edited)), -1) << "reported as a failure";
            EXPECT_EQ(Received(*sim, kWrite, 505), before);
        }
    }
    // The last case is an accepted one, so the last write must carry its new long password.
    EXPECT_EQ(devsim::SimFieldText(Params().Writes().back().records[1], kLong, 32), "fresh-long-password");
}

TEST_F(UserPageTest, BadInputSendsNothing)
{
    Json::Value answer;
    EXPECT_EQ(QueryData(device.handle, "not json", answer), -1);
    EXPECT_EQ(QueryData(device.handle, R"({"nClient": -1})", answer), -1);
    EXPECT_EQ(QueryData(device.handle, R"({"nClient": "165"})", answer), -1);
    ASSERT_EQ(Query(device.handle, 505, 1000, answer), 0);
    // The bad rights sit in the second element because the first account's rights are never taken
    // from the list. The others cover wrong types, a document that is not a list, null, and
    // cut-off JSON.
    for (const char* bad : {R"([{"HaveUser":"x"}])", R"([{"UserName":[1]}])", R"([{}, {"UserSetRight":-1}])",
                            R"([{}, {"PreviewChannel_EX":5}])", R"({"UserName":"x"})", "null", "[{"}) {
        EXPECT_EQ(Save(device.handle, 505, bad), -1) << bad;
    }
    EXPECT_TRUE(Params().Writes().empty());
    EXPECT_EQ(Save(device.handle, 505, R"([{}, {}, {}, {}, {}])"), 0) << "elements past the accounts are ignored";
    EXPECT_EQ(Params().Writes().back().records.size(), 3u);

    // Unlike the time pages, a refused read is reported here, as -18. It also drops the accounts
    // held from the earlier read, so the next save has nothing to build on.
    Params().Refuse(kQuery, 505, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 505, 1000, answer), -18);
    EXPECT_EQ(Save(device.handle, 505, "[]"), -1);
    EXPECT_EQ(Save(device.handle, 505, "new", 800), -1) << "the change reads first";
    // The one write is the accepted five-element save above; neither call after the refusal added
    // another.
    EXPECT_EQ(Params().Writes().size(), 1u);
}

TEST_F(UserPageTest, PasswordChangeWritesTheFirstAccountOnlyAndLogsNoPassword)
{
    LogTape tape;
    // Longer than both password fields, so it shows the cuts: the first 8 characters go to each
    // short field and the first 32 to the long one. The closing Z must reach neither.
    const std::string password = "P" + std::string(38, 'w') + "Z";  // 40 characters
    ASSERT_EQ(Save(device.handle, 505, password, 800), 0);
    // No query came before the change, so the single request counted here is its own read.
    EXPECT_EQ(Received(*sim, kQuery, 505), 1u) << "the accounts are read first";
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    const Bytes& first = writes[0].records[0];
    for (std::size_t at : {kShort, kShort2}) {
        EXPECT_EQ(std::string(first.begin() + long(at), first.begin() + long(at) + 8), password.substr(0, 8)) << at;
    }
    EXPECT_EQ(std::string(first.begin() + kLong, first.begin() + kLong + 32), password.substr(0, 32));
    // Besides the password fields nothing in the first account may differ, its name and rights
    // included.
    for (std::size_t i : Differences(SeededUser(0), first)) {
        EXPECT_TRUE((i >= kShort && i < kName) || (i >= kLong && i < kLong + 32)) << "byte " << i << " changed";
    }
    EXPECT_EQ(writes[0].records[1], SeededUser(1));
    EXPECT_EQ(writes[0].records[2], SeededUser(2));

    // A masked read and save, a refused check: none of the passwords reaches the log.
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 505, 1000, answer), 0);
    answer[0]["CheckCurPsw"] = "not-the-login";
    EXPECT_EQ(Save(device.handle, 505, Text(answer)), -1);
    tape.Stop();
    // Searching for the first 8 characters finds the new password in the log whether it was
    // written whole or cut to a field's length.
    tape.ExpectNone({password.substr(0, 8), "adm-pw", "gst-pw", "operator-long", "not-the-login"});
}

}  // namespace user_page
