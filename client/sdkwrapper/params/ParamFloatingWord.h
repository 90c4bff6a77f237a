#ifndef VN_SDKWRAPPER_PARAMS_PARAMFLOATINGWORD_H
#define VN_SDKWRAPPER_PARAMS_PARAMFLOATINGWORD_H

// 32-bit channel masks that a few pages take back through the JSON library's floating
// conversion: any JSON number (or boolean) is cut toward zero to a 64-bit integer, so 3.7
// gives 3. The word is handed out unsigned and takes 0 ... 4294967295 back; anything else (-1,
// 2^32) is refused by the store, never cut to its low 32 bits. A value that no 64-bit integer
// holds is refused rather than converted into whatever the machine makes of it; a text, array
// or object fails the save as every other conversion does.

#include <json/json.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"
#include "ParamRecord.h"

namespace vnparam {

inline int64_t floating_word(ParamJsonIn& in, const Json::Value& value)
{
    const double v = in.toDouble(value);
    if (!std::isfinite(v) || v <= -9223372036854775808.0 || v >= 9223372036854775808.0) {
        in.fail();
        return 0;
    }
    return int64_t(v);
}

// `count` little-endian words at `run` from the array's entries; positions the array does
// not reach (or a missing array) are zeroed, entries beyond `count` ignored.
inline void read_floating_words(ParamJsonIn& in, const Json::Value& array, uint8_t* run, std::size_t count)
{
    if (!array.isArray() && !array.isNull()) in.fail();
    for (std::size_t i = 0; i < count; ++i) {
        const bool present = array.isArray() && i < array.size();
        const int64_t word = present ? floating_word(in, array[Json::ArrayIndex(i)]) : 0;
        put_width(run + 4 * i, 4, FieldSign::Unsigned, word);
    }
}

}  // namespace vnparam

#endif
