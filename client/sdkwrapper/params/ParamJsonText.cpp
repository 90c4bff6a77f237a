#include "ParamJsonText.h"

#include "ParamJsonObjectText.h"
#include "ParamPlainScan.h"

// The lenient reader is the form the pages' callers were built against; the library marks it
// as deprecated in favour of its builders.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace vnparam {

namespace {

// ---- Writing -----------------------------------------------------------------------------

void append_hex4(std::string& out, unsigned code)
{
    static const char kHex[] = "0123456789abcdef";
    const char text[6] = {'\\', 'u', kHex[(code >> 12) & 0xF], kHex[(code >> 8) & 0xF], kHex[(code >> 4) & 0xF],
                          kHex[code & 0xF]};
    out.append(text, sizeof text);
}

// The code point of the UTF-8 sequence at `at`, stepping `at` to its last byte, as the library
// decodes it for its \u escapes: a sequence cut by the end, an overlong form or a surrogate
// reads U+FFFD, and continuation bytes are taken without being checked.
unsigned next_code_point(const unsigned char*& at, const unsigned char* end)
{
    constexpr unsigned kReplacement = 0xFFFD;
    const unsigned first = at[0];
    if (first < 0x80) return first;
    if (first < 0xE0) {
        if (end - at < 2) return kReplacement;
        const unsigned code = ((first & 0x1F) << 6) | (at[1] & 0x3F);
        at += 1;
        return code < 0x80 ? kReplacement : code;
    }
    if (first < 0xF0) {
        if (end - at < 3) return kReplacement;
        const unsigned code = ((first & 0x0F) << 12) | ((at[1] & 0x3Fu) << 6) | (at[2] & 0x3F);
        at += 2;
        if (code >= 0xD800 && code <= 0xDFFF) return kReplacement;
        return code < 0x800 ? kReplacement : code;
    }
    if (first < 0xF8) {
        if (end - at < 4) return kReplacement;
        const unsigned code = ((first & 0x07) << 18) | ((at[1] & 0x3Fu) << 12) | ((at[2] & 0x3Fu) << 6) | (at[3] & 0x3F);
        at += 3;
        return code < 0x10000 ? kReplacement : code;
    }
    return kReplacement;
}

void append_value(std::string& out, const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue: out.append("null"); break;
    case Json::intValue: ParamJsonObjectText::appendInt(out, value.asLargestInt()); break;
    case Json::uintValue: ParamJsonObjectText::appendUInt(out, value.asLargestUInt()); break;
    case Json::realValue: out.append(Json::valueToString(value.asDouble())); break;
    case Json::booleanValue: out.append(value.asBool() ? "true" : "false"); break;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (value.getString(&begin, &end)) ParamJsonText::appendQuoted(out, begin, std::size_t(end - begin));
        break;
    }
    case Json::arrayValue: {
        out.push_back('[');
        const Json::ArrayIndex size = value.size();
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            if (i != 0) out.push_back(',');
            append_value(out, value[i]);
        }
        out.push_back(']');
        break;
    }
    case Json::objectValue: {
        out.push_back('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out.push_back(',');
            first = false;
            const char* keyEnd = nullptr;
            const char* key = it.memberName(&keyEnd);
            ParamJsonText::appendQuoted(out, key, std::size_t(keyEnd - key));
            out.push_back(':');
            append_value(out, *it);
        }
        out.push_back('}');
        break;
    }
    }
}

// ---- Reading plain JSON ------------------------------------------------------------------

// Past this nesting the library's reader decides (it refuses far deeper texts itself).
constexpr int kPlainDepth = 256;

// The steps of the check of a value, kept inside its loop.
#if defined(__GNUC__)
#define VN_PLAIN_INLINE inline __attribute__((always_inline))
#else
#define VN_PLAIN_INLINE inline
#endif

VN_PLAIN_INLINE const char* quote_or_backslash(const char* at, const char* end)
{
    return ParamPlainScan::quoteOrBackslash(at, end);
}

VN_PLAIN_INLINE const char* digits_end(const char* at, const char* end)
{
    return ParamPlainScan::digitsEnd(at, end);
}

