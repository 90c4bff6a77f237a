#include "ParamJsonObjectText.h"

#include <algorithm>
#include <cstring>

#include "ParamJsonText.h"

namespace vnparam {

void ParamJsonObjectText::appendUInt(std::string& out, uint64_t value)
{
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) out.push_back(digits[--n]);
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

void ParamJsonObjectText::appendTo(std::string& out)
{
    // The library's order of keys; of a key given twice the later member is written.
    std::sort(members_.begin(), members_.end(), [](const Member& a, const Member& b) {
        const int c = std::memcmp(a.key, b.key, std::min(a.keyLength, b.keyLength));
        if (c != 0) return c < 0;
        if (a.keyLength != b.keyLength) return a.keyLength < b.keyLength;
        return a.order < b.order;
    });
    out.push_back('{');
    bool first = true;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const Member& m = members_[i];
        if (i + 1 < members_.size() && members_[i + 1].keyLength == m.keyLength &&
            std::memcmp(members_[i + 1].key, m.key, m.keyLength) == 0) {
            continue;
        }
        if (!first) out.push_back(',');
        first = false;
        ParamJsonText::appendQuoted(out, m.key, m.keyLength);
        out.push_back(':');
        out.append(values_, m.at, m.length);
    }
    out.push_back('}');
    members_.clear();
    values_.clear();
}

}  // namespace vnparam
