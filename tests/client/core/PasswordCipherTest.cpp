// The block cipher against FIPS-197 and an independent implementation, the stored form of
// secrets, and the Base64 codecs with their edge cases.
#include "AES.h"
#include "Base64.h"
#include "PasswordCipher.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(AesTest, Fips197Vectors)
{
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        // Appendix B and Appendix C.1.
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
    };
    for (const auto& v : vectors) {
        const QByteArray key = hex(v.key);
        AES aes(reinterpret_cast<const unsigned char*>(key.constData()));
        QByteArray block = hex(v.plain);
        aes.Cipher(reinterpret_cast<unsigned char*>(block.data()));
        EXPECT_EQ(block.toHex(), QByteArray(v.cipher));
        aes.InvCipher(reinterpret_cast<unsigned char*>(block.data()));
        EXPECT_EQ(block.toHex(), QByteArray(v.plain));
    }
}

TEST(AesTest, AgreesWithOpenSslOnRandomBlocks)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        unsigned char key[16];
        unsigned char data[64];
        for (auto& b : key) {
            b = static_cast<unsigned char>(rng());
        }
        for (auto& b : data) {
            b = static_cast<unsigned char>(rng());
        }
        unsigned char expected[64 + 16];
        int outLen = 0;
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr), 1);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        ASSERT_EQ(EVP_EncryptUpdate(ctx, expected, &outLen, data, sizeof(data)), 1);
        EVP_CIPHER_CTX_free(ctx);
        ASSERT_EQ(outLen, 64);

        AES aes(key);
        unsigned char mine[64];
        std::memcpy(mine, data, sizeof(data));
        aes.Cipher(mine, 64);
        EXPECT_EQ(std::memcmp(mine, expected, 64), 0) << round;
        aes.InvCipher(mine, 64);
        EXPECT_EQ(std::memcmp(mine, data, 64), 0) << round;
    }
}

TEST(AesTest, ZeroLengthMeansTheTextWithItsTerminator)
{
    // 15 characters and the zero byte fill one block; 16 characters need a second one.
    for (int chars : {15, 16}) {
        unsigned char buf[32] = {};
        std::memset(buf, 'a', static_cast<size_t>(chars));
        unsigned char copy[32];
        std::memcpy(copy, buf, sizeof(buf));
        aes_endec(buf, 0);
        EXPECT_NE(std::memcmp(buf, copy, 16), 0) << chars;
        const bool secondChanged = std::memcmp(buf + 16, copy + 16, 16) != 0;
        EXPECT_EQ(secondChanged, chars == 16) << chars;
        aes_dec(buf, 32 * (chars == 16) + 16 * (chars == 15));
        EXPECT_EQ(std::memcmp(buf, copy, 32), 0) << chars;
    }
    unsigned char untouched[16] = {1, 2, 3};
    aes_dec(untouched, 0);
    EXPECT_EQ(untouched[0], 1);
}

TEST(PasswordCipherTest, SecretsRoundTripTo44Characters)
{
    const QString secrets[] = {
        QStringLiteral("a"),
        QString(32, QLatin1Char('x')),
        QStringLiteral("pass word with 'quotes' %1"),
        QString::fromUtf8("\xc3\xa9t\xc3\xa9-\xe6\x97\xa5\xe6\x9c\xac"),
        QString(16, QChar(0x00e9)), // 16 characters, 32 bytes
    };
    for (const QString& secret : secrets) {
        QString stored;
        ASSERT_TRUE(PasswordCipher::encrypt(secret, &stored)) << secret.toStdString();
        EXPECT_EQ(stored.size(), PasswordCipher::kStoredChars);
        EXPECT_TRUE(stored.endsWith(QLatin1Char('=')));
        EXPECT_EQ(PasswordCipher::MEncrypt(secret), stored); // deterministic
        EXPECT_EQ(PasswordCipher::MDecrypt(stored), secret);
        EXPECT_TRUE(PasswordCipher::matches(stored, secret));
        EXPECT_FALSE(PasswordCipher::matches(stored, secret + QLatin1Char('!')));
    }
}

