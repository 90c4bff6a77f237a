/*
 * Reads the members of one saved JSON object as C++ scalars, arrays and objects, answering 0 or an
 * empty value and noting a failure where a conversion cannot be made. A reader stands on either a
 * parsed Json::Value or the members of a plain saved text. The integer getters first try to
 * convert straight from that text, and whatever this leaves goes through value() and the matching
 * to...() conversion. Keys are noted before their values are converted, so that fail() can name
 * the right one. The failure flag is never reset, so ok() is asked once the reads are done.
 */
#include "ParamJsonIn.h"

#include <cstring>
#include <limits>

#include "ParamJsonText.h"
#include "ParamRefusal.h"

namespace vnparam {

namespace {

const Json::Value& null_value()
{
    // Allocated once and never freed, so references handed out stay valid even while other statics
    // are destroyed at exit.
    static const Json::Value* value = new Json::Value();
    return *value;
}

const Json::Value& empty_array()
{
    static const Json::Value* value = new Json::Value(Json::arrayValue);
    return *value;
}

const Json::Value& empty_object()
{
    static const Json::Value* value = new Json::Value(Json::objectValue);
    return *value;
}

bool real_in(double value, double low, double high)
{
    return value >= low && value <= high;  // false for NaN
}

}  // namespace

// A null leaves object_ unset with ok_ still true: lookups then find nothing and read as missing
// keys. The refusal count is taken here so that ok() reacts only to refusals made after this
// point.
ParamJsonIn::ParamJsonIn(const Json::Value& object) : refusedAtStart_(ParamRefusal::count())
{
    if (object.isObject()) object_ = &object;
    else if (!object.isNull()) ok_ = false;
}

ParamJsonIn::ParamJsonIn(const ParamJsonMembers& members) : members_(&members), refusedAtStart_(ParamRefusal::count())
{
}

bool ParamJsonIn::ok() const
{
    return ok_ && ParamRefusal::count() == refusedAtStart_;
}

void ParamJsonIn::fail()
{
    ok_ = false;
    ParamRefusal::name();
}

// Notes no key, so asking does not change which key a later failure names. A member that is
// present but null counts as present.
bool ParamJsonIn::has(const char* key) const
{
    if (members_ != nullptr) {
        const char* begin = nullptr;
        const char* end = nullptr;
        return members_->span(key, std::strlen(key), begin, end);
    }
    return object_ != nullptr && object_->find(key, key + std::strlen(key)) != nullptr;
}

const Json::Value& ParamJsonIn::value(const char* key) const
{
    // Noted before the lookup, so a missing key also becomes the one read last.
    ParamRefusal::keyRead(key);
    const Json::Value* member = nullptr;
    if (members_ != nullptr) member = members_->find(key, std::strlen(key));
    else if (object_ != nullptr) member = object_->find(key, key + std::strlen(key));
    return member != nullptr ? *member : null_value();
}

// Compares magnitudes, since the text gives sign and digits apart. With a low of -2147483648 the
// negative limit is 2147483648, so -2147483649 is refused; with a low of 0, -0 passes and -1 does
// not.
bool ParamJsonIn::integer(const char* key, int64_t low, uint64_t high, int64_t& out)
{
    if (members_ == nullptr) return false;
    bool negative = false;
    uint64_t magnitude = 0;
    const std::size_t length = std::strlen(key);
    if (!members_->integer(key, length, negative, magnitude)) return false;
    ParamRefusal::keyRead(key, length);
    // As the conversions of the value the text reads as: within [low, high] or refused.
    if (negative ? magnitude > uint64_t(0) - uint64_t(low) : magnitude > high) {
        // A refused number still returns true: the member was an integer and has been dealt with,
        // so the caller must not convert it again through value().
        fail();
        out = 0;
    } else {
        // Negated as unsigned, because a magnitude of 2^63 has no positive int64_t to negate.
        out = negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
    }
    return true;
}

bool ParamJsonIn::presentInt64(const char* key, int64_t& out)
{
    // An integer of a plain saved text is found and read in one lookup.
    if (integer(key, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out)) return true;
    // Reached for a parsed object, a missing key or a member that is no integer. A null member
    // gives true with 0.
    if (!has(key)) return false;
    out = toInt64(value(key));
    return true;
}

// Neither notes the key nor fails, and leaves `out` alone when false, so a caller can try it and
// still fall back to the noting getters.
bool ParamJsonIn::plainInteger(const char* key, int64_t& out) const
{
    bool negative = false;
    uint64_t magnitude = 0;
    if (members_ == nullptr || !members_->integer(key, std::strlen(key), negative, magnitude)) return false;
    if (negative ? magnitude > uint64_t(1) << 63 : magnitude > uint64_t(std::numeric_limits<int64_t>::max())) {
        return false;
    }
    out = negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
    return true;
}

bool ParamJsonIn::plainSpan(const char* key, const char*& begin, const char*& end) const
{
    return members_ != nullptr && members_->span(key, std::strlen(key), begin, end);
}

void ParamJsonIn::keysRead(const char* first, const char* second) const
{
    ParamRefusal::keyRead(first);
    // Noted last, so a failure that follows names `second`.
    ParamRefusal::keyRead(second);
}

int32_t ParamJsonIn::asInt(const char* key)
{
    int64_t n = 0;
    if (integer(key, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), n)) return int32_t(n);
    return toInt(value(key));
}

uint32_t ParamJsonIn::asUInt(const char* key)
{
    int64_t n = 0;
    if (integer(key, 0, std::numeric_limits<uint32_t>::max(), n)) return uint32_t(n);
    return toUInt(value(key));
}

