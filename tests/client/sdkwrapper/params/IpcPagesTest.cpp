// The IP channel page (530) against the simulated recorder: the slot table and its held
// answer, the camera search with the filter of bound addresses and recorders, the four
// saves (add, change, delete, network change) to the byte, and the requests it refuses
// without sending anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IPCSet.h"
#include "PageTestKit.h"
#include "SimBytes.h"

// Named apart: the test sources are compiled in batches.
namespace ipcpages {

using namespace pagetest;

constexpr int kPage = 530;
constexpr uint16_t kSearch = 310;
constexpr uint16_t kNetwork = 848;
// A slot record is 528 bytes and carries that same number in its first four, which the add test
// reads back at offset 0.
constexpr std::size_t kSlotBytes = 528;
constexpr std::size_t kFoundBytes = 408;
constexpr std::size_t kNetBytes = 832;
// Offset of the slot's state byte: 0 is a free slot, while 1 and 2 both count as bound when the
// search hides cameras.
constexpr std::size_t kEnable = 90;

uint32_t Selector(int slot)
{
    // Slots 0 to 31 are one bit each. From 32 on the subtraction wraps modulo 2^32, giving ones in
    // the high half and the slot number in the low half: 40 - 65536 becomes 0xFFFF0028. The 64-bit
    // step keeps the arithmetic signed until the cast.
    return slot < 32 ? 1u << slot : uint32_t(int64_t(slot) - 65536);
}

// Slot `slot` as a recorder delivers it: its selector, state and camera address; every
// other byte distinctive.
Bytes Slot(int slot, uint8_t enable = 0, std::vector<uint8_t> ip = {0, 0, 0, 0}, uint32_t port = 0)
{
    // The seed differs from slot to slot, so a save that starts from the wrong held record shows
    // up in the byte comparisons. The fields written below overwrite the filler and must come
    // after it.
    Bytes r = Record(kSlotBytes, slot + 1);
    PutU32(r, 4, Selector(slot));
    std::copy(ip.begin(), ip.end(), r.begin() + 8);
    PutU32(r, 12, port);
    r[kEnable] = enable;
    return r;
}

std::vector<Bytes> Slots(int count)
{
    std::vector<Bytes> out;
    for (int s = 0; s < count; ++s) out.push_back(Slot(s));
    return out;
}

Bytes Found(std::vector<uint8_t> ip, uint32_t port, const std::string& kind = "IPC")
{
    // Reads four elements unchecked, so `ip` must hold at least four bytes.
    const uint8_t address[4] = {ip[0], ip[1], ip[2], ip[3]};
    return devsim::CSimParamHandler::FoundCamera(address, port, kind);
}

// The page's own result of a save, without the exported call's mapping.
int PageSave(void* handle, const std::string& text)
{
    // The qualification is needed: unqualified, the name would find this three-argument-free
    // wrapper first and hide the one in pagetest.
    return pagetest::PageSave(handle, kPage, text);
}

std::string Addresses(const Json::Value& found)
{
    std::string out;
    // Keeps the order of the answer, so comparing the text checks order as well as content. A
    // separator goes before each camera but the first, and an empty array gives an empty text.
    for (const Json::Value& camera : found) out += (out.empty() ? "" : " ") + camera["IPAddr"].asString() + ":" +
                                                   std::to_string(camera["port"].asUInt());
    return out;
}

// True when every byte where `a` and `b` differ lies in one of the [from, to) ranges.
::testing::AssertionResult OnlyIn(const Bytes& a, const Bytes& b,
                                  std::vector<std::pair<std::size_t, std::size_t>> ranges)
{
    // The ranges permit a change but do not demand one, so a test that needs a byte to change must
    // also check its value. The first byte outside them ends the check and is named in the
    // failure.
    for (std::size_t i : Differences(a, b)) {
        bool inside = false;
        for (const auto& r : ranges) inside = inside || (i >= r.first && i < r.second);
        if (!inside) return ::testing::AssertionFailure() << "byte " << i << " changed";
    }
    return ::testing::AssertionSuccess();
}

std::string TextAt(const Bytes& r, std::size_t at, std::size_t width)
{
    // strnlen stops at the field's width, so a text that fills its field without a NUL is read
    // whole and never runs into the next field.
    const char* p = reinterpret_cast<const char*>(r.data() + at);
    return std::string(p, strnlen(p, width));
}

TEST_F(PageDeviceTest, IpcSetAnswersTheSlotTableAndHoldsIt)
{
    Json::Value answer;
    // Option 1300 reads only what an earlier table query left behind. With nothing held it still
    // succeeds, with an empty array rather than null.
    ASSERT_EQ(Query(device.handle, kPage, 1300, answer), 0);
    EXPECT_EQ(answer, Json::Value(Json::arrayValue)) << "nothing held before a table query";

    std::vector<Bytes> slots = Slots(3);
    Bytes& s = slots[1];
    // `s` refers to the element inside `slots`, so this replaces slot 1 in place. The fields set
    // afterwards would be lost if this line came later.
    s = Slot(1, 1, {192, 168, 1, 64}, 6000);
    devsim::SimSetText(s, 16, 36, "admin");
    devsim::SimSetText(s, 328, 64, "192.168.1.64");
    // Mask and gateway are both four raw bytes here, but the answer gives the mask as dotted text
    // and the gateway as an array of numbers.
    s[284] = 255, s[285] = 255, s[286] = 255, s[287] = 0;
    s[392] = 192, s[393] = 168, s[394] = 1, s[395] = 1;
    PutU32(s, 96, 1);
    PutU32(s, 100, 5);
    // Above 2147483647, so the port comes back right only if it is read as unsigned.
    PutU32(s, 404, 3000000000u);
    Params().SetRecords(kPage, slots);

    std::string current, defaults, held;
    ASSERT_EQ(Query(device.handle, kPage, 1000, answer, &current), 0);
    EXPECT_EQ(U32(sim->Requests(kQuery).back().body, 8), 0xFFFFFFFFu) << "every slot asked";
    // Option 1200 sends the same kind of query as 1000. That is why two queries are counted below
    // after three calls, the third being answered from the held table.
    ASSERT_EQ(Query(device.handle, kPage, 1200, answer, &defaults), 0);
    EXPECT_EQ(defaults, current) << "the current table, not the defaults";
    EXPECT_EQ(Received(*sim, kDefaults, kPage), 0u);
    ASSERT_EQ(Query(device.handle, kPage, 1300, answer, &held), 0);
    EXPECT_EQ(held, current);
    EXPECT_EQ(Received(*sim, kQuery, kPage), 2u) << "the held table needs no request";

    ASSERT_EQ(answer.size(), 3u);
    const Json::Value& o = answer[1];
    EXPECT_EQ(o["ch"].asInt(), 1);
    // Checks two address bytes at once: 192 * 1000 + 64 = 192064.
    EXPECT_EQ(o["IP0"].asInt() * 1000 + o["IP3"].asInt(), 192064);
    EXPECT_EQ(o["Port"].asUInt(), 6000u);
    EXPECT_EQ(o["Enable"].asInt(), 1);
    EXPECT_EQ(o["UserName"].asString(), "admin");
    EXPECT_EQ(o["sIPAddr"].asString(), "192.168.1.64");
    EXPECT_EQ(o["mask"].asString(), "255.255.255.0");
    EXPECT_EQ(Text(o["GateWay"]), "[192,168,1,1]");
    EXPECT_EQ(o["u64devType_Low"].asInt(), 1);
    EXPECT_EQ(o["u64devType_High"].asInt(), 5);
    EXPECT_EQ(o["IEport"].asUInt(), 3000000000u);
    // Byte 520 was never set above, so the expected value is the record's own filler.
    EXPECT_EQ(o["netMode"].asInt(), s[520]);
    EXPECT_EQ(o.size(), 35u) << "ch and the 34 keys of a slot";

    // The acknowledgement for missing rights comes out as -18 and the other refusal, 1, as -1. The
    // failed query also drops the three slots held until now, so 1300 goes back to an empty array.
    Params().Refuse(kQuery, kPage, kNoRightAck);
    EXPECT_EQ(Query(device.handle, kPage, 1000, answer), -18);
    ASSERT_EQ(Query(device.handle, kPage, 1300, answer), 0);
    EXPECT_EQ(answer.size(), 0u) << "a refused table is not held";
    Params().Refuse(kQuery, kPage, 1);
    EXPECT_EQ(Query(device.handle, kPage, 1000, answer), -1);
}

TEST_F(PageDeviceTest, IpcSetSearchHidesCamerasOfEnabledSlotsAndRecorders)
{
    Bytes named = Slot(3, 1, {10, 0, 0, 99}, 6000);
    devsim::SimSetText(named, 328, 64, "10.0.0.7");
    Params().SetRecords(kPage, {Slot(0, 1, {10, 0, 0, 5}, 6000), Slot(1, 0, {10, 0, 0, 6}, 6000),
                                Slot(2, 2, {10, 0, 0, 9}, 6000), named});
    Params().SetFoundCameras({
        Found({10, 0, 0, 5}, 6000),            // bound to enabled slot 0
        Found({10, 0, 0, 5}, 6001),            // another port
        Found({10, 0, 0, 6}, 6000),            // slot 1 is free
        Found({10, 0, 0, 9}, 6000),            // bound in multi-channel mode
        Found({10, 0, 0, 7}, 6000),            // only named by a slot's address text
        Found({10, 0, 0, 8}, 6000, "NVR"),     // recorders, whatever follows
        Found({10, 0, 0, 10}, 6000, "NVR5-8"),
        Found({10, 0, 0, 11}, 6000, "XNVR"),
        Found({0, 0, 0, 0}, 0),                // no address at all: listed like any other
    });
    Json::Value found;
    ASSERT_EQ(Query(device.handle, kPage, 1100, found), 0);
    EXPECT_EQ(Addresses(found), "10.0.0.5:6000 10.0.0.5:6001 10.0.0.6:6000 10.0.0.9:6000 10.0.0.7:6000 10.0.0.11:6000 "
                                  "0.0.0.0:0")
        << "before a table answer only recorders are left out";
    EXPECT_EQ(sim->Requests(kSearch).back().head.subType, 0);
    EXPECT_TRUE(sim->Requests(kSearch).back().body.empty()) << "no request data";

    Json::Value table;
    ASSERT_EQ(Query(device.handle, kPage, 1000, table), 0);
    ASSERT_EQ(Query(device.handle, kPage, 1100, found), 0);
    EXPECT_EQ(Addresses(found), "10.0.0.5:6001 10.0.0.6:6000 10.0.0.7:6000 10.0.0.11:6000 0.0.0.0:0");
}

TEST_F(PageDeviceTest, IpcSetSearchAnswersTheFoundCamerasKeys)
{
    Bytes camera = Found({192, 168, 1, 70}, 34567);
    // Each byte holds its own offset, so an answered number tells where it was read: the mask
    // starts at 8, the gateway at 12 and the second DNS address ends at 23.
    for (std::size_t at = 8; at < 24; ++at) camera[at] = uint8_t(at);
    PutU32(camera, 28, 80);
    devsim::SimSetText(camera, 152, 36, "00:11:22:33:44:55");
    camera[191] = 2;
    // The low half of the device type is answered as a signed number: 0xFFFFFFFB is -5.
    PutU32(camera, 192, 0xFFFFFFFBu);
    PutU32(camera, 196, 7);
    devsim::SimSetText(camera, 296, 40, "VN");
    for (std::size_t k = 0; k < 8; ++k) camera[336 + k] = uint8_t(k + 1);
    devsim::SimSetText(camera, 344, 64, "fe80::1");
    Params().SetFoundCameras({camera});
    Json::Value found;
    ASSERT_EQ(Query(device.handle, kPage, 1100, found), 0);
    ASSERT_EQ(found.size(), 1u);
    const Json::Value& c = found[0];
    EXPECT_EQ(c["IPAddr"].asString(), "192.168.1.70");
    // Address fields are answered twice, as an array and as one numbered key per byte, so
    // `Netmask_2` must equal the third element, 10.
    EXPECT_EQ(Text(c["Netmask"]), "[8,9,10,11]");
    EXPECT_EQ(c["Netmask_2"].asInt(), 10);
    EXPECT_EQ(Text(c["Dns2"]), "[20,21,22,23]");
    EXPECT_EQ(c["GateWay_0"].asInt(), 12);
    EXPECT_EQ(c["port"].asUInt(), 34567u);
    EXPECT_EQ(c["WebPort"].asUInt(), 80u);
    EXPECT_EQ(c["UserName"].asString(), "admin");
    EXPECT_EQ(c["MacAddr"].asString(), "00:11:22:33:44:55");
    EXPECT_EQ(c["NetWorekMode"].asInt(), 2);
    EXPECT_EQ(c["DevTypeULLlo"].asInt(), -5);
    EXPECT_EQ(c["DevTypeULLhi"].asInt(), 7);
    EXPECT_EQ(c["manufacturer"].asString(), "VN");
    EXPECT_EQ(Text(c["MulChannel"]), "[1,2,3,4,5,6,7,8]");
    EXPECT_EQ(c["Ipv6Addr"].asString(), "fe80::1");
    EXPECT_FALSE(c.isMember("ch")) << "found cameras have no index";
    // Counting the keys catches an additional or missing one that the checks by name would not
    // notice.
    EXPECT_EQ(c.size(), 41u);
}

TEST_F(PageDeviceTest, IpcSetSearchWithoutCamerasOrRightsOrAnswer)
{
    Json::Value found;
    ASSERT_EQ(Query(device.handle, kPage, 1100, found), 0) << "the recorder's one record without an address";
    EXPECT_EQ(found, Json::Value(Json::arrayValue));
    // An address of zeros is dropped only when its record is the sole one, so two such records are
    // both listed.
    Params().SetFoundCameras({Found({0, 0, 0, 0}, 6000), Found({0, 0, 0, 0}, 0)});
    ASSERT_EQ(Query(device.handle, kPage, 1100, found), 0);
    EXPECT_EQ(Addresses(found), "0.0.0.0:6000 0.0.0.0:0") << "only one record alone means nothing found";
    Bytes v6 = Found({0, 0, 0, 0}, 6000);
    devsim::SimSetText(v6, 344, 64, "fd00::7");
    // Neither record is a usual IPv4 address: one begins with 0 and the other has only an IPv6
    // text. Sent together, both must be listed.
    Params().SetFoundCameras({Found({0, 1, 2, 3}, 6000), v6});
    ASSERT_EQ(Query(device.handle, kPage, 1100, found), 0);
    EXPECT_EQ(Addresses(found), "0.1.2.3:6000 0.0.0.0:6000") << "a partial or IPv6 address is one";
    Params().SetFoundCameras({Found({0, 1, 2, 3}, 6000)});
    ASSERT_EQ(Query(device.handle, kPage, 1100, found), 0);
    EXPECT_EQ(found, Json::Value(Json::arrayValue)) << "alone, a first byte 0 is the recorder's nothing";

    // A short record is padded; a run that does not add up is a failed search.
    Bytes shortRecord = Found({10, 1, 1, 1}, 6000);
    // The record's first four bytes give its length, so they are changed along with the size.
    // Fields past byte 40 then read as empty, which is why the user name is "" and not "admin".
    shortRecord.resize(40);
    PutU32(shortRecord, 0, 40);
    Params().SetFoundCameras({shortRecord});
    ASSERT_EQ(Query(device.handle, kPage, 1100, found), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["UserName"].asString(), "");
    // Three bytes cannot even hold a four-byte length, so the whole search fails with -1. The
    // refusal scripted next gives -18 instead, which keeps the two failures apart.
    sim->Script(kSearch, 0, 0, {4, 0, 0});
    EXPECT_EQ(Query(device.handle, kPage, 1100, found), -1);
    sim->Script(kSearch, 0, 50, {});
    EXPECT_EQ(Query(device.handle, kPage, 1100, found), -18) << "a refused search says so";
}

// Two cameras of the search, bound to slots 4 and 9 as the recorder's page sends them.
Json::Value Camera(int slot, const std::string& ip, uint32_t port)
{
    // The fewest keys the add tests use. There is no `Enable`, so an add sets the state to 1, and
    // no mask or device type, so those bytes stay as held.
    Json::Value c(Json::objectValue);
    c["boundchannel"] = slot;
    c["ip"] = ip;
    c["port"] = port;
    c["username"] = "admin";
    c["password"] = "pw";
    c["protocol"] = 4;
    return c;
}

TEST_F(PageDeviceTest, IpcSetAddBindsCamerasToTheirSlotsWithTheirSelectors)
{
    const std::vector<Bytes> slots = Slots(12);
    Params().SetRecords(kPage, slots);
    Json::Value answer;
    // Has to come before the save: an add starts from the held slot records, and with no table
    // held it is refused without a request.
    ASSERT_EQ(Query(device.handle, kPage, 1000, answer), 0);

    Json::Value full = Camera(4, "10.0.0.4", 6000);
    full["chnmax"] = 4;
    full["Version"] = 2;
    full["DevTypeULLlo"] = -5;
    full["DevTypeULLhi"] = 7;
    full["mac"] = "00:11:22:33:44:55";
    full["devtype"] = "IPC-X";
    // 50 characters for a field of 36, to show that the text is cut and does not spill into the
    // version text at 248.
    full["manufacturer"] = std::string(50, 'm');
    full["softversion"] = "v1";
    full["Netmask_0"] = 255;
    for (int k = 0; k < 4; ++k) {
        full["mask_" + std::to_string(k)] = k == 3 ? 0 : 255;
        full["GateWay_" + std::to_string(k)] = 10 + k;
        full["Dns1_" + std::to_string(k)] = 20 + k;
        full["Dns2_" + std::to_string(k)] = 30 + k;
    }
    full["WebPort"] = 80;
    full["switchflag"] = 1;
    // More than 127, so the value survives only in an unsigned byte.
    full["portnum"] = 200;
    full["MulChannel"] = Json::Value(Json::arrayValue);
    full["MulChannel"].append(3);
    full["Ipv6Addr"] = "fe80::4";
    full["netMode"] = 2;
    Json::Value save(Json::objectValue);
    save["type"] = 0;
    save["data"].append(full);
    save["data"].append(Camera(9, "10.0.0.20", 6000));
    ASSERT_EQ(Save(device.handle, kPage, Text(save)), 0);

    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, kPage);
    ASSERT_EQ(writes[0].records.size(), 2u);
    const Bytes& a = writes[0].records[0];
    const Bytes& b = writes[0].records[1];
    ASSERT_EQ(a.size(), kSlotBytes);
    EXPECT_EQ(U32(a, 0), kSlotBytes);
    EXPECT_EQ(U32(a, 4), 16u) << "slot 4 first";
    // 1 << 9 = 512: each record carries the selector of its own slot, in the order of the request.
    EXPECT_EQ(U32(b, 4), 512u);
    EXPECT_EQ(a[kEnable], 1) << "enabled when the camera says nothing";
    EXPECT_EQ(U32(a, 12), 6000u);
    EXPECT_EQ(TextAt(a, 16, 36), "admin");
    EXPECT_EQ(TextAt(a, 52, 36), "pw");
    EXPECT_EQ(a[89], 4);
    // Taken from `chnmax`. The second camera has no such key, and its byte 91 must stay as held.
    EXPECT_EQ(a[91], 4);
    EXPECT_EQ(a[93], 2);
    // The -5 given as `DevTypeULLlo` is stored as its 32-bit pattern, the reverse of what the
    // search answer does.
    EXPECT_EQ(U32(a, 96), 0xFFFFFFFBu);
    EXPECT_EQ(U32(a, 100), 7u);
    EXPECT_EQ(TextAt(a, 104, 36), "00:11:22:33:44:55");
    EXPECT_EQ(TextAt(a, 176, 36), "IPC-X");
    // Built from the full width and not with TextAt, so that it also proves no byte of the field
    // was given up for a terminator.
    EXPECT_EQ(std::string(a.begin() + 212, a.begin() + 248), std::string(36, 'm')) << "cut to the field, no NUL";
    EXPECT_EQ(TextAt(a, 248, 36), "v1");
    EXPECT_EQ(Bytes(a.begin() + 284, a.begin() + 288), (Bytes{255, 255, 255, 0}));
    EXPECT_EQ(TextAt(a, 328, 64), "10.0.0.4");
    // Gateway and the two DNS addresses lie next to each other, four bytes each from 392, so one
    // comparison covers all three and their order.
    EXPECT_EQ(Bytes(a.begin() + 392, a.begin() + 404), (Bytes{10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33}));
    EXPECT_EQ(U32(a, 404), 80u);
    EXPECT_EQ(a[408], 1);
    EXPECT_EQ(a[409], 200);
    EXPECT_EQ(Bytes(a.begin() + 448, a.begin() + 456), (Bytes{3, 0, 0, 0, 0, 0, 0, 0})) << "a short array pads zeros";
    EXPECT_EQ(TextAt(a, 456, 64), "fe80::4");
    EXPECT_EQ(a[520], 2);
    // Bytes 8 to 11, 88, 92, 140 to 175 and 288 to 327 are outside the ranges and must equal the
    // held slot, even for a camera with nearly every key.
    EXPECT_TRUE(OnlyIn(slots[4], a, {{4, 8}, {12, 88}, {89, 92}, {93, 94}, {96, 140}, {176, 288}, {328, 456 + 64},
                                      {520, 521}}));
    EXPECT_TRUE(OnlyIn(slots[9], b, {{4, 8}, {12, 88}, {89, 91}, {328, 392}})) << "a camera with the least keys";
    EXPECT_EQ(U32(b, 12), 6000u);
    EXPECT_EQ(TextAt(b, 328, 64), "10.0.0.20");
    EXPECT_EQ(Bytes(slots[9].begin() + 8, slots[9].begin() + 12), Bytes(b.begin() + 8, b.begin() + 12))
        << "the address goes as text only";

