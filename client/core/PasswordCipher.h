#pragma once

#include <QString>

// The stored form of the client's secrets (account passwords, security answers, device
// passwords): the secret's UTF-8 bytes, zero-padded to 32, encrypted as two AES-128 blocks
// under the built-in key and written as 44 Base64 characters. The form is deterministic,
// so stored forms can be compared with each other.
class PasswordCipher
{
public:
    // The stored form of secret. False, and stored left empty, when the secret has no stored
    // form: it is empty or longer than kMaxSecretBytes in UTF-8.
    static bool encrypt(const QString& secret, QString* stored);
    // The stored form, or an empty text when the secret has none.
    static QString MEncrypt(const QString& secret);
    // The secret of a stored form; an empty text for an empty form or one longer than
    // kMaxStoredChars. A form made otherwise gives whatever the bytes decrypt to.
    static QString MDecrypt(const QString& stored);
    // Whether secret is the one stored. A secret without stored form, or an empty stored
    // form, never matches, so refused secrets cannot match each other.
    static bool matches(const QString& stored, const QString& secret);
    // Whether the text is exactly what encrypt makes of some secret: 44 Base64 characters
    // whose secret is not empty and enciphers back to the same text.
    static bool isStoredForm(const QString& text);

    static constexpr int kMaxSecretBytes = 32;
    static constexpr int kStoredChars = 44;
    static constexpr int kMaxStoredChars = 64;
};
