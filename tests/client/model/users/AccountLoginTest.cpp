// Account login through the users model: the right password stamps the row and makes the
// user current; every refused attempt leaves TUser byte-identical and the current user as it
// was; the current user has one owner.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointer>

#include <memory>

#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "UsersTestSupport.h"
#include "VNChannelRightTable.h"
#include "VNUser.h"
#include "vnAccountTableModel.h"

using namespace userstest;

namespace {

// Each test starts with two accounts and a new model but no login, so the current user and the
// listed accounts come from the test's own userlogin calls.
class AccountLogin : public UsersTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UsersTest::SetUp());
        m_adminId = InsertAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0);
        m_opId = InsertAccount(QStringLiteral("op"), QStringLiteral("secret1"));
        ASSERT_NE(m_adminId, 0);
        ASSERT_NE(m_opId, 0);
        model = std::make_unique<vnAccountTableModel>();
    }
    void TearDown() override
    {
        // The model is destroyed before the base fixture takes down what it was built on.
        model.reset();
        UsersTest::TearDown();
    }

    qint64 m_adminId = 0;
    qint64 m_opId = 0;
    std::unique_ptr<vnAccountTableModel> model;
};

TEST_F(AccountLogin, RightPasswordStampsOnlyTheLoginColumns)
{
    const QString before = RowImage(m_opId);
    const QString stored = PasswordCipher::MEncrypt(QStringLiteral("secret1"));
    // The stamp holds whole seconds only. A login at 12:00:05.400 is stored as 12:00:05, which
    // would lie before an unshifted start time.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);

    ASSERT_TRUE(model->userlogin(QStringLiteral("op"), stored, true, true, false));

    EXPECT_EQ(Column(m_opId, "LoginTimes").toLongLong(), 1);
    const QDateTime stamped = QDateTime::fromString(Column(m_opId, "LastLoginTime").toString(), "yyyy-MM-dd hh:mm:ss");
    ASSERT_TRUE(stamped.isValid()) << Column(m_opId, "LastLoginTime").toString().toStdString();
    EXPECT_GE(stamped, start);
    EXPECT_LE(stamped, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(Column(m_opId, "AutoLogin").toInt(), 1);
    EXPECT_EQ(Column(m_opId, "RememberPwd").toInt(), 1);
    EXPECT_EQ(Column(m_opId, "LastLoginPwd").toString(), stored);
    // Apart from the stamped columns the row is written back unchanged.
    EXPECT_EQ(RowImage(m_opId).section('|', 0, 3), before.section('|', 0, 3));
    // The compared sections skip fields 4, 5, 13, 14 and 16, one for each of the five stamped
    // columns. The last comparison has no end index and so runs to the end of the row.
    EXPECT_EQ(RowImage(m_opId).section('|', 6, 12), before.section('|', 6, 12));
    EXPECT_EQ(RowImage(m_opId).section('|', 15, 15), before.section('|', 15, 15));
    EXPECT_EQ(RowImage(m_opId).section('|', 17), before.section('|', 17));

    ASSERT_NE(Model_ServiceLocator::getCurUser(), nullptr);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->m_strName, QStringLiteral("op"));
    // The object made current carries the new count too, not the value from before the stamp.
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->m_nLoginTimes, 1);

    // The second login passes false for the flags, which shows that they are also cleared and not
    // only set.
    ASSERT_TRUE(model->userlogin(QStringLiteral("op"), stored, false, false, false));
    EXPECT_EQ(Column(m_opId, "LoginTimes").toLongLong(), 2);
    EXPECT_EQ(Column(m_opId, "AutoLogin").toInt(), 0);
    // An ordinary user sees only itself; the channel-right inserts get that list.
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->GetUserByRow(0)->m_nID, m_opId);
    EXPECT_EQ(VNChannelRightTable::usersListIds(), QList<qint64>{m_opId});
}

