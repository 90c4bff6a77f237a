// The PTZ page (510) and the PTZ schedule page (868) against the simulated device: the
// serial settings and the address check of the whole save, the tours of one channel, and
// the week masks of the schedules.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CVNDevice.h"
#include "PageTestSupport.h"
#include "SysParamPTZ.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace ptzpages {

using namespace pagetest;

// Each test builds raw records, gives them to the simulated device, queries the page, edits the
// JSON answer and saves it, then compares the bytes that reached the device with those it had
// sent. A save works on what an earlier query left held, so the query always comes first: the
// whole query for the serial settings, and the whole query followed by a one-channel query for the
// tours. The address check gets devices of its own, since its conditions come with the login
// answer. The schedule tests follow the same path with masks in place of plain values.
constexpr std::size_t kPtzBytes = 1300;
constexpr std::size_t kScheduleBytes = 1560;
// The 256 cruise times fill bytes 20 to 275. The 8 tours of 32 points with 4 bytes each then take
// 1024 bytes, and 276 + 1024 is the whole record of 1300.
constexpr std::size_t kTours = 276;

// A PTZ record of `channel`: cruise enabled or not, with its address.
Bytes Ptz(int channel, uint8_t enabled = 0, uint32_t number = 0)
{
    Bytes r = Record(kPtzBytes, channel + 1);
    // The selector word has one bit per channel, so channel 1 is 2 and not 1.
    PutU32(r, 4, 1u << channel);
    // With the defaults cruise is off and the address is 0, so records made without arguments
    // cannot trip the address check of the save.
    r[13] = enabled;
    PutU32(r, 16, number);
    return r;
}

std::vector<Bytes> Ptzs(int count)
{
    std::vector<Bytes> out;
    for (int c = 0; c < count; ++c) out.push_back(Ptz(c));
    return out;
}

Json::Value WholeQuery(void* device)
{
    Json::Value answer;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns one.
    EXPECT_EQ(Query(device, 510, 1000, answer), 0);
    return answer;
}

