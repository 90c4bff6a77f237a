// The push registration (596), push subscription (728) and HTTP notification (804) pages
// against the simulated device: one device-wide record each, answered as one object and
// written as the leading record of a set request.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AlarmPageDevices.h"

// Named apart: the test sources are compiled in batches.
namespace notifypagestest {

using namespace pagetest;
using alarmpagetest::LoginAnswer;
using alarmpagetest::StartLoggedIn;
using devsim::SimDeviceKind;

// Each test drives Save and Query through a logged-in handle, then compares the JSON or the bytes
// the simulated device received with a record laid out by hand at fixed offsets. The pages differ
// in what a save starts from. Push and subscription build the whole record from the JSON, so no
// query has to come first. The HTTP page writes over the record last read from the same device and
// refuses to save without one. A result of 0 is success, -18 is the device's refusal, and -1
// covers input the page turns down and a device that stays silent.
constexpr uint16_t kPush = 596;
constexpr uint16_t kSubscription = 728;
constexpr uint16_t kHttp = 804;

// Must run before the query that is to see the record. The bytes are taken by value, so a test
// that passes its own variable keeps a copy to compare the answer with.
void SetDeviceRecord(devsim::CSimParamHandler& params, uint16_t command, Bytes record)
{
    devsim::SimParamValue value;
    value.record = std::move(record);
    params.Set(command, value);
}

// Takes the full width, zero bytes included, so a comparison also checks the padding behind a
// text. The range must lie inside the record, which is why callers assert its size first.
std::string Field(const Bytes& r, std::size_t at, std::size_t width)
{
    return std::string(r.begin() + long(at), r.begin() + long(at + width));
}

// Gives the stored form of a text: "key" at width 256 becomes 3 characters and 253 zeros. A text
// as long as the field or longer is cut to the width and ends without a zero.
std::string Padded(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, '\0');
    return out;
}

// A complete object that saves successfully; the refusal tests spoil one key at a time. It leaves
// out the optional "time out". The values include a negative number, a text that fills its field
// and an empty one. "deviece name" must keep this spelling, because its text is expected at offset
// 1056.
Json::Value PushObject()
{
    Json::Value o(Json::objectValue);
    o["msg type"] = 3;
    o["device type"] = -2;
    o["push flag"] = 1;
    o["push type"] = 7;
    o["status"] = 9;
    o["device token"] = std::string(256, 't');
    o["channel id"] = "";
    o["api key"] = "key";
    o["secret key"] = "secret";
    o["deviece name"] = "Haustür";
    o["phone name"] = "phone";
    o["phone type"] = "android";
    return o;
}

// Adds nothing to its base, which supplies device, sim and Params(); it only gives these tests a
// suite name of their own.
class NotifyPages : public PageDeviceTest {};

TEST_F(NotifyPages, PushSaveBuildsTheRegistrationFromTheJsonAlone)
{
    ASSERT_EQ(Save(device.handle, kPush, Text(PushObject())), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, kPush);
    EXPECT_TRUE(writes[0].records.empty()) << "the leading record alone";
    const Bytes& r = writes[0].lead;
    // Seven texts of 256 bytes follow a head of 32: 32 + 7 * 256 = 1824. The check is an ASSERT
    // because the reads below would run past a shorter record.
    ASSERT_EQ(r.size(), 1824u);
    EXPECT_EQ(U32(r, 0), 1824u);
    EXPECT_EQ(U32(r, 4), 3u);
    // U32 reads unsigned, so the cast is needed to get -2 back from 4294967294.
    EXPECT_EQ(int32_t(U32(r, 8)), -2);
    EXPECT_EQ(U32(r, 12), 1u);
    EXPECT_EQ(U32(r, 16), 7u);
    EXPECT_EQ(U32(r, 20), 9u);
    // No key of the object feeds these eight bytes, so they must go out as zeros.
    EXPECT_EQ(Field(r, 24, 8), std::string(8, '\0'));
    EXPECT_EQ(Field(r, 32, 256), std::string(256, 't')) << "fills the field, no terminating zero";
    EXPECT_EQ(Field(r, 288, 256), std::string(256, '\0')) << "an empty text leaves the field zero";
    EXPECT_EQ(Field(r, 544, 256), Padded("key", 256));
    EXPECT_EQ(Field(r, 800, 256), Padded("secret", 256));
    EXPECT_EQ(Field(r, 1056, 256), Padded("Haustür", 256));
    EXPECT_EQ(Field(r, 1312, 256), Padded("phone", 256));
    EXPECT_EQ(Field(r, 1568, 256), Padded("android", 256));

    Json::Value answer;
    EXPECT_EQ(Query(device.handle, kPush, 1000, answer), -1) << "the page only writes";
    EXPECT_EQ(Received(*sim, kQuery, kPush), 0u);

    // Set only after the successful save above, so that the same object now fails because of the
    // device and not because of its content.
    Params().Refuse(kWrite, kPush, kNoRightAck);
    EXPECT_EQ(Save(device.handle, kPush, Text(PushObject())), -18) << "a refusal is no success";
}

