#include "PasswordCipher.h"

#include "AES.h"
#include "Base64.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr int kDecodeBufferBytes = 64;

// UTF-8 bytes up to the first zero byte.
QByteArray utf8UpToZero(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) {
        bytes.truncate(zero);
    }
    return bytes;
}

} // namespace

bool PasswordCipher::encrypt(const QString& secret, QString* stored)
{
    if (stored != nullptr) {
        stored->clear();
    }
    // A secret with a zero character has no stored form: the stored bytes end at the first
    // zero, so "secret\0anything" would match "secret" and a length check would be fooled.
    if (secret.contains(QChar(0))) {
        return false;
    }
    const QByteArray bytes = utf8UpToZero(secret);
    if (bytes.isEmpty() || bytes.size() > kMaxSecretBytes) {
        return false;
    }
    unsigned char block[kMaxSecretBytes] = {};
    std::memcpy(block, bytes.constData(), static_cast<size_t>(bytes.size()));
    aes_endec(block, kMaxSecretBytes);
    char text[kStoredChars + 1];
    base64_bits_to_64(text, block, kMaxSecretBytes);
    if (stored != nullptr) {
        *stored = QString::fromLatin1(text);
    }
    return true;
}

QString PasswordCipher::MEncrypt(const QString& secret)
{
    QString stored;
    encrypt(secret, &stored);
    return stored;
}

QString PasswordCipher::MDecrypt(const QString& stored)
{
    const QByteArray text = utf8UpToZero(stored);
    if (text.isEmpty() || text.size() > kMaxStoredChars) {
        return QString();
    }
    // One spare byte keeps the decoded secret zero-terminated when all 32 bytes are used.
    unsigned char buffer[kDecodeBufferBytes + 1] = {};
    base64_64_to_bits(buffer, text.constData());
    aes_dec(buffer, kMaxSecretBytes);
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer),
                             static_cast<int>(strnlen(reinterpret_cast<const char*>(buffer),
                                                      kDecodeBufferBytes)));
}

bool PasswordCipher::matches(const QString& stored, const QString& secret)
{
    if (stored.isEmpty()) {
        return false;
    }
    QString candidate;
    return encrypt(secret, &candidate) && candidate == stored;
}

bool PasswordCipher::isStoredForm(const QString& text)
{
    if (text.size() != kStoredChars) {
        return false;
    }
    QString again;
    return encrypt(MDecrypt(text), &again) && again == text;
}