TEST_F(PageDeviceTest, SysParamPtzAnswersTheSerialSettingsAndWritesOnlyThem)
{
    std::vector<Bytes> records = Ptzs(2);
    records[1][15] = 0xA5;  // signal type 2, focus mode 1, reserved bits 0x05
    Params().SetRecords(510, records);
    Json::Value answer = WholeQuery(device.handle);
    ASSERT_EQ(answer.size(), 2u);
    const Json::Value& o = answer[1];
    EXPECT_EQ(o["ch"].asInt(), 1);
    EXPECT_EQ(o["SignalType"].asInt(), 2);
    EXPECT_EQ(o["FocusMode"].asInt(), 1);
    EXPECT_EQ(o["StructSize"].asUInt(), 1300u);
    EXPECT_EQ(o["Number"].asUInt(), U32(records[1], 16));
    EXPECT_EQ(o["Baudrate"].asUInt(), records[1][9]);
    // The tours come only with the query of a single channel.
    EXPECT_FALSE(o.isMember("Tour"));

    answer[1]["SignalType"] = 5;  // two bits: 1
    answer[1]["FocusMode"] = 2;  // one bit: 0
    answer[1]["Protocol"] = 200;
    answer[1]["StructSize"] = 7;  // not read
    // Above 2147483647, so a signed 32-bit path would refuse or change it.
    answer[1]["Number"] = 4000000000u;
    ASSERT_EQ(Save(device.handle, 510, Text(answer)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 2u);
    // Both channels travel in one write, and the one left unedited must go back byte for byte.
    EXPECT_EQ(writes[0].records[0], records[0]);
    const Bytes& sent = writes[0].records[1];
    // 5 keeps its low two bits, 01, which give 0x40; 2 keeps its low bit, 0, so bit 5 is clear;
    // the reserved 0x05 stays, and the sum is 0x45.
    EXPECT_EQ(sent[15], 0x45);
    EXPECT_EQ(sent[8], 200);
    EXPECT_EQ(U32(sent, 16), 4000000000u);
    for (std::size_t i : Differences(records[1], sent)) {
        // Byte 8 is the protocol, 15 the packed types and 16 to 19 the address. The size word at 0
        // is not in the list, which proves that the 7 given as StructSize was dropped.
        EXPECT_TRUE(i == 8 || i == 15 || (i >= 16 && i < 20)) << "byte " << i << " changed";
    }
}

struct ClashCase {
    const char* name;
    uint8_t analog;
    uint8_t uiType;
    uint8_t enabled1;
    uint32_t number0, number1;
    // What the exported save returns; 0 also means that exactly one write is expected.
    int exported;
};

TEST(SysParamPtzAddressTest, EnabledAnalogueChannelsSharingAnAddressAreRefused)
{
    // The first row meets every condition for a clash. Each later row takes one away: cruise on
    // for both channels, an address other than 0, equal addresses, a device type that leaves the
    // check to the page, or both channels within the analogue count.
    const ClashCase cases[] = {
        {"clash", 4, 0, 1, 3, 3, -1},
        {"second disabled", 4, 0, 0, 3, 3, 0},
        {"no addresses", 4, 0, 1, 0, 0, 0},
        {"different addresses", 4, 0, 1, 3, 4, 0},
        {"device checks itself (52)", 4, 52, 1, 3, 3, 0},
        {"device checks itself (50)", 4, 50, 1, 3, 3, 0},
        {"second beyond the analogue channels", 1, 0, 1, 3, 3, 0},
        {"no analogue channels", 0, 0, 1, 3, 3, 0},
    };
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::SimLoginAnswer answer = wraptest::Answer(devsim::SimDeviceKind::Nvr);
        answer.AnalogChNum = c.analog;
        answer.UiType = c.uiType;
        auto sim = wraptest::StartDevice(answer, 4);
        ASSERT_TRUE(sim);
        wraptest::Listener login;  // outlives the device that reports to it
        wraptest::Device device;
        ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &wraptest::Listener::OnStatus,
                                  nullptr, &login),
                  0);
        ASSERT_TRUE(login.WaitStatus("success"));
        // The device's own addresses, 9 and 8, differ. A clash can therefore come only from the
        // edited answer, which shows that the check looks at the values about to be sent.
        sim->Params().SetRecords(510, {Ptz(0, 1, 9), Ptz(1, 1, 8), Ptz(2), Ptz(3)});
        Json::Value records = WholeQuery(device.handle);
        ASSERT_EQ(records.size(), 4u);
        records[0]["Number"] = c.number0;
        records[1]["EnablePtzCruise"] = c.enabled1;
        records[1]["Number"] = c.number1;
        EXPECT_EQ(Save(device.handle, 510, Text(records)), c.exported);
        EXPECT_EQ(sim->Params().Writes().size(), c.exported == 0 ? 1u : 0u);
        if (c.exported != 0) {
            // The page's own answer: an address clash, still nothing sent.
            int result = 0;
            // The exported save reports the clash as a plain -1, so the page is called directly to
            // see its own code. It is pointed at this device before SaveAll.
            ASSERT_TRUE(vnwrap::with_param_page(SysParamPTZ::kMessage, [&](CParamBase& page) {
                page.set_device(CVNDevice::get_device(device.handle));
                result = page.SaveAll(Text(records));
            }));
            EXPECT_EQ(result, SysParamPTZ::kSaveAddressClash);
            EXPECT_TRUE(sim->Params().Writes().empty());
        }
    }
}

