#include "ParamJsonMembers.h"

#include <cstring>

#include "ParamJsonText.h"

namespace vnparam {

const ParamJsonMembers::Member* ParamJsonMembers::lookup(const char* key, std::size_t length) const
{
    if (count_ == 0) return nullptr;
    const Member* members = storage_->members.data() + first_;
    for (std::size_t i = count_; i-- > 0;) {
        const Member& m = members[i];
        if (m.keyLength == length && std::memcmp(m.key, key, length) == 0) return &m;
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
