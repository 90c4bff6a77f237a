#include "HumanDetection.h"

#include "AlarmAnalyticsRule.h"
#include "AlarmFields.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace human_layout {

using vnparam::alarm_byte;

// Beyond the shared record; bytes 423-427 and 434-439 are the device's own and carried as
// delivered.
constexpr vnparam::AlarmField kFields[] = {
    alarm_byte(432, "DetectType"),
};

}  // namespace human_layout
}  // namespace

HumanDetection::HumanDetection() : ParamListPage(kMessage) {}

Json::Value HumanDetection::StructToJson(const Record& record, int ch)
{
    Json::Value out = vnparam::AlarmAnalyticsRule::toJson(record, vnparam::AlarmAnalyticsRule::Shape::Detection, ch);
    vnparam::AlarmFields::toJson(record, human_layout::kFields, out);
    return out;
}

void HumanDetection::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::AlarmAnalyticsRule::fromJson(in, vnparam::AlarmAnalyticsRule::Shape::Detection, record);
    vnparam::AlarmFields::fromJson(in, human_layout::kFields, record);
}
