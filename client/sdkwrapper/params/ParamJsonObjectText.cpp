#include "ParamJsonObjectText.h"

#include <algorithm>
#include <cstring>

#include "ParamJsonText.h"

namespace vnparam {

namespace {

const char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `value` written backwards to end just before `end`, two at a time; the first
// digit written.
char* digits_before(char* end, uint64_t value)
{
    while (value >= 100) {
        const std::size_t pair = std::size_t(value % 100) * 2;
        value /= 100;
        end -= 2;
        end[0] = kPairs[pair];
        end[1] = kPairs[pair + 1];
    }
    if (value >= 10) {
        end -= 2;
        end[0] = kPairs[value * 2];
        end[1] = kPairs[value * 2 + 1];
    } else {
        *--end = char('0' + value);
    }
    return end;
}

}  // namespace

void ParamJsonObjectText::appendLongUInt(std::string& out, uint64_t value)
{
    char digits[20];
    const char* first = digits_before(digits + sizeof digits, value);
    out.append(first, std::size_t(digits + sizeof digits - first));
}

char* ParamJsonObjectText::writeUInt(char* to, uint64_t value)
{
    // Most values of a record are below a thousand: written without a loop.
    if (value < 10) {
        *to = char('0' + value);
        return to + 1;
    }
    if (value < 100) {
        std::memcpy(to, kPairs + 2 * value, 2);
        return to + 2;
    }
    if (value < 1000) {
        *to = char('0' + value / 100);
        std::memcpy(to + 1, kPairs + 2 * (value % 100), 2);
        return to + 3;
    }
    // Twenty bytes are copied whatever the length: a copy of known size takes no call.
    constexpr std::size_t kMostDigits = 20;
    char digits[2 * kMostDigits];
    const char* first = digits_before(digits + kMostDigits, value);
    std::memcpy(to, first, kMostDigits);
    return to + (digits + kMostDigits - first);
}

void ParamJsonObjectText::add(const char* key, std::size_t valueStart)
{
    const std::size_t i = members_.size();
    // Object after object a page gives the same literals in the same order: their lengths
    // are known from the object before.
    const std::size_t keyLength =
        i < lastKeys_.size() && lastKeys_[i].key == key ? lastKeys_[i].keyLength : std::strlen(key);
    members_.push_back(Member{key, keyLength, valueStart, values_.size() - valueStart, i});
}

void ParamJsonObjectText::putUInt(const char* key, uint64_t value)
{
    const std::size_t start = values_.size();
    appendUInt(values_, value);
    add(key, start);
}

void ParamJsonObjectText::putInt(const char* key, int64_t value)
{
    const std::size_t start = values_.size();
    appendInt(values_, value);
    add(key, start);
}

void ParamJsonObjectText::putText(const char* key, const std::string& text)
{
    const std::size_t start = values_.size();
    values_.append(text);
    add(key, start);
}

void ParamJsonObjectText::putItems(const char* key, const uint32_t* values, std::size_t count)
{
    // Written into a piece on the stack and appended a few items at a time: an item is a few
    // bytes, and a large page writes thousands of them.
    static constexpr char kItem[] = "{\"item\":";
    constexpr std::size_t kItemBytes = sizeof kItem - 1;
    constexpr std::size_t kMostPerItem = 1 + kItemBytes + 10 + 1;  // comma, head, digits, brace
    char piece[256];
    std::size_t used = 0;
    const std::size_t start = values_.size();
    piece[used++] = '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (used + kMostPerItem + 1 > sizeof piece) {
            values_.append(piece, used);
            used = 0;
        }
        if (i != 0) piece[used++] = ',';
        std::memcpy(piece + used, kItem, kItemBytes);
        used += kItemBytes;
        // Ten bytes are copied whatever the length: a copy of known size takes no call, and
        // the piece has room for the longest number.
        char digits[20];
        constexpr std::size_t kMostDigits = 10;
        const char* first = digits_before(digits + kMostDigits, values[i]);
        std::memcpy(piece + used, first, kMostDigits);
        used += std::size_t(digits + kMostDigits - first);
        piece[used++] = '}';
    }
    piece[used++] = ']';
    values_.append(piece, used);
    add(key, start);
}

bool ParamJsonObjectText::sameKeys() const
{
    if (members_.size() != lastKeys_.size()) return false;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].key != lastKeys_[i].key || members_[i].keyLength != lastKeys_[i].keyLength) return false;
    }
    return true;
}

void ParamJsonObjectText::appendTo(std::string& out)
{
    if (!sameKeys()) {
        lastKeys_.clear();
        for (const Member& m : members_) lastKeys_.push_back(Key{m.key, m.keyLength});
        // The library's order of keys; of a key given twice the later member is written.
        std::vector<Member> sorted(members_);
        std::sort(sorted.begin(), sorted.end(), [](const Member& a, const Member& b) {
            const int c = std::memcmp(a.key, b.key, std::min(a.keyLength, b.keyLength));
            if (c != 0) return c < 0;
            if (a.keyLength != b.keyLength) return a.keyLength < b.keyLength;
            return a.order < b.order;
        });
        written_.clear();
        heads_.clear();
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const Member& m = sorted[i];
            if (i + 1 < sorted.size() && sorted[i + 1].keyLength == m.keyLength &&
                std::memcmp(sorted[i + 1].key, m.key, m.keyLength) == 0) {
                continue;
            }
            // What precedes the member's value: its separator, quoted key and colon.
            const std::size_t start = heads_.size();
            heads_.push_back(written_.empty() ? '{' : ',');
            ParamJsonText::appendQuoted(heads_, m.key, m.keyLength);
            heads_.push_back(':');
            written_.push_back(Written{m.order, start, heads_.size() - start});
        }
    }
    // The object is appended at once: its length is known before it is written.
    std::size_t length = written_.empty() ? 2 : 1;
    for (const Written& w : written_) length += w.headLength + members_[w.order].length;
    const std::size_t at = out.size();
    out.resize(at + length);
    char* to = &out[at];
    if (written_.empty()) *to++ = '{';
    for (const Written& w : written_) {
        const Member& m = members_[w.order];
        std::memcpy(to, heads_.data() + w.head, w.headLength);
        to += w.headLength;
        std::memcpy(to, values_.data() + m.at, m.length);
        to += m.length;
    }
    *to = '}';
    members_.clear();
    values_.clear();
}

}  // namespace vnparam
