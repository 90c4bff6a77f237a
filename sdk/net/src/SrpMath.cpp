/*
 * Computes the numbers of the login from byte strings hashed with SHA-1. SrpCalcU and SrpCalcX
 * supply the inputs of SrpCalcClientKey, which gets k from SrpCalcK; its result S then goes into
 * SRC_Calc_M1, and that proof into SRC_Calc_M2. Both ends must hash identical bytes, so whether a
 * number is padded to the width of N or written at its natural length matters in each formula.
 * Functions returning a BIGNUM pass ownership to the caller, with null for failure.
 */
#include "SrpMath.h"

#include <cstring>
#include <memory>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace vnnet {

namespace {

// RFC 5054 Appendix A, the 1024-bit group.
const char kGroup1024N[] =
    "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576D674DF7496EA81D3383B4813D692C6E0"
    "E0D5D8E250B98BE48E495C1D6089DAD15DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
    "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3";
const char kGroup1024G[] = "2";

struct BnFree {
    void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

struct Group {
    BIGNUM* N = nullptr;
    BIGNUM* g = nullptr;
    // BN_hex2bn allocates the number when the pointer is null; if that fails the pointer stays
    // null, which SrpGroupByName checks.
    Group()
    {
        BN_hex2bn(&N, kGroup1024N);
        BN_hex2bn(&g, kGroup1024G);
    }
};

const Group& Group1024()
{
    // Built once on first use and shared afterwards, so callers must not free or change the
    // numbers.
    static const Group group;
    return group;
}

BIGNUM* BnFromDigest(const uint8_t digest[20])
{
    return BN_bin2bn(digest, 20, nullptr);
}

// Natural length without leading zero bytes: 2 gives the single byte 02, and 0 gives an empty
// vector.
std::vector<uint8_t> BnBytes(const BIGNUM* x)
{
    std::vector<uint8_t> out(std::size_t(BN_num_bytes(x)));
    if (!out.empty()) {
        BN_bn2bin(x, out.data());
    }
    return out;
}

}  // namespace

bool SrpGroupByName(const char* name, const BIGNUM** N, const BIGNUM** g)
{
    if (name == nullptr || std::strcmp(name, "1024") != 0) {
        return false;
    }
    const Group& group = Group1024();
    if (group.N == nullptr || group.g == nullptr) {
        return false;
    }
    *N = group.N;
    *g = group.g;
    return true;
}

bool Sha1Of(const ByteRange* parts, std::size_t count, uint8_t digest[20])
{
    // After this point each failure only clears ok, so the context is freed on a single path. The
    // digest is valid only when true is returned.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (ctx == nullptr) {
        return false;
    }
    bool ok = EVP_DigestInit_ex2(ctx, EVP_sha1(), nullptr) == 1;
    for (std::size_t i = 0; ok && i < count; ++i) {
        ok = EVP_DigestUpdate(ctx, parts[i].data, parts[i].length) == 1;
    }
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, digest, &length) == 1 && length == 20;
    EVP_MD_CTX_free(ctx);
    return ok;
}

bool PadBn(const BIGNUM* x, std::size_t width, uint8_t* out)
{
    return BN_bn2binpad(x, out, int(width)) == int(width);
}

BIGNUM* SrpCalcU(const BIGNUM* A, const BIGNUM* B, const BIGNUM* N)
{
    const std::size_t width = std::size_t(BN_num_bytes(N));
    // A fills the first half and B the second. With the 128-byte N that is 256 bytes, even when a
    // number has leading zero bytes.
    std::vector<uint8_t> buffer(2 * width);
    if (BN_ucmp(A, N) >= 0 || BN_ucmp(B, N) >= 0 || !PadBn(A, width, buffer.data()) ||
        !PadBn(B, width, buffer.data() + width)) {
        return nullptr;
    }
    uint8_t digest[20];
    const ByteRange parts[] = {{buffer.data(), buffer.size()}};
    return Sha1Of(parts, 1, digest) ? BnFromDigest(digest) : nullptr;
}

