/*
 * Maps the dynamic-DNS record to one JSON object and back, as the two converters that the page's
 * toJson and fromJson overrides call. Queries hand out every field declared here, while a save
 * writes only part of them, so the others keep the bytes of the record it was given.
 */
#include "NetDNS.h"

#include <vector>

#include "ParamByteKey.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace dns_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

using HostName = ParamText<4, 36>;
using UserName = ParamText<40, 36>;
using UserPassword = ParamText<76, 36>;
using UseFlag = ParamField<112, uint32_t>;
// Single-byte keys, walked by both converters. Byte 118 lies between two of them and has no key,
// so neither direction touches it.
constexpr ParamByteKey kBytes[] = {{116, "ServerAddr"}, vnparam::byte_switch(117, "UseDDNS"),
                                   vnparam::byte_switch(119, "c112UseLoginFlag")};
using DdnsId = ParamText<120, 12>;
using P2pKeyId = ParamText<132, 36>;
using ExtendDdns = ParamField<168, uint32_t>;
using IpType = ParamField<172, uint8_t>;
using UserUrl = ParamText<176, 128>;
static_assert(UserPassword::offset + UserPassword::width == UseFlag::offset, "the flag follows the password");
// 176 + 128 = 304, so widening the text without the record would stop the build.
static_assert(UserUrl::offset + UserUrl::width == NetDNS::kRecordBytes, "the user address ends the record");

}  // namespace dns_layout
}  // namespace

NetDNS::NetDNS() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared, SavedSize::AsRead) {}

Json::Value NetDNS::StructToJson(const Record& record)
{
    using namespace dns_layout;
    using vnparam::get;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    out["HostName"] = get_text<HostName>(record);
    out["UserName"] = get_text<UserName>(record);
    out["UserPW"] = vnparam::get_secret<UserPassword>(record, "UserPW");
    out["DDNSUseFlag"] = Json::UInt(get<UseFlag>(record));
    vnparam::byte_keys_to_json(record, kBytes, out);
    out["DDNSID"] = get_text<DdnsId>(record);
    out["P2pKeyID"] = get_text<P2pKeyId>(record);
    out["extendDDNS"] = Json::UInt(get<ExtendDdns>(record));
    out["IpType"] = get<IpType>(record);
    out["UserUrl"] = get_text<UserUrl>(record);
    return out;
}

// "DDNSUseFlag", "P2pKeyID" and "extendDDNS" have no write here: a save that carries them does not
// change them.
void NetDNS::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace dns_layout;
    using vnparam::put_text;
    vnparam::byte_keys_from_json(in, kBytes, record);
    if (in.has("IpType")) vnparam::put<IpType>(record, in.asInt("IpType"));
    put_text<UserName>(record, in.asString("UserName"));
    vnparam::put_secret<UserPassword>(record, in, "UserPW");
    put_text<DdnsId>(record, in.asString("DDNSID"));
    put_text<HostName>(record, in.asString("HostName"));
    if (in.has("UserUrl")) put_text<UserUrl>(record, in.asString("UserUrl"));
}
