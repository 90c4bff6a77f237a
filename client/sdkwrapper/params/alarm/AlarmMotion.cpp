/*
 * Maps the motion record's own keys, from byte 280 on, between record and JSON. One table serves
 * both directions, so a key's offset is stated once, and the virtual overrides simply forward to
 * the two static methods.
 */
#include "AlarmMotion.h"

namespace motion_layout {

using vnparam::alarm_byte;
using vnparam::alarm_switch;
using vnparam::AlarmSave;

// Bytes 292 and 293 have no row, so neither direction here reads or writes them.
constexpr vnparam::AlarmField kOwn[] = {
    alarm_byte(280, "Pirflag", AlarmSave::AnswerOnly),
    alarm_byte(281, "SensitivityExNight"),
    alarm_byte(282, "onlySDexit", AlarmSave::AnswerOnly),
    alarm_switch(283, "sendToFTP"),
    alarm_switch(284, "LightLinkage"),
    alarm_switch(285, "LoudSpeaker"),
    alarm_byte(286, "Distance"),
    alarm_byte(287, "PageBit", AlarmSave::AnswerOnly),
    alarm_switch(288, "FtpVideoLink"),
    alarm_switch(289, "CloudPicUpload"),
    alarm_switch(290, "CloudVideoUpload"),
    alarm_switch(291, "FTPUpload"),
    alarm_switch(294, "Snapshot", AlarmSave::KeptWhenAbsent),
};

}  // namespace motion_layout

AlarmMotion::AlarmMotion() : AlarmDetectorPage(kMessage) {}

void AlarmMotion::OwnToJson(const Record& record, Json::Value& out)
{
    vnparam::AlarmFields::toJson(record, motion_layout::kOwn, out);
}

void AlarmMotion::JsonToOwn(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::AlarmFields::fromJson(in, motion_layout::kOwn, record);
}
