/*
 * Computes MD5 with an OpenSSL digest context that is allocated once and freed by the destructor.
 * Bytes go in through update, finalize closes the digest and hexdigest formats it; init starts a
 * new message on the same context.
 */
#include "MD5.h"

#include <cstdio>

#include <openssl/evp.h>

MD5::MD5()
{
    init();
}

MD5::MD5(const std::string& text)
{
    init();
    update(text.data(), text.size());
    finalize();
}

MD5::~MD5()
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_ctx));
}

void MD5::init()
{
    if (m_ctx == nullptr) {
        m_ctx = EVP_MD_CTX_new();
    }
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_ctx), EVP_md5(), nullptr);
    m_finalized = false;
}

void MD5::update(const unsigned char* bytes, std::size_t count)
{
    // Bytes that arrive after finalize are ignored until init is called again.
    if (!m_finalized && count > 0) {
        EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_ctx), bytes, count);
    }
}

void MD5::update(const char* bytes, std::size_t count)
{
    update(reinterpret_cast<const unsigned char*>(bytes), count);
}

MD5& MD5::finalize()
{
    if (!m_finalized) {
        unsigned int length = 0;
        EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_ctx), m_digest, &length);
        m_finalized = true;
    }
    return *this;
}

std::string MD5::hexdigest() const
{
    if (!m_finalized) {
        return std::string();
    }
    char text[33];
    for (int i = 0; i < 16; ++i) {
        // Each call writes two digits and a NUL that the next pair overwrites; the last NUL lands
        // in text[32].
        std::snprintf(text + 2 * i, 3, "%02x", m_digest[i]);
    }
    return std::string(text, 32);
}

std::ostream& operator<<(std::ostream& out, const MD5& md5)
{
    return out << md5.hexdigest();
}

std::string md5(const std::string& text)
{
    return MD5(text).hexdigest();
}
