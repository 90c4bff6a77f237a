/*
 * Run-length codes bytes into packets, each a signed header byte followed by data, and expands
 * them again. A header n from 0 to 127 stands for n + 1 literal bytes; a negative one stands for a
 * single byte repeated 1 - n times. The encoder makes one pass and keeps rewriting the header of
 * the packet it is still filling, so it needs no lookahead.
 */
#include "PackBits.h"

#include <algorithm>
#include <cstring>

namespace {

int Header(unsigned char byte)
{
    return int(static_cast<signed char>(byte));
}

unsigned char AsHeader(int value)
{
    return static_cast<unsigned char>(static_cast<signed char>(value));
}

} // namespace

std::size_t tiff6_PackBits(const unsigned char* source, std::size_t length, unsigned char* destination)
{
    if (length == 0) {
        destination[0] = 0;
        return 0;
    }
    std::size_t head = 0; // header of the packet being built
    std::size_t end = 2;  // one past its last byte
    destination[0] = 0;
    destination[1] = source[0];
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = source[i];
        const int a = Header(destination[head]);
        // Headers 127 and -127 mark full packets of 128 bytes, so even an equal byte must open a
        // new packet. Otherwise A B stored as 1 A B, followed by another B, becomes 0 A and -1 B.
        if (a != 127 && a != -127 && c == destination[end - 1]) {
            destination[head] = AsHeader(a - 1);
            if (a >= 1) {
                // The literal's last byte moves into a new run of two right behind it.
                head = end - 1;
                destination[head] = AsHeader(-1);
                destination[end++] = c;
            }
        } else if (a >= 0 && a < 127) {
            destination[head] = AsHeader(a + 1);
            destination[end++] = c;
        } else {
            head = end;
            destination[end++] = 0;
            destination[end++] = c;
        }
    }
    destination[end] = 0;
    return end;
}

std::size_t tiff6_unPackBits(const unsigned char* source, std::size_t length, unsigned char* destination,
                             std::size_t capacity)
{
    std::size_t produced = 0;
    std::size_t at = 0;
    while (at < length) {
        const int n = Header(source[at]);
        if (n >= 0) {
            const std::size_t count = std::size_t(n) + 1;
            // At least one byte is left here, so the subtraction cannot wrap.
            if (length - at - 1 < count) {
                break;
            }
            if (destination && produced < capacity) {
                std::memcpy(destination + produced, source + at + 1, std::min(count, capacity - produced));
            }
            // Counting continues past the capacity, which lets a call with a null destination
            // measure the output.
            produced += count;
            at += count + 1;
        } else {
            if (length - at < 2) {
                break;
            }
            const std::size_t count = std::size_t(1 - n);
            if (destination && produced < capacity) {
                std::memset(destination + produced, source[at + 1], std::min(count, capacity - produced));
            }
            produced += count;
            at += 2;
        }
    }
    return produced;
}
