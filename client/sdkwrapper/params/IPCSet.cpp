/*
 * Keeps a copy of the recorder's camera table per device, turns table and search records into
 * JSON, and turns save requests into records to send. QueryAll fills the held table; GetAll
 * answers from it and notes the addresses of the enabled slots, which QueryAll2 then uses to leave
 * out bound cameras. SaveAll picks one of four handlers by the request's type. Add, change and
 * delete edit a copy of the held table, so the table must have been read first, and they put the
 * copy back after sending; a refusal before that leaves the held table as it was.
 */
#include "IPCSet.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "ParamItems.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ipc_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using Record = IPCSet::Record;
using FoundRecord = IPCSet::FoundRecord;
using NetworkRecord = IPCSet::NetworkRecord;

// The slot record.
constexpr std::size_t kAddress = 8;
using Port = ParamField<12, uint32_t>;
using UserName = ParamText<16, 36>;
using UserPW = ParamText<52, 36>;
using ChnNo = ParamField<88, uint8_t>;
using Protocol = ParamField<89, uint8_t>;
using Enable = ParamField<90, uint8_t>;
using ChnMax = ParamField<91, uint8_t>;
using IPChnStatus = ParamField<92, uint8_t>;
using Version = ParamField<93, uint8_t>;
using SwitchMode = ParamField<94, uint8_t>;
using DevTypeLow = ParamField<96, uint32_t>;
using DevTypeHigh = ParamField<100, uint32_t>;
using MacAddr = ParamText<104, 36>;
using IpcName = ParamText<140, 36>;
using DevType2 = ParamText<176, 36>;
using Manufacturer = ParamText<212, 36>;
using SoftVersion = ParamText<248, 36>;
constexpr std::size_t kMask = 284;
using DevAlias = ParamText<288, 36>;
using AliasPos = ParamField<324, uint8_t>;
using IPAddrText = ParamText<328, 64>;
constexpr std::size_t kGateWay = 392;
constexpr std::size_t kDns1 = 396;
constexpr std::size_t kDns2 = 400;
using IEport = ParamField<404, uint32_t>;
using SwitchFlag = ParamField<408, uint8_t>;
using PortNum = ParamField<409, uint8_t>;
using P2pUID = ParamText<410, 32>;
using PoeFlag = ParamField<442, uint8_t>;
using PoePhyMode = ParamField<444, uint8_t>;
constexpr std::size_t kMulChannel = 448;
constexpr std::size_t kMulChannels = 8;
using Ipv6Addr = ParamText<456, 64>;
using NetMode = ParamField<520, uint8_t>;
// 520 + 8 = 528.
static_assert(NetMode::offset + 8 == IPCSet::kRecordBytes, "the address mode and 7 reserved bytes end the slot");
static_assert(kMulChannel + kMulChannels == Ipv6Addr::offset, "the channel bits precede the IPv6 address");

// The found-camera record.
constexpr std::size_t kFoundAddress = 4;
// Pairs a 4-byte address in the found record with the JSON key it goes out under. FoundToJson also
// builds the four single-byte keys from the same name, so renaming a key here renames five.
struct FoundQuad {
    std::size_t offset;
    const char* key;
};
constexpr FoundQuad kFoundQuads[] = {{8, "Netmask"}, {12, "GateWay"}, {16, "Dns1"}, {20, "Dns2"}};
using FoundPort = ParamField<24, uint32_t>;
using FoundWebPort = ParamField<28, uint32_t>;
using FoundKind = ParamText<32, 8>;
using FoundUserName = ParamText<40, 36>;
using FoundUserPW = ParamText<76, 36>;
using FoundProtocol = ParamField<148, uint8_t>;
using FoundChnMax = ParamField<149, uint8_t>;
using FoundVersion = ParamField<150, uint8_t>;
using FoundSwitchMode = ParamField<151, uint8_t>;
using FoundMac = ParamText<152, 36>;
using FoundSwitchFlag = ParamField<188, uint8_t>;
using FoundPortNum = ParamField<189, uint8_t>;
using FoundNetMode = ParamField<191, uint8_t>;
using FoundTypeLow = ParamField<192, uint32_t>;
using FoundTypeHigh = ParamField<196, uint32_t>;
using FoundHardware = ParamText<200, 36>;
using FoundSoftVersion = ParamText<236, 36>;
using FoundDevType = ParamText<272, 24>;
using FoundManufacturer = ParamText<296, 40>;
constexpr std::size_t kFoundMulChannel = 336;
using FoundIpv6 = ParamText<344, 64>;
// 344 + 64 = 408.
static_assert(FoundIpv6::offset + FoundIpv6::width == IPCSet::kFoundBytes, "the IPv6 address ends the record");
static_assert(kFoundMulChannel + kMulChannels == FoundIpv6::offset, "the channel bits precede the IPv6 address");
constexpr const char kRecorderKind[] = "NVR";

