#include "PeopleCrossCounting.h"

#include "AlarmAnalyticsHeader.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"
#include "AlarmLinkageEx.h"
#include "AlarmRuleGeometry.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace crossing_layout {

using vnparam::AlarmField;
using vnparam::alarm_byte;

constexpr vnparam::AlarmRuleGeometry kLines(32, 32);
constexpr vnparam::AlarmLinkageEx kLinkageEx = vnparam::AlarmLinkageEx::at(288, true);
static_assert(kLines.end() == kLinkageEx.channelsAt(), "32 lines fill 32..287");
static_assert(kLinkageEx.fits(416), "the extended linkage block ends at 416");

// Byte 419 and bytes 422-439 are the device's own and carried as delivered.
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
    alarm_byte(420, "CloudPicUpload"),
    alarm_byte(421, "CloudVideoUpload"),
};

}  // namespace crossing_layout
}  // namespace

Json::Value PeopleCrossCounting::StructToJson(const Record& record, int ch)
{
    using namespace crossing_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmAnalyticsHeader::toJson(record, out);
    vnparam::AlarmFields::toJson(record, kFields, out);
    out["RuleLine"] = kLines.toJson(record.data(), record.size());
    kLinkageEx.toJson(record.data(), record.size(), out);
    out[vnparam::AlarmLinkage::kCh] = ch;
    return out;
}

void PeopleCrossCounting::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace crossing_layout;
    vnparam::AlarmAnalyticsHeader::fromJson(in, record);
    vnparam::AlarmFields::fromJson(in, kFields, record);
    kLines.fromJson(in, in.array("RuleLine"), record.data(), record.size());
    kLinkageEx.fromJson(in, record.data(), record.size());
}