    // The simulated recorder put them on their slots; the held table shows them bound.
    devsim::SimParamValue stored;
    ASSERT_TRUE(Params().Get(kPage, stored));
    EXPECT_EQ(stored.elements[4], a);
    EXPECT_EQ(stored.elements[9], b);
    EXPECT_EQ(stored.elements[0], slots[0]);
    // Read without a new query, so a successful save must update the held table itself. Slot 5,
    // which was not named, stays free.
    ASSERT_EQ(Query(device.handle, kPage, 1300, answer), 0);
    EXPECT_EQ(answer[4]["Enable"].asInt(), 1);
    EXPECT_EQ(answer[9]["Enable"].asInt(), 1);
    EXPECT_EQ(answer[5]["Enable"].asInt(), 0);
}

TEST_F(PageDeviceTest, IpcSetAddKeepsWhatTheCameraDoesNotCarry)
{
    std::vector<Bytes> slots = Slots(4);
    for (Bytes& s : slots) s[284] = 1, s[285] = 2, s[286] = 3, s[287] = 4;
    Params().SetRecords(kPage, slots);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPage, 1000, answer), 0);

    struct Case {
        const char* name;
        Json::Value camera;
        Bytes mask;      // bytes 284..287 sent
        uint8_t enable;  // byte 90 sent
    };
    // Has the `Netmask_` keys but no `mask_` keys: the mask is written, and each missing byte
    // becomes 0.
    Json::Value masks = Camera(0, "1.1.1.1", 1);
    for (int k = 0; k < 4; ++k) masks["Netmask_" + std::to_string(k)] = 255;
    Json::Value ignored = Camera(1, "1.1.1.2", 1);
    for (int k = 0; k < 4; ++k) ignored["mask_" + std::to_string(k)] = 255;
    Json::Value enable2 = Camera(2, "1.1.1.3", 1);
    enable2["Enable"] = 2;
    // Only the low half is given. The device type is written when both halves are there, so bytes
    // 96 to 103 must stay as held and the 9 must not appear.
    enable2["DevTypeULLlo"] = 9;
    const Case cases[] = {
        {"Netmask without mask: 0.0.0.0", masks, {0, 0, 0, 0}, 1},
        {"mask without Netmask: kept", ignored, {1, 2, 3, 4}, 1},
        {"Enable 2 and half a device type: the type kept", enable2, {1, 2, 3, 4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value save(Json::objectValue);
        save["type"] = 0;
        save["data"].append(c.camera);
        ASSERT_EQ(Save(device.handle, kPage, Text(save)), 0);
        const Bytes sent = Params().Writes().back().records.at(0);
        // Each case uses a slot of its own, so the original record is still the right one to
        // compare with after the earlier saves.
        const Bytes& held = slots[std::size_t(c.camera["boundchannel"].asInt())];
        EXPECT_EQ(Bytes(sent.begin() + 284, sent.begin() + 288), c.mask);
        EXPECT_EQ(sent[kEnable], c.enable);
        EXPECT_EQ(Bytes(sent.begin() + 96, sent.begin() + 104), Bytes(held.begin() + 96, held.begin() + 104));
    }
}

TEST_F(PageDeviceTest, IpcSetChangesOneSlotAndFreesSlots)
{
    // More than 32 slots, so that slot 40 needs the second form of selector.
    std::vector<Bytes> slots = Slots(48);
    slots[3][kEnable] = 1;
    slots[5][kEnable] = 2;
    Params().SetRecords(kPage, slots);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPage, 1000, answer), 0);

    Json::Value change(Json::objectValue);
    change["type"] = 1;
    change["data"]["boundchannel"] = 40;
    change["data"]["ip"] = "10.0.0.40";
    // Does not fit in 16 bits, so it shows that the port is stored in all four bytes.
    change["data"]["port"] = 70000;
    change["data"]["username"] = "u";
    change["data"]["password"] = "p";
    change["data"]["protocol"] = 0;
    change["data"]["devalias"] = "gate";
    change["data"]["aliaspos"] = 3;
    // A change spells this key in lower case and takes the mask from it directly, unlike an add.
    // One byte given means the other three are sent as 0, not kept.
    change["data"]["netmask_0"] = 255;
    change["data"]["poeflag"] = 1;
    change["data"]["netMode"] = 2;
    change["data"]["ChnNo"] = 6;
    ASSERT_EQ(Save(device.handle, kPage, Text(change)), 0);
    ASSERT_EQ(Params().Writes().size(), 1u);
    ASSERT_EQ(Params().Writes()[0].records.size(), 1u);
    const Bytes sent = Params().Writes()[0].records[0];
    EXPECT_EQ(U32(sent, 4), 0xFFFF0028u) << "slot 40: all ones, then 40";
    EXPECT_EQ(U32(sent, 12), 70000u);
    EXPECT_EQ(TextAt(sent, 288, 36), "gate");
    EXPECT_EQ(sent[324], 3);
    EXPECT_EQ(Bytes(sent.begin() + 284, sent.begin() + 288), (Bytes{255, 0, 0, 0}));
    EXPECT_EQ(sent[88], 6);
    EXPECT_EQ(sent[442], 1);
    EXPECT_EQ(sent[444], 0);
    EXPECT_EQ(sent[kEnable], slots[40][kEnable]) << "a change keeps the slot's state";
    EXPECT_TRUE(
        OnlyIn(slots[40], sent, {{4, 8}, {12, 90}, {284, 325}, {328, 392}, {442, 443}, {444, 445}, {520, 521}}));
    devsim::SimParamValue stored;
    ASSERT_TRUE(Params().Get(kPage, stored));
    EXPECT_EQ(stored.elements[40], sent);

    Json::Value del(Json::objectValue);
    del["type"] = 2;
    // append returns a reference to the element just added, so the index is set on that new
    // object.
    del["data"].append(Json::Value(Json::objectValue))["deleteindex"] = 3;
    del["data"].append(Json::Value(Json::objectValue))["deleteindex"] = 5;
    ASSERT_EQ(Save(device.handle, kPage, Text(del)), 0);
    const auto freed = Params().Writes().back().records;
    ASSERT_EQ(freed.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Bytes& held = slots[i == 0 ? 3 : 5];
        EXPECT_EQ(freed[i][kEnable], 0);
        // Equality and not OnlyIn: the state byte must change, from 1 in slot 3 and from 2 in slot
        // 5, and no other byte may. The selector is already right in the held record.
        EXPECT_EQ(Differences(held, freed[i]), std::vector<std::size_t>{kEnable}) << "the rest as held";
    }
}