// Whether the digits [begin, end) of an integer (`negative` when a minus sign leads it) make an
// integer as the library's reader types them: a magnitude up to 2^63 when negative and up to
// 2^64 - 1 otherwise, leading zeros allowed. Larger ones it reads as reals.
bool integer_fits(const char* begin, const char* end, bool negative)
{
    // Eighteen digits stay below 10^18, and most numbers are far shorter.
    if (end - begin < 19) return true;
    while (begin != end && *begin == '0') ++begin;
    static const char kLargestNegative[] = "9223372036854775808";
    static const char kLargestPositive[] = "18446744073709551615";
    const char* largest = negative ? kLargestNegative : kLargestPositive;
    const std::size_t length = negative ? sizeof kLargestNegative - 1 : sizeof kLargestPositive - 1;
    const std::size_t digits = std::size_t(end - begin);
    if (digits != length) return digits < length;
    return std::memcmp(begin, largest, length) <= 0;
}

class PlainReader {
public:
    PlainReader(const char* begin, const char* end) : at_(begin), end_(end) {}

    bool read(Json::Value& out)
    {
        if (!value(out, 0)) return false;
        skipSpaces();
        return at_ == end_;
    }

    // An array of objects whose members are checked and kept as spans of the text, all in one
    // storage.
    bool objects(std::vector<ParamJsonMembers>& out)
    {
        out.clear();
        skipSpaces();
        if (at_ == end_ || *at_ != '[') return false;
        ++at_;
        skipSpaces();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            skipSpaces();
            return at_ == end_;
        }
        const std::shared_ptr<ParamJsonMembers::Storage> storage = spareStorage();
        while (true) {
            skipSpaces();
            if (at_ == end_ || *at_ != '{') return false;
            const std::size_t first = storage->members.size();
            bool ascending = true;
            if (!members(*storage, ascending)) return false;
            out.emplace_back(storage, first, storage->members.size() - first, ascending);
            skipSpaces();
            if (at_ == end_) return false;
            if (*at_ == ']') {
                ++at_;
                skipSpaces();
                return at_ == end_;
            }
            if (*at_ != ',') return false;
            ++at_;
        }
    }

