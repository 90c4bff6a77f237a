#ifndef VN_SDKWRAPPER_PARAMS_PARAMPLAINSCAN_H
#define VN_SDKWRAPPER_PARAMS_PARAMPLAINSCAN_H

// The two runs the one-pass reading of a saved text (ParamJsonText) steps over most: the bytes
// of a string up to its first quote or backslash, and the digits of a number. Sixteen bytes at
// a time with SSE2 where the machine has it (every x86-64 does), eight at a time on other
// little-endian machines, and byte by byte elsewhere and for the last bytes of the text. The
// portable forms stay callable on every machine, so that tests hold each form to the others.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vnparam {

class ParamPlainScan {
public:
    // The first quote or backslash in [at, end), or `end`.
    static inline const char* quoteOrBackslash(const char* at, const char* end)
    {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        while (end - at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const unsigned found = unsigned(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash))));
            if (found != 0) return at + __builtin_ctz(found);
            at += 16;
        }
        return quoteOrBackslashBytes(at, end);
#else
        return quoteOrBackslashWords(at, end);
#endif
    }

    // The end of the run of ASCII digits that begins at `at`.
    static inline const char* digitsEnd(const char* at, const char* end)
    {
#if defined(__SSE2__)
        const __m128i belowZero = _mm_set1_epi8('0' - 1);
        const __m128i aboveNine = _mm_set1_epi8('9' + 1);
        while (end - at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            // Signed comparisons: bytes from 0x80 up are negative, below '0', so no digit.
            const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, belowZero), _mm_cmplt_epi8(bytes, aboveNine));
            const unsigned other = ~unsigned(_mm_movemask_epi8(digit)) & 0xFFFFu;
            if (other != 0) return at + __builtin_ctz(other);
            at += 16;
        }
#endif
        return digitsEndBytes(at, end);
    }

    // Eight bytes at a time on little-endian machines, else byte by byte.
    static inline const char* quoteOrBackslashWords(const char* at, const char* end)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        constexpr uint64_t kOnes = 0x0101010101010101u;
        constexpr uint64_t kHighs = 0x8080808080808080u;
        while (end - at >= 8) {
            uint64_t word;
            std::memcpy(&word, at, sizeof word);
            const uint64_t quotes = word ^ (kOnes * '"');
            const uint64_t backslashes = word ^ (kOnes * '\\');
            // The high bit of every zero byte, and of no byte before the first: the lowest bit
            // set is the first quote or backslash.
            const uint64_t found = (((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes)) & kHighs;
            if (found != 0) return at + (__builtin_ctzll(found) >> 3);
            at += sizeof word;
        }
#endif
        return quoteOrBackslashBytes(at, end);
    }

    static inline const char* quoteOrBackslashBytes(const char* at, const char* end)
    {
        while (at != end && *at != '"' && *at != '\\') ++at;
        return at;
    }

    static inline const char* digitsEndBytes(const char* at, const char* end)
    {
        while (at != end && static_cast<unsigned char>(*at - '0') < 10) ++at;
        return at;
    }
};

}  // namespace vnparam

#endif