TEST_F(PageDeviceTest, SysParamPtzOneChannelShowsTheToursAndWritesThemAlone)
{
    std::vector<Bytes> records = Ptzs(3);
    Params().SetRecords(510, records);
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, 510, 1, answer), -1) << "no whole query yet";
    // The refusal is made on the client's side: no request went out.
    EXPECT_EQ(Received(*sim, kQuery, 510), 0u);
    WholeQuery(device.handle);
    EXPECT_EQ(Query(device.handle, 510, 3, answer), -1) << "a channel the device did not deliver";

    // The copy held from the whole query is now out of date. Reading 77 below proves that the
    // one-channel query asks the device again.
    records[1][20 + 255] = 77;  // the device's last cruise time of channel 1 changed since
    Params().SetRecords(510, records);
    ASSERT_EQ(Query(device.handle, 510, 1, answer), 0);
    // The channel mask starts at byte 8 of the request, and only bit 1 is set.
    EXPECT_EQ(U32(sim->Requests(kQuery).back().body, 8), 1u << 1);
    ASSERT_EQ(answer.size(), 2u);
    ASSERT_EQ(answer["ChnCruiseTime"].size(), 256u);
    EXPECT_EQ(answer["ChnCruiseTime"][255].asInt(), 77);
    ASSERT_EQ(answer["Tour"].size(), 8u);
    ASSERT_EQ(answer["Tour"][7].size(), 32u);
    // 276 + 896 + 124 = 1296, the last point of the last tour; its "reservel" at + 3 is byte 1299,
    // the end of the record. A wrong stride in either dimension would miss it.
    const std::size_t point = kTours + 128 * 7 + 4 * 31;
    EXPECT_EQ(answer["Tour"][7][31]["preset"].asUInt(), records[1][point]);
    EXPECT_EQ(answer["Tour"][7][31]["reservel"].asUInt(), records[1][point + 3]);

    Json::Value tours = answer["Tour"];
    tours.resize(3);  // tours 3 to 7 go out as zeros
    tours[2][0]["speed"] = 2;
    Json::Value saved(Json::objectValue);
    saved["Tour"] = tours;
    saved["Protocol"] = 9;  // not a key of the one-channel save
    // Channel 2 is held from the whole query, yet that is not enough: the save needs the
    // one-channel query of the same channel.
    EXPECT_EQ(Save(device.handle, 510, Text(saved), 2), -1) << "channel 2 was not queried alone";
    EXPECT_TRUE(Params().Writes().empty());
    ASSERT_EQ(Save(device.handle, 510, Text(saved), 1), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 1u);
    const Bytes& sent = writes[0].records[0];
    EXPECT_EQ(U32(sent, 0), 1300u);
    EXPECT_EQ(U32(sent, 4), 1u << 1);
    // Tour 2 starts at 276 + 256 = 532, and the speed is the second byte of a point, so the edit
    // lands in byte 533.
    EXPECT_EQ(sent[kTours + 128 * 2 + 1], 2);
    for (std::size_t at = kTours + 128 * 3; at < kPtzBytes; ++at) ASSERT_EQ(sent[at], 0) << at;
    for (std::size_t i : Differences(records[1], sent)) {
        // Everything below byte 532 must be as delivered: the protocol, the cruise times, and
        // tours 0 and 1, which were saved unedited.
        EXPECT_TRUE(i >= kTours + 128 * 2) << "byte " << i << " changed";
    }
}

TEST_F(PageDeviceTest, SysParamPtzOneChannelWithNoRecordDeliveredAnswersZeros)
{
    Params().SetRecords(510, Ptzs(2));
    // The whole query has to succeed first, or the one-channel query would be refused before the
    // empty record list could matter.
    WholeQuery(device.handle);
    Params().SetRecords(510, {});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 510, 0, answer), 0);
    for (const Json::Value& t : answer["ChnCruiseTime"]) EXPECT_EQ(t.asInt(), 0);
    for (const Json::Value& tour : answer["Tour"]) {
        for (const Json::Value& point : tour) EXPECT_EQ(point["preset"].asInt() + point["speed"].asInt(), 0);
    }
    // With no keys given the tours are zeros, and the page itself fills in the size and the
    // selector.
    ASSERT_EQ(Save(device.handle, 510, "{}", 0), 0);
    const Bytes sent = Params().Writes().back().records.at(0);
    EXPECT_EQ(U32(sent, 0), 1300u);
    EXPECT_EQ(U32(sent, 4), 1u);
    // The size 1300 is 0x514, two bytes that are not zero, and the selector of channel 0 adds one
    // more.
    EXPECT_EQ(Differences(sent, Bytes(kPtzBytes)).size(), 3u) << "a zeroed record of its size";
}

// Slot k of day d in a schedule record.
std::size_t Slot(int day, int slot)
{
    // Eight bytes of head, then 48 words of 4 bytes a day. Slot(6, 47) is 1348, so the seven days
    // end at 1352; the eighth day runs from there to 1544, where the recovery time stands.
    return 8 + 192 * std::size_t(day) + 4 * std::size_t(slot);
}

