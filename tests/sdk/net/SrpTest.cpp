// SRP-6a: the RFC 5054 test vectors, the devices' proof formulas, key and IV, and the
// text conversions.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <openssl/evp.h>

#include "SimSrpServer.h"
#include "Sha256.h"
#include "Srp6Client.h"
#include "SrpMath.h"

using namespace vnnet;

namespace {

// RFC 5054 Appendix B.
const char kSalt[] = "BEB25379D1A8581EB5A727673A2441EE";
const char kK[] = "7556AA045AEF2CDD07ABAF0F665C3E818913186F";
const char kX[] = "94B7555AABE9127CC58CCF4993DB6CF84D16C124";
const char kA_priv[] = "60975527035CF2AD1989806F0407210BC81EDC04E2762A56AFD529DDDA2D4393";
const char kB_priv[] = "E487CB59D31AC550471E81F00F6928E01DDA08E974A004F49E61F5D105284D20";
const char kA[] =
    "61D5E490F6F1B79547B0704C436F523DD0E560F0C64115BB72557EC44352E8903211C04692272D8B2D1A5358A2CF1B6E"
    "0BFCF99F921530EC8E39356179EAE45E42BA92AEACED825171E1E8B9AF6D9C03E1327F44BE087EF06530E69F66615261"
    "EEF54073CA11CF5858F0EDFDFE15EFEAB349EF5D76988A3672FAC47B0769447B";
const char kB[] =
    "BD0C61512C692C0CB6D041FA01BB152D4916A1E77AF46AE105393011BAF38964DC46A0670DD125B95A981652236F99D9"
    "B681CBF87837EC996C6DA04453728610D0C6DDB58B318885D7D82C7F8DEB75CE7BD4FBAA37089E6F9C6059F388838E7A"
    "00030B331EB76840910440B1B27AAEAEEB4012B7D7665238A8E3FB004B117B58";
const char kU[] = "CE38B9593487DA98554ED47D70A7AE5F462EF019";
const char kS[] =
    "B0DC82BABCF30674AE450C0287745E7990A3381F63B387AAF271A10D233861E359B48220F7C4693C9AE12B0A6F67809F"
    "0876E2D013800D6C41BB59B6D5979B5C00A172B4A2A5903A0BDCAF8A709585EB2AFAFA8F3499B200210DCC1F10EB3394"
    "3CD67FC88A2F39A4BE5BEC4EC0A3212DC346D7E474B29EDE8A469FFECA686E5A";

// Owns one BIGNUM and frees it at scope end, so a test that leaves early through a failed ASSERT
// leaks nothing. Copying is deleted because two owners would free the same number twice. A null
// pointer may be held, since BN_free accepts it; a failed calculation can thus be wrapped first
// and checked afterwards.
struct Bn {
    BIGNUM* p = nullptr;
    // BN_hex2bn allocates a number only when the pointer it is given is null, so this relies on
    // the default member initializer of p.
    explicit Bn(const char* hex) { BN_hex2bn(&p, hex); }
    explicit Bn(BIGNUM* owned) : p(owned) {}
    ~Bn() { BN_free(p); }
    Bn(const Bn&) = delete;
    Bn& operator=(const Bn&) = delete;
};

// Writes the number big-endian with zeros on the left up to 128 bytes, the width of the 1024-bit
// N. A 20-byte proof thus gets 108 leading zeros. The value must fit in 128 bytes.
std::vector<uint8_t> Pad128(const BIGNUM* x)
{
    std::vector<uint8_t> out(128);
    BN_bn2binpad(x, out.data(), 128);
    return out;
}

std::vector<uint8_t> Sha1(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(20);
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &n, EVP_sha1(), nullptr);
    return out;
}

}  // namespace

class NetSrpRfc5054 : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use N and g without
    // checking them.
    void SetUp() override { ASSERT_TRUE(SrpGroupByName("1024", &N, &g)); }
    const BIGNUM* N = nullptr;
    const BIGNUM* g = nullptr;
};

TEST_F(NetSrpRfc5054, VectorsForKXUAndPremasterSecret)
{
    Bn s(kSalt), a(kA_priv), A(kA), B(kB);
    Bn k(SrpCalcK(N, g));
    Bn x(SrpCalcX(s.p, "alice", "password123"));
    Bn u(SrpCalcU(A.p, B.p, N));
    // The conversions below need real numbers, so the test stops here if a calculation returned
    // null.
    ASSERT_TRUE(k.p && x.p && u.p);
    EXPECT_EQ(BnToHex(k.p), kK);
    EXPECT_EQ(BnToHex(x.p), kX);
    EXPECT_EQ(BnToHex(u.p), kU);
    // The client's side of the secret needs x, a and u but not the server's private value, so a
    // match with the vector covers the whole chain of values checked above.
    Bn S(SrpCalcClientKey(N, B.p, g, x.p, a.p, u.p));
    ASSERT_TRUE(S.p);
    EXPECT_EQ(BnToHex(S.p), kS);
}

