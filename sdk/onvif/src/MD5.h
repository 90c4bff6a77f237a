#ifndef VN_ONVIF_MD5_H
#define VN_ONVIF_MD5_H

#include <cstddef>
#include <ostream>
#include <string>

// RFC 1321 MD5 for HTTP Digest authentication: feed bytes, finalise, read the digest as
// 32 lower-case hexadecimal characters (empty until finalised).
class MD5 {
public:
    MD5();
    explicit MD5(const std::string& text);
    ~MD5();
    MD5(const MD5&) = delete;
    MD5& operator=(const MD5&) = delete;

    void init();
    void update(const unsigned char* bytes, std::size_t count);
    void update(const char* bytes, std::size_t count);
    MD5& finalize();
    std::string hexdigest() const;

private:
    void* m_ctx = nullptr; // EVP_MD_CTX
    unsigned char m_digest[16]{};
    bool m_finalized = false;
};

std::ostream& operator<<(std::ostream& out, const MD5& md5);
std::string md5(const std::string& text);

#endif
