// Fuzz entry of the IP channel page's records: the first byte picks the check, the rest is
// what a device delivered (a slot record, a found-camera record) or a save text.
//  - A slot's table object, written back as a slot change with its keys renamed as the
//    caller does, gives back the same record (texts compared where they are plain ASCII;
//    the port taken back unsigned, as the table hands it out).
//  - A found camera's search object, bound to a slot as the caller does, writes exactly the
//    camera's fields into the slot and leaves every other byte.
//  - Any text as an add, a change or a network change never faults; the bytes those never
//    write stay, and a network record's reserved bytes stay zero.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzPageSupport.h"
#include "IPCSet.h"
#include "ParamItems.h"

namespace {

using pagefuzz::ParamJsonIn;
using pagefuzz::ParamJsonText;
using pagefuzz::recordOf;
using pagefuzz::throughText;
using Slot = IPCSet::Record;
using Found = IPCSet::FoundRecord;
using Net = IPCSet::NetworkRecord;

uint32_t u32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void check(bool condition)
{
    if (!condition) std::abort();
}

struct TextField {
    std::size_t offset, width;
};

// The field's text when it is plain ASCII (it then survives the JSON writer unchanged).
bool asciiText(const uint8_t* field, std::size_t width, std::string& text)
{
    text.assign(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), width));
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// What a text field holds after its own text was written back: the text, then zeros.
void normaliseTexts(Slot& record, const TextField* fields, std::size_t count, const Slot& written)
{
    for (std::size_t f = 0; f < count; ++f) {
        std::string text;
        uint8_t* field = record.data() + fields[f].offset;
        if (!asciiText(field, fields[f].width, text)) {
            std::memcpy(field, written.data() + fields[f].offset, fields[f].width);
            continue;
        }
        std::memset(field + text.size(), 0, fields[f].width - text.size());
    }
}

void slotChangeRoundTrip(const uint8_t* data, std::size_t size)
{
    const Slot record = recordOf<Slot>(data, size);
    const Json::Value table = throughText(IPCSet::StructToJson(record, 0));
    Json::Value change(Json::objectValue);
    const char* const renamed[][2] = {
        {"Port", "port"},         {"UserName", "username"}, {"UserPW", "password"},   {"ChnNo", "ChnNo"},
        {"Protocol", "protocol"}, {"ChnMax", "chnmax"},     {"macAddr", "mac"},       {"DevAlias", "devalias"},
        {"AliasPos", "aliaspos"}, {"sIPAddr", "ip"},        {"poeflag", "poeflag"},   {"poePhyMode", "poePhyMode"},
        {"Ipv6Addr", "Ipv6Addr"}, {"netMode", "netMode"},
    };
    for (const auto& r : renamed) change[r[1]] = table[r[0]];
    uint8_t mask[4] = {};
    check(vnparam::ParamItems::parseIpv4Text(table["mask"].asString(), mask));
    for (int k = 0; k < 4; ++k) change["netmask_" + std::to_string(k)] = mask[k];

    Slot written = record;
    ParamJsonIn in(change);
    IPCSet::ModifyToStruct(in, written);
    check(in.ok());
    static const TextField texts[] = {{16, 36}, {52, 36}, {104, 36}, {288, 36}, {328, 64}, {456, 64}};
    Slot expected = record;
    normaliseTexts(expected, texts, sizeof texts / sizeof texts[0], written);
    check(expected == written);
}

