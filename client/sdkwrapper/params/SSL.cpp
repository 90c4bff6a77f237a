#include "SSL.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ssl_layout {

using vnparam::ParamField;

using HttpsType = ParamField<4, uint32_t>;
using HttpsSwitch = ParamField<8, uint8_t>;
// 9 to 11 are reserved.
using HttpsPort = ParamField<12, uint32_t>;

}  // namespace ssl_layout
}  // namespace

SSL::SSL() : ParamSinglePage(kMessage, Read::ChannelMask) {}

Json::Value SSL::StructToJson(const Record& record)
{
    using namespace ssl_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    out["HttpsType"] = Json::UInt(get<HttpsType>(record));
    out["HttpsSwitch"] = get<HttpsSwitch>(record);
    out["HttpsPort"] = Json::UInt(get<HttpsPort>(record));
    return out;
}

void SSL::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ssl_layout;
    using vnparam::put;
    put<HttpsSwitch>(record, in.asInt("HttpsSwitch"));
    // Unsigned fields are handed out unsigned; a negative or too large number is refused whole.
    put<HttpsType>(record, in.asInt64("HttpsType"));
    put<HttpsPort>(record, in.asInt64("HttpsPort"));
}
