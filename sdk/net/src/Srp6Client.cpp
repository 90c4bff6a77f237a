/*
 * Runs the client half of the handshake as a fixed sequence: init_user_password picks the group
 * and makes m_a and m_A, get_A hands out m_A as text, get_M1 turns the device's B and salt into
 * the client proof, and authenticated checks the device's proof before filling the key and IV that
 * get_key_iv exposes. Each step leaves its results in members for the next. Secrets of an earlier
 * run are wiped before new ones are made.
 */
#include "Srp6Client.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace vnnet {

namespace {

constexpr int kPrivateValueBytes = 32;

struct BnFree {
    void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

// Takes ownership of value and wipes the number it replaces; a null value just empties the slot.
void Replace(BIGNUM*& slot, BIGNUM* value)
{
    BN_clear_free(slot);
    slot = value;
}

void Wipe(std::string& text)
{
    if (!text.empty()) {
        // Clearing alone would leave the characters in the string's memory.
        OPENSSL_cleanse(&text[0], text.size());
    }
    text.clear();
}

BIGNUM* HexToBn(const std::string& text)
{
    // The whole text must be hexadecimal digits: the parser would also take a leading '-'
    // and give a negative value.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; })) {
        return nullptr;
    }
    BIGNUM* out = nullptr;
    // The parser returns how many digits it used, so anything but the full length means failure.
    if (BN_hex2bn(&out, text.c_str()) != int(text.size())) {
        BN_free(out);
        return nullptr;
    }
    return out;
}

}  // namespace

vn_srp6_client::~vn_srp6_client()
{
    ClearSecrets();
    Wipe(m_password);
    Replace(m_a, nullptr);
    Replace(m_A, nullptr);
}

void vn_srp6_client::ClearSecrets()
{
    Replace(m_S, nullptr);
    Wipe(m_M1Text);
    Wipe(m_M2Text);
    OPENSSL_cleanse(m_key, sizeof m_key);
    OPENSSL_cleanse(m_iv, sizeof m_iv);
}

bool vn_srp6_client::init_user_password(const std::string& identity, const char* password, const char* groupName)
{
    // These checks come before any change, so a refused identity, password or group leaves the
    // previous login state as it was.
    if (identity.empty() || password == nullptr) {
        return false;
    }
    if (!SrpGroupByName(groupName, &m_N, &m_g)) {
        return false;
    }
    m_identity = identity;
    Wipe(m_password);
    m_password = password;
    Replace(m_a, nullptr);
    Replace(m_A, nullptr);
    m_AText.clear();
    ClearSecrets();

    unsigned char random[kPrivateValueBytes];
    if (RAND_bytes(random, sizeof random) != 1) {
        return false;
    }
    BnPtr a(BN_bin2bn(random, sizeof random, nullptr));
    OPENSSL_cleanse(random, sizeof random);
    return a && set_private_value(a.get());
}

bool vn_srp6_client::set_private_value(const BIGNUM* a)
{
    if (m_N == nullptr) {
        return false;
    }
    // Works on a copy, so the caller keeps its number, and the members change only once A has been
    // computed.
    BnPtr copy(BN_dup(a));
    BnPtr A(BN_new());
    BN_CTX* ctx = BN_CTX_new();
    const bool ok = copy && A && ctx && BN_mod_exp(A.get(), m_g, copy.get(), m_N, ctx) == 1;
    BN_CTX_free(ctx);
    if (!ok) {
        return false;
    }
    Replace(m_a, copy.release());
    Replace(m_A, A.release());
    m_AText = BnToHex(m_A);
    return !m_AText.empty();
}

bool vn_srp6_client::get_A(string_piece& out) const
{
    if (m_AText.empty()) {
        return false;
    }
    out.data = m_AText.data();
    out.length = m_AText.size();
    return true;
}

// The returned piece points into m_M1Text and is valid until the next get_M1 or init_user_password
// wipes it.
bool vn_srp6_client::get_M1(const std::string& Btext, const std::string& saltText, string_piece& out)
{
    if (Btext.empty() || saltText.empty() || m_A == nullptr || m_a == nullptr) {
        return false;
    }
    ClearSecrets();
    BnPtr B(HexToBn(Btext));
    BnPtr s(HexToBn(saltText));
    if (!B || !s || BN_ucmp(B.get(), m_N) >= 0 || BN_ucmp(s.get(), m_N) >= 0) {
        return false;
    }
    BnPtr u(SrpCalcU(m_A, B.get(), m_N));
    BnPtr x(u ? SrpCalcX(s.get(), m_identity, m_password) : nullptr);
    BnPtr S(x ? SrpCalcClientKey(m_N, B.get(), m_g, x.get(), m_a, u.get()) : nullptr);
    if (!S) {
        return false;
    }
    BnPtr M1(SRC_Calc_M1(m_N, m_g, m_identity, s.get(), m_A, B.get(), S.get()));
    // The device's expected proof is computed now and kept for authenticated, which does not see B
    // or the salt.
    BnPtr M2(M1 ? SRC_Calc_M2(m_N, m_A, M1.get(), S.get()) : nullptr);
    if (!M2) {
        return false;
    }
    m_M1Text = BnToHex(M1.get());
    m_M2Text = BnToHex(M2.get());
    Replace(m_S, S.release());
    out.data = m_M1Text.data();
    out.length = m_M1Text.size();
    return !m_M1Text.empty();
}

bool vn_srp6_client::authenticated(const std::string& deviceM2)
{
    // The proofs are compared as text, so the device's must have the form BnToHex gives:
    // upper-case, no leading zero bytes. The lengths must agree first because the comparison reads
    // that many bytes from both.
    if (m_M2Text.empty() || m_S == nullptr || deviceM2.size() != m_M2Text.size() ||
        CRYPTO_memcmp(deviceM2.data(), m_M2Text.data(), m_M2Text.size()) != 0) {
        return false;
    }
    // Key: S's bytes; IV: the bytes of S's hex text read backwards.
    std::string text = BnToHex(m_S);
    if (text.empty() || text.size() % 2 != 0) {
        return false;
    }
    std::string reversed(text.rbegin(), text.rend());
    // For a text of 12AB the key starts 12 AB and the IV, from BA21, starts BA 21. The rest of
    // both areas stays zero from the ClearSecrets call in get_M1.
    const bool ok = string_to_hex(text.data(), text.size(), m_key, sizeof m_key) &&
                    string_to_hex(reversed.data(), reversed.size(), m_iv, sizeof m_iv);
    Wipe(text);
    Wipe(reversed);
    return ok;
}

// Both pieces cover the whole fixed-size areas, zero tail included, and point into this object.
void vn_srp6_client::get_key_iv(string_piece& key, string_piece& iv) const
{
    key.data = reinterpret_cast<const char*>(m_key);
    key.length = sizeof m_key;
    iv.data = reinterpret_cast<const char*>(m_iv);
    iv.length = sizeof m_iv;
}

}  // namespace vnnet
