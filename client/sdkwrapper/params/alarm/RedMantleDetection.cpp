/*
 * Converts one 80-byte tuning record to JSON and back from two tables: the integer fields and
 * switch go through the shared field codec, and the 32-bit reals through a loop over their offsets
 * and keys. Both directions use the same tables, so a new entry is answered and saved at once.
 */
#include "RedMantleDetection.h"

#include "AlarmConvert.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace mantle_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;

// Bytes 73-79 are the device's own and carried as delivered.
constexpr AlarmField kFields[] = {
    AlarmField{20, 4, "minFilterSize", AlarmConversion::Integer, AlarmSave::Write, true},
    AlarmField{24, 4, "nSkipFrames", AlarmConversion::Unsigned, AlarmSave::Write, true},
    vnparam::as_switch(AlarmField{72, 1, "Enable", AlarmConversion::Integer, AlarmSave::Write, true}),
};

struct RealField {
    std::size_t offset;
    const char* key;
};
// The reals fill bytes 8-19 and 28-71, four bytes each; the gap at 20-27 belongs to the two
// integers of kFields. An entry placed there would overwrite them on a save, as the reals are
// stored last.
constexpr RealField kReals[] = {
    {8, "fImgResizeFactor"},          {12, "minCircleConf"},          {16, "filterSeconds"},
    {28, "bgsUpdateSecondsSlow"},     {32, "bgsUpdateSecondsFast"},   {36, "fDetectRatioFixed"},
    {40, "fDetectRatioLosted"},       {44, "fDetectRatioOcclusion"},  {48, "fDetectRatioNonOcclusion"},
    {52, "vanishKeepSeconds"},        {56, "toFixKeepSeconds"},       {60, "occlusionKeepSeconds"},
    {64, "toMonitorWaitSeconds"},     {68, "reinitWaitSeconds"},
};

}  // namespace mantle_layout
}  // namespace

RedMantleDetection::RedMantleDetection() : ParamListPage(kMessage) {}

Json::Value RedMantleDetection::StructToJson(const Record& record, int ch)
{
    using namespace mantle_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmFields::toJson(record, kFields, out);
    for (const RealField& f : kReals) {
        // Rounding hides the noise of widening a 32-bit real: 0.1 is held as about 0.1000000015
        // and answered as 0.1.
        out[f.key] = vnparam::AlarmConvert::rounded(vnparam::AlarmConvert::loadF32(record.data() + f.offset));
    }
    out[vnparam::AlarmLinkage::kCh] = ch;
    return out;
}

// Bytes that neither table names stay as they are in the given record.
void RedMantleDetection::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace mantle_layout;
    vnparam::AlarmFields::fromJson(in, kFields, record);
    for (const RealField& f : kReals) {
        vnparam::AlarmConvert::storeF32(record.data() + f.offset, vnparam::AlarmConvert::toF32(in, in.value(f.key)));
    }
}
