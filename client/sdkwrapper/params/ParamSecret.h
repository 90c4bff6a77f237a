#ifndef VN_SDKWRAPPER_PARAMS_PARAMSECRET_H
#define VN_SDKWRAPPER_PARAMS_PARAMSECRET_H

// Secret text fields (passwords, keys, tokens): the kind a record gives such a field, read
// and written through these alone. Reading one names its key a secret to a form probe, so the
// settings page never receives its bytes; writing one takes a value given under its key as
// any text field does, while no value, or the set-or-not the page was handed, leaves the bytes
// the record was read with.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParamFormProbe.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"
#include "ParamWriteProbe.h"

namespace vnparam {

inline std::string get_secret_at(const uint8_t* data, std::size_t size, std::size_t at, std::size_t width,
                                 const char* key)
{
    ParamFormProbe::markSecret(key);
    return read_text(data, size, at, width);
}

// False only when a given text was refused (longer than the field).
inline bool put_secret_at(ParamJsonIn& in, const char* key, uint8_t* data, std::size_t size, std::size_t at,
                          std::size_t width)
{
    ParamWriteProbe::secret(key);
    const Json::Value& value = in.value(key);
    if (value.isNull() || value.isBool()) return true;
    return write_text(data, size, at, width, in.asString(key));
}

// A text field of a table whose rows say whether the field is a secret.
inline std::string get_text_kind(const uint8_t* data, std::size_t size, std::size_t at, std::size_t width,
                                 const char* key, bool secret)
{
    return secret ? get_secret_at(data, size, at, width, key) : read_text(data, size, at, width);
}

inline bool put_text_kind(ParamJsonIn& in, const char* key, uint8_t* data, std::size_t size, std::size_t at,
                          std::size_t width, bool secret)
{
    if (secret) return put_secret_at(in, key, data, size, at, width);
    return write_text(data, size, at, width, in.asString(key));
}

template <typename Text, std::size_t Bytes>
std::string get_secret(const ParamRecord<Bytes>& record, const char* key)
{
    static_assert(Text::offset + Text::width <= Bytes, "text field lies outside the record");
    return get_secret_at(record.data(), Bytes, Text::offset, Text::width, key);
}

template <typename Text, std::size_t Bytes>
bool put_secret(ParamRecord<Bytes>& record, ParamJsonIn& in, const char* key)
{
    static_assert(Text::offset + Text::width <= Bytes, "text field lies outside the record");
    return put_secret_at(in, key, record.data(), Bytes, Text::offset, Text::width);
}

}  // namespace vnparam

#endif
