#include "CSystemID.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace systemid_layout {

using SystemId = vnparam::ParamField<4, uint32_t>;
static_assert(8 + 16 == CSystemID::kRecordBytes, "sixteen reserved bytes end the record");

}  // namespace systemid_layout
}  // namespace

CSystemID::CSystemID() : ParamSinglePage(kMessage) {}

Json::Value CSystemID::StructToJson(const Record& record)
{
    Json::Value out(Json::objectValue);
    out["systemID"] = Json::UInt(vnparam::get<systemid_layout::SystemId>(record));
    return out;
}

void CSystemID::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::put<systemid_layout::SystemId>(record, in.asUInt("systemID"));
}
