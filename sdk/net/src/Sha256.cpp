/*
 * Hashes data in 64-byte blocks: update fills m_block and hands each full one to transform, which
 * folds it into m_state, and final pads what is left, writes the digest and starts over. The
 * object therefore carries a partial block between calls, and splitting the input differently does
 * not change the digest. The free function sha256 runs that sequence once over a string.
 */
#include "Sha256.h"

#include <cstring>

namespace vnnet {

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined.
inline uint32_t Rotr(uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

void SHA256::init()
{
    static const uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(m_state, kInitial, sizeof m_state);
    m_bitLength = 0;
    m_blockLength = 0;
}

// Mixes one block into m_state; sums wrap modulo 2^32, which the algorithm relies on.
void SHA256::transform(const uint8_t block[64])
{
    uint32_t w[64];
    // Words are read big-endian whatever the host order: bytes 61 62 63 80 give 0x61626380.
    for (int i = 0; i < 16; ++i) {
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               uint32_t(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
        const uint32_t ch = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
        const uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
        const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + maj;
        // The shift runs from h down to a so that each variable takes its neighbour's old value; e
        // must use d before d is overwritten.
        h = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    m_state[0] += a; m_state[1] += b; m_state[2] += c; m_state[3] += d;
    m_state[4] += e; m_state[5] += f; m_state[6] += g; m_state[7] += h;
}

void SHA256::update(const uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        m_block[m_blockLength++] = data[i];
        if (m_blockLength == 64) {
            transform(m_block);
            // m_bitLength counts whole blocks only; final adds the bytes still waiting in m_block.
            m_bitLength += 512;
            m_blockLength = 0;
        }
    }
}

void SHA256::final(uint8_t digest[kDigestBytes])
{
    // The length is taken before padding, which must not count. For a 3-byte text it is 24 bits.
    const uint64_t totalBits = m_bitLength + uint64_t(m_blockLength) * 8;
    m_block[m_blockLength++] = 0x80;
    // The last 8 bytes of a block hold the length. With 55 bytes waiting, the 0x80 mark brings the
    // count to 56 and one block is enough; with 56 it becomes 57, so this block is zero-filled and
    // the length goes into another.
    if (m_blockLength > 56) {
        while (m_blockLength < 64) m_block[m_blockLength++] = 0;
        transform(m_block);
        m_blockLength = 0;
    }
    while (m_blockLength < 56) m_block[m_blockLength++] = 0;
    for (int i = 7; i >= 0; --i) m_block[m_blockLength++] = uint8_t(totalBits >> (8 * i));
    transform(m_block);
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = uint8_t(m_state[i] >> 24);
        digest[4 * i + 1] = uint8_t(m_state[i] >> 16);
        digest[4 * i + 2] = uint8_t(m_state[i] >> 8);
        digest[4 * i + 3] = uint8_t(m_state[i]);
    }
    // Ready for a new message without a further init call.
    init();
}

std::string sha256(const std::string& text)
{
    SHA256 hash;
    hash.update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    uint8_t digest[SHA256::kDigestBytes];
    hash.final(digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string out(2 * SHA256::kDigestBytes, '0');
    for (std::size_t i = 0; i < SHA256::kDigestBytes; ++i) {
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return out;
}

}  // namespace vnnet
