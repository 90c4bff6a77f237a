/*
 * Maps the 24-byte audio record to JSON and back through a single key table that both directions
 * share.
 */
#include "VoiceCtrl.h"

#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace voice_layout {

using vnparam::ParamField;

using Key = vnparam::ParamByteKey;
// Bytes 8 and 9 have no row, so they are neither answered nor changed by a save.
constexpr Key kKeys[] = {
    {4, "VoiceCtrl", true},          {5, "MicInVolume", true},        {6, "LineOutVolume", true},
    {7, "AdecEncoding", true},       {10, "AudioSampleRate", true},
    vnparam::byte_switch(11, "AudioSampleEnable", false),
    {12, "AdecEncodingSupport", false},
};
// Evaluated at compile time: a row at offset 24 or beyond stops the build instead of reaching past
// the record.
constexpr bool fit()
{
    for (const Key& key : kKeys) {
        if (key.offset >= VoiceCtrl::kRecordBytes) return false;
    }
    return true;
}
static_assert(fit(), "the audio keys lie in the record");
// The last row is byte 12, so 13 bytes plus 11 reserved make 24.
static_assert(12 + 1 + 11 == VoiceCtrl::kRecordBytes, "eleven reserved bytes end the record");

}  // namespace voice_layout
}  // namespace

VoiceCtrl::VoiceCtrl() : ParamSinglePage(kMessage, Read::OwnBlock) {}

Json::Value VoiceCtrl::StructToJson(const Record& record)
{
    using namespace voice_layout;
    Json::Value out(Json::objectValue);
    vnparam::byte_keys_to_json(record, kKeys, out);
    return out;
}

void VoiceCtrl::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace voice_layout;
    vnparam::byte_keys_from_json(in, kKeys, record);
}