TEST_F(NotifyPages, PushSavesItCannotTakeSendNothing)
{
    std::vector<std::string> refused = {"null", "[]", "{\"msg type\":", "{}"};
    Json::Value o = PushObject();
    // A missing key refuses the whole save; it is not replaced by an empty text.
    o.removeMember("api key");
    refused.push_back(Text(o));
    o = PushObject();
    o["phone type"] = 5;
    refused.push_back(Text(o));
    o = PushObject();
    o["msg type"] = "3";
    refused.push_back(Text(o));
    o = PushObject();
    // A whole number, but above 2147483647: it has to be refused and not wrapped to -1 in its four
    // bytes.
    o["push flag"] = 4294967295.0;
    refused.push_back(Text(o));
    o = PushObject();
    // The key may be absent, but when present it must not be negative.
    o["time out"] = -1;
    refused.push_back(Text(o));
    for (const std::string& text : refused) EXPECT_EQ(Save(device.handle, kPush, text), -1) << text;
    EXPECT_EQ(Received(*sim, kWrite, kPush), 0u);
}

TEST_F(NotifyPages, PushTimeOutBoundsTheWaitForADeviceThatDoesNotAnswer)
{
    sim->ScriptAnswers(kWrite, kPush, {});  // the device takes the write and never answers
    Json::Value o = PushObject();
    // Taken as milliseconds, so the save should give up after about 5 s.
    o["time out"] = 5000;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Save(device.handle, kPush, Text(o)), -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Refused JSON also gives -1. The one received write proves that this save got as far as the
    // device and failed while waiting.
    EXPECT_EQ(Received(*sim, kWrite, kPush), 1u);
    // Far below the SDK's default of 25 s; generous for a loaded machine.
    EXPECT_LT(waited, std::chrono::seconds(15));
}

TEST_F(NotifyPages, SubscriptionAnswersOneObjectAndSavesAFreshRecord)
{
    Bytes r = Record(620, 1);
    PutU32(r, 12, 4294967295u);
    // Entry 3 of the second list: pirAlarm starts at 76 + 32 = 108, so the entry is at 120. The
    // negative value shows that list entries are read as signed, while the mask at 12 is unsigned.
    PutU32(r, 108 + 4 * 3, uint32_t(-7));
    SetDeviceRecord(Params(), kSubscription, r);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kSubscription, 1000, answer), 0);
    // The order matters: list l starts at 76 + 32 * l, so smartAlarm, the sixth, covers bytes 236
    // to 267.
    const char* lists[] = {"motionAlarm", "pirAlarm", "videoLoss", "ioAlarm", "lowPower", "smartAlarm"};
    EXPECT_EQ(answer.size(), 9u);
    EXPECT_EQ(answer["intellect"].asUInt(), r[10]);
    EXPECT_EQ(answer["hddPush"].asUInt(), r[11]);
    EXPECT_EQ(answer["hddPushSub"].asUInt(), 4294967295u);
    for (std::size_t l = 0; l < 6; ++l) {
        ASSERT_EQ(answer[lists[l]].size(), 8u) << lists[l];
        for (std::size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(answer[lists[l]][Json::ArrayIndex(k)].asInt(), int32_t(U32(r, 76 + 32 * l + 4 * k)));
        }
    }
    EXPECT_EQ(answer["pirAlarm"][3].asInt(), -7);

    // Unchanged, the named fields go back as read and everything else as zeros.
    Json::Value edited = answer;
    // A list missing from the JSON is written as zeros, not as the device's last values.
    edited.removeMember("videoLoss");
    edited["intellect"] = 300;
    const std::size_t before = Params().Writes().size();
    EXPECT_EQ(Save(device.handle, kSubscription, Text(edited)), -1) << "300 does not fit its byte: refused, never cut";
    EXPECT_EQ(Params().Writes().size(), before);
    edited["intellect"] = 255;
    ASSERT_EQ(Save(device.handle, kSubscription, Text(edited)), 0);
    const Bytes sent = Params().Writes().back().lead;
    ASSERT_EQ(sent.size(), 620u);
    // Expected bytes start from zeros, not from r, because this page carries over nothing it has
    // no key for.
    Bytes want(620, 0);
    PutU32(want, 0, 620);
    want[10] = 255;
    want[11] = r[11];
    std::copy(r.begin() + 12, r.begin() + 16, want.begin() + 12);
    std::copy(r.begin() + 76, r.begin() + 268, want.begin() + 76);
    // Clears videoLoss, 76 + 32 * 2 = 140 up to 172. It must follow the copy of all six lists,
    // which would otherwise bring the old values back.
    std::fill(want.begin() + 140, want.begin() + 172, 0);
    EXPECT_EQ(Differences(sent, want), std::vector<std::size_t>{});

    // The defaults come through 217.
    devsim::SimParamValue defaults;
    defaults.record = Record(620, 5);
    Params().SetDefault(kSubscription, defaults);
    ASSERT_EQ(Query(device.handle, kSubscription, 1200, answer), 0);
    EXPECT_EQ(answer["intellect"].asUInt(), defaults.record[10]);
}