TEST_F(NetSrpRfc5054, ClientPublicValueAndSimulatorServerValue)
{
    vn_srp6_client client;
    ASSERT_TRUE(client.init_user_password("alice", "password123", "1024"));
    Bn a(kA_priv);
    // With a fixed, A = g^a mod N has one possible value and can be compared with the vector.
    ASSERT_TRUE(client.set_private_value(a.p));
    string_piece A;
    ASSERT_TRUE(client.get_A(A));
    // The piece carries its own length, so the string is built from pointer and length without
    // relying on a terminator.
    EXPECT_EQ(std::string(A.data, A.length), kA);

    devsim::SimSrpServer server;
    server.SetFixed(kB_priv, kSalt);
    std::string B, salt;
    ASSERT_TRUE(server.Start(kA, "alice", "password123", B, salt));
    EXPECT_EQ(B, kB);
    EXPECT_EQ(salt, kSalt);
}

TEST_F(NetSrpRfc5054, ProofsKeyAndIvOnTheFixedCase)
{
    vn_srp6_client client;
    ASSERT_TRUE(client.init_user_password("alice", "password123", "1024"));
    Bn a(kA_priv);
    ASSERT_TRUE(client.set_private_value(a.p));
    string_piece M1;
    // This call comes first because the proof check and the key and IV below belong to the
    // exchange it computes on the same client.
    ASSERT_TRUE(client.get_M1(kB, kSalt, M1));

    // M1 = H(H(N) xor H(g) | H(I) | PAD(s) | PAD(A) | PAD(B) | PAD(S)), g hashed as one byte.
    Bn s(kSalt), A(kA), B(kB), S(kS);
    std::vector<uint8_t> nBytes(128);
    // N fills all 128 bytes, so the unpadded conversion leaves no gap at the end of the buffer.
    BN_bn2bin(N, nBytes.data());
    std::vector<uint8_t> hn = Sha1(nBytes);
    // The braces make a vector holding the single byte 2, not a vector of two elements.
    const std::vector<uint8_t> hg = Sha1({2});
    for (int i = 0; i < 20; ++i) hn[i] ^= hg[i];
    std::vector<uint8_t> m1Input = hn;
    const std::vector<uint8_t> hi = Sha1({'a', 'l', 'i', 'c', 'e'});
    m1Input.insert(m1Input.end(), hi.begin(), hi.end());
    // The order s, A, B, S is part of the formula. With the two 20-byte hashes in front, the input
    // is 20 + 20 + 4 * 128 = 552 bytes.
    for (const BIGNUM* v : {s.p, A.p, B.p, S.p}) {
        const std::vector<uint8_t> p = Pad128(v);
        m1Input.insert(m1Input.end(), p.begin(), p.end());
    }
    // The temporary digest lives until the end of the full expression, and BN_bin2bn has copied
    // its bytes by then.
    Bn expectedM1(BN_bin2bn(Sha1(m1Input).data(), 20, nullptr));
    EXPECT_EQ(std::string(M1.data, M1.length), BnToHex(expectedM1.p));

    // M2 = H(PAD(A) | PAD(M1) | PAD(S)).
    std::vector<uint8_t> m2Input = Pad128(A.p);
    const std::vector<uint8_t> m1Pad = Pad128(expectedM1.p), sPad = Pad128(S.p);
    m2Input.insert(m2Input.end(), m1Pad.begin(), m1Pad.end());
    m2Input.insert(m2Input.end(), sPad.begin(), sPad.end());
    Bn M2(BN_bin2bn(Sha1(m2Input).data(), 20, nullptr));

    // The proof is compared as exact text: one extra digit or lower-case letters fail. The refused
    // attempts do not stop the right proof from being accepted afterwards.
    EXPECT_FALSE(client.authenticated(BnToHex(M2.p) + "0"));
    std::string lower = BnToHex(M2.p);
    for (char& c : lower) c = char(std::tolower(c));
    EXPECT_FALSE(client.authenticated(lower));
    ASSERT_TRUE(client.authenticated(BnToHex(M2.p)));

    string_piece key, iv;
    client.get_key_iv(key, iv);
    // Both buffers are longer than the 128 bytes of S; the checks at index 128 show that zeros
    // follow it.
    ASSERT_EQ(key.length, 1024u);
    const uint8_t* k = reinterpret_cast<const uint8_t*>(key.data);
    const uint8_t* v = reinterpret_cast<const uint8_t*>(iv.data);
    // Key: S's bytes. IV: S's hex text read backwards, so byte i is byte (127 - i) of S
    // with its digits swapped.
    EXPECT_EQ(k[0], 0xB0);
    EXPECT_EQ(k[1], 0xDC);
    EXPECT_EQ(k[127], 0x5A);
    // S ends in 6E 5A, so the reversed text starts with A5 E6. Its first byte B0 comes out last,
    // as 0B.
    EXPECT_EQ(v[0], 0xA5);
    EXPECT_EQ(v[1], 0xE6);
    EXPECT_EQ(v[127], 0x0B);
    EXPECT_EQ(k[128], 0);
    EXPECT_EQ(v[128], 0);
}