// The salt goes in at its natural length, unlike in SRC_Calc_M1, where it is padded; a leading
// zero byte in the device's salt text therefore does not count here.
BIGNUM* SrpCalcX(const BIGNUM* s, const std::string& identity, const std::string& password)
{
    uint8_t inner[20];
    const ByteRange userParts[] = {{reinterpret_cast<const uint8_t*>(identity.data()), identity.size()},
                                   {reinterpret_cast<const uint8_t*>(":"), 1},
                                   {reinterpret_cast<const uint8_t*>(password.data()), password.size()}};
    if (!Sha1Of(userParts, 3, inner)) {
        return nullptr;
    }
    const std::vector<uint8_t> salt = BnBytes(s);
    uint8_t digest[20];
    const ByteRange parts[] = {{salt.data(), salt.size()}, {inner, sizeof inner}};
    const bool ok = Sha1Of(parts, 2, digest);
    // The inner hash is derived from the password alone with the identity, so it is not left on
    // the stack.
    OPENSSL_cleanse(inner, sizeof inner);
    return ok ? BnFromDigest(digest) : nullptr;
}

BIGNUM* SrpCalcK(const BIGNUM* N, const BIGNUM* g)
{
    const std::size_t width = std::size_t(BN_num_bytes(N));
    std::vector<uint8_t> buffer(2 * width);
    // For g = 2 and a 128-byte N the second half is 127 zero bytes and then 02.
    if (BN_ucmp(g, N) >= 0 || !PadBn(N, width, buffer.data()) || !PadBn(g, width, buffer.data() + width)) {
        return nullptr;
    }
    uint8_t digest[20];
    const ByteRange parts[] = {{buffer.data(), buffer.size()}};
    return Sha1Of(parts, 1, digest) ? BnFromDigest(digest) : nullptr;
}

// The base is B with k*g^x taken off modulo N, and the exponent is a + u*x, which is not reduced.
// In small numbers, with k taken as 3: N = 23, g = 5, x = 2, B = 10, a = 3 and u = 2 give g^x = 2,
// a base of 10 - 6 = 4, an exponent of 7 and S = 4^7 mod 23 = 8.
BIGNUM* SrpCalcClientKey(const BIGNUM* N, const BIGNUM* B, const BIGNUM* g, const BIGNUM* x, const BIGNUM* a,
                         const BIGNUM* u)
{
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    BnPtr k(SrpCalcK(N, g));
    BnPtr Bmod(BN_new()), gx(BN_new()), kgx(BN_new()), base(BN_new()), ux(BN_new()), exponent(BN_new()),
        S(BN_new());
    if (!ctx || !k || !Bmod || !gx || !kgx || !base || !ux || !exponent || !S || BN_is_zero(u)) {
        return nullptr;
    }
    // A B that is 0 modulo N would make the premaster secret known to anyone.
    if (!BN_mod(Bmod.get(), B, N, ctx.get()) || BN_is_zero(Bmod.get())) {
        return nullptr;
    }
    // BN_mod_sub keeps the base between 0 and N - 1 even when k*g^x is larger than B. The chain
    // stops at the first failing step.
    if (!BN_mod_exp(gx.get(), g, x, N, ctx.get()) || !BN_mod_mul(kgx.get(), k.get(), gx.get(), N, ctx.get()) ||
        !BN_mod_sub(base.get(), B, kgx.get(), N, ctx.get()) || !BN_mul(ux.get(), u, x, ctx.get()) ||
        !BN_add(exponent.get(), a, ux.get()) || !BN_mod_exp(S.get(), base.get(), exponent.get(), N, ctx.get())) {
        return nullptr;
    }
    return S.release();
}

