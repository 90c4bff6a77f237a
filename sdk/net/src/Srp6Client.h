#ifndef VNNET_SRP6_CLIENT_H
#define VNNET_SRP6_CLIENT_H

// The client side of the SRP-6a login: one per socket object, used by that socket's
// thread only. After the device's proof has been checked it holds the envelope key and IV.

#include <cstddef>
#include <cstdint>
#include <string>

#include <openssl/bn.h>

#include "SrpMath.h"

namespace vnnet {

constexpr std::size_t kSrpKeyAreaBytes = 1024;

class vn_srp6_client {
public:
    vn_srp6_client() = default;
    ~vn_srp6_client();
    vn_srp6_client(const vn_srp6_client&) = delete;
    vn_srp6_client& operator=(const vn_srp6_client&) = delete;

    bool init_user_password(const std::string& identity, const char* password, const char* groupName);
    bool get_A(string_piece& out) const;
    bool get_M1(const std::string& B, const std::string& salt, string_piece& out);
    bool authenticated(const std::string& deviceM2);
    void get_key_iv(string_piece& key, string_piece& iv) const;

    // For tests: a fixed private value instead of a random one (call after init).
    bool set_private_value(const BIGNUM* a);

private:
    void ClearSecrets();

    const BIGNUM* m_N = nullptr;
    const BIGNUM* m_g = nullptr;
    std::string m_identity;
    std::string m_password;
    BIGNUM* m_a = nullptr;
    BIGNUM* m_A = nullptr;
    BIGNUM* m_S = nullptr;
    std::string m_AText;
    std::string m_M1Text;
    std::string m_M2Text;
    uint8_t m_key[kSrpKeyAreaBytes]{};
    uint8_t m_iv[kSrpKeyAreaBytes]{};
};

}  // namespace vnnet

#endif
