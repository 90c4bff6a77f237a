#ifndef VN_SDKWRAPPER_PARAMS_PARAMPORT_H
#define VN_SDKWRAPPER_PARAMS_PARAMPORT_H

// Port number fields: a port is 1 ... 65535 whatever the width of its field, and a value
// outside that is refused as a value wider than its field is (ParamRecord.h). The value the
// field already holds is always taken back: a record saved unchanged is saved as it was read;
// a save that names no port keeps the field's.
// A form probe learns the field's kind from here.

#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"
#include "ParamRecord.h"
#include "ParamRefusal.h"
#include "ParamWriteProbe.h"

namespace vnparam {

constexpr int64_t kPortLow = 1;
constexpr int64_t kPortHigh = 65535;

template <typename T>
bool put_port_at(ParamJsonIn& in, const char* key, uint8_t* data, std::size_t size, std::size_t at)
{
    ParamWriteProbe::port(key);
    // No port given keeps the field's: 0 is no port.
    if (in.value(key).isNull()) return true;
    const int64_t value = in.asInt64(key);
    if (value == int64_t(get_at<T>(data, size, at))) return put_at<T>(data, size, at, value);
    if (value < kPortLow || value > kPortHigh) {
        ParamRefusal::note();
        return false;
    }
    return put_at<T>(data, size, at, value);
}

template <typename Field, std::size_t Bytes>
bool put_port(ParamRecord<Bytes>& record, ParamJsonIn& in, const char* key)
{
    static_assert(Field::offset + Field::width <= Bytes, "field lies outside the record");
    return put_port_at<typename Field::type>(in, key, record.data(), Bytes, Field::offset);
}

}  // namespace vnparam

#endif
