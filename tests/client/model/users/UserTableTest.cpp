// The user table's statements bind their values: texts with quotes, placeholders and SQL
// are stored and found verbatim; the reads give the rows back field by field.

#include <gtest/gtest.h>

#include <QThread>

#include <memory>

#include "AES.h"
#include "Base64.h"
#include "PasswordCipher.h"
#include "UsersTestSupport.h"
#include "VNUser.h"
#include "VNUserTable.h"

using namespace userstest;

namespace {

using UserTable = UsersTest;

// The shape of a stored form whose secret is empty: 32 zero bytes enciphered.
QString zeroSecretForm()
{
    // The length of 32 bytes makes two AES blocks, enciphered in place. Base64 turns them into 44
    // characters, so the buffer needs 45 with the terminator that fromLatin1() relies on.
    unsigned char block[32] = {};
    aes_endec(block, sizeof block);
    char text[45];
    base64_bits_to_64(text, block, sizeof block);
    return QString::fromLatin1(text);
}

// Each text goes through insert, search by name, search by name and password, and update. One
// wrongly quoted or substituted value would give a failed statement, a missing row or a different
// text.
TEST_F(UserTable, TextsAreStoredAndFoundVerbatim)
{
    const QString names[] = {
        QStringLiteral("O'Brien"), QStringLiteral("%1"),          QStringLiteral("%2 %1 '%3'"),
        QStringLiteral("a\"b;c"),  QStringLiteral("x' OR Type=0 --"), QStringLiteral("100%_"),
        QStringLiteral("\u00e4\u4e2d"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        VNUser user;
        user.m_strName = name;
        user.m_strPassword = PasswordCipher::MEncrypt(name);
        user.m_strLastLoginTime = QStringLiteral("it's %1");
        user.m_nPwdLength = name.size();
        // Set against the other permission flag, which keeps its default: reading back false here
        // and true for m_bVehicleOP shows that the two columns are not mixed up.
        user.m_bFaceOP = false;
        VNUserTable table;
        ASSERT_TRUE(table.addUser(&user));
        ASSERT_GT(user.m_nID, 0);
        EXPECT_EQ(Column(user.m_nID, "Name").toString(), name);

        VNUserTable byName;
        // getUser() hands over a heap object that the caller must delete, hence the unique_ptr.
        std::unique_ptr<VNUser> read(byName.getUser(name));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_nID, user.m_nID);
        EXPECT_EQ(read->m_strLastLoginTime, QStringLiteral("it's %1"));
        EXPECT_EQ(read->m_nPwdLength, name.size());
        EXPECT_FALSE(read->m_bFaceOP);
        EXPECT_TRUE(read->m_bVehicleOP);
        EXPECT_EQ(read->thread(), QThread::currentThread()) << "the asking thread owns what was read";

        VNUserTable byPassword;
        // The password is passed in its enciphered form, exactly as stored, not as plain text.
        std::unique_ptr<VNUser> matched(byPassword.getUser(name, user.m_strPassword));
        ASSERT_NE(matched, nullptr);
        EXPECT_EQ(matched->m_nID, user.m_nID);

        // The update finds the row by ID, so it renames; the new name is stored as typed.
        read->m_strName = name + QStringLiteral("' --%1");
        VNUserTable modify;
        ASSERT_TRUE(modify.modifyUser(*read));
        EXPECT_EQ(Column(user.m_nID, "Name").toString(), name + QStringLiteral("' --%1"));
    }
    // The update renamed rows instead of adding any, so seven names leave seven rows.
    EXPECT_EQ(VNUserTable().allUserCount(), int(std::size(names)));
}

// The rows are inserted out of time order, and "newest" is only one second later than "admin", so
// neither insertion order nor a comparison by minutes would give the expected list.
TEST_F(UserTable, RecentNamesPutNeverLoggedInLastAndCountEveryType)
{
    InsertAccount("never", "p1", 1);
    InsertAccount("older", "p2", 1, "2026-01-02 10:00:00");
    InsertAccount("admin", "p3", 0, "2026-03-01 09:00:00");
    InsertAccount("newest", "p4", 1, "2026-03-01 09:00:01");
    EXPECT_EQ(VNUserTable().getRecentUserNames(), (QStringList{"newest", "admin", "older", "never"}));
    EXPECT_EQ(VNUserTable().allUserCount(), 4);

    VNUserTable subs;
    // Leaves out the super user and keeps the order of insertion. The caller owns the returned
    // objects, so the names are copied before qDeleteAll().
    const QList<VNUser*> users = subs.getSubUsers();
    QStringList names;
    for (VNUser* user : users) {
        names << user->m_strName;
        EXPECT_EQ(user->thread(), QThread::currentThread());
    }
    qDeleteAll(users);
    EXPECT_EQ(names, (QStringList{"never", "older", "newest"}));

    VNUserTable super;
    std::unique_ptr<VNUser> admin(super.getSuperUser());
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->m_strName, QStringLiteral("admin"));
    EXPECT_EQ(admin->m_nType, VNUser::kTypeSuper);
}

// A stored form is 44 Base64 characters with padding that decipher to a secret that is not empty.
// Most refused cases miss on one point: 43 stars and "=" have the right length but the wrong
// alphabet, and 44 times "A" lacks the padding.
TEST_F(UserTable, OnlyStoredFormsArePasswords)
{
    struct Case {
        const char* what;
        QString text;
        bool stored;
    } cases[] = {
        {"a stored form", PasswordCipher::MEncrypt(QStringLiteral("a")), true},
        {"32 bytes", PasswordCipher::MEncrypt(QString(32, QLatin1Char('z'))), true},
        {"empty", QString(), false},
        {"plain", QStringLiteral("secret1"), false},
        {"43 characters", PasswordCipher::MEncrypt(QStringLiteral("a")).left(43), false},
        {"45 characters", PasswordCipher::MEncrypt(QStringLiteral("a")) + QLatin1Char('='), false},
        {"not Base64", QString(43, QLatin1Char('*')) + QLatin1Char('='), false},
        {"no padding", QString(44, QLatin1Char('A')), false},
        {"deciphers to nothing", zeroSecretForm(), false},
        {"over 64 characters", QString(88, QLatin1Char('A')), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordCipher::isStoredForm(c.text), c.stored) << c.what;
    }
}

}  // namespace
