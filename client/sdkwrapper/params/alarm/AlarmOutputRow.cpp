/*
 * Carries a record's alarm output flags to and from JSON, one byte per output. The count method
 * gives the bounded length that both conversions expect, since they do not check the row's room
 * themselves.
 */
#include "AlarmOutputRow.h"

#include <algorithm>

#include "CVNDevice.h"

namespace vnparam {

namespace {
constexpr const char* kKey = "AlarmOutManager";
}

std::size_t AlarmOutputRow::count(const CVNDevice* device, std::size_t room)
{
    if (device == nullptr) return 0;
    return std::min<std::size_t>(device->login_reply().AlarmOutNum, room);
}

void AlarmOutputRow::toJson(const uint8_t* row, std::size_t count, Json::Value& out)
{
    if (count == 0) return;
    Json::Value flags(Json::arrayValue);
    for (std::size_t k = 0; k < count; ++k) flags.append(row[k]);
    out[kKey] = flags;
}

void AlarmOutputRow::fromJson(ParamJsonIn& in, uint8_t* row, std::size_t count)
{
    if (count == 0) return;
    const Json::Value& flags = in.array(kKey);
    for (std::size_t k = 0; k < count; ++k) {
        // The cast keeps the low eight bits, so 257 is stored as 1.
        row[k] = uint8_t(k < flags.size() ? in.toInt(flags[Json::ArrayIndex(k)]) : 0);
    }
}

}  // namespace vnparam
