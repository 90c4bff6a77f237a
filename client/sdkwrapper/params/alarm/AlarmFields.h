#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMFIELDS_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMFIELDS_H

// Field tables of the alarm records: each scalar field of a record is one row (offset, width,
// JSON key, conversion, how a save treats it), and one call hands out or writes back the
// whole table. Number runs (flag rows, masks, point lists) go through the array forms.
//
// Handing out: bytes as 0 ... 255, 16-bit fields by the row's signedness, 32-bit fields as
// unsigned numbers (masks and schedule words) unless the row says signed.
// Writing back, in table order, each field takes exactly the numbers it is handed out as (its
// width with the row's sign, whatever the conversion) and refuses any other (ParamRecord.h),
// never cutting one to fit: a missing or null key writes 0, except on rows kept when
// absent, which then leave their bytes; answer-only rows are never written. Rows or runs that
// do not lie inside the record are skipped, so a table can never write outside it.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "AlarmConvert.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

namespace vnparam {

enum class AlarmSave : uint8_t { Write, AnswerOnly, KeptWhenAbsent };

struct AlarmField {
    std::size_t offset;
    uint8_t width;  // 1, 2 or 4
    const char* key;
    AlarmConversion conversion = AlarmConversion::Integer;
    AlarmSave save = AlarmSave::Write;
    bool isSigned = false;  // handed out as a signed number of its width
    bool isSwitch = false;  // a byte that is on or off (0 off), so a form shows a check box
};

// Shorthands of the common rows.
constexpr AlarmField alarm_byte(std::size_t offset, const char* key, AlarmSave save = AlarmSave::Write)
{
    return AlarmField{offset, 1, key, AlarmConversion::Integer, save, false};
}
// A switch: one byte, 0 off.
constexpr AlarmField alarm_switch(std::size_t offset, const char* key, AlarmSave save = AlarmSave::Write)
{
    return AlarmField{offset, 1, key, AlarmConversion::Integer, save, false, true};
}
// Any row declared on or off.
constexpr AlarmField as_switch(AlarmField field)
{
    field.isSwitch = true;
    return field;
}
// A 32-bit mask or schedule word: handed out unsigned, written back with the real conversion.
constexpr AlarmField alarm_mask(std::size_t offset, const char* key, AlarmSave save = AlarmSave::Write)
{
    return AlarmField{offset, 4, key, AlarmConversion::Real, save, false};
}

class AlarmFields {
public:
    // The stored value of `width` bytes at `at` as the answer hands it out.
    static Json::Value number(const uint8_t* at, std::size_t width, bool isSigned);
    // `value` in the `width` bytes at `at`; a value the field cannot hold is refused
    // (put_width), never cut to its low bytes.
    static void store(uint8_t* at, std::size_t width, FieldSign sign, int64_t value);

    static void toJson(const uint8_t* record, std::size_t size, const AlarmField* fields, std::size_t count,
                       Json::Value& out);
    static void fromJson(ParamJsonIn& in, const AlarmField* fields, std::size_t count, uint8_t* record,
                         std::size_t size);

    template <std::size_t Bytes, std::size_t N>
    static void toJson(const ParamRecord<Bytes>& record, const AlarmField (&fields)[N], Json::Value& out)
    {
        toJson(record.data(), Bytes, fields, N, out);
    }
    template <std::size_t Bytes, std::size_t N>
    static void fromJson(ParamJsonIn& in, const AlarmField (&fields)[N], ParamRecord<Bytes>& record)
    {
        fromJson(in, fields, N, record.data(), Bytes);
    }

    // `count` numbers of `width` bytes from `offset`, one after another, as a JSON array.
    static Json::Value arrayToJson(const uint8_t* record, std::size_t size, std::size_t offset, std::size_t count,
                                   std::size_t width = 1, bool isSigned = false);
    // Element k of `array` into number k of the run. Fixed count (openLength false): all
    // `count` numbers are written, those the array does not reach as 0. Open length: only as
    // many as the array holds, never more than `count`; the rest keep their bytes. A missing
    // or null array reads as an empty one; any other non-array fails the reader. A number the
    // run's fields cannot hold (read as arrayToJson hands them out) is refused.
    static void arrayFromJson(ParamJsonIn& in, const Json::Value& array, AlarmConversion conversion,
                              bool openLength, uint8_t* record, std::size_t size, std::size_t offset,
                              std::size_t count, std::size_t width = 1, bool isSigned = false);

    // True when `width` bytes at `offset` lie inside a record of `size` bytes.
    static bool inside(std::size_t size, std::size_t offset, std::size_t width)
    {
        return offset <= size && size - offset >= width;
    }
};

}  // namespace vnparam

#endif