TEST_F(NotifyPages, SubscriptionRefusalsAndWrongTypes)
{
    SetDeviceRecord(Params(), kSubscription, Record(620, 1));
    Params().Refuse(kQuery, kSubscription, kNoRightAck);
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, kSubscription, 1000, answer), -18) << "not an object of zeros";
    // Each text has one wrong type or range; 2147483648 is one more than a signed list entry can
    // hold.
    const char* refused[] = {"null", "[]", "{\"hddPushSub\":\"1\"}", "{\"motionAlarm\":[\"1\"]}",
                             "{\"ioAlarm\":{}}", "{\"intellect\":[]}", "{\"lowPower\":[2147483648]}"};
    for (const char* text : refused) EXPECT_EQ(Save(device.handle, kSubscription, text), -1) << text;
    EXPECT_EQ(Received(*sim, kWrite, kSubscription), 0u);
    // The mask goes out unsigned: -1 is no value of it.
    EXPECT_EQ(Save(device.handle, kSubscription, "{\"hddPushSub\":-1}"), -1);
    EXPECT_EQ(Received(*sim, kWrite, kSubscription), 0u);
    // The page builds its record from the JSON alone, so it needs no query first.
    EXPECT_EQ(Save(device.handle, kSubscription, "{\"hddPushSub\":4294967295}"), 0);
    // The largest mask is accepted although -1 was refused, even though both would give the same
    // four bytes.
    EXPECT_EQ(U32(Params().Writes().back().lead, 12), 4294967295u);
    Params().Refuse(kWrite, kSubscription, kNoRightAck);
    // An empty object is valid here, so the write is sent and the result is the device's refusal.
    EXPECT_EQ(Save(device.handle, kSubscription, "{}"), -18);
}

// An HTTP record with full text fields (no terminating zero), signed codes and messages.
Bytes HttpRecord()
{
    // The size is a head of 236 bytes plus nine entries of 88: 236 + 792 = 1028.
    Bytes r = Record(1028, 3);
    r[4] = 0xFF;  // -1
    r[5] = 0x80;  // -128
    std::fill(r.begin() + 12, r.begin() + 44, 'n');         // c2Name fills its 32 bytes
    std::fill(r.begin() + 44, r.begin() + 172, 0);
    const std::string url = "http://192.0.2.1/alarm";
    std::copy(url.begin(), url.end(), r.begin() + 44);
    std::fill(r.begin() + 172, r.begin() + 204, 0);
    r[172] = 'u';
    std::fill(r.begin() + 204, r.begin() + 236, 'p');       // full
    for (std::size_t k = 0; k < 9; ++k) {
        // An entry holds four one-byte codes, four bytes that no JSON key reports, and a message
        // of 80 bytes from offset 8.
        const std::size_t at = 236 + 88 * k;
        r[at] = uint8_t(k);
        r[at + 1] = uint8_t(250);  // -6
        std::fill(r.begin() + long(at + 8), r.begin() + long(at + 88), 0);
        const std::string m = "Ä" + std::to_string(k);
        std::copy(m.begin(), m.end(), r.begin() + long(at + 8));
    }
    // Runs after the loop, which put a short message here. It fills bytes 948 to 1027, so the text
    // ends with the record itself.
    std::fill(r.begin() + 236 + 88 * 8 + 8, r.begin() + 1028, 'm');  // the last message full
    return r;
}

