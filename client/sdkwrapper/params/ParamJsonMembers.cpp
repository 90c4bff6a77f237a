#include "ParamJsonMembers.h"

#include <cstring>

#include "ParamJsonText.h"

namespace vnparam {

const ParamJsonMembers::Member* ParamJsonMembers::lookup(const char* key, std::size_t length) const
{
    if (count_ == 0) return nullptr;
    if (last_ != nullptr && last_->keyLength == length && std::memcmp(last_->key, key, length) == 0) return last_;
    const Member* members = storage_->members.data() + first_;
    for (std::size_t i = count_; i-- > 0;) {
        const Member& m = members[i];
        if (m.keyLength == length && (length == 0 || m.key[0] == key[0]) && std::memcmp(m.key, key, length) == 0) {
            last_ = &m;
            return &m;
        }
    }
    return nullptr;
}

const Json::Value* ParamJsonMembers::find(const char* key, std::size_t length) const
{
    const Member* m = lookup(key, length);
    if (m == nullptr) return nullptr;
    if (m->value == 0) {
        // The span was read once already when the text was taken: it reads again.
        Json::Value value;
        if (!ParamJsonText::parsePlain(m->begin, m->end, value)) value = Json::Value();
        storage_->values.push_back(std::move(value));
        m->value = storage_->values.size();
    }
    return &storage_->values[m->value - 1];
}

bool ParamJsonMembers::integer(const char* key, std::size_t length, bool& negative, uint64_t& magnitude) const
{
    const Member* m = lookup(key, length);
    if (m == nullptr || m->begin == m->end) return false;
    const char* at = m->begin;
    negative = *at == '-';
    if (negative) ++at;
    if (at == m->end) return false;
    // The span was checked when the text was taken: digits alone are an integer of 64 bits.
    uint64_t value = 0;
    for (; at != m->end; ++at) {
        if (*at < '0' || *at > '9') return false;
        value = value * 10 + uint64_t(*at - '0');
    }
    magnitude = value;
    return true;
}

bool ParamJsonMembers::span(const char* key, std::size_t length, const char*& begin, const char*& end) const
{
    const Member* m = lookup(key, length);
    if (m == nullptr) return false;
    begin = m->begin;
    end = m->end;
    return true;
}

std::string ParamJsonMembers::keyAt(std::size_t i) const
{
    if (i >= count_) return std::string();
    const Member& m = storage_->members[first_ + i];
    return std::string(m.key, m.keyLength);
}

}  // namespace vnparam
