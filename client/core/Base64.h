#pragma once

#include <string>

// Base64 of RFC 4648 (standard alphabet, "=" padding) over byte strings; the devices' web
// pages pass raw bytes through it.
class Base64
{
public:
    static std::string Encode(const unsigned char* data, int len);
    // Decodes at most len characters of text (fewer when a zero character comes first).
    // Characters outside the alphabet are skipped; a malformed padding gives an empty result.
    static std::string Decode(const char* text, int len);

    static const std::string _base64_table;
};

// Writes the Base64 text of len bytes and a terminating zero; out must hold
// 4 * ceil(len / 3) + 1 bytes.
void base64_bits_to_64(char* out, const unsigned char* in, int len);
// Decodes the zero-terminated text into out and returns the number of bytes written, or -1
// for a malformed text; out must hold 3 bytes for every 4 characters.
int base64_64_to_bits(unsigned char* out, const char* in);
