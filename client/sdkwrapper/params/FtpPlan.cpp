/*
 * Converts each channel's upload schedule between slot bytes and one JSON member per kind, with
 * the base class calling in for every record and kSlots doing the work on the days.
 */
#include "FtpPlan.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ftpplan_layout {

using vnparam::ParamField;

using PageBit = ParamField<392, uint8_t>;
// The eight days fill 392 - 8 = 384 bytes, 48 one-byte slots a day.
static_assert(FtpPlan::kSlots.end() == PageBit::offset, "\"PageBit\" follows the eighth day");
static_assert(PageBit::offset + 1 + 63 == FtpPlan::kRecordBytes, "63 reserved bytes end the record");

struct Kind {
    const char* key;
    uint32_t flag;
};
constexpr Kind kKinds[] = {{"Normal", 0x01}, {"Motion", 0x02}, {"Alarm", 0x04}, {"Pir", 0x08}, {"Intelligent", 0x10}};

}  // namespace ftpplan_layout
}  // namespace

FtpPlan::FtpPlan() : ParamListPage(kMessage) {}

Json::Value FtpPlan::StructToJson(const Record& record, int index)
{
    using namespace ftpplan_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["PageBit"] = vnparam::get<PageBit>(record);
    for (const Kind& kind : kKinds) out[kind.key] = kSlots.days(record.data(), record.size(), kind.key, kind.flag);
    return out;
}

void FtpPlan::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ftpplan_layout;
    // Each pass handles one kind's bit, so a slot marked Normal and Alarm ends with 0x01 + 0x04 =
    // 0x05.
    for (const Kind& kind : kKinds) kSlots.readKind(in, kind.key, record.data(), record.size(), kind.flag);
    vnparam::set_record_size(record);
}
