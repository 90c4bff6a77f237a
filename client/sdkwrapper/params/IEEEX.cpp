/*
 * Converts the port authentication record to one flat JSON object and back through a shared set of
 * field offsets. The header's overrides route the base page's calls to the two static conversions,
 * which keep no state between calls.
 */
#include "IEEEX.h"

#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ieeex_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using Switch = ParamField<4, uint8_t>;
using EapolVersion = ParamField<36, uint32_t>;
using EapId = ParamText<40, 32>;
using Password = ParamText<72, 32>;
// 72 + 32 = 104, so a field added after the password needs a larger record.
static_assert(Password::offset + Password::width == IEEEX::kRecordBytes, "the password ends the record");

}  // namespace ieeex_layout
}  // namespace

IEEEX::IEEEX() : ParamSinglePage(kMessage, Read::ChannelMask) {}

Json::Value IEEEX::StructToJson(const Record& record)
{
    using namespace ieeex_layout;
    Json::Value out(Json::objectValue);
    vnparam::ParamFormProbe::markSwitches({"Ieee8021xSwitch"});
    out["Ieee8021xSwitch"] = vnparam::get<Switch>(record);
    out["EapolVersion"] = Json::UInt(vnparam::get<EapolVersion>(record));
    out["EapId"] = vnparam::get_text<EapId>(record);
    out["Password"] = vnparam::get_secret<Password>(record, "Password");
    return out;
}

// Bytes 5 to 35 have no name in the layout and no statement here writes them.
void IEEEX::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ieeex_layout;
    vnparam::put<Switch>(record, in.asInt("Ieee8021xSwitch"));
    // Handed out unsigned; a negative or wider number is refused.
    vnparam::put<EapolVersion>(record, in.asInt64("EapolVersion"));
    vnparam::put_text<EapId>(record, in.asString("EapId"));
    vnparam::put_secret<Password>(record, in, "Password");
}