private:
    // A storage of this thread that no members refer to any more, emptied with its room kept,
    // so that save after save reads into memory already in use; a fresh one while all are
    // taken (the days of an element are read while the elements are held).
    static std::shared_ptr<ParamJsonMembers::Storage> spareStorage()
    {
        constexpr std::size_t kSpares = 4;
        // Past this the room of an unusually large text is given back rather than kept.
        constexpr std::size_t kKeptMembers = std::size_t(1) << 16;
        static thread_local std::shared_ptr<ParamJsonMembers::Storage> spares[kSpares];
        for (auto& spare : spares) {
            if (spare && spare.use_count() != 1) continue;
            if (!spare || spare->members.capacity() > kKeptMembers) spare = std::make_shared<ParamJsonMembers::Storage>();
            spare->members.clear();
            spare->decodedKeys.clear();
            spare->values.clear();
            return spare;
        }
        return std::make_shared<ParamJsonMembers::Storage>();
    }

    VN_PLAIN_INLINE void skipSpaces()
    {
        // Compact text has no spaces: most calls stop at the first character, above them all.
        while (at_ != end_ && static_cast<unsigned char>(*at_) <= ' ' &&
               (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || *at_ == '\n')) {
            ++at_;
        }
    }

    // After a number or a literal: the end, a space or a separator.
    VN_PLAIN_INLINE bool atDelimiter() const
    {
        if (at_ == end_) return true;
        const char c = *at_;
        return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    VN_PLAIN_INLINE bool literal(const char* word, std::size_t length)
    {
        if (std::size_t(end_ - at_) < length) return false;
        for (std::size_t i = 0; i < length; ++i) {
            if (at_[i] != word[i]) return false;
        }
        at_ += length;
        return atDelimiter();
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // The escape after a backslash, stepped over and, when `decoded` is given, appended to it
    // as UTF-8. Escapes of surrogates are left to the library's reader.
    bool escape(std::string* decoded)
    {
        if (at_ == end_) return false;
        char plain = 0;
        switch (*at_++) {
        case '"': plain = '"'; break;
        case '/': plain = '/'; break;
        case '\\': plain = '\\'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
            if (end_ - at_ < 4) return false;
            unsigned code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexDigit(at_[i]);
                if (digit < 0) return false;
                code = code * 16 + unsigned(digit);
            }
            at_ += 4;
            if (code >= 0xD800 && code <= 0xDFFF) return false;
            if (decoded == nullptr) return true;
            if (code < 0x80) {
                decoded->push_back(char(code));
            } else if (code < 0x800) {
                decoded->push_back(char(0xC0 | (code >> 6)));
                decoded->push_back(char(0x80 | (code & 0x3F)));
            } else {
                decoded->push_back(char(0xE0 | (code >> 12)));
                decoded->push_back(char(0x80 | ((code >> 6) & 0x3F)));
                decoded->push_back(char(0x80 | (code & 0x3F)));
            }
            return true;
        }
        default: return false;
        }
        if (decoded != nullptr) decoded->push_back(plain);
        return true;
    }

    // A string from its opening quote. Plain strings are handed out as [begin, end) inside the
    // text; strings with escapes are decoded into `scratch_`, which [begin, end) then spans.
    bool string(const char*& begin, const char*& end)
    {
        ++at_;
        const char* start = at_;
        at_ = quote_or_backslash(at_, end_);
        if (at_ == end_) return false;
        if (*at_ == '"') {
            begin = start;
            end = at_;
            ++at_;
            return true;
        }
        scratch_.assign(start, at_);
        while (true) {
            // At a backslash.
            ++at_;
            if (!escape(&scratch_)) return false;
            const char* run = at_;
            at_ = quote_or_backslash(at_, end_);
            scratch_.append(run, at_);
            if (at_ == end_) return false;
            if (*at_ == '"') {
                ++at_;
                begin = scratch_.data();
                end = scratch_.data() + scratch_.size();
                return true;
            }
        }
    }

    // The same string checked alone.
    VN_PLAIN_INLINE bool skipString()
    {
        ++at_;
        while (true) {
            at_ = quote_or_backslash(at_, end_);
            if (at_ == end_) return false;
            if (*at_++ == '"') return true;
            if (!escape(nullptr)) return false;
        }
    }

    // An integer as the library's reader types it: up to 2^31 - 1 and every negative number
    // signed, larger ones unsigned. Reals, and integers the library's reader would take as
    // reals (integer_fits), are left to the library. With `out` null the number is only
    // checked.
    VN_PLAIN_INLINE bool number(Json::Value* out)
    {
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        const char* digits = at_;
        at_ = digits_end(at_, end_);
        if (at_ == digits || !atDelimiter() || !integer_fits(digits, at_, negative)) return false;
        if (out == nullptr) return true;
        uint64_t value = 0;
        for (const char* d = digits; d != at_; ++d) value = value * 10 + unsigned(*d - '0');
        if (negative) *out = Json::Value(Json::LargestInt(uint64_t(0) - value));
        else if (value <= uint64_t(Json::Value::maxInt)) *out = Json::Value(Json::LargestInt(value));
        else *out = Json::Value(Json::LargestUInt(value));
        return true;
    }

    // A value that is neither an array nor an object, at the reader's place, read into `out`
    // or only checked when `out` is null.
    VN_PLAIN_INLINE bool scalar(Json::Value* out)
    {
        switch (*at_) {
        case '"': {
            if (out == nullptr) return skipString();
            const char* begin = nullptr;
            const char* end = nullptr;
            if (!string(begin, end)) return false;
            *out = Json::Value(begin, end);
            return true;
        }
        case 't':
            if (out != nullptr) *out = true;
            return literal("true", 4);
        case 'f':
            if (out != nullptr) *out = false;
            return literal("false", 5);
        case 'n':
            if (out != nullptr) *out = Json::Value();
            return literal("null", 4);
        default:
            if (*at_ == '-' || (*at_ >= '0' && *at_ <= '9')) return number(out);
            return false;
        }
    }

    // A value read into `out`, at nesting `depth`.
    bool value(Json::Value& out, int depth)
    {
        if (depth > kPlainDepth) return false;
        skipSpaces();
        if (at_ == end_) return false;
        if (*at_ == '{') return object(out, depth);
        if (*at_ == '[') return array(out, depth);
        return scalar(&out);
    }

    // A key and its colon, spaces before each; the key only checked.
    VN_PLAIN_INLINE bool skipKey()
    {
        skipSpaces();
        if (at_ == end_ || *at_ != '"' || !skipString()) return false;
        skipSpaces();
        if (at_ == end_ || *at_ != ':') return false;
        ++at_;
        return true;
    }

    // At an opening brace: a compact object of one plain key and an integer of up to eighteen
    // digits ({"item":7}, the form of the item arrays that make up much of a large page's
    // save), stepped over whole; false, with the reader's place kept, for anything else, which
    // the steps of skip() then check. Whatever it steps over, skip() takes the same way.
    VN_PLAIN_INLINE bool smallObject(const char*& head, std::size_t& headLength)
    {
        const char* at = at_ + 1;
        if (at == end_ || *at != '"') return false;
        at = quote_or_backslash(at + 1, end_);
        if (at == end_ || *at != '"') return false;
        ++at;
        if (at == end_ || *at != ':') return false;
        const char* digits = ++at;
        head = at_;
        headLength = std::size_t(digits - at_);
        at = digits_end(at, end_);
        // Eighteen digits always fit (integer_fits).
        if (at == digits || at - digits > 18 || at == end_ || *at != '}') return false;
        at_ = at + 1;
        return true;
    }

    // At the comma after a small object (smallObject()) inside an array, where `head` spans the
    // brace, key and colon of a small object already checked: the next element when it is a
    // small object with the same head, stepped over with its comma; false, with the reader's
    // place kept, for anything else. The run of {"item":N} elements of an item array is read
    // as one loop this way; it takes exactly what smallObject() takes.
    VN_PLAIN_INLINE bool sameSmallObject(const char* head, std::size_t headLength)
    {
        const char* at = at_ + 1;
        if (std::size_t(end_ - at) <= headLength || !sameBytes(at, head, headLength)) return false;
        at += headLength;
        const char* digits = at;
        at = digits_end(at, end_);
        if (at == digits || at - digits > 18 || at == end_ || *at != '}') return false;
        at_ = at + 1;
        return true;
    }

    // Whether the `length` bytes at a and b agree; heads of up to sixteen bytes as two words
    // that may overlap.
    static VN_PLAIN_INLINE bool sameBytes(const char* a, const char* b, std::size_t length)
    {
        if (length >= 8 && length <= 16) {
            uint64_t a0, b0, a1, b1;
            std::memcpy(&a0, a, 8);
            std::memcpy(&b0, b, 8);
            std::memcpy(&a1, a + length - 8, 8);
            std::memcpy(&b1, b + length - 8, 8);
            return ((a0 ^ b0) | (a1 ^ b1)) == 0;
        }
        return std::memcmp(a, b, length) == 0;
    }

    // The value at nesting `depth` checked as value() reads it, without keeping it: one loop
    // with the closing brackets of the arrays and objects open inside it on a stack, as most
    // of a save's bytes are small objects inside arrays that its page never reads.
    bool skip(int depth)
    {
        // A bracket is opened only at a nesting of at most kPlainDepth.
        char closers[kPlainDepth + 2];
        int open = 0;
        // The brace, key and colon of the small object checked last (smallObject()).
        const char* head = nullptr;
        std::size_t headLength = 0;
        while (true) {
            // A value at nesting depth + open.
            if (depth + open > kPlainDepth) return false;
            skipSpaces();
            if (at_ == end_) return false;
            const char c = *at_;
            if (c == '{' && depth + open < kPlainDepth && smallObject(head, headLength)) {
                // Checked whole, its member's value one deeper.
            } else if (c == '{' || c == '[') {
                const char closer = c == '{' ? '}' : ']';
                ++at_;
                skipSpaces();
                if (at_ == end_ || *at_ != closer) {
                    closers[open++] = closer;
                    if (closer == '}' && !skipKey()) return false;
                    continue;
                }
                ++at_;
            } else if (!scalar(nullptr)) {
                return false;
            }
            // After a value: the brackets it closes, then the comma before the next value.
            while (true) {
                if (open == 0) return true;
                skipSpaces();
                if (at_ == end_) return false;
                if (*at_ == closers[open - 1]) {
                    ++at_;
                    --open;
                    continue;
                }
                if (*at_ != ',') return false;
                if (closers[open - 1] == '}') {
                    ++at_;
                    if (!skipKey()) return false;
                    break;
                }
                // The next element of an item array, at the nesting of the one before.
                if (head != nullptr && depth + open < kPlainDepth && sameSmallObject(head, headLength)) continue;
                ++at_;
                break;
            }
        }
    }

    // The members of an object from its opening brace, each value checked and kept as its
    // span of the text, appended to the storage; `ascending` false unless each key sorts
    // after the one before.
    bool members(ParamJsonMembers::Storage& out, bool& ascending)
    {
        ascending = true;
        const std::size_t first = out.members.size();
        ++at_;
        skipSpaces();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        while (true) {
            skipSpaces();
            if (at_ == end_ || *at_ != '"') return false;
            const char* key = at_ + 1;
            const char* begin = nullptr;
            const char* end = nullptr;
            if (!string(begin, end)) return false;
            if (begin != key) {
                // Decoded into the scratch text, which the next string reuses.
                out.decodedKeys.emplace_back(begin, end);
                begin = out.decodedKeys.back().data();
                end = begin + out.decodedKeys.back().size();
            }
            if (ascending && out.members.size() != first) {
                const ParamJsonMembers::Member& before = out.members.back();
                ascending = ParamJsonMembers::keyBefore(before.key, before.keyLength, begin, std::size_t(end - begin));
            }
            skipSpaces();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            skipSpaces();
            const char* valueBegin = at_;
            if (!skip(2)) return false;
            out.members.push_back({begin, std::size_t(end - begin), valueBegin, at_, 0});
            skipSpaces();
            if (at_ == end_) return false;
            if (*at_ == '}') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
        }
    }

    bool object(Json::Value& out, int depth)
    {
        out = Json::Value(Json::objectValue);
        ++at_;
        skipSpaces();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        while (true) {
            skipSpaces();
            if (at_ == end_ || *at_ != '"') return false;
            const char* begin = nullptr;
            const char* end = nullptr;
            if (!string(begin, end)) return false;
            // The key may live in the scratch text, which the member's value reuses: the
            // member is made before its value is read.
            Json::Value& member = *out.demand(begin, end);
            skipSpaces();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            if (!value(member, depth + 1)) return false;
            skipSpaces();
            if (at_ == end_) return false;
            if (*at_ == '}') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
        }
    }

    bool array(Json::Value& out, int depth)
    {
        out = Json::Value(Json::arrayValue);
        ++at_;
        skipSpaces();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        while (true) {
            if (!value(out.append(Json::Value()), depth + 1)) return false;
            skipSpaces();
            if (at_ == end_) return false;
            if (*at_ == ']') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
        }
    }

    const char* at_;
    const char* end_;
    std::string scratch_;
};

}  // namespace

