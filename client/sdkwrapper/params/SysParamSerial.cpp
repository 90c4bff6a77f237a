#include "SysParamSerial.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace serial_layout {

struct Key {
    std::size_t offset;
    const char* key;
};
constexpr Key kKeys[] = {{4, "Protocol"}, {5, "Baudrate"}, {6, "DataBit"}, {7, "StopBit"},
                         {8, "Check"},    {9, "KbSwitch"}, {10, "FlowCtrl"}};
static_assert(10 + 1 + 1 == SysParamSerial::kRecordBytes, "one reserved byte ends the record");

}  // namespace serial_layout
}  // namespace

SysParamSerial::SysParamSerial() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

Json::Value SysParamSerial::StructToJson(const Record& record)
{
    Json::Value out(Json::objectValue);
    for (const auto& key : serial_layout::kKeys) out[key.key] = record[key.offset];
    return out;
}

void SysParamSerial::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    // Read unsigned: a negative code is refused rather than stored as its low byte.
    for (const auto& key : serial_layout::kKeys) record[key.offset] = in.asByte(key.key);
}