Bytes Schedule(int seed)
{
    Bytes r = Record(kScheduleBytes, seed);
    // Only the seven days the page shows are cleared. The eighth day and the tail keep their
    // varied bytes, so a save that touched them would be noticed.
    for (std::size_t at = 8; at < 1352; ++at) r[at] = 0;
    // Bit k of a slot word stands for list "PTZk": 0x104 has bits 2 and 8, and bit 8 belongs to no
    // list.
    PutU32(r, Slot(0, 0), 0x104);  // kind 2 and a reserved bit
    PutU32(r, Slot(0, 5), 0x20);  // kind 5
    PutU32(r, Slot(6, 47), 0x80);  // kind 7, last slot of the week
    return r;
}

TEST_F(PageDeviceTest, PtzScheduleAnswersMasksAndRebuildsEverySlotFromThem)
{
    const Bytes record = Schedule(3);
    Params().SetRecords(868, {record});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 868, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 1u);
    Json::Value o = answer[0];
    ASSERT_EQ(o["PTZ2"].size(), 7u);
    EXPECT_EQ(o["PTZ2"][0]["PTZLo"].asUInt(), 1u);
    EXPECT_EQ(o["PTZ5"][0]["PTZLo"].asUInt(), 1u << 5);
    // Lo carries slots 0 to 31 and Hi the rest, so slot 47 is bit 47 - 32 = 15 of Hi.
    EXPECT_EQ(o["PTZ7"][6]["PTZHi"].asUInt(), 1u << 15);
    EXPECT_EQ(o["PTZ7"][6]["PTZLo"].asUInt(), 0u);
    EXPECT_EQ(o["Recovertime"].asUInt(), U32(record, 1544));
    EXPECT_EQ(o["CruiseSwhich"].asUInt(), record[1548]);
    EXPECT_FALSE(o.isMember("PTZ8"));

    o.removeMember("PTZ5");  // flag 5 cleared everywhere
    // 65536 is bit 16 of Hi, slot 32 + 16 = 48, one past the day's last. It is dropped without an
    // error and day 1 stays empty.
    o["PTZ3"][1]["PTZHi"] = 65536;  // bit 48 of the mask: no slot
    o["PTZ0"][2]["PTZLo"] = 3.9;  // a real: slots 0 and 1
    o["PTZ0"][2]["PTZHi"] = 1;  // slot 32
    o["Recovertime"] = 4000000000u;
    Json::Value saved(Json::arrayValue);
    saved.append(o);
    ASSERT_EQ(Save(device.handle, 868, Text(saved)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    Bytes expected = record;
    // "PTZ2" was saved as it was read, so bit 2 is set again; bit 8 has no list to come back from.
    PutU32(expected, Slot(0, 0), 0x04);  // the reserved bit cleared
    PutU32(expected, Slot(0, 5), 0);
    for (int slot : {0, 1, 32}) PutU32(expected, Slot(2, slot), 1);
    PutU32(expected, 1544, 4000000000u);
    EXPECT_EQ(writes[0].records.at(0), expected) << "the eighth day and the reserved bytes as delivered";
}

TEST_F(PageDeviceTest, PtzScheduleMasksItCannotTakeSendNothing)
{
    Params().SetRecords(868, {Schedule(1)});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 868, 1000, answer), 0);
    // The two numbers are beyond any 64-bit integer and the other two values are no numbers. A
    // real such as 3.9 is cut to an integer, but these must refuse the whole save.
    for (const char* bad : {"1e30", "-1e300", "\"x\"", "[1]"}) {
        Json::Value o = answer;
        Json::Value value;
        ASSERT_TRUE(Json::Reader().parse(bad, value));
        o[0]["PTZ4"][3]["PTZHi"] = value;
        EXPECT_EQ(Save(device.handle, 868, Text(o)), -1) << bad;
    }
    Json::Value o = answer;
    // A list that is absent clears its flag, while one of the wrong type is an error.
    o[0]["PTZ1"] = 3;  // not a list of days
    EXPECT_EQ(Save(device.handle, 868, Text(o)), -1);
    EXPECT_TRUE(Params().Writes().empty());
}

}  // namespace ptzpages