void foundCameraBound(const uint8_t* data, std::size_t size)
{
    const std::size_t half = size / 2;
    const Found found = recordOf<Found>(data, half);
    const Slot slot = recordOf<Slot>(data + half, size - half);
    const Json::Value camera = throughText(IPCSet::FoundToJson(found));
    Json::Value add(Json::objectValue);
    const char* const renamed[][2] = {
        {"IPAddr", "ip"},         {"UserName", "username"},       {"UserPW", "password"},
        {"MacAddr", "mac"},       {"Protocol", "protocol"},       {"NetWorekMode", "netMode"},
        {"port", "port"},         {"chnmax", "chnmax"},           {"Version", "Version"},
        {"WebPort", "WebPort"},   {"switchflag", "switchflag"},   {"portnum", "portnum"},
        {"devtype", "devtype"},   {"manufacturer", "manufacturer"}, {"softversion", "softversion"},
        {"MulChannel", "MulChannel"}, {"Ipv6Addr", "Ipv6Addr"},   {"DevTypeULLlo", "DevTypeULLlo"},
        {"DevTypeULLhi", "DevTypeULLhi"},
    };
    for (const auto& r : renamed) add[r[1]] = camera[r[0]];
    for (const char* quad : {"Netmask", "GateWay", "Dns1", "Dns2"}) {
        for (int k = 0; k < 4; ++k) {
            const std::string key = std::string(quad) + "_" + std::to_string(k);
            add[key] = camera[key];
        }
    }
    for (int k = 0; k < 4; ++k) add["mask_" + std::to_string(k)] = camera["Netmask_" + std::to_string(k)];

    Slot written = slot;
    ParamJsonIn in(add);
    IPCSet::AddToStruct(in, written);
    check(in.ok());

    // Every field the add writes, from the camera's bytes.
    Slot expected = slot;
    const auto copy = [&](std::size_t to, std::size_t from, std::size_t n) {
        std::memcpy(&expected[to], &found[from], n);
    };
    copy(12, 24, 4);                                     // port
    expected[89] = found[148];                           // protocol
    expected[90] = 1;                                    // enabled
    expected[91] = found[149];                           // channels
    expected[93] = found[150];                           // version
    copy(96, 192, 8);                                    // device type
    copy(284, 8, 4);                                     // mask
    copy(392, 12, 12);                                   // gateway, DNS servers
    copy(404, 28, 4);                                    // web port
    copy(408, 188, 2);                                   // switch flag, port number
    copy(448, 336, 8);                                   // channel bits
    expected[520] = found[191];                          // address mode
    const TextField from[] = {{40, 36}, {76, 36}, {152, 36}, {272, 24}, {296, 40}, {236, 36}, {344, 64}};
    const TextField to[] = {{16, 36}, {52, 36}, {104, 36}, {176, 36}, {212, 36}, {248, 36}, {456, 64}};
    for (std::size_t f = 0; f < sizeof from / sizeof from[0]; ++f) {
        std::string text;
        if (!asciiText(&found[from[f].offset], from[f].width, text)) {
            std::memcpy(&expected[to[f].offset], &written[to[f].offset], to[f].width);
            continue;
        }
        std::memset(&expected[to[f].offset], 0, to[f].width);
        std::memcpy(&expected[to[f].offset], text.data(), std::min(text.size(), to[f].width));
    }
    const std::string ip = vnparam::ParamItems::ipv4Text(&found[4]);
    std::memset(&expected[328], 0, 64);
    std::memcpy(&expected[328], ip.data(), ip.size());
    check(expected == written);
}

void anyText(const uint8_t* data, std::size_t size, int which)
{
    Json::Value saved;
    if (!ParamJsonText::parseSave(std::string(reinterpret_cast<const char*>(data), size), saved)) return;
    ParamJsonIn in(saved);
    if (which == 2) {
        Net net{};
        IPCSet::NetworkToStruct(in, net);
        check(u32(net.data()) == IPCSet::kNetworkBytes);
        for (std::size_t at = 30; at < 60; ++at) check(net[at] == 0);
        static const std::size_t addresses[] = {252, 316, 380, 444, 572, 636};
        for (const std::size_t address : addresses) {
            for (std::size_t at = address + 4; at < address + 64; ++at) check(net[at] == 0);
        }
        for (std::size_t at = 828; at < 832; ++at) check(net[at] == 0);
        return;
    }
    const Slot record = recordOf<Slot>(data, size);
    Slot written = record;
    if (which == 0) IPCSet::AddToStruct(in, written);
    else IPCSet::ModifyToStruct(in, written);
    // The size, the selector and the address bytes are never the keys' to write.
    for (std::size_t at = 0; at < 12; ++at) check(written[at] == record[at]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t pick = data[0] % 5;
    ++data;
    --size;
    switch (pick) {
    case 0: slotChangeRoundTrip(data, size); break;
    case 1: foundCameraBound(data, size); break;
    default: anyText(data, size, pick - 2); break;
    }
    return 0;
}