int64_t ParamJsonIn::asInt64(const char* key)
{
    int64_t n = 0;
    if (integer(key, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), n)) return n;
    return toInt64(value(key));
}

// Does not go through integer(), whose int64_t result could not carry values above 2^63 - 1.
uint64_t ParamJsonIn::asUInt64(const char* key)
{
    if (members_ != nullptr) {
        bool negative = false;
        uint64_t magnitude = 0;
        const std::size_t length = std::strlen(key);
        if (members_->integer(key, length, negative, magnitude)) {
            ParamRefusal::keyRead(key, length);
            if (negative && magnitude != 0) {
                fail();
                return 0;
            }
            return magnitude;
        }
    }
    return toUInt64(value(key));
}
double ParamJsonIn::asDouble(const char* key) { return toDouble(value(key)); }
bool ParamJsonIn::asBool(const char* key) { return toBool(value(key)); }
std::string ParamJsonIn::asString(const char* key) { return toString(value(key)); }
uint8_t ParamJsonIn::asByte(const char* key) { return toByte(value(key)); }

uint8_t ParamJsonIn::toByte(const Json::Value& v)
{
    // If this conversion fails it gives 0, which passes the range test, so the failure is noted
    // once. Reals are truncated before the test: 255.9 reads 255, while 256 fails.
    const int64_t n = toInt64(v);
    if (n >= 0 && n <= 0xFF) return uint8_t(n);
    fail();
    return 0;
}

int32_t ParamJsonIn::toInt(const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue: return 0;
    case Json::booleanValue: return v.asBool() ? 1 : 0;
    case Json::intValue:
    case Json::uintValue:
        // Tests the value rather than the stored type, so an unsigned 7 is accepted and 3000000000
        // falls through to fail().
        if (v.isInt()) return v.asInt();
        break;
    case Json::realValue:
        // The range is tested before the cast, as casting a double that does not fit is undefined.
        // The test is on the untruncated value, so 2147483647.5 is refused.
        if (real_in(v.asDouble(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
            return int32_t(v.asDouble());
        break;
    default: break;
    }
    fail();
    return 0;
}

uint32_t ParamJsonIn::toUInt(const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue: return 0;
    case Json::booleanValue: return v.asBool() ? 1 : 0;
    case Json::intValue:
    case Json::uintValue:
        if (v.isUInt()) return v.asUInt();
        break;
    case Json::realValue:
        // Anything below zero is refused, even -0.5, which would truncate to 0.
        if (real_in(v.asDouble(), 0, std::numeric_limits<uint32_t>::max())) return uint32_t(v.asDouble());
        break;
    default: break;
    }
    fail();
    return 0;
}

int64_t ParamJsonIn::toInt64(const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue: return 0;
    case Json::booleanValue: return v.asBool() ? 1 : 0;
    case Json::intValue:
    case Json::uintValue:
        if (v.isInt64()) return v.asInt64();
        break;
    case Json::realValue:
        // 2^63 itself does not fit; the largest double below it does.
        if (real_in(v.asDouble(), -9223372036854775808.0, 9223372036854774784.0)) return int64_t(v.asDouble());
        break;
    default: break;
    }
    fail();
    return 0;
}

uint64_t ParamJsonIn::toUInt64(const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue: return 0;
    case Json::booleanValue: return v.asBool() ? 1 : 0;
    case Json::intValue:
    case Json::uintValue:
        if (v.isUInt64()) return v.asUInt64();
        break;
    case Json::realValue:
        // The upper bound is 2^64 - 2048, the largest double below 2^64.
        if (real_in(v.asDouble(), 0, 18446744073709549568.0)) return uint64_t(v.asDouble());
        break;
    default: break;
    }
    fail();
    return 0;
}

double ParamJsonIn::toDouble(const Json::Value& v)
{
    if (v.isNull()) return 0;
    // A text fails even when it spells a number, such as "12".
    if (v.isBool() || v.isNumeric()) return v.asDouble();
    fail();
    return 0;
}

bool ParamJsonIn::toBool(const Json::Value& v)
{
    if (v.isNull()) return false;
    if (v.isBool() || v.isNumeric()) return v.asBool();
    fail();
    return false;
}

std::string ParamJsonIn::toString(const Json::Value& v)
{
    if (v.isNull()) return std::string();
    if (v.isString() || v.isBool() || v.isNumeric()) return v.asString();
    fail();
    return std::string();
}

// A wrong type also gets the empty array, so a caller's loop simply does nothing and only ok()
// tells it from a missing key.
const Json::Value& ParamJsonIn::array(const char* key)
{
    const Json::Value& v = value(key);
    if (v.isArray()) return v;
    if (!v.isNull()) fail();
    return empty_array();
}

const Json::Value& ParamJsonIn::object(const char* key)
{
    const Json::Value& v = value(key);
    if (v.isObject()) return v;
    if (!v.isNull()) fail();
    return empty_object();
}

// Notes no key and no failure: after true the caller notes the key itself, after false it goes on
// to array(), which does both. Use `out` only after true.
bool ParamJsonIn::objects(const char* key, std::vector<ParamJsonMembers>& out) const
{
    out.clear();
    const char* begin = nullptr;
    const char* end = nullptr;
    if (members_ == nullptr || !members_->span(key, std::strlen(key), begin, end)) return false;
    return ParamJsonText::parsePlainObjects(begin, end, out);
}

}  // namespace vnparam
