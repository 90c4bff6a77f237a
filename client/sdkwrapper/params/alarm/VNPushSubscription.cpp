#include "VNPushSubscription.h"

#include "ParamByteKey.h"
#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace pushsubscription_layout {

using Record = VNPushSubscription::Record;

constexpr vnparam::ParamByteKey kBytes[] = {{10, "intellect"}, {11, "hddPush"}};
constexpr std::size_t kHddPushSub = 12;
constexpr std::size_t kEntries = 8;
struct List {
    std::size_t offset;
    const char* key;
};
constexpr List kLists[] = {{76, "motionAlarm"}, {108, "pirAlarm"},  {140, "videoLoss"},
                           {172, "ioAlarm"},    {204, "lowPower"}, {236, "smartAlarm"}};
static_assert(kLists[5].offset + 4 * kEntries == 268, "the lists end at byte 268");

}  // namespace pushsubscription_layout
}  // namespace

Json::Value VNPushSubscription::StructToJson(const Record& record)
{
    using namespace pushsubscription_layout;
    Json::Value out(Json::objectValue);
    vnparam::byte_keys_to_json(record, kBytes, out);
    out["hddPushSub"] = Json::UInt(vnparam::get_at<uint32_t>(record.data(), record.size(), kHddPushSub));
    for (const List& list : kLists) {
        Json::Value values(Json::arrayValue);
        for (std::size_t k = 0; k < kEntries; ++k) {
            values.append(vnparam::get_at<int32_t>(record.data(), record.size(), list.offset + 4 * k));
        }
        out[list.key] = values;
    }
    return out;
}

VNPushSubscription::Record VNPushSubscription::JsonToStruct(vnparam::ParamJsonIn& in)
{
    using namespace pushsubscription_layout;
    Record record = vnparam::sized_record<kRecordBytes>();
    vnparam::byte_keys_from_json(in, kBytes, record);
    // Handed out unsigned, so the whole unsigned range comes back as well as the signed one.
    const Json::Value& sub = in.value("hddPushSub");
    const uint32_t hddPushSub = sub.isUInt() ? in.toUInt(sub) : uint32_t(in.toInt(sub));
    vnparam::put_at<uint32_t>(record.data(), record.size(), kHddPushSub, hddPushSub);
    for (const List& list : kLists) {
        const Json::Value& values = in.array(list.key);
        for (std::size_t k = 0; k < kEntries; ++k) {
            const int32_t v = k < values.size() ? in.toInt(values[Json::ArrayIndex(k)]) : 0;
            vnparam::put_at<int32_t>(record.data(), record.size(), list.offset + 4 * k, v);
        }
    }
    return record;
}

std::string VNPushSubscription::QueryAll(bool defaults)
{
    Record record = vnparam::sized_record<kRecordBytes>();
    const int result = vnparam::ParamExchange::querySingle(device(), uint32_t(kMessage), record.data(),
                                                           record.size(), defaults);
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
    if (!in.ok()) return kSaveFailed;
    return vnparam::save_result(
        vnparam::ParamExchange::send(device(), uint32_t(kMessage), record.data(), nullptr, 0));
}
