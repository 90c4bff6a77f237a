#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMANALYTICSRULE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMANALYTICSRULE_H

// The 440-byte record the human detection, face detection and people crossing rules share:
//
//   0-24    the analytics linkage header
//   25 "RuleScene"  26 "Sensitive"  27 "RuleType"  28 "RuleTypeAdd"  29 "DrawLineEnable"
//   30 "sendToFTP"  31 "FtpLink"
//   32-287  the rule geometry, by the rule's shape:
//             Detection: 16 rectangles ("RuleRect") from 32, 16 lines ("RuleLine") from 160
//             Crossing:  32 lines ("RuleLine") from 32
//   288-415 the extended linkage block, its channel words of open length
//   416 "IVALines"  417 "PushSwitch"  418 "FtpVideoLink"  420 "CloudPicUpload"
//   421 "CloudVideoUpload"
//   Detection rules add the snapshot settings: 419 "SnapInterval"  422 "SnapModel"
//   428-429 "MinPixel" (16 bits)  430 "RuleKind"  431 "SnapNum"  433 "MotionDet"
//
// The remaining bytes are each rule's own: its page adds the rows it knows with its own table
// and the others are carried as delivered. Bytes with the integer conversion.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"
#include "ParamRecord.h"

namespace vnparam {

class AlarmAnalyticsRule {
public:
    static constexpr std::size_t kBytes = 440;
    using Record = ParamRecord<kBytes>;
    enum class Shape : uint8_t { Detection, Crossing };

    // The shared keys of the record, with "Ch" set to `ch`.
    static Json::Value toJson(const Record& record, Shape shape, int ch);
    // Writes the shared keys (not the size) from the element `in` reads.
    static void fromJson(ParamJsonIn& in, Shape shape, Record& record);
};

}  // namespace vnparam

#endif
