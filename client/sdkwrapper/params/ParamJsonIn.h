#ifndef VN_SDKWRAPPER_PARAMS_PARAMJSONIN_H
#define VN_SDKWRAPPER_PARAMS_PARAMJSONIN_H

// Checked reading of the JSON a save hands a page. The conversions are those of the JSON
// library (a missing key or null reads 0 or the empty text, a real is truncated, a boolean
// is 0 or 1, a number reads as its text), except that where the library would throw (a text
// for a number, a negative number for an unsigned field, a number out of range, an array or
// object for a scalar) the reader notes the failure and answers 0. A page reads every key it
// writes and then asks ok(): a save with any failed conversion, or with a value that a
// record store refused while the reader lived (a number outside its field, ParamRecord.h),
// sends nothing and keeps the records held as they were. The first failure of a save names
// the key read last, the key whose value failed (ParamRefusal), so that the page can mark
// that field.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ParamJsonMembers.h"

namespace vnparam {

class ParamJsonIn {
public:
    // `object` is an element of the saved array or the saved object; anything other than an
    // object (or null, which reads like an empty object) fails at once.
    // The reader refers to `object`, which must outlive it.
    explicit ParamJsonIn(const Json::Value& object);
    explicit ParamJsonIn(const Json::Value&& object) = delete;
    // An object of a plain saved text whose members are read when asked for; the members must
    // outlive the reader.
    explicit ParamJsonIn(const ParamJsonMembers& members);

    bool ok() const;
    // Notes a failure of the value read last; the first of a save names its key (ParamRefusal).
    void fail();

    bool has(const char* key) const;
    // The member, or null when missing (or when the reader has no object).
    const Json::Value& value(const char* key) const;

    int32_t asInt(const char* key);
    uint32_t asUInt(const char* key);
    int64_t asInt64(const char* key);
    uint64_t asUInt64(const char* key);
    double asDouble(const char* key);
    bool asBool(const char* key);
    // A one-byte field's value: 0..255, anything else fails (never cut to its low byte).
    uint8_t asByte(const char* key);
    std::string asString(const char* key);

    // The same conversions on any value; they note a failure in this reader.
    int32_t toInt(const Json::Value& value);
    uint32_t toUInt(const Json::Value& value);
    int64_t toInt64(const Json::Value& value);
    uint64_t toUInt64(const Json::Value& value);
    double toDouble(const Json::Value& value);
    bool toBool(const Json::Value& value);
    uint8_t toByte(const Json::Value& value);
    std::string toString(const Json::Value& value);

    // The member as an array: an empty array for a missing key or null, failure for any
    // other non-array.
    const Json::Value& array(const char* key);
    // The member as an object: an empty object for a missing key or null, failure for any
    // other non-object.
    const Json::Value& object(const char* key);

    // The elements of the member when the reader reads a plain saved text and the member is
    // an array of objects there, each read member by member like the saved elements; false
    // for anything else, which array() then reads. The elements read as array() would.
    bool objects(const char* key, std::vector<ParamJsonMembers>& out) const;

    // An integer member of a plain saved text that a 64-bit integer holds, read from its text
    // without noting its key; false for anything else (then the conversions above read it).
    bool plainInteger(const char* key, int64_t& out) const;
    // False when the object has no such key; else true with the member as asInt64() reads it.
    bool presentInt64(const char* key, int64_t& out);
    // The span of the member's text when the reader reads a plain saved text and the object has
    // the key (a key given twice: the one its conversions read); false for anything else.
    bool plainSpan(const char* key, const char*& begin, const char*& end) const;
    // Notes the keys as read, in this order, as the conversions above note the key they read.
    void keysRead(const char* first, const char* second) const;

private:
    // An integer member of a plain saved text converted from its text: true with `out` set
    // (0 and a failure for a number outside [low, high]); false when the reader reads no
    // plain text, the key is missing or its value is no integer.
    bool integer(const char* key, int64_t low, uint64_t high, int64_t& out);

    const Json::Value* object_ = nullptr;
    const ParamJsonMembers* members_ = nullptr;
    bool ok_ = true;
    uint64_t refusedAtStart_ = 0;
};

}  // namespace vnparam

#endif