TEST(PasswordCipherTest, SecretsWithoutStoredFormAreRefusedAndNeverMatch)
{
    const QString tooLong(33, QLatin1Char('x'));
    const QString tooLongUtf8(17, QChar(0x00e9)); // 17 characters, 34 bytes
    for (const QString& secret : {tooLong, tooLongUtf8, QString()}) {
        QString stored = QStringLiteral("previous");
        EXPECT_FALSE(PasswordCipher::encrypt(secret, &stored));
        EXPECT_TRUE(stored.isEmpty());
        EXPECT_TRUE(PasswordCipher::MEncrypt(secret).isEmpty());
        // An empty stored form (what a refused secret would have left) matches nothing.
        EXPECT_FALSE(PasswordCipher::matches(QString(), secret));
        EXPECT_FALSE(PasswordCipher::matches(PasswordCipher::MEncrypt(secret), secret));
    }
    EXPECT_FALSE(PasswordCipher::matches(QString(), tooLongUtf8));
    EXPECT_FALSE(PasswordCipher::matches(PasswordCipher::MEncrypt(QStringLiteral("a")), tooLong));
    // A zero character would cut the stored secret short, so that "secret\0anything" matched
    // "secret": such a secret has no stored form either.
    const QString withZero = QStringLiteral("secret") + QChar(0) + QStringLiteral("anything");
    EXPECT_TRUE(PasswordCipher::MEncrypt(withZero).isEmpty());
    EXPECT_FALSE(PasswordCipher::matches(PasswordCipher::MEncrypt(QStringLiteral("secret")), withZero));
}

// A stored form that was not made by encrypt decrypts to whatever its bytes give, up to
// the first zero byte: the first 32 decoded bytes decrypted, the rest (up to 48 from 64
// characters) as decoded; nothing is read or written outside the fixed buffer.
TEST(PasswordCipherTest, MalformedStoredFormsDecryptToWhatTheirBytesGive)
{
    const QString shortSecret = QStringLiteral("pw-1234");
    const QString fullSecret = QStringLiteral("0123456789abcdef0123456789ABCDEF"); // 32 bytes
    const QString shortStored = PasswordCipher::MEncrypt(shortSecret);
    const QString fullStored = PasswordCipher::MEncrypt(fullSecret);
    ASSERT_EQ(shortStored.size(), PasswordCipher::kStoredChars);
    ASSERT_EQ(fullStored.size(), PasswordCipher::kStoredChars);
    // 32 zero bytes, as a text that the decoder refuses at its first group leaves them.
    const QString zeroForm = QString(43, QLatin1Char('A')) + QLatin1Char('=');
    const QString ofZeroBytes = PasswordCipher::MDecrypt(zeroForm);
    // The ciphertext of the full secret followed by 16 bytes that are no zero: 64
    // characters, the most a stored form may have.
    const QByteArray tail("tail-bytes-16-by");
    ASSERT_EQ(tail.size(), 16);
    const QString longForm =
        QString::fromLatin1((QByteArray::fromBase64(fullStored.toLatin1()) + tail).toBase64());
    ASSERT_EQ(longForm.size(), PasswordCipher::kMaxStoredChars);

    const struct {
        const char* what;
        QString stored;
        QString secret;
    } cases[] = {
        {"empty", QString(), QString()},
        {"one character too long", longForm + QLatin1Char('A'), QString()},
        {"65 characters", QString(65, QLatin1Char('A')), QString()},
        {"1000 characters", QString(1000, QLatin1Char('A')), QString()},
        {"not Base64", QStringLiteral("!!!!"), ofZeroBytes},
        {"padding first", QStringLiteral("===="), ofZeroBytes},
        {"bytes above 127", QString::fromLatin1("\xff\xfe\xfd"), ofZeroBytes},
        {"blank prefix then junk", QStringLiteral("+ !!!!"), ofZeroBytes},
        {"junk after the padding", shortStored + QStringLiteral("!!!!"), shortSecret},
        {"blank prefix", QStringLiteral("+ ") + shortStored, shortSecret},
        // Ten whole groups (30 bytes) and a broken one: the first block is whole.
        {"cut inside a group", shortStored.left(42), shortSecret},
        {"48 bytes", longForm, fullSecret + QString::fromLatin1(tail)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordCipher::MDecrypt(c.stored), c.secret) << c.what;
    }
    // Decrypting zero bytes is not a zero byte at once, so the cases above that expect it
    // tell a refused text from an empty result.
    EXPECT_FALSE(ofZeroBytes.isEmpty());
}

