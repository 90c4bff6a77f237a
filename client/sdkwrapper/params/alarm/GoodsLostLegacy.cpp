/*
 * Builds each channel's JSON object from a fixed record by letting one helper after another add
 * its part: the shared header, the field table, the rectangle switches, the rectangles and the
 * extended linkage. A save runs the same parts in the same order over the existing record, so
 * bytes that no part covers keep their values. The asserts tie the neighbouring blocks together,
 * so moving one offset without the others stops the build.
 */
#include "GoodsLostLegacy.h"

#include "AlarmAnalyticsHeader.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"
#include "AlarmLinkageEx.h"
#include "AlarmRuleGeometry.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace goods_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;
using vnparam::alarm_byte;
using vnparam::alarm_switch;

constexpr std::size_t kRectSwitchesAt = 32;
// Eight switches stand beside 32 rectangles, so the two arrays in the JSON differ in length.
constexpr std::size_t kRectSwitches = 8;
// 40 + 32 * 8 = 296, where the linkage block starts. The rule changes what a round trip stores: a
// coordinate held as -1 is handed out as 0, and saving that answer unchanged writes 0 to the
// record.
constexpr vnparam::AlarmRuleGeometry kRects(40, 32, vnparam::AlarmRuleGeometry::Rule::EachNegativeAsZero);
constexpr vnparam::AlarmLinkageEx kLinkageEx = vnparam::AlarmLinkageEx::at(296, true);
static_assert(kRectSwitchesAt + kRectSwitches == kRects.offset(), "the switches lead the rectangles");
static_assert(kRects.end() == kLinkageEx.channelsAt(), "32 rectangles fill 40..295");
static_assert(kLinkageEx.fits(424), "the extended linkage block ends at 424");

// Byte 30 is the device's own and carried as delivered.
constexpr AlarmField kFields[] = {
    alarm_byte(25, "RuleType"),
    alarm_byte(26, "RuleScene"),
    alarm_byte(27, "Sensitive"),
    alarm_byte(28, "NewRuleType"),
    AlarmField{29, 1, "AIChannel", AlarmConversion::Integer, AlarmSave::Write, true},
    alarm_switch(31, "DrawLineEnable"),
    alarm_switch(424, "FtpLink"),
    alarm_switch(425, "sendToFTP"),
    alarm_byte(426, "IVALines"),
    alarm_switch(427, "PushSwitch"),
    alarm_byte(428, "DetonateTime"),
    alarm_switch(429, "FtpVideoLink"),
    alarm_switch(430, "CloudPicUpload"),
    alarm_switch(431, "CloudVideoUpload"),
};

}  // namespace goods_layout
}  // namespace

GoodsLostLegacy::GoodsLostLegacy() : ParamListPage(kMessage) {}

Json::Value GoodsLostLegacy::StructToJson(const Record& record, int ch)
{
    using namespace goods_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmAnalyticsHeader::toJson(record, out);
    vnparam::AlarmFields::toJson(record, kFields, out);
    out["RuleRectEnable"] =
        vnparam::AlarmFields::arrayToJson(record.data(), record.size(), kRectSwitchesAt, kRectSwitches);
    out["RuleRect"] = kRects.toJson(record.data(), record.size());
    kLinkageEx.toJson(record.data(), record.size(), out);
    // Set last, so the caller's channel number stands whatever the parts before put under this
    // key.
    out[vnparam::AlarmLinkage::kCh] = ch;
    return out;
}

void GoodsLostLegacy::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace goods_layout;
    vnparam::AlarmAnalyticsHeader::fromJson(in, record);
    vnparam::AlarmFields::fromJson(in, kFields, record);
    // Goes to the same offset and count as the reading side; the two calls must change together.
    vnparam::AlarmFields::arrayFromJson(in, in.array("RuleRectEnable"), AlarmConversion::Integer, true, record.data(),
                                        record.size(), kRectSwitchesAt, kRectSwitches);
    kRects.fromJson(in, in.array("RuleRect"), record.data(), record.size());
    kLinkageEx.fromJson(in, record.data(), record.size());
}
