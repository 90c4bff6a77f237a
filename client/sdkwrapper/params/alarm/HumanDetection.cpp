#include "HumanDetection.h"

#include "AlarmAnalyticsHeader.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"
#include "AlarmLinkageEx.h"
#include "AlarmRuleGeometry.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace human_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;
using vnparam::alarm_byte;

constexpr vnparam::AlarmRuleGeometry kRects(32, 16);
constexpr vnparam::AlarmRuleGeometry kLines(160, 16);
constexpr vnparam::AlarmLinkageEx kLinkageEx = vnparam::AlarmLinkageEx::at(288, true);
static_assert(kRects.end() == kLines.offset() && kLines.end() == kLinkageEx.channelsAt(), "geometry fills 32..287");
static_assert(kLinkageEx.fits(416), "the extended linkage block ends at 416");

// Bytes 423-427 and 434-439 are the device's own and carried as delivered.
constexpr AlarmField kFields[] = {
    alarm_byte(25, "RuleScene"),
    alarm_byte(26, "Sensitive"),
    alarm_byte(27, "RuleType"),
    alarm_byte(28, "RuleTypeAdd"),
    alarm_byte(29, "DrawLineEnable"),
    alarm_byte(30, "sendToFTP"),
    alarm_byte(31, "FtpLink"),
    alarm_byte(416, "IVALines"),
    alarm_byte(417, "PushSwitch"),
    alarm_byte(418, "FtpVideoLink"),
    alarm_byte(419, "SnapInterval"),
    alarm_byte(420, "CloudPicUpload"),
    alarm_byte(421, "CloudVideoUpload"),
    alarm_byte(422, "SnapModel"),
    AlarmField{428, 2, "MinPixel", AlarmConversion::Integer, AlarmSave::Write, false},
    alarm_byte(430, "RuleKind"),
    alarm_byte(431, "SnapNum"),
    alarm_byte(432, "DetectType"),
    alarm_byte(433, "MotionDet"),
};

}  // namespace human_layout
}  // namespace

Json::Value HumanDetection::StructToJson(const Record& record, int ch)
{
    using namespace human_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmAnalyticsHeader::toJson(record, out);
    vnparam::AlarmFields::toJson(record, kFields, out);
    out["RuleRect"] = kRects.toJson(record.data(), record.size());
    out["RuleLine"] = kLines.toJson(record.data(), record.size());
    kLinkageEx.toJson(record.data(), record.size(), out);
    out[vnparam::AlarmLinkage::kCh] = ch;
    return out;
}

void HumanDetection::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace human_layout;
    vnparam::AlarmAnalyticsHeader::fromJson(in, record);
    vnparam::AlarmFields::fromJson(in, kFields, record);
    kRects.fromJson(in, in.array("RuleRect"), record.data(), record.size());
    kLines.fromJson(in, in.array("RuleLine"), record.data(), record.size());
    kLinkageEx.fromJson(in, record.data(), record.size());
}