std::string ParamJsonText::answer(const Json::Value& value)
{
    std::string text;
    append(text, value);
    text.push_back('\n');
    return text;
}

void ParamJsonText::append(std::string& out, const Json::Value& value)
{
    append_value(out, value);
}

std::string ParamJsonText::handedOut(const std::string& text)
{
    std::string quoted;
    appendQuoted(quoted, text.data(), text.size());
    Json::Value value;
    Json::Reader reader;
    if (!reader.parse(quoted, value, false) || !value.isString()) return std::string();
    return value.asString();
}

void ParamJsonText::appendQuoted(std::string& out, const char* text, std::size_t size)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const auto* end = at + size;
    out.push_back('"');
    while (at != end) {
        // The run that needs no escape goes in whole.
        const auto* run = at;
        while (at != end && *at >= 0x20 && *at < 0x80 && *at != '"' && *at != '\\') ++at;
        out.append(reinterpret_cast<const char*>(run), std::size_t(at - run));
        if (at == end) break;
        switch (*at) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default: {
            const unsigned code = next_code_point(at, end);
            if (code < 0x10000) {
                append_hex4(out, code);
            } else {
                // Beyond the basic plane: a surrogate pair.
                const unsigned rest = code - 0x10000;
                append_hex4(out, 0xD800 + ((rest >> 10) & 0x3FF));
                append_hex4(out, 0xDC00 + (rest & 0x3FF));
            }
            break;
        }
        }
        ++at;
    }
    out.push_back('"');
}

bool ParamJsonText::parsePlain(const char* begin, const char* end, Json::Value& out)
{
    PlainReader reader(begin, end);
    return reader.read(out);
}

bool ParamJsonText::parsePlainObjects(const char* begin, const char* end, std::vector<ParamJsonMembers>& out)
{
    PlainReader reader(begin, end);
    return reader.objects(out);
}

bool ParamJsonText::parseSave(const std::string& text, Json::Value& out)
{
    out = Json::Value();
    if (text == "null") return false;
    Json::Value parsed;
    if (parsePlain(text.data(), text.data() + text.size(), parsed)) {
        out.swap(parsed);
        return true;
    }
    Json::Reader reader;
    parsed = Json::Value();
    // The reader throws instead of failing on nesting past its depth limit.
    try {
        if (!reader.parse(text, parsed, true)) return false;
    } catch (const std::exception&) {
        return false;
    }
    out.swap(parsed);
    return true;
}

bool ParamJsonText::parseSaveArray(const std::string& text, Json::Value& out)
{
    return parseSave(text, out) && out.isArray();
}

bool ParamJsonText::parseSaveObject(const std::string& text, Json::Value& out)
{
    return parseSave(text, out) && out.isObject();
}

}  // namespace vnparam
