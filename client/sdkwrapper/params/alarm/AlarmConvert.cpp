#include "AlarmConvert.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "ParamRecord.h"

namespace vnparam {

int64_t AlarmConvert::convert(ParamJsonIn& in, const Json::Value& value, AlarmConversion conversion)
{
    switch (conversion) {
    case AlarmConversion::Integer: return integer(in, value);
    case AlarmConversion::Unsigned: return unsignedValue(in, value);
    case AlarmConversion::Real: return real(in, value);
    }
    return 0;
}

namespace convert_layout {

// Powers of ten for the usual digit counts; answers round thousands of reals at a time.
constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
constexpr int kPowerCount = int(sizeof kPowers / sizeof kPowers[0]);

double power_of_ten(int n)
{
    return n >= 0 && n < kPowerCount ? kPowers[n] : std::pow(10.0, n);
}

}  // namespace convert_layout

double AlarmConvert::Round(double value, short digits)
{
    const double p = convert_layout::power_of_ten(digits);
    const double half = 5.0 / convert_layout::power_of_ten(digits + 1);
    const double e = value >= 0 ? 0.0000001 : -0.0000001;
    const double r = std::floor((value + half) * p + e) / p;
    // floor() of a value just below zero is -1, of zero itself +0: the result is never -0
    // unless the value was, and that one is taken as not negative above.
    return r == 0 ? 0.0 : r;
}

Json::Value AlarmConvert::rounded(float value)
{
    const double v = double(value);
    if (!std::isfinite(v)) return Json::Value(0.0);
    return Json::Value(Round(v, 4));
}

float AlarmConvert::toF32(ParamJsonIn& in, const Json::Value& value)
{
    const double v = in.toDouble(value);
    if (!std::isfinite(v) || v > double(FLT_MAX) || v < -double(FLT_MAX)) {
        in.fail();
        return 0.0f;
    }
    return float(v);
}

float AlarmConvert::loadF32(const uint8_t* at)
{
    const uint32_t bits = le_load<uint32_t>(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void AlarmConvert::storeF32(uint8_t* at, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    le_store<uint32_t>(at, bits);
}

}  // namespace vnparam
