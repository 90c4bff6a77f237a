#ifndef VNNET_SRP_MATH_H
#define VNNET_SRP_MATH_H

// Formulas of the SRP-6a login as the devices compute them (SHA-1 throughout, RFC 5054
// 1024-bit group), and the hexadecimal text conversions of the handshake.

#include <cstddef>
#include <cstdint>
#include <string>

#include <openssl/bn.h>

namespace vnnet {

// A view of characters; does not own them.
struct string_piece {
    const char* data = nullptr;
    std::size_t length = 0;
};

constexpr std::size_t kSrpGroupBytes = 128;

// The group selected by name; only "1024" exists. The numbers are owned by the process.
bool SrpGroupByName(const char* name, const BIGNUM** N, const BIGNUM** g);

// SHA-1 over the concatenation of the given pieces.
struct ByteRange {
    const uint8_t* data;
    std::size_t length;
};
bool Sha1Of(const ByteRange* parts, std::size_t count, uint8_t digest[20]);

// Big-endian bytes of x left-padded with zeros to `width`; false when x is wider.
bool PadBn(const BIGNUM* x, std::size_t width, uint8_t* out);

// u = SHA-1(PAD(A) | PAD(B)); x = SHA-1(s | SHA-1(I ":" P)); k = SHA-1(N | PAD(g)).
BIGNUM* SrpCalcU(const BIGNUM* A, const BIGNUM* B, const BIGNUM* N);
BIGNUM* SrpCalcX(const BIGNUM* s, const std::string& identity, const std::string& password);
BIGNUM* SrpCalcK(const BIGNUM* N, const BIGNUM* g);
// S = (B - k*g^x)^(a + u*x) mod N; null when B mod N is 0 or u is 0.
BIGNUM* SrpCalcClientKey(const BIGNUM* N, const BIGNUM* B, const BIGNUM* g, const BIGNUM* x, const BIGNUM* a,
                         const BIGNUM* u);

// Client proof M1 and expected server proof M2 (as big numbers), or null on failure.
BIGNUM* SRC_Calc_M1(const BIGNUM* N, const BIGNUM* g, const std::string& identity, const BIGNUM* s,
                    const BIGNUM* A, const BIGNUM* B, const BIGNUM* S);
BIGNUM* SRC_Calc_M2(const BIGNUM* N, const BIGNUM* A, const BIGNUM* M1, const BIGNUM* S);

// Upper-case hex of `count` bytes and a NUL; false (nothing written) when 2*count is not
// below `outSize` or an argument is empty.
bool hex_to_string(const uint8_t* bytes, std::size_t count, char* out, std::size_t outSize);
// Pairs of hex digits (either case) into length/2 bytes; false for a zero or odd length,
// a length above twice the output size, a non-hex digit or an empty argument.
bool string_to_hex(const char* text, std::size_t length, uint8_t* out, std::size_t outSize);

// A big number as OpenSSL prints it: upper-case, two digits per byte, no leading zero bytes.
std::string BnToHex(const BIGNUM* x);

}  // namespace vnnet

#endif
