#include "TorvaWifi.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace wifi_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using Channel = ParamField<4, uint32_t>;
using Region = ParamField<16, uint8_t>;
using Version = ParamText<17, 39>;
static_assert(Version::offset + Version::width == TorvaWifi::kRecordBytes, "the version ends the record");

}  // namespace wifi_layout
}  // namespace

TorvaWifi::TorvaWifi() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

Json::Value TorvaWifi::StructToJson(const Record& record)
{
    using namespace wifi_layout;
    Json::Value out(Json::objectValue);
    out["channel"] = Json::UInt(vnparam::get<Channel>(record));
    out["region"] = vnparam::get<Region>(record);
    out["wifiVersion"] = vnparam::get_text<Version>(record);
    return out;
}

void TorvaWifi::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace wifi_layout;
    // Handed out unsigned: both signs are taken back.
    vnparam::put<Channel>(record, in.asInt64("channel"));
    vnparam::put<Region>(record, in.asInt("region"));
}
