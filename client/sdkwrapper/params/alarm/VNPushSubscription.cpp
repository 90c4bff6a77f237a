/*
 * Reads and saves the device's single push subscription record, with one object as the answer
 * instead of a list per channel. A query fills a sized record from the device and turns it into
 * JSON; a save goes the other way, from the parsed object to a new record that is sent only if
 * each value converted. Both directions share the field table and the table of alarm lists.
 */
#include "VNPushSubscription.h"

#include "AlarmFields.h"
#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace pushsubscription_layout {

using vnparam::alarm_byte;
using vnparam::alarm_switch;

// "hddPushSub" is handed out unsigned, so its save takes the whole unsigned range as a mask
// does.
constexpr vnparam::AlarmField kFields[] = {alarm_byte(10, "intellect"), alarm_switch(11, "hddPush"),
                                           vnparam::alarm_mask(12, "hddPushSub")};
constexpr std::size_t kEntries = 8;
struct List {
    std::size_t offset;
    const char* key;
};
// Each list is eight 32-bit entries, 32 bytes long, so each offset is the one before plus 32: 76,
// 108, 140 and so on.
constexpr List kLists[] = {{76, "motionAlarm"}, {108, "pirAlarm"},  {140, "videoLoss"},
                           {172, "ioAlarm"},    {204, "lowPower"}, {236, "smartAlarm"}};
// 236 + 4 * 8 = 268; the rest of the 620 bytes is not named by this page.
static_assert(kLists[5].offset + 4 * kEntries == 268, "the lists end at byte 268");

}  // namespace pushsubscription_layout
}  // namespace

Json::Value VNPushSubscription::StructToJson(const Record& record)
{
    using namespace pushsubscription_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmFields::toJson(record, kFields, out);
    for (const List& list : kLists) {
        // Answers each list as an array under its own key, with the entries in record order.
        out[list.key] = vnparam::AlarmFields::arrayToJson(record.data(), record.size(), list.offset, kEntries, 4, true);
    }
    return out;
}

// Hands back a record even when a value failed to convert, so the caller has to test in.ok()
// before using it.
VNPushSubscription::Record VNPushSubscription::JsonToStruct(vnparam::ParamJsonIn& in)
{
    using namespace pushsubscription_layout;
    Record record = vnparam::sized_record<kRecordBytes>();
    vnparam::AlarmFields::fromJson(in, kFields, record);
    for (const List& list : kLists) {
        vnparam::AlarmFields::arrayFromJson(in, in.value(list.key), vnparam::AlarmConversion::Integer, false,
                                            record.data(), record.size(), list.offset, kEntries, 4, true);
    }
    return record;
}

std::string VNPushSubscription::QueryAll(bool defaults)
{
    // The exchange needs a record with its size set and writes the device's answer into it.
    Record record = vnparam::sized_record<kRecordBytes>();
    const int result = vnparam::ParamExchange::querySingle(device(), uint32_t(kMessage), record.data(),
                                                           record.size(), defaults);
    // Both failures return before the conversion, as the record then holds no answer of the device
    // to show.
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    // A refusal is not an object of zeros: the caller would take it for the device's values.
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    return vnparam::ParamJsonText::answer(StructToJson(record));
}

int VNPushSubscription::SaveAll(std::string text)
{
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    vnparam::ParamJsonIn in(object);
    const Record record = JsonToStruct(in);
    // Stops here on a failed conversion, so a half-filled record never replaces the device's
    // settings.
    if (!in.ok()) return kSaveFailed;
    return vnparam::save_result(
        vnparam::ParamExchange::send(device(), uint32_t(kMessage), record.data(), nullptr, 0));
}
