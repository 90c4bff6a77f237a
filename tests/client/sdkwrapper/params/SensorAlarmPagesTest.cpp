// The alarm input sensor page (818), the sound alarm (861) and the lens occlusion alarm (592)
// against the simulated device: sensor names as UTF-8 in fields of 64 bytes, the weekly
// sound schedule, and the alarm output flags as many as the device has, within the record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlarmPageDevices.h"

// Named apart: the test sources are compiled in batches.
namespace sensoralarmtest {

using namespace pagetest;
using alarmpagetest::LoginAnswer;
using alarmpagetest::StartLoggedIn;
using devsim::SimDeviceKind;

constexpr uint16_t kSensors = 818;
constexpr uint16_t kSound = 861;
constexpr uint16_t kLens = 592;

// The record is taken by value and moved on, so a caller's named copy stays intact for later
// comparison. Only the record member is filled, which suits 818 with its single record; the sound
// and lens pages take lists through SetRecords.
void SetDeviceRecord(devsim::CSimParamHandler& params, uint16_t command, Bytes record)
{
    devsim::SimParamValue value;
    value.record = std::move(record);
    params.Set(command, value);
}

// Zeroes the whole field before copying, so nothing of a longer earlier text is left behind a
// shorter one. The width counts bytes, not characters: "Küchenfenster ☂" takes 18. A text of width
// bytes or more leaves no terminating zero. The caller keeps at + width within the record.
void PutText(Bytes& r, std::size_t at, std::size_t width, const std::string& text)
{
    std::fill(r.begin() + long(at), r.begin() + long(at + width), 0);
    std::copy(text.begin(), text.begin() + long(std::min(text.size(), width)), r.begin() + long(at));
}

class SensorPages : public PageDeviceTest {};

// The record is 32 bytes of head and 16 names of 64 bytes, 32 + 16 * 64 = 1056. In the head,
// DispatchedFlag lies at 4 and the 16 ChangeDispatched bytes at 16 to 31.
TEST_F(SensorPages, SensorNamesRoundTripAsUtf8AndFullNamesReadToTheirWidth)
{
    Bytes r = Record(1056, 2);
    // The largest 32-bit value comes back intact only if the flag is handled as unsigned on the
    // way out and in.
    PutU32(r, 4, 4294967295u);
    for (std::size_t k = 0; k < 16; ++k) PutText(r, 32 + 64 * k, 64, "sensor " + std::to_string(k));
    PutText(r, 32 + 64 * 1, 64, "Küchenfenster ☂");
    // Field 15 runs from 992 to 1056, the end of the record. With no zero in it, only the field
    // width can end the name, and a read that looked for a terminator would leave the record.
    PutText(r, 32 + 64 * 15, 64, std::string(64, 'F'));  // fills its field
    SetDeviceRecord(Params(), kSensors, r);

    Json::Value answer;
    std::string text;
    ASSERT_EQ(Query(device.handle, kSensors, 1200, answer, &text), 0) << "defaults read the current values";
    EXPECT_EQ(Received(*sim, kDefaults, kSensors), 0u);
    // Checked on the raw text, because parsing turns the escape back into the letter and the
    // parsed answer could not show the difference.
    EXPECT_NE(text.find("\\u00fc"), std::string::npos) << "non-ASCII written escaped";
    EXPECT_EQ(answer.size(), 3u);
    EXPECT_EQ(answer["DispatchedFlag"].asUInt(), 4294967295u);
    ASSERT_EQ(answer["ChangeDispatched"].size(), 16u);
    ASSERT_EQ(answer["SensorName"].size(), 16u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(answer["ChangeDispatched"][k].asUInt(), r[16 + std::size_t(k)]);
    EXPECT_EQ(answer["SensorName"][0].asString(), "sensor 0");
    EXPECT_EQ(answer["SensorName"][1].asString(), "Küchenfenster ☂");
    EXPECT_EQ(answer["SensorName"][15].asString(), std::string(64, 'F'));

    // Unedited, the record goes back as read; a name that fills its field is taken whole.
    ASSERT_EQ(Save(device.handle, kSensors, Text(answer)), 0);
    // Differences gives the offsets of unequal bytes, so comparing with an empty list makes a
    // failure print where the records part.
    EXPECT_EQ(Differences(Params().Writes().back().lead, r), std::vector<std::size_t>{});
    Json::Value edited = answer;
    edited["SensorName"][3] = std::string(64, 'L');
    // Dropping names 5 to 15 from the array clears their fields in the record sent; they do not
    // keep what was read. ChangeDispatched keeps its 16 entries, and its entry 2 lands in byte 16
    // + 2 = 18.
    edited["SensorName"].resize(5);
    edited["ChangeDispatched"][2] = 1;
    ASSERT_EQ(Save(device.handle, kSensors, Text(edited)), 0);
    const Bytes sent = Params().Writes().back().lead;
    Bytes want = r;
    want[18] = 1;
    PutText(want, 32 + 64 * 3, 64, std::string(64, 'L'));
    for (std::size_t k = 5; k < 16; ++k) PutText(want, 32 + 64 * k, 64, "");
    EXPECT_EQ(Differences(sent, want), std::vector<std::size_t>{});
}

TEST_F(SensorPages, SensorSavesItCannotTakeSendNothing)
{
    SetDeviceRecord(Params(), kSensors, Record(1056, 1));
    EXPECT_EQ(Save(device.handle, kSensors, "{}"), -1) << "no record read yet";
    Json::Value answer;
    // This read has to succeed first, otherwise the saves below would fail for want of a record
    // and prove nothing about their content.
    ASSERT_EQ(Query(device.handle, kSensors, 1000, answer), 0);
    // Each text breaks one rule: null or an array in place of the object, a name that is itself an
    // array, names that are no array, a number below the 32-bit range, and a text in place of a
    // number.
    const char* refused[] = {"null", "[]", "{\"SensorName\":[[]]}", "{\"SensorName\":\"a\"}",
                             "{\"ChangeDispatched\":[-3000000000]}", "{\"DispatchedFlag\":\"1\"}"};
    for (const char* t : refused) EXPECT_EQ(Save(device.handle, kSensors, t), -1) << t;
    EXPECT_EQ(Received(*sim, kWrite, kSensors), 0u);
    Params().Refuse(kQuery, kSensors, kNoRightAck);
    EXPECT_EQ(Query(device.handle, kSensors, 1000, answer), -18);
    // The successful read above no longer counts: once a read is refused, the page does not fall
    // back on the record it held before.
    EXPECT_EQ(Save(device.handle, kSensors, "{}"), -1);
    EXPECT_EQ(Received(*sim, kWrite, kSensors), 0u);
}

TEST_F(SensorPages, DeviceRecordsShorterOrLongerThanThePages)
{
    // 40 bytes cover the head and just the first 8 bytes of the first name. The first four bytes
    // carry the record's length, here 40.
    Bytes shorter(40, 0);
    PutU32(shorter, 0, 40);
    PutText(shorter, 32, 8, "Tor 1");
    SetDeviceRecord(Params(), kSensors, shorter);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kSensors, 1000, answer), 0);
    ASSERT_EQ(answer["SensorName"].size(), 16u);
    EXPECT_EQ(answer["SensorName"][0].asString(), "Tor 1");
    EXPECT_EQ(answer["SensorName"][1].asString(), "") << "what the device did not send reads as zeros";
    ASSERT_EQ(Save(device.handle, kSensors, Text(answer)), 0);
    // The save sends the full 1056 bytes with the length field raised to match, and zeros wherever
    // the device sent nothing.
    Bytes want(1056, 0);
    PutU32(want, 0, 1056);
    PutText(want, 32, 8, "Tor 1");
    EXPECT_EQ(Params().Writes().back().lead, want);