// The network change record; each address is 4 bytes followed by 60 reserved ones.
using NetChannelMask = ParamField<4, uint32_t>;
using NetTypeLow = ParamField<8, uint32_t>;
using NetTypeHigh = ParamField<12, uint32_t>;
using NetHttpPort = ParamField<16, uint32_t>;
using NetMediaPort = ParamField<20, uint32_t>;
using NetProtocol = ParamField<24, uint32_t>;
using NetVersion = ParamField<28, uint8_t>;
using NetMode2 = ParamField<29, uint8_t>;
using NetDevType = ParamText<60, 64>;
using NetManufacturer = ParamText<124, 64>;
using NetDevVersion = ParamText<188, 64>;
using NetMac = ParamText<508, 64>;
using NetUserName = ParamText<700, 32>;
using NetPassword = ParamText<732, 32>;
using NetIpv6 = ParamText<764, 64>;
// Pairs an address in the network change record with the request key of its four-number array. The
// offsets are listed and not computed from an index because the MAC text at 508 sits between the
// gateway at 444 and dns1 at 572.
struct NetAddress {
    std::size_t offset;
    const char* key;
};
constexpr NetAddress kNetAddresses[] = {{252, "oldIPAddr"}, {316, "ipaddr"}, {380, "submask"},
                                        {444, "gateway"},   {572, "dns1"},   {636, "dns2"}};
// 764 + 64 + 4 = 832.
static_assert(NetIpv6::offset + NetIpv6::width + 4 == IPCSet::kNetworkBytes, "4 reserved bytes end the record");

template <std::size_t Bytes>
std::string textAt(const vnparam::ParamRecord<Bytes>& record, std::size_t at, std::size_t width)
{
    return vnparam::read_text(record.data(), Bytes, at, width);
}

// Treats a JSON null like a missing key, so that the callers' guarded fields keep what the record
// already holds in both cases.
bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

// A 32-bit word that the pages hand out signed: either form of its bits is taken.
uint32_t word(vnparam::ParamJsonIn& in, const char* key)
{
    // For the bits 0xFFFFFFFE the request may hold -2 or 4294967294. The negative form goes
    // through toInt and the cast wraps it back to 0xFFFFFFFE; the other form goes through toUInt
    // and gives the same word.
    const Json::Value& v = in.value(key);
    if (v.isNumeric() && v.asDouble() < 0) return uint32_t(in.toInt(v));
    return in.toUInt(v);
}

// Four keys "<prefix>_0" to "<prefix>_3" into the 4 bytes at `at`.
template <std::size_t Bytes>
void readQuadKeys(vnparam::ParamJsonIn& in, const std::string& prefix, vnparam::ParamRecord<Bytes>& record,
                  std::size_t at)
{
    // The texts need names of their own: keys holds pointers into them, which must stay valid
    // until readIpv4Keys returns.
    const std::string names[4] = {prefix + "_0", prefix + "_1", prefix + "_2", prefix + "_3"};
    const char* const keys[4] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str()};
    vnparam::ParamItems::readIpv4Keys(in, keys, record.data() + at);
}

}  // namespace ipc_layout
}  // namespace

// ---- Conversions --------------------------------------------------------------------------

IPCSet::IPCSet() : ParamListPage(kMessage) {}

// Slots and found cameras must both be formatted here, since they are matched as plain text. The
// port is part of the key, so two cameras behind one address on different ports stay distinct. The
// longest result is four 3-digit numbers, three dots, a colon and a 10-digit port, 26 characters,
// which fits the 32 bytes with its terminator.
std::string IPCSet::AddressKey(const uint8_t* four, uint32_t port)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", four[0], four[1], four[2], four[3], unsigned(port));
    return text;
}

