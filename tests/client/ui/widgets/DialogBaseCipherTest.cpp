/*
 * Checks that content widgets encrypt exactly as PasswordCipher does, that decrypting gives the
 * text back, non-ASCII included, and that empty or overlong input yields an empty string.
 */
#include "PasswordCipher.h"
#include "Widget_DialogBase.h"

#include <gtest/gtest.h>

TEST(DialogBaseCipherTest, ContentWidgetsShareTheClientsPasswordCipher)
{
    Widget_DialogBase content;
    const QString secret32 = QString(32, QLatin1Char('k'));
    const QString stored = content.MEncrypt(secret32);
    EXPECT_EQ(stored, PasswordCipher::MEncrypt(secret32));
    // Base64 turns 32 bytes into 11 groups of four characters, 44 in all, with one padding sign.
    EXPECT_EQ(stored.size(), 44);
    EXPECT_TRUE(stored.endsWith(QLatin1Char('=')));
    EXPECT_FALSE(stored.endsWith(QStringLiteral("==")));
    EXPECT_EQ(content.MDecrypt(stored), secret32);
    EXPECT_EQ(content.MDecrypt(content.MEncrypt(QStringLiteral("p\u00e4ss w0rd"))), QStringLiteral("p\u00e4ss w0rd"));
    EXPECT_TRUE(content.MEncrypt(QString(33, QLatin1Char('k'))).isEmpty());
    EXPECT_TRUE(content.MEncrypt(QString()).isEmpty());
    EXPECT_TRUE(content.MDecrypt(QString()).isEmpty());
    EXPECT_TRUE(content.MDecrypt(QString(65, QLatin1Char('A'))).isEmpty());
}