    Bytes longer = Record(1200, 4);
    SetDeviceRecord(Params(), kSensors, longer);
    ASSERT_EQ(Query(device.handle, kSensors, 1000, answer), 0);
    ASSERT_EQ(Save(device.handle, kSensors, Text(answer)), 0);
    const Bytes sent = Params().Writes().back().lead;
    ASSERT_EQ(sent.size(), 1056u) << "the page's own length";
    // The comparison starts at byte 4 because the first four hold the length, which differs
    // between the 1200 bytes received and the 1056 sent.
    EXPECT_EQ(Bytes(sent.begin() + 4, sent.begin() + 32), Bytes(longer.begin() + 4, longer.begin() + 32));
}

// One byte per slot, seven days of 48 from byte 24: day 0 slot 0 is byte 24, and day 6 slot 47 is
// 24 + 288 + 47 = 359.
std::size_t SoundSlot(int day, int slot)
{
    return 24 + 48 * std::size_t(day) + std::size_t(slot);
}

TEST(SoundAlarmPage, AnswersItsKeysAndRebuildsTheSlotBytes)
{
    auto d = StartLoggedIn(LoginAnswer(SimDeviceKind::Nvr, 0, 4));
    ASSERT_TRUE(d);
    Bytes r = Record(664, 1);
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) r[SoundSlot(day, slot)] = 0x10;  // bit 0 clear
    }
    // 11 is binary 1011. Together with the 0x10 bytes around it, this shows that bit 0 alone
    // decides a slot, not whether the byte is nonzero.
    r[SoundSlot(0, 0)] = 11;  // bit 0 set among others
    r[SoundSlot(6, 47)] = 1;
    // RecordChannel is eight 32-bit values from 408, so the last one lies at 436 and ends just
    // before ShowMessage at 440.
    PutU32(r, 408 + 4 * 7, 4294967295u);
    d->Params().SetRecords(kSound, {r, Record(664, 2)});
    Json::Value answer;
    ASSERT_EQ(Query(d->handle(), kSound, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    const Json::Value& a = answer[0];
    // The 21 single-byte keys listed below, plus "ch", "RecordChannel", "Sound" and
    // "AlarmOutManager". A key added to the page changes this count.
    EXPECT_EQ(a.size(), 25u);
    EXPECT_EQ(a["ch"].asInt(), 0);
    EXPECT_EQ(answer[1]["ch"].asInt(), 1);
    const std::pair<const char*, std::size_t> bytes[] = {
        {"AudioAlarmSwitch", 8}, {"RiseSwitch", 9},       {"SoundIntensity", 10},   {"RiseSensitivity", 11},
        {"DeclineSensitivity", 12}, {"DeclineSwitch", 13}, {"AlarmOut", 14},       {"AlarmOutTime", 15},
        {"RecordSwitch", 16},    {"RecordDelayTime", 17}, {"EmailLink", 18},        {"FtpUploadSwitch", 19},
        {"AudioInputEnable", 20}, {"BuzzerMooTime", 21},  {"sendToFTP", 22},        {"Snapshot", 23},
        {"ShowMessage", 440},    {"FullScreen", 441},     {"FtpVideoLink", 459},    {"CloudPicUpload", 460},
        {"CloudVideoUpload", 461}};
    for (const auto& b : bytes) EXPECT_EQ(a[b.first].asUInt(), r[b.second]) << b.first;
    ASSERT_EQ(a["RecordChannel"].size(), 8u);
    EXPECT_EQ(a["RecordChannel"][7].asUInt(), 4294967295u);
    EXPECT_EQ(a["RecordChannel"][0].asUInt(), U32(r, 408));
    ASSERT_EQ(a["Sound"].size(), 7u);
    // SoundLo carries slots 0 to 31 and SoundHi the other 16, lowest bit first. Slot 47 is
    // therefore bit 47 - 32 = 15 of SoundHi.
    EXPECT_EQ(a["Sound"][0]["SoundLo"].asUInt(), 1u);
    EXPECT_EQ(a["Sound"][6]["SoundHi"].asUInt(), 1u << 15);
    EXPECT_EQ(a["Sound"][3]["SoundLo"].asUInt(), 0u);
    // Four flags because the login answer above announced four alarm outputs; they start at byte
    // 442.
    ASSERT_EQ(a["AlarmOutManager"].size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a["AlarmOutManager"][k].asUInt(), r[442 + std::size_t(k)]);

    // Unedited: each slot byte becomes its bit alone; "Snapshot" absent or null stays.
    Json::Value saved = answer;
    saved[0].removeMember("Snapshot");
    saved[1]["Snapshot"] = Json::Value();
    saved[1]["sendToFTP"] = 44;
    saved[1]["RecordChannel"][0] = 4294967295u;
    // A fraction is accepted and cut, not rounded: 3.7 is expected as 3 at byte 412.
    saved[1]["RecordChannel"][1] = 3.7;
    // With four outputs and two entries left, flags 2 and 3 go out as 0 in bytes 444 and 445,
    // while the bytes from 446 on stay as read.
    saved[1]["AlarmOutManager"].resize(2);
    ASSERT_EQ(Save(d->handle(), kSound, Text(saved)), 0);
    const auto sent = d->Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 2u);
    Bytes want = r;
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) want[SoundSlot(day, slot)] = 0;
    }
    want[SoundSlot(0, 0)] = 1;
    want[SoundSlot(6, 47)] = 1;
    EXPECT_EQ(Differences(sent[0], want), std::vector<std::size_t>{});
    Bytes want1 = Record(664, 2);
    for (int day = 0; day < 7; ++day) {
        // The second record has arbitrary slot bytes, so each is expected reduced to its bit 0.
        for (int slot = 0; slot < 48; ++slot) want1[SoundSlot(day, slot)] &= 1;
    }
    want1[22] = 44;
    PutU32(want1, 408, 4294967295u);
    PutU32(want1, 412, 3);
    want1[444] = 0;
    want1[445] = 0;
    EXPECT_EQ(Differences(sent[1], want1), std::vector<std::size_t>{});

    // The defaults come through 217.
    d->Params().SetDefaultRecords(kSound, {Record(664, 7)});
    ASSERT_EQ(Query(d->handle(), kSound, 1200, answer), 0);
    EXPECT_EQ(answer.size(), 1u);
    EXPECT_EQ(Received(*d->sim, kDefaults, kSound), 1u);
}

