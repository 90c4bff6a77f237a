/*
 * Translates a channel's face detection record to JSON and back through a single table of offsets.
 * The table alone decides which keys exist, how wide each value is and how it is converted, so a
 * query and a save cover the same fields. Both conversions are static and keep no state; the
 * protected overrides call them for the page's list handling.
 */
#include "OmbrithFD.h"

#include "AlarmFields.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ombrith_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;

// The final argument sets how the stored bits are handed out: with false 0xFFFFFFFF reads as
// 4294967295, with true as -1.
constexpr AlarmField unsigned32(std::size_t offset, const char* key)
{
    return AlarmField{offset, 4, key, AlarmConversion::Unsigned, AlarmSave::Write, false};
}
// The conversion used on a save is a parameter, since "faceImageType" differs in it from the other
// three image types.
constexpr AlarmField signed32(std::size_t offset, const char* key, AlarmConversion conversion)
{
    return AlarmField{offset, 4, key, conversion, AlarmSave::Write, true};
}

// Bytes 85-95 are the device's own and carried as delivered.
constexpr AlarmField kFields[] = {
    unsigned32(8, "faceSensitivity"),
    unsigned32(12, "faceQualityEnhancement"),
    unsigned32(16, "picQuality"),
    unsigned32(20, "ploy"),
    unsigned32(24, "bigSourceImageWidth"),
    unsigned32(28, "bigSourceImageHeight"),
    unsigned32(32, "smallSourceImageWidth"),
    unsigned32(36, "smallSourceImageHeight"),
    unsigned32(40, "sceneNumber"),
    unsigned32(44, "minFaceWidth"),
    unsigned32(48, "maxFaceWidth"),
    unsigned32(52, "minFaceHeight"),
    unsigned32(56, "maxFaceHeight"),
    unsigned32(60, "isSendFullImage"),
    unsigned32(64, "isPreviewFaceInfo"),
    signed32(68, "faceImageType", AlarmConversion::Integer),
    signed32(72, "fullImageType", AlarmConversion::Unsigned),
    signed32(76, "bigSourceImageType", AlarmConversion::Unsigned),
    signed32(80, "smallSourceImageType", AlarmConversion::Unsigned),
    vnparam::as_switch(AlarmField{84, 1, "SiaIntSwitch", AlarmConversion::Unsigned, AlarmSave::Write, false}),
};

}  // namespace ombrith_layout
}  // namespace

OmbrithFD::OmbrithFD() : ParamListPage(kMessage) {}

std::string OmbrithFD::QueryAll(bool /*defaults*/)
{
    return queryList(false);
}

Json::Value OmbrithFD::StructToJson(const Record& record)
{
    Json::Value out(Json::objectValue);
    vnparam::AlarmFields::toJson(record, ombrith_layout::kFields, out);
    return out;
}

void OmbrithFD::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    // Only the table's bytes are written; bytes 0-7 lie outside it and keep what the record held.
    vnparam::AlarmFields::fromJson(in, ombrith_layout::kFields, record);
}
