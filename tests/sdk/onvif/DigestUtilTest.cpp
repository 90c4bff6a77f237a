// MD5 (RFC 1321 test suite) and Base64 (RFC 4648 test vectors).

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "MD5.h"
#include "VNBase64.h"

namespace {

TEST(MD5Test, Rfc1321Vectors)
{
    // The inputs up to "message digest" fit into one 64-byte MD5 block with their padding; the 80
    // digits need a second one.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5(c.first), c.second) << c.first;
    }
}

TEST(MD5Test, PiecewiseUpdatesAndStreamOutput)
{
    MD5 digest;
    EXPECT_EQ(digest.hexdigest(), ""); // never finalised
    // Pieces of 8 and 6 bytes, passed through both pointer types, must hash like the 14 bytes of
    // "message digest" in one go.
    digest.update("message ", 8);
    digest.update(reinterpret_cast<const unsigned char*>("digest"), 6);
    digest.finalize();
    std::ostringstream out;
    out << digest;
    EXPECT_EQ(out.str(), "f96b697d7cb7938d525a2f31aaf161d0");
    // Puts the finalised object back to its start, so finalising it without data yields the digest
    // of the empty string.
    digest.init();
    digest.finalize();
    EXPECT_EQ(digest.hexdigest(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Base64Test, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"admin:12345", "YWRtaW46MTIzNDU="},
    };
    for (const auto& c : cases) {
        // The longest input has 11 bytes and becomes 16 characters plus the terminator. The buffer
        // is not initialised, so the encoder must write the terminator itself, even for empty
        // input.
        char out[32];
        const std::string in = c.first;
        CVNBase64::base64_bits_to_64(out, reinterpret_cast<const unsigned char*>(in.data()), in.size());
        EXPECT_STREQ(out, c.second) << c.first;
    }
    // Bytes above 0x7F would expose sign extension. FF FE FD splits into the six-bit values 63,
    // 63, 59 and 61, which are "/", "/", "7" and "9".
    const unsigned char high[] = {0xFF, 0xFE, 0xFD};
    char out[8];
    CVNBase64::base64_bits_to_64(out, high, 3);
    EXPECT_STREQ(out, "//79");
}

} // namespace
