#include "AlarmMotion.h"

namespace motion_layout {

using vnparam::alarm_byte;
using vnparam::AlarmSave;

constexpr vnparam::AlarmField kOwn[] = {
    alarm_byte(280, "Pirflag", AlarmSave::AnswerOnly),
    alarm_byte(281, "SensitivityExNight"),
    alarm_byte(282, "onlySDexit", AlarmSave::AnswerOnly),
    alarm_byte(283, "sendToFTP"),
    alarm_byte(284, "LightLinkage"),
    alarm_byte(285, "LoudSpeaker"),
    alarm_byte(286, "Distance"),
    alarm_byte(287, "PageBit", AlarmSave::AnswerOnly),
    alarm_byte(288, "FtpVideoLink"),
    alarm_byte(289, "CloudPicUpload"),
    alarm_byte(290, "CloudVideoUpload"),
    alarm_byte(291, "FTPUpload"),
    alarm_byte(294, "Snapshot", AlarmSave::KeptWhenAbsent),
};

}  // namespace motion_layout

void AlarmMotion::OwnToJson(const Record& record, Json::Value& out)
{
    vnparam::AlarmFields::toJson(record, motion_layout::kOwn, out);
}

void AlarmMotion::JsonToOwn(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::AlarmFields::fromJson(in, motion_layout::kOwn, record);
}