TEST_F(NetSrpRfc5054, ValuesNotBelowNAreRefused)
{
    vn_srp6_client client;
    ASSERT_TRUE(client.init_user_password("alice", "password123", "1024"));
    string_piece M1;
    const std::string nHex = BnToHex(N);
    // The bound is exclusive. N itself is zero modulo N, a server value that an SRP client must
    // refuse.
    EXPECT_FALSE(client.get_M1(nHex, kSalt, M1));  // B = N
    EXPECT_FALSE(client.get_M1(kB, nHex, M1));     // s = N
    EXPECT_FALSE(client.get_M1("", kSalt, M1));
    EXPECT_FALSE(client.get_M1("XYZ", kSalt, M1));
    // A signed text: negative values are refused, not compared by their magnitude.
    EXPECT_FALSE(client.get_M1(std::string("-") + kB, kSalt, M1));
    EXPECT_FALSE(client.get_M1(kB, std::string("-") + kSalt, M1));
    EXPECT_FALSE(client.get_M1("-0", kSalt, M1));
    EXPECT_FALSE(client.get_M1(std::string("+") + kB, kSalt, M1));
    // The same values unsigned are accepted.
    EXPECT_TRUE(client.get_M1(kB, kSalt, M1));
    EXPECT_FALSE(client.init_user_password("", "pw", "1024"));
    EXPECT_FALSE(client.init_user_password("alice", nullptr, "1024"));
    EXPECT_FALSE(client.init_user_password("alice", "pw", "2048"));
    Bn A(kA), S(kS), s(kSalt);
    // N is passed in the place between A and S, which is B in the first formula and M1 in the
    // second. Both functions answer null, so there is nothing to free.
    EXPECT_EQ(SRC_Calc_M1(N, g, "alice", s.p, A.p, N, S.p), nullptr);
    EXPECT_EQ(SRC_Calc_M2(N, A.p, N, S.p), nullptr);
}

TEST(NetSrpText, HexConversions)
{
    char text[8];
    const uint8_t bytes[3] = {0x0A, 0xBC, 0xFF};
    EXPECT_TRUE(hex_to_string(bytes, 3, text, sizeof text));
    EXPECT_STREQ(text, "0ABCFF");
    // Three bytes give six digits and a NUL, so seven characters are the least that works.
    EXPECT_FALSE(hex_to_string(bytes, 3, text, 6));  // needs room for the NUL
    EXPECT_FALSE(hex_to_string(bytes, 0, text, sizeof text));

    uint8_t out[4] = {};
    EXPECT_TRUE(string_to_hex("0aBcFf", 6, out, sizeof out));
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xBC);
    EXPECT_EQ(out[2], 0xFF);
    EXPECT_FALSE(string_to_hex("ABC", 3, out, sizeof out));        // odd
    EXPECT_FALSE(string_to_hex("", 0, out, sizeof out));           // empty
    // The length passed is 10, not the 11 characters of the literal. It is even, so the refusal
    // comes from the size: five bytes do not fit in four.
    EXPECT_FALSE(string_to_hex("00112233445", 10, out, 4));       // longer than twice the room
    EXPECT_FALSE(string_to_hex("0G", 2, out, sizeof out));         // not hex
}

TEST(NetSrpText, Sha256MatchesFips180Vectors)
{
    EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 characters leave no room in the 64-byte block for the padding byte and the 8-byte
    // length (56 + 1 + 8 = 65), so a second block is needed.
    EXPECT_EQ(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding gets a block of its own.
    const std::string million(1000000, 'a');
    EXPECT_EQ(sha256(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}
