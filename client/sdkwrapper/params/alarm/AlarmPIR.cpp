/*
 * Maps the infrared record's own keys and its detection polygon between record and JSON. A table
 * handles the single bytes in both directions; the points are converted by hand, as pairs of
 * 16-bit numbers.
 */
#include "AlarmPIR.h"

namespace pir_layout {

using vnparam::alarm_byte;
using vnparam::alarm_switch;
using vnparam::AlarmSave;

// Offsets differ from the motion table: "LoudSpeaker" is 284 here and 285 there.
constexpr vnparam::AlarmField kOwn[] = {
    alarm_byte(280, "PIRFlag", AlarmSave::AnswerOnly),
    alarm_switch(283, "LightLinkage"),
    alarm_switch(284, "LoudSpeaker"),
    alarm_switch(285, "FtpVideoLink"),
    alarm_switch(286, "CloudPicUpload"),
    alarm_switch(287, "CloudVideoUpload"),
    alarm_switch(288, "sendToFTP", AlarmSave::KeptWhenAbsent),
    alarm_switch(289, "Snapshot", AlarmSave::KeptWhenAbsent),
};

}  // namespace pir_layout

AlarmPIR::AlarmPIR() : AlarmDetectorPage(kMessage) {}

void AlarmPIR::OwnToJson(const Record& record, Json::Value& out)
{
    vnparam::AlarmFields::toJson(record, pir_layout::kOwn, out);
    Json::Value points(Json::arrayValue);
    for (std::size_t k = 0; k < kPoints; ++k) {
        Json::Value point(Json::objectValue);
        // Point 3 has x at 440 + 12 = 452 and y at 454.
        point["x"] = Json::UInt(vnparam::le_load<uint16_t>(record.data() + kPointsAt + 4 * k));
        point["y"] = Json::UInt(vnparam::le_load<uint16_t>(record.data() + kPointsAt + 4 * k + 2));
        points.append(point);
    }
    out["DetectArea"] = points;
}

void AlarmPIR::JsonToOwn(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::AlarmFields::fromJson(in, pir_layout::kOwn, record);
    const Json::Value& points = in.array("DetectArea");
    // Points the list does not reach keep their coordinates; those past the eighth are ignored.
    for (std::size_t k = 0; k < kPoints && k < points.size(); ++k) {
        vnparam::ParamJsonIn point(points[Json::ArrayIndex(k)]);
        const uint32_t x = point.asUInt("x");
        const uint32_t y = point.asUInt("y");
        vnparam::put_width(record.data() + kPointsAt + 4 * k, 2, vnparam::FieldSign::Unsigned, x);
        vnparam::put_width(record.data() + kPointsAt + 4 * k + 2, 2, vnparam::FieldSign::Unsigned, y);
        // Each point has its own reader, so its failure must be passed on to in.
        if (!point.ok()) in.fail();
    }
}