TEST(LensShadePage, AlarmOutputFlagsFollowTheDevicesCountWithinTheRecord)
{
    struct Case {
        uint8_t outputs;
        std::size_t flags;
    };
    // The flags number the smaller of the device's outputs and 17, the room the record has from
    // byte 56 to 72. A device announcing 200 still gets 17, and one without outputs gets no key at
    // all.
    const Case cases[] = {{4, 4}, {0, 0}, {17, 17}, {200, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.outputs));
        auto d = StartLoggedIn(LoginAnswer(SimDeviceKind::Nvr, 0, c.outputs));
        ASSERT_TRUE(d);
        const Bytes r = Record(88, 1);
        d->Params().SetRecords(kLens, {r});
        // Two default records against one current, so an answer of size 1 cannot have come from
        // the defaults.
        d->Params().SetDefaultRecords(kLens, {Record(88, 5), Record(88, 6)});
        Json::Value answer;
        ASSERT_EQ(Query(d->handle(), kLens, 1200, answer), 0) << "defaults read the current values";
        EXPECT_EQ(Received(*d->sim, kDefaults, kLens), 0u);
        ASSERT_EQ(answer.size(), 1u);
        const Json::Value& a = answer[0];
        EXPECT_FALSE(a.isMember("ch"));
        EXPECT_EQ(a["Alarmout"].asUInt(), r[12]);
        EXPECT_EQ(a["LatchTime"].asUInt(), r[13]);
        EXPECT_EQ(a["CloudVideoUpload"].asUInt(), r[75]);
        EXPECT_EQ(a["RecordChannel"][2].asUInt(), U32(r, 32));
        EXPECT_EQ(a.size(), 16u + (c.flags != 0 ? 1u : 0u));
        EXPECT_EQ(a.isMember("AlarmOutManager"), c.flags != 0);
        // Holds for zero flags too: a is const, so looking up the absent key yields a null value
        // of size 0 and adds nothing to the answer.
        EXPECT_EQ(a["AlarmOutManager"].size(), c.flags);
        for (std::size_t k = 0; k < c.flags; ++k) {
            EXPECT_EQ(a["AlarmOutManager"][Json::ArrayIndex(k)].asUInt(), r[56 + k]);
        }

        // Every flag written whatever the array's length: those it lacks as 0; nothing beyond.
        Json::Value saved = answer;
        saved[0]["AlarmOutManager"] = wraptest::Parse("[9,9]");
        ASSERT_EQ(Save(d->handle(), kLens, Text(saved)), 0);
        const Bytes sent = d->Params().Writes().back().records.at(0);
        Bytes want = r;
        // With four outputs, bytes 56 and 57 become 9 and 58 and 59 become 0. With none, the array
        // is ignored and the record goes back unchanged.
        for (std::size_t k = 0; k < c.flags; ++k) want[56 + k] = k < 2 ? 9 : 0;
        EXPECT_EQ(Differences(sent, want), std::vector<std::size_t>{});
    }
}