// Built from the 4 binary bytes at 8, not from the address text at 328 that the add and the change
// write.
std::string IPCSet::SlotAddress(const Record& record)
{
    using namespace ipc_layout;
    return AddressKey(record.data() + kAddress, vnparam::get<Port>(record));
}

std::string IPCSet::FoundAddress(const FoundRecord& record)
{
    using namespace ipc_layout;
    return AddressKey(record.data() + kFoundAddress, vnparam::get<FoundPort>(record));
}

// The index goes out as "ch" and is the slot's place in the held table, the same number the saves
// expect as "boundchannel" or "deleteindex".
Json::Value IPCSet::StructToJson(const Record& record, int index)
{
    using namespace ipc_layout;
    using vnparam::get;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    vnparam::ParamFormProbe::markSwitches({"Enable"});
    out["ch"] = index;
    const char* const ip[4] = {"IP0", "IP1", "IP2", "IP3"};
    vnparam::ParamItems::ipv4Keys(out, ip, record.data() + kAddress);
    out["Port"] = Json::UInt(get<Port>(record));
    out["UserName"] = get_text<UserName>(record);
    out["UserPW"] = vnparam::get_secret<UserPW>(record, "UserPW");
    out["ChnNo"] = get<ChnNo>(record);
    out["Protocol"] = get<Protocol>(record);
    out["Enable"] = get<Enable>(record);
    out["ChnMax"] = get<ChnMax>(record);
    out["IPChnStatus"] = get<IPChnStatus>(record);
    out["Version"] = get<Version>(record);
    out["switchmode"] = get<SwitchMode>(record);
    // Cast to signed, so a word with its top bit set goes out negative: 0x80000000 becomes
    // -2147483648.
    out["u64devType_Low"] = int32_t(get<DevTypeLow>(record));
    out["u64devType_High"] = int32_t(get<DevTypeHigh>(record));
    out["macAddr"] = get_text<MacAddr>(record);
    out["IpcName"] = get_text<IpcName>(record);
    out["DevType2"] = get_text<DevType2>(record);
    out["Manufacturer"] = get_text<Manufacturer>(record);
    out["SoftVersion"] = get_text<SoftVersion>(record);
    out["mask"] = vnparam::ParamItems::ipv4Text(record.data() + kMask);
    out["DevAlias"] = get_text<DevAlias>(record);
    out["AliasPos"] = get<AliasPos>(record);
    out["sIPAddr"] = get_text<IPAddrText>(record);
    out["GateWay"] = vnparam::ParamItems::plainArray(record.data() + kGateWay, 4);
    out["dns1"] = vnparam::ParamItems::plainArray(record.data() + kDns1, 4);
    out["dns2"] = vnparam::ParamItems::plainArray(record.data() + kDns2, 4);
    out["IEport"] = Json::UInt(get<IEport>(record));
    out["P2pUID"] = get_text<P2pUID>(record);
    out["poeflag"] = get<PoeFlag>(record);
    out["poePhyMode"] = get<PoePhyMode>(record);
    out["Ipv6Addr"] = get_text<Ipv6Addr>(record);
    out["netMode"] = get<NetMode>(record);
    return out;
}

