#include "PeopleCrossCounting.h"

#include "AlarmAnalyticsRule.h"

PeopleCrossCounting::PeopleCrossCounting() : ParamListPage(kMessage) {}

// Nothing beyond the shared record: byte 419 and bytes 422-439 are the device's own and carried
// as delivered.
Json::Value PeopleCrossCounting::StructToJson(const Record& record, int ch)
{
    return vnparam::AlarmAnalyticsRule::toJson(record, vnparam::AlarmAnalyticsRule::Shape::Crossing, ch);
}

void PeopleCrossCounting::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::AlarmAnalyticsRule::fromJson(in, vnparam::AlarmAnalyticsRule::Shape::Crossing, record);
}
