// The account model's log entries: a login, the log-off of the outgoing user on a switch
// and an account's deletion each leave their system row.

#include <gtest/gtest.h>

#include <QVariant>

#include "LogFacadeTestSupport.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "VNUser.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"

namespace {

using logtest::LogFacadeTest;

// Runs the account model through a login, a switch to a second user and the deletion of the first,
// then compares the system log with the four rows this must leave. The rows are waited for before
// they are read.
TEST_F(LogFacadeTest, AccountLoginSwitchAndDeletionLeaveTheirSystemRows)
{
    const qint64 first = logtest::AddUser(QStringLiteral("first"), VNUser::kTypeOrdinary);
    const qint64 second = logtest::AddUser(QStringLiteral("sec'ond"), VNUser::kTypeSuper);
    const QString password = PasswordCipher::MEncrypt(QStringLiteral("secret1"));
    // No WHERE clause: every account gets the same password, so both logins can use it.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("UPDATE TUser SET Password = ?"), {password}));
    // No user is current at the start, so the first login has nobody to log off and leaves a
    // single row.
    logtest::SetCurrentUser(-1, 0);
    vnAccountTableModel model;
    model.InitData();
    ASSERT_TRUE(model.userlogin(QStringLiteral("first"), password, false, false, false));
    // Logs off the first user, type 2, before the second one's login, type 1.
    ASSERT_TRUE(model.userlogin(QStringLiteral("sec'ond"), password, false, false, true));
    // The row is searched by name, and -1 stops the test if the user is not listed.
    int row = -1;
    for (int i = 0; i < model.rowCount(); ++i) {
        if (model.GetUserByRow(i) != nullptr && model.GetUserByRow(i)->m_strName == QStringLiteral("first")) row = i;
    }
    ASSERT_GE(row, 0);
    model.deleteUserInfo(row);

    // The deletion is logged under the user who did it, and the comment names the deleted account.
    const QString deleted = LoadStringFromID(711) + QStringLiteral(": first");
    const QList<QVariantList> expected = {{first, 1, QString()},
                                          {first, 2, QString()},
                                          {second, 1, QString()},
                                          {second, 7, deleted}};
    ASSERT_TRUE(logtest::WaitRows(QStringLiteral("TSystemLog"), expected.size(), logtest::kRowWaitMs));
    EXPECT_EQ(logtest::Rows(QStringLiteral("TSystemLog"), QStringLiteral("UserID, LogType, Comment")), expected);
}

}  // namespace
