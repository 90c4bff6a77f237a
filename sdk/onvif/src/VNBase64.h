#ifndef VN_ONVIF_VN_BASE64_H
#define VN_ONVIF_VN_BASE64_H

#include <cstddef>

// RFC 4648 Base64 (standard alphabet, '=' padding) for HTTP Basic authentication.
class CVNBase64 {
public:
    // Writes the Base64 text of the bytes and a NUL; out holds 4 characters per started
    // group of 3 bytes plus the NUL.
    static void base64_bits_to_64(char* out, const unsigned char* data, std::size_t length);
};

#endif
