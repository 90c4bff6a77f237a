/*
 * Translates the device's one sensor record to a JSON object and back. Both directions use the
 * same offsets, so a value that a query hands out returns to its own place on a save: the flag
 * word through the field table, the sensor flags as a row of bytes, the names as fixed slots. The
 * protected overrides in the header pass the page's records to the two static functions here.
 */
#include "IOAlarmManage.h"

#include "AlarmFields.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ioalarmmanage_layout {

// Handed out unsigned, so its save takes the whole unsigned range (and the signed one) as a
// mask does.
constexpr vnparam::AlarmField kFields[] = {vnparam::alarm_mask(4, "DispatchedFlag")};
constexpr std::size_t kChangeDispatched = 16;
constexpr std::size_t kNames = 32;
// One byte for each sensor: 16 + 16 = 32, where the first name starts.
static_assert(kChangeDispatched + IOAlarmManage::kSensors == kNames, "the names follow the flags");
// 32 + 16 * 64 = 1056.
static_assert(kNames + IOAlarmManage::kSensors * IOAlarmManage::kNameBytes == IOAlarmManage::kRecordBytes,
              "the names end the record");

}  // namespace ioalarmmanage_layout
}  // namespace

IOAlarmManage::IOAlarmManage() : ParamSinglePage(uint32_t(kMessage)) {}

Json::Value IOAlarmManage::StructToJson(const Record& record)
{
    using namespace ioalarmmanage_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmFields::toJson(record, kFields, out);
    out["ChangeDispatched"] = vnparam::AlarmFields::arrayToJson(record.data(), record.size(), kChangeDispatched, kSensors);
    Json::Value names(Json::arrayValue);
    for (std::size_t k = 0; k < kSensors; ++k) {
        names.append(vnparam::read_text(record.data(), record.size(), kNames + k * kNameBytes, kNameBytes));
    }
    out["SensorName"] = names;
    return out;
}

void IOAlarmManage::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ioalarmmanage_layout;
    vnparam::AlarmFields::fromJson(in, kFields, record);
    vnparam::AlarmFields::arrayFromJson(in, in.value("ChangeDispatched"), vnparam::AlarmConversion::Integer, false,
                                        record.data(), record.size(), kChangeDispatched, kSensors);
    const Json::Value& names = in.array("SensorName");
    for (std::size_t k = 0; k < kSensors; ++k) {
        const auto i = Json::ArrayIndex(k);
        // A sensor the array does not reach is given empty text, not its old name: with three
        // names sent, sensors 3 to 15 are written empty.
        const std::string name = k < names.size() ? in.toString(names[i]) : std::string();
        vnparam::write_text(record.data(), record.size(), kNames + k * kNameBytes, kNameBytes, name);
    }
    vnparam::set_record_size(record);
}
