#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMPIR_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMPIR_H

// Passive infrared detection (command 723, one 472-byte record per channel): the detector keys
// of AlarmDetectorPage and "PIRFlag" (280, handed out only), "LightLinkage", "LoudSpeaker",
// "FtpVideoLink", "CloudPicUpload", "CloudVideoUpload", "sendToFTP" and "Snapshot" (288 and
// 289, left as they were by a save without them), and the detection polygon "DetectArea":
// 8 points {"x","y"} of unsigned 16-bit values at 440, of which a save writes as many as it
// gives. Also answers one-channel queries.

#include <cstdint>

#include "AlarmDetectorPage.h"

class AlarmPIR : public vnparam::AlarmDetectorPage<472> {
public:
    static constexpr int32_t kMessage = 723;
    static constexpr std::size_t kPointsAt = 440;
    static constexpr std::size_t kPoints = 8;

    AlarmPIR();

    static void OwnToJson(const Record& record, Json::Value& out);
    static void JsonToOwn(vnparam::ParamJsonIn& in, Record& record);

protected:
    void ownToJson(const Record& record, Json::Value& out) const override { OwnToJson(record, out); }
    void ownFromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToOwn(in, record); }
};

#endif
