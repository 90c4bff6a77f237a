#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMMOTION_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMMOTION_H

// Motion detection (command 516, one 440-byte record per channel): the detector keys of
// AlarmDetectorPage and, from 280, "Pirflag", "SensitivityExNight" (night sensitivity),
// "onlySDexit", "sendToFTP", "LightLinkage", "LoudSpeaker", "Distance", "PageBit",
// "FtpVideoLink", "CloudPicUpload", "CloudVideoUpload", "FTPUpload" and "Snapshot" (294,
// left as it was by a save without it). Also answers one-channel queries.

#include <cstdint>

#include "AlarmDetectorPage.h"

class AlarmMotion : public vnparam::AlarmDetectorPage<440> {
public:
    static constexpr int32_t kMessage = 516;

    AlarmMotion();

    static void OwnToJson(const Record& record, Json::Value& out);
    static void JsonToOwn(vnparam::ParamJsonIn& in, Record& record);

protected:
    void ownToJson(const Record& record, Json::Value& out) const override { OwnToJson(record, out); }
    void ownFromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToOwn(in, record); }
};

#endif
