/*
 * Converts the extended linkage block between a record and JSON at the offsets the object was
 * built with. Both directions do nothing unless the whole block fits the record.
 */
#include "AlarmLinkageEx.h"

#include "AlarmFields.h"

namespace vnparam {

void AlarmLinkageEx::toJson(const uint8_t* record, std::size_t size, Json::Value& out) const
{
    if (!fits(size)) return;
    out[kChannelsKey] = AlarmFields::arrayToJson(record, size, channelsAt_, kChannelWords, 4);
    Json::Value rows(Json::arrayValue);
    for (std::size_t r = 0; r < kRows; ++r) {
        // Row r starts 32r bytes into the rows, so row 2 covers their bytes 64 to 95.
        rows.append(AlarmFields::arrayToJson(record, size, rowsAt_ + r * kRowBytes, kRowBytes));
    }
    out[kRowsKey] = rows;
}

void AlarmLinkageEx::fromJson(ParamJsonIn& in, uint8_t* record, std::size_t size) const
{
    if (!fits(size)) return;
    AlarmFields::arrayFromJson(in, in.array(kChannelsKey), AlarmConversion::Real, channelsOpenLength_, record, size,
                               channelsAt_, kChannelWords, 4);
    const Json::Value& rows = in.array(kRowsKey);
    for (std::size_t r = 0; r < kRows; ++r) {
        // Null stands in for a missing row, so all three are still written.
        const Json::Value& row = r < rows.size() ? rows[Json::ArrayIndex(r)] : Json::Value::nullSingleton();
        AlarmFields::arrayFromJson(in, row, AlarmConversion::Unsigned, false, record, size, rowsAt_ + r * kRowBytes,
                                   kRowBytes);
    }
}

}  // namespace vnparam
