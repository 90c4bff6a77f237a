#include "RTSP.h"

#include "ParamByteKey.h"
#include "ParamPort.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace rtsp_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

using RtspPort = ParamField<4, uint32_t>;
using AuthMode = ParamField<8, uint32_t>;
using RtspEnable = ParamField<12, uint32_t>;
using UserName = ParamText<16, 32>;
using Password = ParamText<48, 32>;
constexpr ParamByteKey kSwitches[] = {vnparam::byte_switch(80, "Checkflag"),
                                      vnparam::byte_switch(81, "anonymousLogin"),
                                      vnparam::byte_switch(82, "IpEyeEnable")};
// 83 is reserved; 84 holds the external port of the network base page.
static_assert(Password::offset + Password::width == 80, "the switches follow the password");

}  // namespace rtsp_layout
}  // namespace

RTSP::RTSP() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

Json::Value RTSP::StructToJson(const Record& record)
{
    using namespace rtsp_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    out["RtspPort"] = Json::UInt(get<RtspPort>(record));
    out["enAuthMode"] = Json::UInt(get<AuthMode>(record));
    out["RtspEnable"] = Json::UInt(get<RtspEnable>(record));
    out["RtspUserName"] = vnparam::get_text<UserName>(record);
    out["RtspPassword"] = vnparam::get_secret<Password>(record, "RtspPassword");
    vnparam::byte_keys_to_json(record, kSwitches, out);
    return out;
}

void RTSP::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace rtsp_layout;
    using vnparam::put;
    // Unsigned fields are handed out unsigned; a negative or too large number is refused whole.
    vnparam::put_port<RtspPort>(record, in, "RtspPort");
    put<AuthMode>(record, in.asInt64("enAuthMode"));
    put<RtspEnable>(record, in.asInt64("RtspEnable"));
    vnparam::put_text<UserName>(record, in.asString("RtspUserName"));
    vnparam::put_secret<Password>(record, in, "RtspPassword");
    vnparam::byte_keys_from_json(in, kSwitches, record);
}
