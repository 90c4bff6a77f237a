#include "IOAlarmManage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ioalarmmanage_layout {

constexpr std::size_t kDispatchedFlag = 4;
constexpr std::size_t kChangeDispatched = 16;
constexpr std::size_t kNames = 32;
static_assert(kChangeDispatched + IOAlarmManage::kSensors == kNames, "the names follow the flags");
static_assert(kNames + IOAlarmManage::kSensors * IOAlarmManage::kNameBytes == IOAlarmManage::kRecordBytes,
              "the names end the record");

}  // namespace ioalarmmanage_layout
}  // namespace

Json::Value IOAlarmManage::StructToJson(const Record& record)
{
    using namespace ioalarmmanage_layout;
    Json::Value out(Json::objectValue);
    out["DispatchedFlag"] = Json::UInt(vnparam::get_at<uint32_t>(record.data(), record.size(), kDispatchedFlag));
    Json::Value flags(Json::arrayValue);
    Json::Value names(Json::arrayValue);
    for (std::size_t k = 0; k < kSensors; ++k) {
        flags.append(record[kChangeDispatched + k]);
        names.append(vnparam::read_text(record.data(), record.size(), kNames + k * kNameBytes, kNameBytes));
    }
    out["ChangeDispatched"] = flags;
    out["SensorName"] = names;
    return out;
}

void IOAlarmManage::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ioalarmmanage_layout;
    // Handed out unsigned, so the whole unsigned range comes back as well as the signed one.
    const Json::Value& flag = in.value("DispatchedFlag");
    const uint32_t dispatched = flag.isUInt() ? in.toUInt(flag) : uint32_t(in.toInt(flag));
    vnparam::put_at<uint32_t>(record.data(), record.size(), kDispatchedFlag, dispatched);
    const Json::Value& flags = in.array("ChangeDispatched");
    const Json::Value& names = in.array("SensorName");
    for (std::size_t k = 0; k < kSensors; ++k) {
        const auto i = Json::ArrayIndex(k);
        record[kChangeDispatched + k] = uint8_t(k < flags.size() ? in.toInt(flags[i]) : 0);
        const std::string name = k < names.size() ? in.toString(names[i]) : std::string();
        vnparam::write_text(record.data(), record.size(), kNames + k * kNameBytes, kNameBytes, name);
    }
    vnparam::set_record_size(record);
}