// A binding carries what the search found of a camera, which the operator did not type: its
// texts are cut to their fields.
void IPCSet::AddToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ipc_layout;
    using vnparam::put;
    using vnparam::put_text_cut;
    put<Port>(record, in.asUInt("port"));
    put_text_cut<UserName>(record, in.asString("username"));
    put_text_cut<UserPW>(record, in.asString("password"));
    put<Protocol>(record, in.asInt("protocol"));
    put<Enable>(record, present(in, "Enable") ? in.asInt("Enable") : 1);
    // The record comes from the held table with the slot's present contents. Each present() test
    // from here on therefore leaves the slot's old value when the key is absent, so a new binding
    // can carry over such details of the slot's previous camera.
    if (present(in, "chnmax")) put<ChnMax>(record, in.asUInt("chnmax"));
    if (present(in, "Version")) put<Version>(record, in.asInt("Version"));
    // The two words form one device type and are taken together or not at all; one word alone
    // would be joined to the other word of the old type.
    if (present(in, "DevTypeULLhi") && present(in, "DevTypeULLlo")) {
        put<DevTypeHigh>(record, word(in, "DevTypeULLhi"));
        put<DevTypeLow>(record, word(in, "DevTypeULLlo"));
    }
    if (present(in, "mac")) put_text_cut<MacAddr>(record, in.asString("mac"));
    if (present(in, "devtype")) put_text_cut<DevType2>(record, in.asString("devtype"));
    if (present(in, "manufacturer")) put_text_cut<Manufacturer>(record, in.asString("manufacturer"));
    if (present(in, "softversion")) put_text_cut<SoftVersion>(record, in.asString("softversion"));
    // The caller sends the mask twice; "Netmask_0" says whether it sent one at all.
    if (present(in, "Netmask_0")) readQuadKeys(in, "mask", record, kMask);
    put_text_cut<IPAddrText>(record, in.asString("ip"));
    // The "_0" key stands for the whole address: once it is there, all four keys are read.
    if (present(in, "GateWay_0")) readQuadKeys(in, "GateWay", record, kGateWay);
    if (present(in, "Dns1_0")) readQuadKeys(in, "Dns1", record, kDns1);
    if (present(in, "Dns2_0")) readQuadKeys(in, "Dns2", record, kDns2);
    if (present(in, "WebPort")) put<IEport>(record, in.asUInt("WebPort"));
    if (present(in, "switchflag")) put<SwitchFlag>(record, in.asInt("switchflag"));
    if (present(in, "portnum")) put<PortNum>(record, in.asInt("portnum"));
    if (present(in, "MulChannel")) {
        // Eight bytes from 448 end at 456, where the IPv6 text begins.
        vnparam::ParamItems::readPlainArray(in, in.array("MulChannel"), record.data() + kMulChannel, kMulChannels);
    }
    if (present(in, "Ipv6Addr")) put_text_cut<Ipv6Addr>(record, in.asString("Ipv6Addr"));
    if (present(in, "netMode")) put<NetMode>(record, in.asInt("netMode"));
}

// Writes a different set of fields than an add. Enable, the device type words, gateway, DNS and
// web port are left as the record holds them, while the alias, its position and the PoE fields are
// written here and not in an add.
void IPCSet::ModifyToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ipc_layout;
    using vnparam::put;
    using vnparam::put_text_cut;
    put<Port>(record, in.asInt64("port"));  // handed out unsigned (Port)
    put_text_cut<UserName>(record, in.asString("username"));
    put_text_cut<UserPW>(record, in.asString("password"));
    if (present(in, "ChnNo")) put<ChnNo>(record, in.asInt("ChnNo"));
    put<Protocol>(record, in.asInt("protocol"));
    if (present(in, "chnmax")) put<ChnMax>(record, in.asInt("chnmax"));
    if (present(in, "mac")) put_text_cut<MacAddr>(record, in.asString("mac"));
    // Read without a present() test, unlike the mask of an add.
    readQuadKeys(in, "netmask", record, kMask);
    put_text_cut<DevAlias>(record, in.asString("devalias"));
    put<AliasPos>(record, in.asInt("aliaspos"));
    put_text_cut<IPAddrText>(record, in.asString("ip"));
    put<PoeFlag>(record, in.asInt("poeflag"));
    put<PoePhyMode>(record, in.asInt("poePhyMode"));
    if (present(in, "Ipv6Addr")) put_text_cut<Ipv6Addr>(record, in.asString("Ipv6Addr"));
    put<NetMode>(record, in.asInt("netMode"));
}

