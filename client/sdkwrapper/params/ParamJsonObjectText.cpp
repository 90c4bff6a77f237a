#include "ParamJsonObjectText.h"

#include <algorithm>
#include <cstring>

#include "ParamJsonText.h"

namespace vnparam {

void ParamJsonObjectText::appendUInt(std::string& out, uint64_t value)
{
    char digits[20];
    char* first = digits + sizeof digits;
    do {
        *--first = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(first, std::size_t(digits + sizeof digits - first));
}

void ParamJsonObjectText::appendInt(std::string& out, int64_t value)
{
    if (value < 0) {
        out.push_back('-');
        appendUInt(out, uint64_t(0) - uint64_t(value));
    } else {
        appendUInt(out, uint64_t(value));
    }
}

void ParamJsonObjectText::add(const char* key, std::size_t valueStart)
{
    members_.push_back(Member{key, std::strlen(key), valueStart, values_.size() - valueStart, members_.size()});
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
    const std::size_t start = values_.size();
    values_.push_back('[');
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) values_.push_back(',');
        values_.append("{\"item\":");
        appendUInt(values_, values[i]);
        values_.push_back('}');
    }
    values_.push_back(']');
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
    if (written_.empty()) out.push_back('{');
    for (const Written& w : written_) {
        const Member& m = members_[w.order];
        out.append(heads_, w.head, w.headLength);
        out.append(values_, m.at, m.length);
    }
    out.push_back('}');
    members_.clear();
    values_.clear();
}

}  // namespace vnparam