TEST_F(AccountLogin, RefusedAttemptsLeaveEveryRowByteIdentical)
{
    // Rows whose stored password is no stored form at all: none of them may ever match.
    InsertRow(QStringLiteral("blank"), QString());
    // Holds the typed password itself, so a plain text comparison would let it in.
    InsertRow(QStringLiteral("plain"), QStringLiteral("secret1"));
    // 43 characters plus the padding sign make 44, the length of 32 bytes in Base64, so the length
    // alone cannot rule this text out.
    InsertRow(QStringLiteral("notb64"), QString(43, QLatin1Char('!')) + QLatin1Char('='));
    InsertRow(QStringLiteral("long"), QString(70, QLatin1Char('A')));
    const QString admin = PasswordCipher::MEncrypt(QStringLiteral("Admin123"));
    const QString op = PasswordCipher::MEncrypt(QStringLiteral("secret1"));
    const QString tooLong = PasswordCipher::MEncrypt(QString(17, QChar(0xE4)));  // 34 UTF-8 bytes
    // The ciphered form of an overlong password is empty, just like the stored password of
    // "blank". The case below needs exactly this, as two empty strings must not count as a match.
    ASSERT_TRUE(tooLong.isEmpty());

    // Passwords are passed in their ciphered form, so the right password in plain text is refused
    // as well. The name with a NUL has four characters and would shrink to "op" if it were handled
    // as a C string.
    struct Case {
        const char* what;
        QString name;
        QString password;
    } cases[] = {
        {"wrong password", "op", PasswordCipher::MEncrypt(QStringLiteral("secret2"))},
        {"another user's password", "op", admin},
        {"plain password", "op", QStringLiteral("secret1")},
        {"name in another case", "OP", op},
        {"unknown name", "nobody", op},
        {"injection in the name", "x' OR Type=0 --", admin},
        {"injection in the name, no password", "x' OR Type=0 --", QString()},
        {"injection in the name, row-wide", "' OR '1'='1", op},
        {"injection in the password", "admin", "' OR '1'='1"},
        {"password over 32 bytes against an empty stored form", "blank", tooLong},
        {"empty password against an empty stored form", "blank", QString()},
        {"plain stored form typed back", "plain", QStringLiteral("secret1")},
        {"stored text that is no Base64", "notb64", QString(43, QLatin1Char('!')) + QLatin1Char('=')},
        {"stored text over 64 characters", "long", QString(70, QLatin1Char('A'))},
        {"NUL in the name", QStringLiteral("op") + QChar(0) + QStringLiteral("x"), op},
    };
    // Taken once, after the extra rows are in, and compared after all 30 attempts: 15 cases, each
    // with switching off and on.
    const QStringList before = AllRowImages();
    for (const Case& c : cases) {
        for (bool switching : {false, true}) {
            EXPECT_FALSE(model->userlogin(c.name, c.password, true, true, switching)) << c.what;
            // Nobody has logged in during this test, so the current user has to stay null. That a
            // refusal keeps an existing user is covered by the last test.
            EXPECT_EQ(Model_ServiceLocator::getCurUser(), nullptr) << c.what;
        }
    }
    EXPECT_EQ(AllRowImages(), before);
}

