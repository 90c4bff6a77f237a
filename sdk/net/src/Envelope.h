#ifndef VNNET_ENVELOPE_H
#define VNNET_ENVELOPE_H

// The secured envelope (message type 10003) of a socket after a successful SRP-6a
// handshake: a 400-byte block with the SHA-1 digest of the message as upper-case hex,
// then the inner message, all encrypted with AES-128-OFB under the handshake's key and IV.
// One per socket; used by that socket's thread only.

#include <cstddef>
#include <cstdint>

#include <openssl/evp.h>

#include "MsgBuf.h"

namespace vnnet {

constexpr std::size_t kAesKeyBytes = 16;
constexpr std::size_t kSha1TextChars = 40;

class CEnvelope {
public:
    CEnvelope();
    ~CEnvelope();
    CEnvelope(const CEnvelope&) = delete;
    CEnvelope& operator=(const CEnvelope&) = delete;

    void SetKey(const uint8_t key[kAesKeyBytes], const uint8_t iv[kAesKeyBytes]);
    bool HasKey() const { return m_keyed; }

    // `payload` holds the block (length and counter filled in, digest zero) followed by
    // the inner message; writes the digest text, then encrypts everything in place.
    bool Seal(uint8_t* payload, std::size_t length);

    // Decrypts the body of an enveloped message in `buf`, checks the block and the digest
    // and replaces the envelope by the inner message. False for any fault.
    bool Open(MsgBuf& buf);

    // AES-128-OFB under the socket's key and IV (its own inverse).
    bool Crypt(uint8_t* data, std::size_t length);

    // Upper-case hex SHA-1 over the envelope's covered regions: block bytes 0-7, block
    // bytes 144 to `blockLength`, then the inner message.
    bool DigestText(const uint8_t* block, std::size_t blockLength, const uint8_t* inner, std::size_t innerLength,
                    char text[kSha1TextChars + 1]);

private:
    // The algorithms are fetched on first use: the first fetch of a process loads the
    // provider, which a socket that never secures (a listening one, any before its
    // handshake) should not pay for.
    void FetchAlgorithms();

    bool m_fetched = false;
    EVP_CIPHER* m_cipher = nullptr;
    EVP_MD* m_sha1 = nullptr;
    EVP_CIPHER_CTX* m_cipherCtx = nullptr;
    EVP_MD_CTX* m_mdCtx = nullptr;
    uint8_t m_key[kAesKeyBytes]{};
    uint8_t m_iv[kAesKeyBytes]{};
    bool m_keyed = false;
};

}  // namespace vnnet

#endif