Json::Value IPCSet::FoundToJson(const FoundRecord& record)
{
    using namespace ipc_layout;
    using vnparam::get;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    out["IPAddr"] = vnparam::ParamItems::ipv4Text(record.data() + kFoundAddress);
    // Each address goes out twice: "Dns1" as an array of four numbers, and "Dns1_0" to "Dns1_3" as
    // single numbers. AddToStruct looks for the gateway and DNS under these single-number names,
    // so an add can send back what the search gave.
    for (const FoundQuad& quad : kFoundQuads) {
        const uint8_t* four = record.data() + quad.offset;
        out[quad.key] = vnparam::ParamItems::plainArray(four, 4);
        for (int k = 0; k < 4; ++k) out[std::string(quad.key) + "_" + char('0' + k)] = four[k];
    }
    out["port"] = Json::UInt(get<FoundPort>(record));
    out["WebPort"] = Json::UInt(get<FoundWebPort>(record));
    out["UserName"] = get_text<FoundUserName>(record);
    out["UserPW"] = vnparam::get_secret<FoundUserPW>(record, "UserPW");
    out["Protocol"] = get<FoundProtocol>(record);
    out["chnmax"] = get<FoundChnMax>(record);
    out["Version"] = get<FoundVersion>(record);
    out["switchmode"] = get<FoundSwitchMode>(record);
    out["MacAddr"] = get_text<FoundMac>(record);
    out["switchflag"] = get<FoundSwitchFlag>(record);
    out["portnum"] = get<FoundPortNum>(record);
    out["NetWorekMode"] = get<FoundNetMode>(record);
    out["DevTypeULLlo"] = int32_t(get<FoundTypeLow>(record));
    out["DevTypeULLhi"] = int32_t(get<FoundTypeHigh>(record));
    out["hardware"] = get_text<FoundHardware>(record);
    out["softversion"] = get_text<FoundSoftVersion>(record);
    out["devtype"] = get_text<FoundDevType>(record);
    out["manufacturer"] = get_text<FoundManufacturer>(record);
    out["MulChannel"] = vnparam::ParamItems::plainArray(record.data() + kFoundMulChannel, kMulChannels);
    out["Ipv6Addr"] = get_text<FoundIpv6>(record);
    return out;
}

bool IPCSet::FoundIsRecorder(const FoundRecord& record)
{
    using namespace ipc_layout;
    // sizeof counts the terminator, so 3 characters are compared and the test is for a prefix:
    // "NVR" and "NVR16" both match, while an empty or shorter text does not.
    return vnparam::get_text<FoundKind>(record).compare(0, sizeof kRecorderKind - 1, kRecorderKind) == 0;
}

void IPCSet::NetworkToStruct(vnparam::ParamJsonIn& in, NetworkRecord& record)
{
    using namespace ipc_layout;
    using vnparam::put;
    using vnparam::put_text_cut;
    // The record is replaced as a whole, so nothing the caller had in it is sent. "Ipv6Addr" is
    // the one key that may be absent, and its field then stays zero.
    record = vnparam::sized_record<kNetworkBytes>();
    put<NetChannelMask>(record, in.asUInt("ChannelMask"));
    put<NetTypeLow>(record, word(in, "DevTypeULL_Low"));
    put<NetTypeHigh>(record, word(in, "DevTypeULL_High"));
    put<NetHttpPort>(record, in.asUInt("httpPort"));
    put<NetMediaPort>(record, in.asUInt("mediaPort"));
    put<NetProtocol>(record, in.asUInt("Protocol"));
    put<NetVersion>(record, in.asUInt("Version"));
    put<NetMode2>(record, in.asUInt("netMode"));
    put_text_cut<NetDevType>(record, in.asString("DevType"));
    put_text_cut<NetManufacturer>(record, in.asString("Manufacturer"));
    put_text_cut<NetDevVersion>(record, in.asString("DevVersion"));
    // Each key must name an array, which fills 4 bytes; the 60 reserved bytes after each address
    // are not written.
    for (const NetAddress& address : kNetAddresses) {
        vnparam::ParamItems::readPlainArray(in, in.array(address.key), record.data() + address.offset, 4);
    }
    put_text_cut<NetMac>(record, in.asString("macaddr"));
    put_text_cut<NetUserName>(record, in.asString("UserName"));
    put_text_cut<NetPassword>(record, in.asString("Password"));
    if (present(in, "Ipv6Addr")) put_text_cut<NetIpv6>(record, in.asString("Ipv6Addr"));
}

// ---- The table and the search ------------------------------------------------------------

std::string IPCSet::QueryAll(bool)
{
    // Both stores are emptied before the device is asked, so a failed or refused read leaves no
    // old table behind. Until a later read succeeds, add, change and delete are refused and the
    // search drops no camera as bound.
    const vnparam::ParamDeviceId id = deviceId();
    held().clear(id);
    added_.clear(id);
    std::vector<Record> records;
    const int result = queryRecords(vnparam::ParamChannelMaskRequest::all(), false, records);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    // The table must be stored before GetAll runs, because GetAll answers from the held copy and
    // not from this vector.
    held().set(id, std::move(records));
    return GetAll();
}

