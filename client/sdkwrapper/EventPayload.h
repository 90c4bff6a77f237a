#pragma once

#include <cstddef>

// The owned payload copy shared by the custom events: at most kMaxPayload bytes followed by
// two zero bytes, so that a receiver may read it as text.
namespace EventPayload {

constexpr int kMaxPayload = 4 * 1024 * 1024;

// A copy of `size` bytes (cut to kMaxPayload) plus two NULs, or null for a null source or
// a size that is not positive; `len` receives the bytes kept.
char* copy(const char* bytes, long long size, int& len);
// The bytes of a NUL-terminated text, counted no further than kMaxPayload.
long long textLength(const char* text);

}  // namespace EventPayload
