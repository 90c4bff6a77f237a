/*
 * Converts the maintenance record to JSON and back. One key table serves both directions for the
 * single-byte fields, and the user names are added to the answer by a loop of their own.
 */
#include "CSysMaintain.h"

#include <string>

#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace maintain_layout {

using vnparam::ParamByteKey;

// The entries marked false are answered but not taken from a save.
constexpr ParamByteKey kKeys[] = {
    {4, "time_0"},          {5, "time_1"},           {6, "time_2"},           {8, "automaintain"},
    {9, "maintainperiod1"}, {10, "maintainperiod2"}, {11, "defaultuserid"},   {12, "EnabledUserList", false},
    vnparam::byte_switch(13, "EnableUser", false), {14, "TimeFormat", false}, {272, "IRLed"},
};
constexpr std::size_t kUserNames = 16;
constexpr std::size_t kUserNameBytes = 32;
constexpr int kUsers = 7;
// 16 + 7 * 32 = 240, and 32 reserved bytes lead to the LED byte at 272.
static_assert(kUserNames + kUsers * kUserNameBytes + 32 == 272, "reserved bytes lie between the names and the LED");
static_assert(272 + 1 + 127 == CSysMaintain::kRecordBytes, "127 reserved bytes end the record");

}  // namespace maintain_layout
}  // namespace

CSysMaintain::CSysMaintain() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

Json::Value CSysMaintain::StructToJson(const Record& record)
{
    using namespace maintain_layout;
    Json::Value out(Json::objectValue);
    vnparam::byte_keys_to_json(record, kKeys, out);
    // Keys run from "UserName_0" at byte 16 to "UserName_6" at byte 208.
    for (int k = 0; k < kUsers; ++k) {
        const std::size_t at = kUserNames + std::size_t(k) * kUserNameBytes;
        out["UserName_" + std::to_string(k)] = vnparam::read_text(record.data(), kRecordBytes, at, kUserNameBytes);
    }
    return out;
}

void CSysMaintain::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace maintain_layout;
    // The user names are not in kKeys, so a save leaves their bytes untouched.
    vnparam::byte_keys_from_json(in, kKeys, record);
}
