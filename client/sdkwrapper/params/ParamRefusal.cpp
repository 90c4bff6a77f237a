#include "ParamRefusal.h"

#include <cstring>

namespace vnparam {

namespace {

// Keys are short names; a longer one is kept cut, which still names no other field.
constexpr std::size_t kKeyBytes = 64;

struct ThreadRefusal {
    bool named = false;
    // Copied, not pointed at: a key built for one read may be gone when its value is refused.
    char lastKey[kKeyBytes] = {};
    std::string firstKey;
};

ThreadRefusal& state()
{
    static thread_local ThreadRefusal refusal;
    return refusal;
}

}  // namespace

void ParamRefusal::keyRead(const char* key)
{
    ThreadRefusal& s = state();
    const std::size_t n = key != nullptr ? strnlen(key, kKeyBytes - 1) : 0;
    if (n > 0) std::memcpy(s.lastKey, key, n);
    s.lastKey[n] = '\0';
}

void ParamRefusal::name()
{
    ThreadRefusal& s = state();
    if (s.named) return;
    s.named = true;
    s.firstKey = s.lastKey;
}

std::string ParamRefusal::firstKey()
{
    return state().firstKey;
}

void ParamRefusal::clear()
{
    ThreadRefusal& s = state();
    s.named = false;
    s.firstKey.clear();
    s.lastKey[0] = '\0';
}

}  // namespace vnparam
