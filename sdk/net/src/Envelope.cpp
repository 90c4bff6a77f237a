/*
 * Seals and opens messages that consist of a leading block followed by an inner message, all
 * encrypted with AES-128-OFB. The block carries a SHA-1 digest as hex text, taken over the block
 * without its digest field and over the inner message. SetKey has to succeed before Seal or Open
 * can work. Seal computes the digest before encrypting; Open decrypts first, checks the lengths
 * and the digest, and only then replaces the envelope in the buffer with the inner message. The
 * OpenSSL contexts are reused from call to call, so one object must not serve two threads at once.
 */
#include "Envelope.h"

#include <cstdio>
#include <cstring>

#include <openssl/crypto.h>

namespace vnnet {

namespace {

// The caller's text needs 2 * count + 1 characters; the byte 0xA7 becomes "A7".
void ToUpperHex(const uint8_t* bytes, std::size_t count, char* text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    text[2 * count] = '\0';
}

// Lowest byte first, whatever the host's order: 01 02 00 00 gives 513.
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

CEnvelope::CEnvelope() = default;

void CEnvelope::FetchAlgorithms()
{
    if (m_fetched) {
        return;
    }
    // Set before the results are known, so a failed fetch is not repeated; its pointer stays null
    // and the users of it test for that.
    m_fetched = true;
    m_cipher = EVP_CIPHER_fetch(nullptr, "AES-128-OFB", nullptr);
    m_sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    m_cipherCtx = EVP_CIPHER_CTX_new();
    m_mdCtx = EVP_MD_CTX_new();
}

CEnvelope::~CEnvelope()
{
    // A plain memset on an object about to vanish could be optimised away, leaving the key in
    // memory.
    OPENSSL_cleanse(m_key, sizeof m_key);
    OPENSSL_cleanse(m_iv, sizeof m_iv);
    EVP_MD_CTX_free(m_mdCtx);
    EVP_CIPHER_CTX_free(m_cipherCtx);
    EVP_MD_free(m_sha1);
    EVP_CIPHER_free(m_cipher);
}

void CEnvelope::SetKey(const uint8_t key[kAesKeyBytes], const uint8_t iv[kAesKeyBytes])
{
    std::memcpy(m_key, key, kAesKeyBytes);
    std::memcpy(m_iv, iv, kAesKeyBytes);
    FetchAlgorithms();
    // The context keeps cipher and key from here on, which is why Crypt passes null for both and
    // supplies only the IV.
    m_keyed = m_cipher != nullptr && m_cipherCtx != nullptr &&
              EVP_EncryptInit_ex2(m_cipherCtx, m_cipher, m_key, m_iv, nullptr) == 1;
}

// Encrypts and decrypts alike, since OFB combines the data with the same key stream in both
// directions.
bool CEnvelope::Crypt(uint8_t* data, std::size_t length)
{
    if (!m_keyed) {
        return false;
    }
    // Every message starts the key stream afresh from the handshake's IV.
    if (EVP_EncryptInit_ex2(m_cipherCtx, nullptr, nullptr, m_iv, nullptr) != 1) {
        return false;
    }
    while (length > 0) {
        // OpenSSL takes the length as an int, so longer data goes in pieces of at most 1 GiB; the
        // key stream runs on between pieces.
        const int chunk = length > 0x40000000u ? 0x40000000 : int(length);
        int written = 0;
        if (EVP_EncryptUpdate(m_cipherCtx, data, &written, data, chunk) != 1 || written != chunk) {
            return false;
        }
        data += chunk;
        length -= std::size_t(chunk);
    }
    return true;
}

bool CEnvelope::DigestText(const uint8_t* block, std::size_t blockLength, const uint8_t* inner, std::size_t innerLength,
                           char text[kSha1TextChars + 1])
{
    FetchAlgorithms();
    // A shorter block would make the subtraction below wrap to a huge length.
    if (m_sha1 == nullptr || m_mdCtx == nullptr || blockLength < kEnvelopeReservedOffset) {
        return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // The digest field is left out because the result is stored there; with it included, the
    // receiver could not compute the same value.
    if (EVP_DigestInit_ex2(m_mdCtx, m_sha1, nullptr) != 1 ||
        EVP_DigestUpdate(m_mdCtx, block, kEnvelopeDigestOffset) != 1 ||
        EVP_DigestUpdate(m_mdCtx, block + kEnvelopeReservedOffset, blockLength - kEnvelopeReservedOffset) != 1 ||
        EVP_DigestUpdate(m_mdCtx, inner, innerLength) != 1 ||
        EVP_DigestFinal_ex(m_mdCtx, digest, &digestLength) != 1 || digestLength * 2 != kSha1TextChars) {
        return false;
    }
    ToUpperHex(digest, digestLength, text);
    return true;
}

bool CEnvelope::Seal(uint8_t* payload, std::size_t length)
{
    if (length < kEnvelopeBlockBytes) {
        return false;
    }
    char text[kSha1TextChars + 1];
    if (!DigestText(payload, kEnvelopeBlockBytes, payload + kEnvelopeBlockBytes, length - kEnvelopeBlockBytes, text)) {
        return false;
    }
    // Clears what the field holds beyond the text, which is copied without a terminator.
    std::memset(payload + kEnvelopeDigestOffset, 0, kEnvelopeDigestFieldBytes);
    std::memcpy(payload + kEnvelopeDigestOffset, text, kSha1TextChars);
    return Crypt(payload, length);
}

bool CEnvelope::Open(MsgBuf& buf)
{
    const uint32_t size = buf.Head.MsgSize;
    uint8_t* body = buf.Body();
    // Decrypts in place, so after a later false return the body is no longer the one received and
    // cannot be opened again.
    if (!Crypt(body, size)) {
        return false;
    }
    if (size < kEnvelopeReservedOffset) {
        return false;
    }
    const uint32_t blockLength = ReadU32(body);
    if (blockLength < kEnvelopeReservedOffset || uint64_t(blockLength) > uint64_t(size) + kEnvelopeReservedOffset) {
        std::printf("===brixo srp error:size:%d, main:%d, sub:%d, seq:%d\n", int(blockLength), int(buf.Head.MsgType),
                    int(buf.Head.MsgSubType), int(buf.Head.Seq));
        return false;
    }
    // The inner message must lie wholly within the decrypted body.
    if (uint64_t(blockLength) + kMsgHeadBytes > size) {
        return false;
    }
    MsgHeadWrap inner;
    std::memcpy(&inner, body + blockLength, sizeof inner);
    // Added in 64 bits, because a large MsgSize could wrap a 32-bit sum and pass the test below.
    const uint64_t innerLength = uint64_t(kMsgHeadBytes) + inner.ExtLen() + inner.MsgSize;
    if (uint64_t(blockLength) + innerLength > size) {
        return false;
    }
    char expected[kSha1TextChars + 1];
    if (!DigestText(body, blockLength, body + blockLength, std::size_t(innerLength), expected)) {
        return false;
    }
    // One byte longer than the field, so the copy is terminated even when the field is full. The
    // comparison minds case, so lower-case hex letters do not match.
    char field[kEnvelopeDigestFieldBytes + 1];
    std::memcpy(field, body + kEnvelopeDigestOffset, kEnvelopeDigestFieldBytes);
    field[kEnvelopeDigestFieldBytes] = '\0';
    if (std::strncmp(expected, field, kEnvelopeDigestTextMax) != 0) {
        return false;
    }
    const uint32_t extLen = inner.ExtLen();
    const uint8_t* innerExt = body + blockLength + kMsgHeadBytes;
    buf.Head = inner;
    if (buf.HasBodyBuffer()) {
        buf.MarkInlineUsed(extLen);
        // The extension is copied out before the body moves, as that move can overwrite it; source
        // and destination may overlap, hence memmove.
        std::memcpy(buf.Inline, innerExt, extLen);
        std::memmove(buf.Body(), innerExt + extLen, inner.MsgSize);
    } else {
        std::memmove(buf.Inline, innerExt, std::size_t(extLen) + inner.MsgSize);
    }
    return true;
}

}  // namespace vnnet