TEST(AlarmOutputPages, SavesTheyCannotTakeSendNothing)
{
    auto d = StartLoggedIn(LoginAnswer(SimDeviceKind::Nvr, 0, 4));
    ASSERT_TRUE(d);
    d->Params().SetRecords(kLens, {Record(88, 1)});
    d->Params().SetRecords(kSound, {Record(664, 1)});
    EXPECT_EQ(Save(d->handle(), kLens, "[{}]"), -1) << "no record read yet";
    Json::Value answer;
    // Both pages must hold a record before the loop, so that each refusal below is due to the text
    // alone.
    ASSERT_EQ(Query(d->handle(), kLens, 1000, answer), 0);
    ASSERT_EQ(Query(d->handle(), kSound, 1000, answer), 0);
    // Both pages take an array of objects, so "{}" and "[7]" fail on shape. 1e300 is a number, but
    // far outside 32 bits, and is refused rather than cut, unlike a mere fraction.
    const char* refused[] = {"null", "{}", "[7]", "[{\"RecordChannel\":[\"1\"]}]", "[{\"RecordChannel\":[1e300]}]",
                             "[{\"AlarmOutManager\":[\"x\"]}]", "[{\"AlarmOutManager\":3}]",
                             "[{\"RecordChannel\":5}]"};
    for (const char* t : refused) {
        EXPECT_EQ(Save(d->handle(), kLens, t), -1) << t;
        EXPECT_EQ(Save(d->handle(), kSound, t), -1) << t;
    }
    EXPECT_EQ(Save(d->handle(), kSound, "[{\"Sound\":[{\"SoundLo\":\"all\"}]}]"), -1);
    // "Snapshot" may be absent or null, but a text is still an error.
    EXPECT_EQ(Save(d->handle(), kSound, "[{\"Snapshot\":\"1\"}]"), -1);
    EXPECT_TRUE(d->Params().Writes().empty());
    d->Params().Refuse(kQuery, kLens, kNoRightAck);
    d->Params().Refuse(kQuery, kSound, kNoRightAck);
    EXPECT_EQ(Query(d->handle(), kLens, 1000, answer), -18);
    EXPECT_EQ(Query(d->handle(), kSound, 1000, answer), -18);
    EXPECT_EQ(Save(d->handle(), kLens, "[{}]"), -1) << "a refused read holds nothing";
    EXPECT_TRUE(d->Params().Writes().empty());
}

}  // namespace sensoralarmtest
