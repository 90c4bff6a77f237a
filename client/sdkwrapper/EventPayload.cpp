/*
 * Copies a caller's bytes into a new[] block that the caller must release with delete[].
 */
#include "EventPayload.h"

#include <algorithm>
#include <cstring>

namespace EventPayload {

char* copy(const char* bytes, long long size, int& len)
{
    len = 0;
    if (bytes == nullptr || size <= 0) return nullptr;
    // The minimum is taken in long long, so a size beyond int is cut before the cast narrows it.
    const int kept = int(std::min<long long>(size, kMaxPayload));
    char* data = new char[std::size_t(kept) + 2];
    std::memcpy(data, bytes, std::size_t(kept));
    data[kept] = '\0';
    data[kept + 1] = '\0';
    len = kept;
    return data;
}

long long textLength(const char* text)
{
    if (text == nullptr) return 0;
    return (long long)strnlen(text, std::size_t(kMaxPayload));
}

}  // namespace EventPayload
