#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMCONVERT_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMCONVERT_H

// The conversions of the alarm pages between record fields and JSON numbers.
//
// Saving, the three conversions:
// - integer: a JSON integer within the signed 32-bit range, a real within it truncated
//   toward zero, true 1, false and null 0;
// - unsigned: the same within 0 ... 4294967295;
// - real: any JSON number read as a double and truncated toward zero to a 64-bit integer
//   (true 1), so a 32-bit mask or schedule word takes its whole unsigned range.
// The field tables and runs (AlarmFields) read a number whole (the real conversion on rows
// that name it) and let the field decide: a result the field cannot hold with the sign it is
// handed out with (300 in a byte, -1 in an unsigned mask) is refused, never cut to its low
// bytes. A value no conversion takes (a text, array or object) fails the reader, and a failed
// or refused save sends nothing.
//
// 32-bit reals are handed out rounded to four decimals (Round) and written by the compact
// writer with 17 significant digits, so 0.35 reads 0.34999999999999998 in the answer. A value
// saved into one is narrowed to the nearest 32-bit real; one beyond that range fails.

#include <json/json.h>

#include <cstdint>

#include "ParamJsonIn.h"

namespace vnparam {

enum class AlarmConversion : uint8_t { Integer, Unsigned, Real };

class AlarmConvert {
public:
    static int64_t integer(ParamJsonIn& in, const Json::Value& value) { return in.toInt(value); }
    static int64_t unsignedValue(ParamJsonIn& in, const Json::Value& value) { return in.toUInt(value); }
    static int64_t real(ParamJsonIn& in, const Json::Value& value) { return in.toInt64(value); }
    static int64_t convert(ParamJsonIn& in, const Json::Value& value, AlarmConversion conversion);

    // floor((value + 5 / 10^(digits+1)) * 10^digits + e) / 10^digits, e = 1e-7 with the sign
    // of value: half-way values round away from zero and -0.00004 gives 0, never -0.
    static double Round(double value, short digits);
    // The answer form of a 32-bit real: Round(value, 4) as a JSON real. A value that is not a
    // number or infinite (nothing a device should send) is handed out as 0, so the answer
    // stays text the save can read back.
    static Json::Value rounded(float value);
    // The nearest 32-bit real to a JSON number (true 1, null 0); failure beyond its range.
    static float toF32(ParamJsonIn& in, const Json::Value& value);

    static float loadF32(const uint8_t* at);
    static void storeF32(uint8_t* at, float value);
};

}  // namespace vnparam

#endif
