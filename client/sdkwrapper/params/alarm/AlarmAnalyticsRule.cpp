/*
 * Converts the record shared by several analytics rules in layers: the linkage header, the common
 * fields, the geometry and the extended linkage block. The shape selects how bytes 32 to 287 are
 * read and whether the snapshot fields take part. Both directions must be given the same shape for
 * a record.
 */
#include "AlarmAnalyticsRule.h"

#include "AlarmAnalyticsHeader.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"
#include "AlarmLinkageEx.h"
#include "AlarmRuleGeometry.h"

namespace vnparam {

namespace analytics_rule_layout {

// The arguments are the byte offset and the number of shapes. Each shape takes 8 bytes: 32 + 16 *
// 8 = 160, 160 + 16 * 8 = 288, and 32 lines from 32 also end at 288.
constexpr AlarmRuleGeometry kRects(32, 16);
constexpr AlarmRuleGeometry kRectLines(160, 16);
constexpr AlarmRuleGeometry kCrossingLines(32, 32);
constexpr AlarmLinkageEx kLinkageEx = AlarmLinkageEx::at(288, true);
static_assert(kRects.end() == kRectLines.offset() && kRectLines.end() == kLinkageEx.channelsAt(),
              "rectangles and lines fill 32..287");
static_assert(kCrossingLines.end() == kLinkageEx.channelsAt(), "32 lines fill 32..287");
static_assert(kLinkageEx.fits(416), "the extended linkage block ends at 416");

// Byte 419 is left out between its neighbours because it belongs to the snapshot table.
constexpr AlarmField kFields[] = {
    alarm_byte(25, "RuleScene"),
    alarm_byte(26, "Sensitive"),
    alarm_byte(27, "RuleType"),
    alarm_byte(28, "RuleTypeAdd"),
    alarm_switch(29, "DrawLineEnable"),
    alarm_switch(30, "sendToFTP"),
    alarm_switch(31, "FtpLink"),
    alarm_byte(416, "IVALines"),
    alarm_switch(417, "PushSwitch"),
    alarm_switch(418, "FtpVideoLink"),
    alarm_switch(420, "CloudPicUpload"),
    alarm_switch(421, "CloudVideoUpload"),
};

// Used for the Detection shape alone. In a Crossing record these bytes are neither answered nor
// written here, which leaves them to the rule's own page.
constexpr AlarmField kSnapshotFields[] = {
    alarm_byte(419, "SnapInterval"),
    alarm_byte(422, "SnapModel"),
    AlarmField{428, 2, "MinPixel", AlarmConversion::Integer, AlarmSave::Write, false},
    alarm_byte(430, "RuleKind"),
    alarm_byte(431, "SnapNum"),
    alarm_byte(433, "MotionDet"),
};

}  // namespace analytics_rule_layout

Json::Value AlarmAnalyticsRule::toJson(const Record& record, Shape shape, int ch)
{
    using namespace analytics_rule_layout;
    Json::Value out(Json::objectValue);
    AlarmAnalyticsHeader::toJson(record, out);
    AlarmFields::toJson(record, kFields, out);
    if (shape == Shape::Detection) {
        AlarmFields::toJson(record, kSnapshotFields, out);
        out["RuleRect"] = kRects.toJson(record.data(), record.size());
        out["RuleLine"] = kRectLines.toJson(record.data(), record.size());
    } else {
        out["RuleLine"] = kCrossingLines.toJson(record.data(), record.size());
    }
    kLinkageEx.toJson(record.data(), record.size(), out);
    // Set last, so the caller's number stands whatever the steps before have put under this key.
    out[AlarmLinkage::kCh] = ch;
    return out;
}

// The wrong shape would do damage: saving a Detection record as Crossing writes lines from byte
// 32, over its rectangles. Bytes without a row in the tables keep their delivered values, so
// `record` should hold the device's record beforehand.
void AlarmAnalyticsRule::fromJson(ParamJsonIn& in, Shape shape, Record& record)
{
    using namespace analytics_rule_layout;
    AlarmAnalyticsHeader::fromJson(in, record);
    AlarmFields::fromJson(in, kFields, record);
    if (shape == Shape::Detection) {
        AlarmFields::fromJson(in, kSnapshotFields, record);
        kRects.fromJson(in, in.array("RuleRect"), record.data(), record.size());
        kRectLines.fromJson(in, in.array("RuleLine"), record.data(), record.size());
    } else {
        kCrossingLines.fromJson(in, in.array("RuleLine"), record.data(), record.size());
    }
    kLinkageEx.fromJson(in, record.data(), record.size());
}

}  // namespace vnparam
