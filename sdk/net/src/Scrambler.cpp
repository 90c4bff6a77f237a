/*
 * Chains every byte to the scrambled byte before it, starting from a fixed seed, so both
 * directions must begin at the first byte of a run.
 */
#include "Scrambler.h"

namespace vnnet {

namespace {

constexpr uint8_t kScrambleKey[16] = {0x56, 0x4E, 0x3A, 0xC5, 0x91, 0x2F, 0x7D, 0xE4,
                                      0x08, 0xB3, 0x6A, 0x1C, 0xD9, 0x45, 0xF0, 0x83};
constexpr uint8_t kScrambleSeed = 0xA7;

}  // namespace

// Each byte is mixed with a position key and the previous scrambled byte.
void Scramble(uint8_t* data, std::size_t length)
{
    uint8_t previous = kScrambleSeed;
    for (std::size_t i = 0; i < length; ++i) {
        const uint8_t out = uint8_t((data[i] ^ kScrambleKey[i & 15] ^ previous) + uint8_t(i * 7));
        data[i] = out;
        previous = out;
    }
}

// Undoes the steps in reverse, subtraction before XOR. The scrambled byte is saved first because
// the next position needs it after it has been overwritten.
void Descramble(uint8_t* data, std::size_t length)
{
    uint8_t previous = kScrambleSeed;
    for (std::size_t i = 0; i < length; ++i) {
        const uint8_t in = data[i];
        data[i] = uint8_t(uint8_t(in - uint8_t(i * 7)) ^ kScrambleKey[i & 15] ^ previous);
        previous = in;
    }
}

}  // namespace vnnet
