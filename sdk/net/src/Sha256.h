#ifndef VNNET_SHA256_H
#define VNNET_SHA256_H

// A self-contained SHA-256 (FIPS 180-4). The SDK hashes user names and passwords with it
// for the hashed login form and the SRP identity.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vnnet {

class SHA256 {
public:
    static constexpr std::size_t kDigestBytes = 32;

    SHA256() { init(); }
    void init();
    void update(const uint8_t* data, std::size_t length);
    void final(uint8_t digest[kDigestBytes]);

private:
    void transform(const uint8_t block[64]);

    uint32_t m_state[8];
    uint64_t m_bitLength;
    uint8_t m_block[64];
    std::size_t m_blockLength;
};

// SHA-256 of `text` as 64 lower-case hexadecimal digits.
std::string sha256(const std::string& text);

}  // namespace vnnet

#endif