TEST_F(AccountLogin, RememberedPasswordIsDecipheredOnlyFromAStoredForm)
{
    ASSERT_TRUE(model->userlogin(QStringLiteral("op"), PasswordCipher::MEncrypt(QStringLiteral("secret1")), false,
                                 true, false));
    VNUser* current = Model_ServiceLocator::getCurUser();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->rememberedPassword(), QStringLiteral("secret1"));
    EXPECT_TRUE(model->checkPwd(current));

    // After a password change the remembered one no longer counts until the next login.
    VNUser changed(*current);
    // The copy still remembers "secret1" while its password is now that of "secret2", so the two
    // disagree and checkPwd fails.
    changed.m_strPassword = PasswordCipher::MEncrypt(QStringLiteral("secret2"));
    EXPECT_FALSE(model->checkPwd(&changed));
    EXPECT_FALSE(model->checkPwd(nullptr));

    struct Case {
        const char* what;
        QString stored;
    } damaged[] = {
        {"empty", QString()},
        {"not Base64", QString(43, QLatin1Char('#')) + QLatin1Char('=')},
        {"over 64 characters", QString(65, QLatin1Char('A'))},
        {"a plain password", QStringLiteral("secret1")},
        {"short Base64", QStringLiteral("QUJD")},
        {"non-Latin text", QString(44, QChar(0x4E2D))},
    };
    for (const Case& c : damaged) {
        VNUser user;
        // Both fields get the same text, so merely comparing them would succeed. checkPwd must
        // fail because the text cannot be deciphered.
        user.m_strPassword = c.stored;
        user.m_strLastLoginPwd = c.stored;
        EXPECT_TRUE(user.rememberedPassword().isEmpty()) << c.what;
        EXPECT_FALSE(model->checkPwd(&user)) << c.what;
        // Nothing typed matches a damaged stored password, not even the damaged text itself.
        for (const QString& typed : {c.stored, QString(), QStringLiteral("secret1")}) {
            EXPECT_FALSE(user.isPassword(typed)) << c.what;
        }
    }
    // isPassword takes the password as typed, unlike userlogin, which expects the ciphered form.
    // The next line shows that a trailing space counts.
    EXPECT_TRUE(current->isPassword(QStringLiteral("secret1")));
    EXPECT_FALSE(current->isPassword(QStringLiteral("secret1 ")));
    VNUser longPassword(*current);
    // The stored form becomes empty here, so even the very text it was made from is refused.
    longPassword.m_strPassword = PasswordCipher::MEncrypt(QString(17, QChar(0xE4)));
    EXPECT_FALSE(longPassword.isPassword(QString(17, QChar(0xE4))));
}

// QPointer turns null when its object is destroyed, so the isNull checks below prove that the
// objects were really deleted and not just replaced.
TEST_F(AccountLogin, EachLoginFreesThePreviousCurrentUserAndTheReplacedList)
{
    const QString admin = PasswordCipher::MEncrypt(QStringLiteral("Admin123"));
    ASSERT_TRUE(model->userlogin(QStringLiteral("admin"), admin, false, false, false));
    // The administrator's list holds both accounts, whereas an ordinary user's holds only its own.
    ASSERT_EQ(model->rowCount(), 2);
    QPointer<VNUser> firstCurrent = Model_ServiceLocator::getCurUser();
    QPointer<VNUser> listedAdmin = model->GetUserByRow(0);
    // The current user is not one of the listed objects.
    EXPECT_NE(firstCurrent.data(), listedAdmin.data());

    ASSERT_TRUE(model->userlogin(QStringLiteral("admin"), admin, false, false, false));
    EXPECT_TRUE(firstCurrent.isNull());
    // The reload after the login replaced the listed objects, and nothing else holds them.
    EXPECT_TRUE(listedAdmin.isNull());
    QPointer<VNUser> secondCurrent = Model_ServiceLocator::getCurUser();
    ASSERT_FALSE(secondCurrent.isNull());
    // The new object shows the second login's count, so it was filled from the updated account and
    // not copied from the first one.
    EXPECT_EQ(secondCurrent->m_nLoginTimes, 2);

    // A refused attempt frees nothing and keeps the current user.
    EXPECT_FALSE(model->userlogin(QStringLiteral("admin"), QStringLiteral("x"), false, false, false));
    EXPECT_EQ(Model_ServiceLocator::getCurUser(), secondCurrent.data());

    // The locator owns the current user: clearing it destroys the object, so a plain pointer from
    // getCurUser must not be kept beyond this.
    Model_ServiceLocator::setCurUser(nullptr);
    EXPECT_TRUE(secondCurrent.isNull());
}

}  // namespace