// Hashes (SHA-1(N) xor SHA-1(g)), SHA-1(identity) and then s, A, B and S, each padded to the width
// of N. Here g is hashed at its natural length, not padded as in SrpCalcK.
BIGNUM* SRC_Calc_M1(const BIGNUM* N, const BIGNUM* g, const std::string& identity, const BIGNUM* s,
                    const BIGNUM* A, const BIGNUM* B, const BIGNUM* S)
{
    if (N == nullptr || g == nullptr || s == nullptr || A == nullptr || B == nullptr || S == nullptr) {
        return nullptr;
    }
    // A number below N is sure to fit the padded width.
    if (BN_ucmp(s, N) >= 0 || BN_ucmp(A, N) >= 0 || BN_ucmp(B, N) >= 0 || BN_ucmp(S, N) >= 0) {
        return nullptr;
    }
    const std::vector<uint8_t> nBytes = BnBytes(N);
    const std::vector<uint8_t> gBytes = BnBytes(g);
    uint8_t hn[20], hg[20], hi[20];
    const ByteRange nPart[] = {{nBytes.data(), nBytes.size()}};
    const ByteRange gPart[] = {{gBytes.data(), gBytes.size()}};
    const ByteRange iPart[] = {{reinterpret_cast<const uint8_t*>(identity.data()), identity.size()}};
    if (!Sha1Of(nPart, 1, hn) || !Sha1Of(gPart, 1, hg) || !Sha1Of(iPart, 1, hi)) {
        return nullptr;
    }
    for (int i = 0; i < 20; ++i) {
        hn[i] ^= hg[i];
    }
    const std::size_t width = nBytes.size();
    std::vector<uint8_t> padded(4 * width);
    if (!PadBn(s, width, padded.data()) || !PadBn(A, width, padded.data() + width) ||
        !PadBn(B, width, padded.data() + 2 * width) || !PadBn(S, width, padded.data() + 3 * width)) {
        return nullptr;
    }
    uint8_t digest[20];
    const ByteRange parts[] = {{hn, 20}, {hi, 20}, {padded.data(), padded.size()}};
    const bool ok = Sha1Of(parts, 3, digest);
    // The buffer held S, from which the session key is made.
    OPENSSL_cleanse(padded.data(), padded.size());
    return ok ? BnFromDigest(digest) : nullptr;
}

// Hashes A, M1 and S, each padded to the width of N. M1 has at most 20 bytes, so with a 128-byte N
// at least 108 zero bytes precede it.
BIGNUM* SRC_Calc_M2(const BIGNUM* N, const BIGNUM* A, const BIGNUM* M1, const BIGNUM* S)
{
    if (N == nullptr || A == nullptr || M1 == nullptr || S == nullptr) {
        return nullptr;
    }
    if (BN_ucmp(A, N) >= 0 || BN_ucmp(M1, N) >= 0 || BN_ucmp(S, N) >= 0) {
        return nullptr;
    }
    const std::size_t width = std::size_t(BN_num_bytes(N));
    std::vector<uint8_t> padded(3 * width);
    if (!PadBn(A, width, padded.data()) || !PadBn(M1, width, padded.data() + width) ||
        !PadBn(S, width, padded.data() + 2 * width)) {
        return nullptr;
    }
    uint8_t digest[20];
    const ByteRange parts[] = {{padded.data(), padded.size()}};
    const bool ok = Sha1Of(parts, 1, digest);
    OPENSSL_cleanse(padded.data(), padded.size());
    return ok ? BnFromDigest(digest) : nullptr;
}

bool hex_to_string(const uint8_t* bytes, std::size_t count, char* out, std::size_t outSize)
{
    // Equality is refused as well because the NUL needs a place: 20 bytes need an output of at
    // least 41.
    if (bytes == nullptr || count == 0 || out == nullptr || outSize == 0 || 2 * count >= outSize) {
        return false;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    out[2 * count] = '\0';
    return true;
}

namespace {
// Returns -1 for a character that is no hex digit, which string_to_hex tests before combining two
// values.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Bytes of out beyond length / 2 are left untouched, so the caller must have cleared them if it
// uses the whole area. A bad digit stops the conversion with the pairs before it already written.
bool string_to_hex(const char* text, std::size_t length, uint8_t* out, std::size_t outSize)
{
    if (text == nullptr || out == nullptr || outSize == 0 || length == 0 || length % 2 != 0 || length > 2 * outSize) {
        return false;
    }
    for (std::size_t i = 0; i < length / 2; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = uint8_t(high << 4 | low);
    }
    return true;
}

// Empty text means the conversion failed. Zero prints as a single 0, an odd length that
// string_to_hex refuses.
std::string BnToHex(const BIGNUM* x)
{
    char* text = BN_bn2hex(x);
    if (text == nullptr) {
        return std::string();
    }
    std::string out(text);
    OPENSSL_free(text);
    return out;
}

}  // namespace vnnet