TEST(Base64Test, EncodesWithPadding)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        const auto* in = reinterpret_cast<const unsigned char*>(c.in);
        const int len = static_cast<int>(std::strlen(c.in));
        EXPECT_EQ(Base64::Encode(in, len), std::string(c.out));
        char out[16];
        base64_bits_to_64(out, in, len);
        EXPECT_STREQ(out, c.out);
        EXPECT_EQ(Base64::Decode(c.out, static_cast<int>(std::strlen(c.out))), std::string(c.in));
    }
    EXPECT_EQ(Base64::_base64_table.size(), 64u);
}

TEST(Base64Test, RawDecoderRules)
{
    const struct {
        const char* in;
        int result;
        const char* bytes;
    } cases[] = {
        {"Zm9v", 3, "foo"},
        {"Zm8=", 2, "fo"},
        {"Zg==", 1, "f"},
        {"+ Zm9v", 3, "foo"},        // a leading "+ " is skipped
        {"\rZm9v", 0, ""},           // a leading carriage return decodes nothing
        {"Zm9vYmFy\rZZZZ", 6, "foobar"}, // a carriage return ends the text
        {"Zg==Zm9v", 1, "f"},        // padding ends decoding
        {"Zm9", -1, nullptr},        // ends inside a group
        {"Zm", -1, nullptr},
        {"", -1, nullptr},
        {"Zm9v!m9v", -1, nullptr},
        {"Z=9v", -1, nullptr},       // "=" in the second place
        {"Zm9\xc3", -1, nullptr},    // a byte of 128 or above
    };
    for (const auto& c : cases) {
        unsigned char out[32] = {};
        const int n = base64_64_to_bits(out, c.in);
        EXPECT_EQ(n, c.result) << c.in;
        if (c.bytes != nullptr && n > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), std::string(c.bytes));
        }
    }
}

TEST(Base64Test, StringDecoderSkipsAndStops)
{
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy", 100), std::string("foobar"));
    EXPECT_EQ(Base64::Decode("Zm 9v\xc3\xa9YmFy", 100), std::string("foobar"));
    // Stops after len characters even without a zero character.
    const char noTerminator[8] = {'Z', 'm', '9', 'v', 'Y', 'm', 'F', 'y'};
    EXPECT_EQ(Base64::Decode(noTerminator, 4), std::string("foo"));
    // "=" after a single character of a group, not followed by "=", is malformed.
    EXPECT_EQ(Base64::Decode("Zm9vY=Fy", 100), std::string());
    EXPECT_EQ(Base64::Decode("Zg==", 4), std::string("f"));
    EXPECT_EQ(Base64::Decode(nullptr, 4), std::string());
}

TEST(Base64Test, ArbitraryTextsStayInsideTheirBuffers)
{
    // Decoders and the stored-form reader on random bytes, with output buffers of exactly
    // the documented size (the sanitizer build catches any write past them).
    std::mt19937 rng(3);
    const std::string alphabet = Base64::_base64_table + "=\r + ";
    for (int round = 0; round < 2000; ++round) {
        const size_t len = rng() % 80;
        std::string text;
        for (size_t i = 0; i < len; ++i) {
            const bool fromAlphabet = rng() % 4 != 0;
            char c = fromAlphabet ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 255 + 1);
            text.push_back(c);
        }
        std::vector<unsigned char> out(3 * ((len + 3) / 4) + 1);
        const int n = base64_64_to_bits(out.data(), text.c_str());
        EXPECT_LE(n, static_cast<int>(out.size()));
        const std::string decoded = Base64::Decode(text.data(), static_cast<int>(text.size()));
        EXPECT_LE(decoded.size(), text.size());
        PasswordCipher::MDecrypt(QString::fromLatin1(text.c_str()));
    }
}

} // namespace
