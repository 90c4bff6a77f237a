/*
 * Converts the upgrade record to JSON and back at fixed byte offsets. The class's toJson and
 * fromJson overrides forward to the two static converters here, which keep no state of their own.
 * The answer carries four keys, while a save takes in only the two switches.
 */
#include "AutoUpgrade.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace upgrade_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using Enable = ParamField<4, uint8_t>;
using Prompt = ParamField<5, uint8_t>;
using DeviceType = ParamText<16, 36>;
using SoftwareVer = ParamText<52, 36>;
// 52 + 36 = 88, so a change of offset or width here stops the build.
static_assert(SoftwareVer::offset + SoftwareVer::width == AutoUpgrade::kRecordBytes, "the version ends the record");

}  // namespace upgrade_layout
}  // namespace

AutoUpgrade::AutoUpgrade() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

Json::Value AutoUpgrade::StructToJson(const Record& record)
{
    using namespace upgrade_layout;
    Json::Value out(Json::objectValue);
    vnparam::ParamFormProbe::markSwitches({"AutoUpgradeEnable"});
    out["AutoUpgradeEnable"] = vnparam::get<Enable>(record);
    out["AutoUpgradePrompt"] = vnparam::get<Prompt>(record);
    out["DeviceType"] = vnparam::get_text<DeviceType>(record);
    out["SoftwareVer"] = vnparam::get_text<SoftwareVer>(record);
    return out;
}

void AutoUpgrade::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace upgrade_layout;
    // The model and version bytes stay as the record already holds them, even when the JSON
    // carries those keys.
    vnparam::put<Enable>(record, in.asInt("AutoUpgradeEnable"));
    vnparam::put<Prompt>(record, in.asInt("AutoUpgradePrompt"));
}
