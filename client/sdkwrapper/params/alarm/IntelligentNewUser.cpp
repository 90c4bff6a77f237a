/*
 * Translates a channel's snapshot record to JSON and back by tables of offsets. Plain settings go
 * through one table into the top-level object, the region goes through a second into a nested
 * object, and the two frame values form an array. A save writes into the record it is given, so
 * bytes that no table or array covers keep their contents.
 */
#include "IntelligentNewUser.h"

#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace snapshot_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;

// Handed out unsigned, taken back with the signed conversion (the device's own asymmetry).
constexpr AlarmField count32(std::size_t offset, const char* key)
{
    return AlarmField{offset, 4, key, AlarmConversion::Integer, AlarmSave::Write, false};
}
constexpr AlarmField unsigned32(std::size_t offset, const char* key)
{
    return AlarmField{offset, 4, key, AlarmConversion::Unsigned, AlarmSave::Write, false};
}

// Bytes 57-63 and 80-207 are the device's own and carried as delivered.
constexpr AlarmField kFields[] = {
    count32(8, "delaycount"),   count32(12, "misscount"),  count32(16, "rminsize_w"), count32(20, "rminsize_h"),
    count32(24, "rmaxsize_w"),  count32(28, "rmaxsize_h"), count32(32, "pminsize"),   count32(36, "pmaxsize"),
    count32(40, "cropused"),    count32(44, "tframeNum"),
    vnparam::as_switch(AlarmField{56, 1, "HGIntSwitch", AlarmConversion::Unsigned, AlarmSave::Write, false}),
    unsigned32(64, "SnapShotMode"),
    unsigned32(76, "SavePic"),
};

// "Rect": four signed 16-bit values, taken back signed.
constexpr const char* kRectKey = "Rect";
// The offsets count from the start of the record, not of the region, so both directions pass the
// whole record along with the nested object.
constexpr AlarmField kRect[] = {
    AlarmField{48, 2, "x", AlarmConversion::Unsigned, AlarmSave::Write, true},
    AlarmField{50, 2, "y", AlarmConversion::Unsigned, AlarmSave::Write, true},
    AlarmField{52, 2, "w", AlarmConversion::Unsigned, AlarmSave::Write, true},
    AlarmField{54, 2, "h", AlarmConversion::Unsigned, AlarmSave::Write, true},
};

constexpr const char* kFramesKey = "SnapShotFrame";
// Two 4-byte values at 68 and 72 fill the gap between "SnapShotMode" (64-67) and "SavePic"
// (76-79).
constexpr std::size_t kFramesAt = 68;
constexpr std::size_t kFrames = 2;

}  // namespace snapshot_layout
}  // namespace

IntelligentNewUser::IntelligentNewUser() : ParamListPage(kMessage) {}

Json::Value IntelligentNewUser::StructToJson(const Record& record, int ch)
{
    using namespace snapshot_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmFields::toJson(record, kFields, out);
    Json::Value rect(Json::objectValue);
    vnparam::AlarmFields::toJson(record, kRect, rect);
    out[kRectKey] = rect;
    out[kFramesKey] = vnparam::AlarmFields::arrayToJson(record.data(), record.size(), kFramesAt, kFrames, 4);
    // The channel comes from the caller, not from the record, and JsonToStruct does not read it
    // back.
    out[vnparam::AlarmLinkage::kCh] = ch;
    return out;
}

void IntelligentNewUser::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace snapshot_layout;
    vnparam::AlarmFields::fromJson(in, kFields, record);
    vnparam::ParamJsonIn rect(in.object(kRectKey));
    vnparam::AlarmFields::fromJson(rect, kRect, record);
    // The nested reader notes its failures in itself. Without this line a wrong type inside "Rect"
    // would not reach the caller, who sees only `in`.
    if (!rect.ok()) in.fail();
    vnparam::AlarmFields::arrayFromJson(in, in.array(kFramesKey), AlarmConversion::Unsigned, true, record.data(),
                                        record.size(), kFramesAt, kFrames, 4);
}
