/*
 * Converts a report-settings record between its bytes and JSON: two addresses with their ports, a
 * type mask, a type, a period and an enable flag. StructToJson shows all of these, while
 * JsonToStruct writes over an existing record, so the type mask and the reserved bytes keep the
 * values they had.
 */
#include "TAVIKReport.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace tavikreport_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using ReportIpAddr1 = ParamText<4, 64>;
using ReportIpAddr2 = ParamText<68, 64>;
using Port1 = ParamField<132, uint32_t>;
using Port2 = ParamField<136, uint32_t>;
using ReportTypeMask = ParamField<140, uint32_t>;  // handed out, never written
using ReportType = ParamField<144, uint32_t>;
using ReportPeriod = ParamField<148, uint8_t>;
using EnableReport = ParamField<149, int8_t>;
// 150 to 159 reserved.
static_assert(ReportIpAddr2::offset + ReportIpAddr2::width == Port1::offset, "the ports follow the addresses");
// 149 + 1 + 10 makes 160 bytes. A field placed in the reserved bytes must lower the 10 by its
// size.
static_assert(EnableReport::offset + 1 + 10 == TAVIKReport::kRecordBytes, "ten reserved bytes end the record");

}  // namespace tavikreport_layout
}  // namespace

TAVIKReport::TAVIKReport() : ParamSinglePage(kMessage) {}

Json::Value TAVIKReport::StructToJson(const Record& record)
{
    using namespace tavikreport_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    vnparam::ParamFormProbe::markSwitches({"EnableReport"});
    out["ReportIpAddr1"] = vnparam::get_text<ReportIpAddr1>(record);
    out["ReportIpAddr2"] = vnparam::get_text<ReportIpAddr2>(record);
    out["Port1"] = Json::UInt(get<Port1>(record));
    out["Port2"] = Json::UInt(get<Port2>(record));
    out["ReportTypeMask"] = Json::UInt(get<ReportTypeMask>(record));
    out["ReportType"] = Json::UInt(get<ReportType>(record));
    out["ReportPeriod"] = get<ReportPeriod>(record);
    // Read as a signed byte, so the JSON can hold a negative number here.
    out["EnableReport"] = get<EnableReport>(record);
    return out;
}

// Changes `record` field by field, so after a failed read in `in` it may hold a mix of old and new
// values.
void TAVIKReport::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace tavikreport_layout;
    using vnparam::put;
    vnparam::put_text<ReportIpAddr1>(record, in.asString("ReportIpAddr1"));
    vnparam::put_text<ReportIpAddr2>(record, in.asString("ReportIpAddr2"));
    put<Port1>(record, in.asUInt("Port1"));
    put<Port2>(record, in.asUInt("Port2"));
    put<ReportType>(record, in.asUInt("ReportType"));
    put<ReportPeriod>(record, in.asUInt("ReportPeriod"));
    // Handed out signed (255 reads -1), so taken back signed.
    put<EnableReport>(record, in.asInt("EnableReport"));
}