TEST_F(PageDeviceTest, IpcSetSendsTheNetworkChangeOfACamera)
{
    Json::Value change(Json::objectValue);
    change["type"] = 3;
    Json::Value& d = change["data"];
    d["ChannelMask"] = 999;
    d["DevTypeULL_Low"] = -5;
    d["DevTypeULL_High"] = 7;
    d["httpPort"] = 80;
    d["mediaPort"] = 6000;
    d["Protocol"] = 4;
    d["Version"] = 2;
    d["netMode"] = 2;
    d["DevType"] = "IPC-X";
    d["Manufacturer"] = "VN";
    d["DevVersion"] = "1.2";
    d["macaddr"] = "00:11:22:33:44:55";
    // 40 characters for a field of 32. The password follows directly at 732, so an uncut name
    // would overwrite it.
    d["UserName"] = std::string(40, 'u');
    d["Password"] = "pw";
    const char* addresses[] = {"oldIPAddr", "ipaddr", "submask", "gateway", "dns1", "dns2"};
    for (int k = 0; k < 6; ++k) {
        // Each address gets its own tens digit, so a swapped field is visible: the first is 10 to
        // 13, the fifth 50 to 53. The last gets only 60 and 61, to show that a short array leaves
        // zeros behind it.
        for (int j = 0; j < (k == 5 ? 2 : 4); ++j) d[addresses[k]].append(10 * (k + 1) + j);
    }
    ASSERT_EQ(Save(device.handle, kPage, Text(change)), 0) << "no table query needed";
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, kNetwork);
    ASSERT_EQ(writes[0].records.size(), 1u);

    // Starts from zeros because this save builds its record from the request alone, where the slot
    // saves start from a held one. Comparing the whole record therefore also covers the bytes no
    // key fills.
    Bytes expected(kNetBytes, 0);
    PutU32(expected, 0, kNetBytes);
    PutU32(expected, 4, 999);
    PutU32(expected, 8, 0xFFFFFFFBu);
    PutU32(expected, 12, 7);
    PutU32(expected, 16, 80);
    PutU32(expected, 20, 6000);
    PutU32(expected, 24, 4);
    expected[28] = 2;
    expected[29] = 2;
    devsim::SimSetText(expected, 60, 64, "IPC-X");
    devsim::SimSetText(expected, 124, 64, "VN");
    devsim::SimSetText(expected, 188, 64, "1.2");
    // In the order of `addresses`. The fields are 64 bytes apart except between 444 and 572, where
    // the hardware address takes the place at 508.
    const std::size_t at[] = {252, 316, 380, 444, 572, 636};
    for (int k = 0; k < 6; ++k) {
        for (int j = 0; j < (k == 5 ? 2 : 4); ++j) expected[at[k] + std::size_t(j)] = uint8_t(10 * (k + 1) + j);
    }
    devsim::SimSetText(expected, 508, 64, "00:11:22:33:44:55");
    // Fills all 32 bytes with no terminator, the same cut as in the slot's text fields.
    std::fill(expected.begin() + 700, expected.begin() + 732, uint8_t('u'));
    devsim::SimSetText(expected, 732, 32, "pw");
    EXPECT_EQ(writes[0].records[0], expected) << "IPv6 empty when absent, reserved bytes zero";
}

