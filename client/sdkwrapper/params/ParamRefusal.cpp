#include "ParamRefusal.h"

#include <cstring>

namespace vnparam {

namespace {

// Keys are short names; a longer one is kept cut, which still names no other field.
constexpr std::size_t kKeyBytes = 64;

struct ThreadRefusals {
    uint64_t count = 0;
    bool noted = false;
    // Copied, not pointed at: a key built for one read may be gone when its value is stored.
    char lastKey[kKeyBytes] = {};
    std::string firstKey;
};

ThreadRefusals& state()
{
    static thread_local ThreadRefusals refusals;
    return refusals;
}

}  // namespace

uint64_t ParamRefusal::count()
{
    return state().count;
}

void ParamRefusal::note()
{
    ++state().count;
    name();
}

void ParamRefusal::name()
{
    ThreadRefusals& s = state();
    if (s.noted) return;
    s.noted = true;
    s.firstKey = s.lastKey;
}

void ParamRefusal::keyRead(const char* key)
{
    keyRead(key, key != nullptr ? strnlen(key, kKeyBytes - 1) : 0);
}

void ParamRefusal::keyRead(const char* key, std::size_t length)
{
    ThreadRefusals& s = state();
    const std::size_t n = length < kKeyBytes - 1 ? length : kKeyBytes - 1;
    if (n > 0) std::memcpy(s.lastKey, key, n);
    s.lastKey[n] = '\0';
}

std::string ParamRefusal::firstKey()
{
    return state().firstKey;
}

std::string ParamRefusal::lastKey()
{
    return state().lastKey;
}

void ParamRefusal::clear()
{
    ThreadRefusals& s = state();
    s.noted = false;
    s.firstKey.clear();
    s.lastKey[0] = '\0';
}

}  // namespace vnparam