TEST_F(NotifyPages, HttpAnswersNineEntriesAndReadsFullTextsToTheirWidth)
{
    const Bytes r = HttpRecord();
    SetDeviceRecord(Params(), kHttp, r);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kHttp, 1200, answer), 0) << "defaults read the current values";
    EXPECT_EQ(Received(*sim, kDefaults, kHttp), 0u);
    EXPECT_EQ(answer.size(), 7u);
    EXPECT_EQ(answer["Switch"].asInt(), -1);
    EXPECT_EQ(answer["CurAlarmType"].asInt(), -128);
    // The URL follows directly with no zero between, so a read that ignored the width would run on
    // into it.
    EXPECT_EQ(answer["c2Name"].asString(), std::string(32, 'n'));
    EXPECT_EQ(answer["c2URL"].asString(), "http://192.0.2.1/alarm");
    EXPECT_EQ(answer["UserName"].asString(), "u");
    EXPECT_EQ(answer["Password"].asString(), std::string(32, 'p'));
    ASSERT_EQ(answer["data"].size(), 9u);
    for (int k = 0; k < 9; ++k) {
        const Json::Value& e = answer["data"][k];
        EXPECT_EQ(e.size(), 5u);
        EXPECT_EQ(e["AlarmType"].asInt(), k);
        EXPECT_EQ(e["PostAlarmTime"].asInt(), -6);
        EXPECT_EQ(e["IntervalTime"].asInt(), int8_t(r[236 + 88 * k + 2]));
        EXPECT_EQ(e["AlarmEnable"].asInt(), int8_t(r[236 + 88 * k + 3]));
    }
    EXPECT_EQ(answer["data"][2]["MessageInfo"].asString(), "Ä2");
    EXPECT_EQ(answer["data"][8]["MessageInfo"].asString(), std::string(80, 'm'));

    // Unedited, the record goes back as the device sent it.
    ASSERT_EQ(Save(device.handle, kHttp, Text(answer)), 0);
    auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].records.empty());
    EXPECT_EQ(Differences(writes[0].lead, r), std::vector<std::size_t>{});

    // Three entries: the others write zeros and empty messages; bytes 4-7 of each stay.
    Json::Value edited = answer;
    edited["c2Name"] = std::string(32, 'x');
    edited["c2URL"] = std::string(128, 'y');
    edited["Switch"] = 1;
    Json::Value data(Json::arrayValue);
    for (int k = 0; k < 3; ++k) data.append(answer["data"][k]);
    data[1]["MessageInfo"] = std::string(80, 'z');
    edited["data"] = data;
    // No query in between: the held record still serves after a first save.
    ASSERT_EQ(Save(device.handle, kHttp, Text(edited)), 0);
    const Bytes sent = Params().Writes().back().lead;
    // Starts from the device's record, unlike the subscription test, since this page keeps what it
    // has no key for.
    Bytes want = r;
    want[4] = 1;
    std::fill(want.begin() + 12, want.begin() + 44, 'x');
    std::fill(want.begin() + 44, want.begin() + 172, 'y');
    std::fill(want.begin() + 236 + 88 + 8, want.begin() + 236 + 88 + 88, 'z');
    for (std::size_t k = 3; k < 9; ++k) {
        const std::size_t at = 236 + 88 * k;
        std::fill(want.begin() + long(at), want.begin() + long(at + 4), 0);
        std::fill(want.begin() + long(at + 8), want.begin() + long(at + 88), 0);
    }
    EXPECT_EQ(Differences(sent, want), std::vector<std::size_t>{});
}

TEST_F(NotifyPages, HttpSavesOnlyWhatItReadFromTheSameDevice)
{
    SetDeviceRecord(Params(), kHttp, HttpRecord());
    const std::string text = "{\"Switch\":1}";
    // The device does have a record; the save fails because the page has not read it through this
    // handle.
    EXPECT_EQ(Save(device.handle, kHttp, text), -1) << "no record read yet";
    EXPECT_EQ(Received(*sim, kWrite, kHttp), 0u);

    auto other = StartLoggedIn(LoginAnswer(SimDeviceKind::Nvr));
    ASSERT_TRUE(other);
    SetDeviceRecord(other->Params(), kHttp, Record(1028, 8));
    Json::Value answer;
    ASSERT_EQ(Query(other->handle(), kHttp, 1000, answer), 0);
    EXPECT_EQ(Save(device.handle, kHttp, text), -1) << "another device's record is not this one's";
    EXPECT_EQ(Received(*sim, kWrite, kHttp), 0u);

    // Gives this device a held record, so that the refusals below come from the JSON and not from
    // a missing read.
    ASSERT_EQ(Query(device.handle, kHttp, 1000, answer), 0);
    const char* refused[] = {"null", "[]", "{\"data\":{}}", "{\"data\":[1]}", "{\"c2URL\":[]}",
                             "{\"data\":[{\"AlarmType\":\"1\"}]}", "{\"Switch\":1e10}"};
    for (const char* t : refused) EXPECT_EQ(Save(device.handle, kHttp, t), -1) << t;
    EXPECT_EQ(Received(*sim, kWrite, kHttp), 0u);

    Params().Refuse(kQuery, kHttp, kNoRightAck);
    EXPECT_EQ(Query(device.handle, kHttp, 1000, answer), -18) << "not a record of zeros";
    // The record held since the successful query must be dropped, or this valid text would be
    // written over old data.
    EXPECT_EQ(Save(device.handle, kHttp, text), -1) << "a refused read holds nothing";
    EXPECT_EQ(Received(*sim, kWrite, kHttp), 0u);
}

}  // namespace notifypagestest
