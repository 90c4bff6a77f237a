/*
 * Answers key lookups on one object of a parsed text, from spans that point into that text. Every
 * query by key goes through lookup(), which picks the member; the callers then hand out its span,
 * compute an integer from its digits, or build a JSON value once and keep it. Hints and built
 * values sit in the storage shared by all objects of the text, and const calls write to them
 * without a lock, so those objects belong to one thread at a time.
 */
#include "ParamJsonMembers.h"

#include <cstring>

#include "ParamJsonText.h"

namespace vnparam {

namespace {

// Keys are short: up to sixteen bytes are compared as two words that may overlap.
bool same_key(const ParamJsonMembers::Member& m, const char* key, std::size_t length)
{
    if (m.keyLength != length) return false;
    // With ten bytes the words cover bytes 0-7 and 2-9, so nothing is left out and nothing past
    // the key is read.
    if (length >= 8 && length <= 16) {
        uint64_t a, b, c, d;
        std::memcpy(&a, m.key, 8);
        std::memcpy(&b, key, 8);
        std::memcpy(&c, m.key + length - 8, 8);
        std::memcpy(&d, key + length - 8, 8);
        return ((a ^ b) | (c ^ d)) == 0;
    }
    if (length >= 4 && length < 8) {
        uint32_t a, b, c, d;
        std::memcpy(&a, m.key, 4);
        std::memcpy(&b, key, 4);
        std::memcpy(&c, m.key + length - 4, 4);
        std::memcpy(&d, key + length - 4, 4);
        return ((a ^ b) | (c ^ d)) == 0;
    }
    return std::memcmp(m.key, key, length) == 0;
}

}  // namespace

const ParamJsonMembers::Member* ParamJsonMembers::lookup(const char* key, std::size_t length) const
{
    // Also covers a default-made object, whose storage_ is null and must not be reached below.
    if (count_ == 0) return nullptr;
    if (last_ != nullptr && same_key(*last_, key, length)) return last_;
    const Member* members = storage_->members.data() + first_;
    if (ascending_) {
        // Each key is there once: first where the object before had it, else found by halves.
        Hint& hint = storage_->hints[(uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15u) >> 58];
        static_assert(kHints == 64, "the hint of a key is chosen by the top six bits of its hash");
        // The hint may come from another object of the same storage, so its position is checked
        // against this object's count and the key bytes are compared again.
        if (hint.key == key && hint.position < count_ && same_key(members[hint.position], key, length)) {
            last_ = &members[hint.position];
            return last_;
        }
        std::size_t low = 0;
        std::size_t high = count_;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const Member& m = members[middle];
            if (keyBefore(m.key, m.keyLength, key, length)) low = middle + 1;
            else high = middle;
        }
        // low is now the first member not sorting before the key, or count_ when all do.
        if (low == count_ || !same_key(members[low], key, length)) return nullptr;
        hint.key = key;
        hint.position = low;
        last_ = &members[low];
        return last_;
    }
    // Backwards, so that the later of two equal keys wins.
    for (std::size_t i = count_; i-- > 0;) {
        const Member& m = members[i];
        if (same_key(m, key, length)) {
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
        // The size after the push is the index plus one, which leaves 0 to mean unread.
        m->value = storage_->values.size();
    }
    return &storage_->values[m->value - 1];
}

bool ParamJsonMembers::integer(const char* key, std::size_t length, bool& negative, uint64_t& magnitude) const
{
    const Member* m = lookup(key, length);
    if (m == nullptr || m->begin == m->end) return false;
    const char* at = m->begin;
    // Set even when the value then proves to be no integer; "-5" gives true and magnitude 5.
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