std::string IPCSet::GetAll()
{
    const vnparam::ParamDeviceId id = deviceId();
    std::vector<Record> records;
    // The result is not tested: with nothing held, the vector stays empty and the answer is an
    // empty array.
    held().get(id, records);
    Json::Value array(Json::arrayValue);
    // A set because QueryAll2 searches the list by halves and needs it sorted; two slots with the
    // same address also leave one entry.
    std::set<std::string> added;
    for (std::size_t i = 0; i < records.size(); ++i) {
        array.append(StructToJson(records[i], int(i)));
        // A disabled slot is still listed in the table, but its address is not noted, so the
        // search can offer its camera again. Saves do not touch added_: the search follows the
        // last answer built here, not the last save.
        if (vnparam::get<ipc_layout::Enable>(records[i]) != 0) added.insert(SlotAddress(records[i]));
    }
    added_.set(id, std::vector<std::string>(added.begin(), added.end()));
    return vnparam::ParamJsonText::answer(array);
}

std::string IPCSet::QueryAll2()
{
    vnparam::ParamReply reply;
    const int result = vnparam::ParamExchange::queryTemporary(device(), kSearchMessage, kFoundBytes, reply);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    const std::vector<FoundRecord> found = vnparam::ParamExchange::records<FoundRecord>(reply);
    Json::Value array(Json::arrayValue);
    // A recorder that found nothing answers one record whose address begins with 0.
    if (found.size() == 1 && found.front()[ipc_layout::kFoundAddress] == 0) {
        return vnparam::ParamJsonText::answer(array);
    }
    std::vector<std::string> added;
    // With no table answer for this device the list stays empty, and the search then leaves out
    // recorders alone.
    added_.get(deviceId(), added);
    for (const FoundRecord& record : found) {
        if (FoundIsRecorder(record)) continue;
        // Relies on the order GetAll stored; an unsorted list would let bound cameras through.
        if (std::binary_search(added.begin(), added.end(), FoundAddress(record))) continue;
        array.append(FoundToJson(record));
    }
    return vnparam::ParamJsonText::answer(array);
}

// ---- Saves -------------------------------------------------------------------------------

bool IPCSet::slotOf(vnparam::ParamJsonIn& in, const char* key, std::size_t count, std::size_t& slot)
{
    const Json::Value& v = in.value(key);
    // A missing key is not a number and is refused here, so it cannot pass for slot 0. A double is
    // taken when it is a whole number in int range: 3.0 names slot 3, 3.5 is refused.
    if (!v.isIntegral() && !(v.isDouble() && v.isInt())) return false;
    const int32_t s = in.toInt(v);
    // The sign is tested before the cast, since -1 as a size would be a huge number. With 16
    // slots, 15 is the last one accepted.
    if (!in.ok() || s < 0 || std::size_t(s) >= count) return false;
    slot = std::size_t(s);
    return true;
}

int IPCSet::SaveAll(std::string json)
{
    Json::Value request;
    if (!vnparam::ParamJsonText::parseSaveObject(json, request)) return kSaveFailed;
    vnparam::ParamJsonIn in(request);
    const int type = in.asInt("type");
    // Tested before the switch because kAdd is 0: a type that could not be read must not be taken
    // for an operation.
    if (!in.ok()) return kSaveFailed;
    // Each handler checks the shape of its own argument: an array for add and delete, an object
    // for a slot change and a network change.
    const Json::Value& data = in.value("data");
    switch (type) {
    case kAdd: return AddIpc(data);
    case kChange: return ModifyIPCInfo(data);
    case kDelete: return DeleteIpc(data);
    case kNetworkChange: return setRemoteIpcNet(data);
    default: return kSaveFailed;
    }
}

