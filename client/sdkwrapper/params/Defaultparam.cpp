/*
 * Turns a JSON object of group flags into a 24-byte command record and sends it. SaveAll parses
 * the text, has JsonToStruct build a fresh record, and sends only if both steps succeeded. Form
 * offers the same flags as switches.
 */
#include "Defaultparam.h"

#include <iterator>

#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace restore_layout {

// The group flags from byte 4 on; bytes 13 to 23 are reserved and sent as zeros.
constexpr const char* kFlags[] = {
    "DisplaySet_flag", "RecordSet_flag",  "NetworkSet_flag",     "AlarmSet_flag", "DeviceSet_flag",
    "SystemSet_flag",  "AdvanceSet_flag", "IntelligentSet_flag", "Pairing_flag",
};
constexpr std::size_t kFirstFlag = 4;
// 4 + 9 + 11 = 24.
static_assert(kFirstFlag + std::size(kFlags) + 11 == Defaultparam::kRecordBytes, "eleven reserved bytes end the record");

}  // namespace restore_layout
}  // namespace

Defaultparam::Record Defaultparam::JsonToStruct(vnparam::ParamJsonIn& in)
{
    using namespace restore_layout;
    Record record = vnparam::sized_record<kRecordBytes>();
    // The position in kFlags is the position in the record: "AlarmSet_flag" has index 3 and goes
    // to byte 7. Reordering the table would restore the wrong groups.
    for (std::size_t i = 0; i < std::size(kFlags); ++i) record[kFirstFlag + i] = in.asByte(kFlags[i]);
    return record;
}

int Defaultparam::SaveAll(std::string text)
{
    using namespace restore_layout;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    vnparam::ParamJsonIn in(object);
    const Record record = JsonToStruct(in);
    // Checked after all flags are read and before the send, so one bad value stops the whole
    // restore.
    if (!in.ok()) return kSaveFailed;
    return vnparam::save_result(vnparam::ParamExchange::send(device(), uint32_t(kMessage), record.data(), nullptr, 0));
}

// Repeats the keys of kFlags in the same order; a flag added to one list belongs in the other too.
ParamForm Defaultparam::Form() const
{
    return ParamForm{{}, {
        "DisplaySet_flag", "RecordSet_flag", "NetworkSet_flag", "AlarmSet_flag", "DeviceSet_flag",
        "SystemSet_flag", "AdvanceSet_flag", "IntelligentSet_flag", "Pairing_flag"
    }};
}
