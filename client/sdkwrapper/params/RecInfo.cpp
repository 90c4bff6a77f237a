/*
 * Turns a channel's status record into the JSON object of a page that only reads. There is no
 * conversion back.
 */
#include "RecInfo.h"

#include <string>

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace recinfo_layout {

using vnparam::ParamField;

using StatusValid = ParamField<4, uint32_t>;
using RecStatus = ParamField<8, uint8_t>;
using RecType = ParamField<9, uint8_t>;
using Fps = ParamField<10, uint8_t>;
using Bitrate = ParamField<12, uint32_t>;
using Width = ParamField<16, uint16_t>;
using Height = ParamField<18, uint16_t>;
using RecStreamMode = ParamField<20, uint8_t>;
using RecordSwitch = ParamField<21, uint8_t>;
// The last field lies at 21, so 21 + 1 + 10 gives the 32 bytes of the record.
static_assert(RecordSwitch::offset + 1 + 10 == RecInfo::kRecordBytes, "ten reserved bytes end the record");

}  // namespace recinfo_layout
}  // namespace

RecInfo::RecInfo() : ParamListPage(kMessage) {}

Json::Value RecInfo::StructToJson(const Record& record, int index)
{
    using namespace recinfo_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    vnparam::ParamFormProbe::markSwitches({"RecordSwitch"});
    out["ch"] = index;
    // A channel whose status is not valid answers with "ch" alone; readers must expect the other
    // keys to be absent.
    if (get<StatusValid>(record) == 0) return out;
    out["ChnNo"] = index;
    out["RecStatus"] = get<RecStatus>(record);
    out["RecType"] = get<RecType>(record);
    out["Fps"] = get<Fps>(record);
    out["Bitrate"] = Json::UInt(get<Bitrate>(record));
    out["RecordSwitch"] = get<RecordSwitch>(record);
    // A width of 1920 and a height of 1080 give "1920 x 1080".
    out["Resolution"] = std::to_string(get<Width>(record)) + " x " + std::to_string(get<Height>(record));
    out["RecStreamMode"] = get<RecStreamMode>(record);
    return out;
}
