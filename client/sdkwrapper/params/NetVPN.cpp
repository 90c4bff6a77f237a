/*
 * Converts the VPN client record to and from one JSON object. The layout names the offset and
 * width of a field once, and both directions use those names, so a value is written back where it
 * was read. StructToJson builds a new object; JsonToStruct changes the caller's record in place,
 * so bytes outside the named fields keep what they held.
 */
#include "NetVPN.h"

#include "ParamByteKey.h"
#include "ParamPort.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace vpn_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

// Bytes 6 and 7 are plain numbers, while byte_switch also marks its key as a check box for forms.
constexpr ParamByteKey kSwitches[] = {
    vnparam::byte_switch(4, "VpnSwitch"), vnparam::byte_switch(5, "VpnTlsKeySwitch"), {6, "VpnNetDev"},
    {7, "VpnProtocol"}, vnparam::byte_switch(384, "VpnCompLzo")};
using VpnPort = ParamField<8, uint32_t>;
using ServerIP = ParamText<16, 32>;
using UserName = ParamText<48, 32>;
using Password = ParamText<80, 32>;
using Cipher = ParamText<112, 16>;
using AddOptions = ParamText<128, 256>;
static_assert(AddOptions::offset + AddOptions::width == 384, "the compression switch follows the options");
constexpr std::size_t kReservedTail = 7;
// 384 + 1 + 7 = 392: bytes 385 to 391 have no key, and JsonToStruct leaves them alone.
static_assert(384 + 1 + kReservedTail == NetVPN::kRecordBytes, "reserved bytes end the record");

}  // namespace vpn_layout
}  // namespace

NetVPN::NetVPN() : ParamSinglePage(kMessage, Read::ChannelMask) {}

Json::Value NetVPN::StructToJson(const Record& record)
{
    using namespace vpn_layout;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    vnparam::byte_keys_to_json(record, kSwitches, out);
    out["VpnPort"] = Json::UInt(vnparam::get<VpnPort>(record));
    out["VpnServerIP"] = get_text<ServerIP>(record);
    out["VpnUserName"] = get_text<UserName>(record);
    out["VpnPassword"] = vnparam::get_secret<Password>(record, "VpnPassword");
    out["VpnCipher"] = get_text<Cipher>(record);
    out["VpnAddOptions"] = get_text<AddOptions>(record);
    return out;
}

void NetVPN::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace vpn_layout;
    using vnparam::put_text;
    // A missing key stores 0, so an object without VpnSwitch stores the switch as off; 256 fails
    // the reader instead of being cut to 0.
    vnparam::byte_keys_from_json(in, kSwitches, record);
    // Handed out unsigned; a negative or wider number is refused.
    vnparam::put_port<VpnPort>(record, in, "VpnPort");
    put_text<ServerIP>(record, in.asString("VpnServerIP"));
    put_text<UserName>(record, in.asString("VpnUserName"));
    vnparam::put_secret<Password>(record, in, "VpnPassword");
    put_text<Cipher>(record, in.asString("VpnCipher"));
    put_text<AddOptions>(record, in.asString("VpnAddOptions"));
}