int IPCSet::AddIpc(const Json::Value& data)
{
    std::vector<Record> records;
    if (!held().get(deviceId(), records)) return kSaveFailed;
    // Each element needs a slot of its own, so more elements than slots can be refused at once.
    // Refusing an empty array also ensures that outgoing has a front record when it is sent.
    if (!data.isArray() || data.empty() || data.size() > records.size()) return kSaveFailed;
    std::vector<Record> outgoing;
    std::set<std::size_t> named;
    for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
        vnparam::ParamJsonIn in(data[i]);
        std::size_t slot = 0;
        if (!data[i].isObject() || !slotOf(in, "boundchannel", records.size(), slot)) return kSaveFailed;
        // insert reports false for a slot already named. Without this, two elements for slot 3
        // would both edit the same record, and the second would be laid over the first.
        if (!named.insert(slot).second) return kSaveFailed;
        // A reference into the copied table, so the edit reaches both the record sent and the
        // table held afterwards. Any refusal in this loop drops the whole copy, including elements
        // already converted.
        Record& record = records[slot];
        AddToStruct(in, record);
        if (!in.ok()) return kSaveFailed;
        // AddToStruct leaves the size and the selector to its caller. Both must be set before the
        // push_back, which copies the record as it is at that moment.
        vnparam::set_record_size(record);
        vnparam::le_store<uint32_t>(record.data() + vnparam::ParamChannelSelector::kOffset,
                                    vnparam::ParamChannelSelector::of(int(slot)));
        outgoing.push_back(record);
    }
    // All bindings go out in one command; the vector keeps its records side by side, so the first
    // one's address and the count describe them all.
    const int result =
        vnparam::ParamExchange::send(device(), command(), nullptr, outgoing.front().data(), outgoing.size());
    // Runs whatever result says, so after a failed send the held table shows the request and not
    // the device until the next QueryAll.
    held().set(deviceId(), std::move(records));
    return vnparam::save_result(result);
}

int IPCSet::ModifyIPCInfo(const Json::Value& data)
{
    std::vector<Record> records;
    if (!held().get(deviceId(), records) || !data.isObject()) return kSaveFailed;
    vnparam::ParamJsonIn in(data);
    std::size_t slot = 0;
    if (!slotOf(in, "boundchannel", records.size(), slot)) return kSaveFailed;
    Record& record = records[slot];
    // Goes through the override, which ends in ModifyToStruct and ignores the slot number; the
    // record is edited in place within the copied table.
    fromJson(in, record, int(slot));
    if (!in.ok()) return kSaveFailed;
    const int result = sendChannel(int(slot), record);
    // The change is held whatever sendChannel returned, as in an add.
    held().set(deviceId(), std::move(records));
    return result;
}

int IPCSet::DeleteIpc(const Json::Value& data)
{
    std::vector<Record> records;
    if (!held().get(deviceId(), records)) return kSaveFailed;
    if (!data.isArray() || data.empty()) return kSaveFailed;
    std::vector<Record> outgoing;
    // Elements past the number of slots are ignored, where an add would refuse the request: 20
    // elements on a 16-slot table are cut to the first 16.
    const std::size_t n = std::min<std::size_t>(data.size(), records.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Json::Value& element = data[Json::ArrayIndex(i)];
        vnparam::ParamJsonIn in(element);
        std::size_t slot = 0;
        if (!element.isObject() || !slotOf(in, "deleteindex", records.size(), slot)) return kSaveFailed;
        Record& record = records[slot];
        // Freeing a slot clears its switch alone; the camera's address, name and login stay in the
        // record. A slot named twice is not refused here and is sent twice.
        vnparam::put<ipc_layout::Enable>(record, 0);
        vnparam::set_record_size(record);
        outgoing.push_back(record);
    }
    // Reached with nothing to send when the held table has no slots, since n is then 0; front()
    // below needs at least one record.
    if (outgoing.empty()) return kSaveFailed;
    const int result =
        vnparam::ParamExchange::send(device(), command(), nullptr, outgoing.front().data(), outgoing.size());
    held().set(deviceId(), std::move(records));
    return vnparam::save_result(result);
}

// Neither reads nor changes the held table, so it works without an earlier QueryAll, and the table
// shows new camera settings only after it is read again.
int IPCSet::setRemoteIpcNet(const Json::Value& data)
{
    if (!data.isObject()) return kSaveFailed;
    vnparam::ParamJsonIn in(data);
    NetworkRecord record{};
    NetworkToStruct(in, record);
    // Conversion errors gather in the reader while every field is written, so this one test after
    // the conversion covers them all and must come before the send.
    if (!in.ok()) return kSaveFailed;
    return vnparam::save_result(vnparam::ParamExchange::send(device(), kNetworkCommand, nullptr, record.data(), 1));
}
