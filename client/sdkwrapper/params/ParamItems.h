#ifndef VN_SDKWRAPPER_PARAMS_PARAMITEMS_H
#define VN_SDKWRAPPER_PARAMS_PARAMITEMS_H

// The list forms the pages hand out for runs of record bytes or words: item arrays (an
// array of {"item": n}), plain arrays of integers, and the forms of an IPv4 address (four
// bytes, the first being a of a.b.c.d): item array, plain array, four keys or dotted text.
//
// Readers write at most the run's length: elements beyond it are ignored, and the run's
// positions that the array does not reach are zeroed (a missing key reads 0). Each value is
// converted by the reader passed in, so a wrong type fails the whole save, and a value its
// field cannot hold (unsigned unless the caller says the run is signed) is refused, never cut.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParamJsonIn.h"
#include "ParamRecord.h"

namespace vnparam {

class ParamItems {
public:
    // `count` values of `width` bytes (1, 2 or 4), little-endian, unsigned.
    static Json::Value itemArray(const uint8_t* run, std::size_t count, std::size_t width = 1);
    static Json::Value plainArray(const uint8_t* run, std::size_t count, std::size_t width = 1);
    static void readItemArray(ParamJsonIn& in, const Json::Value& array, uint8_t* run, std::size_t count,
                              std::size_t width = 1, bool isSigned = false);
    static void readPlainArray(ParamJsonIn& in, const Json::Value& array, uint8_t* run, std::size_t count,
                               std::size_t width = 1);
    // The item array of `in`'s member `key`, read as readItemArray(in, in.array(key), ...) reads
    // it; a plain saved text's array is read item by item without building its value.
    static void readItemArray(ParamJsonIn& in, const char* key, uint8_t* run, std::size_t count,
                              std::size_t width = 1, bool isSigned = false);

    static std::string ipv4Text(const uint8_t* four);
    // False (and the bytes untouched) unless the text is four decimal parts 0..255.
    static bool parseIpv4Text(const std::string& text, uint8_t* four);
    // {keys[0]: a, keys[1]: b, keys[2]: c, keys[3]: d} added to `object`.
    static void ipv4Keys(Json::Value& object, const char* const keys[4], const uint8_t* four);
    static void readIpv4Keys(ParamJsonIn& in, const char* const keys[4], uint8_t* four);
};

}  // namespace vnparam

#endif
