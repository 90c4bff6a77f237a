/*
 * Packs every three bytes into four characters of six bits each, pads a short last group and ends
 * the text with a NUL.
 */
#include "VNBase64.h"

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

void CVNBase64::base64_bits_to_64(char* out, const unsigned char* data, std::size_t length)
{
    std::size_t i = 0;
    for (; i + 2 < length; i += 3) {
        *out++ = kAlphabet[data[i] >> 2];
        *out++ = kAlphabet[((data[i] & 0x03) << 4) | (data[i + 1] >> 4)];
        *out++ = kAlphabet[((data[i + 1] & 0x0F) << 2) | (data[i + 2] >> 6)];
        *out++ = kAlphabet[data[i + 2] & 0x3F];
    }
    if (i < length) {
        *out++ = kAlphabet[data[i] >> 2];
        // One byte left over gives two characters and two '=', two bytes give three and one: "M"
        // becomes "TQ==" and "Ma" becomes "TWE=".
        if (i + 1 < length) {
            *out++ = kAlphabet[((data[i] & 0x03) << 4) | (data[i + 1] >> 4)];
            *out++ = kAlphabet[(data[i + 1] & 0x0F) << 2];
        } else {
            *out++ = kAlphabet[(data[i] & 0x03) << 4];
            *out++ = '=';
        }
        *out++ = '=';
    }
    *out = '\0';
}