TEST_F(PageDeviceTest, IpcSetRefusesRequestsItCannotApplyAndSendsNothing)
{
    const std::string camera = Text(Camera(1, "10.0.0.1", 6000));
    // Before any table query nothing is held, so no slot can be named.
    EXPECT_EQ(PageSave(device.handle, "{\"type\":0,\"data\":[" + camera + "]}"), 0);
    EXPECT_EQ(PageSave(device.handle, "{\"type\":2,\"data\":[{\"deleteindex\":0}]}"), 0);

    Params().SetRecords(kPage, Slots(3));
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPage, 1000, answer), 0);
    // Four cameras against a table of three slots.
    const std::string tooMany = "[" + camera + "," + camera + "," + camera + "," + camera + "]";
    struct Case {
        const char* name;
        std::string text;
    };
    // One bad entry refuses the whole request. The delete of slots 0 and 3, for example, must not
    // free slot 0 although that slot exists.
    const Case cases[] = {
        {"not JSON", "{\"type\":0,"},
        {"null", "null"},
        {"an array", "[" + camera + "]"},
        {"type 4", "{\"type\":4,\"data\":[" + camera + "]}"},
        {"type as text", "{\"type\":\"0\",\"data\":[" + camera + "]}"},
        {"add of nothing", "{\"type\":0,\"data\":[]}"},
        {"add of an object", "{\"type\":0,\"data\":" + camera + "}"},
        {"add of more cameras than slots", "{\"type\":0,\"data\":" + tooMany + "}"},
        {"add to a slot beyond the table", "{\"type\":0,\"data\":[{\"boundchannel\":3,\"ip\":\"1.1.1.1\"}]}"},
        {"add to slot -1", "{\"type\":0,\"data\":[{\"boundchannel\":-1}]}"},
        {"add without a slot", "{\"type\":0,\"data\":[{\"ip\":\"1.1.1.1\"}]}"},
        {"add with the slot as text", "{\"type\":0,\"data\":[{\"boundchannel\":\"1\"}]}"},
        {"add to one slot twice", "{\"type\":0,\"data\":[" + camera + "," + camera + "]}"},
        {"add of a number", "{\"type\":0,\"data\":[7]}"},
        {"add with a text for a number", "{\"type\":0,\"data\":[{\"boundchannel\":0,\"port\":\"80\"}]}"},
        {"add with a negative port", "{\"type\":0,\"data\":[{\"boundchannel\":0,\"port\":-1}]}"},
        {"add with channel bits not an array", "{\"type\":0,\"data\":[{\"boundchannel\":0,\"MulChannel\":5}]}"},
        {"change of slot -1", "{\"type\":1,\"data\":{\"boundchannel\":-1}}"},
        {"change of a slot beyond the table", "{\"type\":1,\"data\":{\"boundchannel\":3}}"},
        {"change without a slot", "{\"type\":1,\"data\":{\"ip\":\"1.1.1.1\"}}"},
        {"change of an array", "{\"type\":1,\"data\":[{\"boundchannel\":0}]}"},
        {"delete of nothing", "{\"type\":2,\"data\":[]}"},
        {"delete of a slot beyond the table", "{\"type\":2,\"data\":[{\"deleteindex\":0},{\"deleteindex\":3}]}"},
        {"delete without a slot", "{\"type\":2,\"data\":[{}]}"},
        {"delete of a number", "{\"type\":2,\"data\":[0]}"},
        {"network change of an array", "{\"type\":3,\"data\":[]}"},
        {"network change with an address text", "{\"type\":3,\"data\":{\"ipaddr\":\"10.0.0.1\"}}"},
    };
    // Each text goes through both entry points, so the page's 0 and the exported -1 are checked
    // together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageSave(device.handle, c.text), 0);
        EXPECT_EQ(Save(device.handle, kPage, c.text), -1);
    }
    // Covers the two saves before the table query as well as all the cases, so it has to stay
    // ahead of the saves below that do reach the device.
    EXPECT_TRUE(Params().Writes().empty());
    ASSERT_EQ(Query(device.handle, kPage, 1300, answer), 0);
    EXPECT_EQ(answer[0]["Enable"].asInt(), 0) << "a refused save leaves the held table";

    // The device's refusal for rights is the page's 2.
    Params().Refuse(kWrite, kPage, kNoRightAck);
    EXPECT_EQ(PageSave(device.handle, "{\"type\":0,\"data\":[" + camera + "]}"), 2);
    EXPECT_EQ(Save(device.handle, kPage, "{\"type\":0,\"data\":[" + camera + "]}"), -18);
    // Any other refusal than the one for rights ends as -1, here on a delete that is valid in
    // itself.
    Params().Refuse(kWrite, kPage, 1);
    EXPECT_EQ(Save(device.handle, kPage, "{\"type\":2,\"data\":[{\"deleteindex\":1}]}"), -1);
}

}  // namespace ipcpages
