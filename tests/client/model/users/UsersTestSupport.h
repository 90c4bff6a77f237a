#pragma once

// Helpers of the users tests: the table tests' database worker on a copy of the template
// database with TUser and TUserPwdSecurity emptied before every test, the user services torn
// down between tests, and rows written and read around the code under test.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "TablesTestSupport.h"

namespace userstest {

// Inserts a row straight into TUser (bypassing VNUserTable) with the given stored password
// text; returns its ID, or 0 when the insert failed.
qint64 InsertRow(const QString& name, const QString& storedPassword, int type = 1,
                 const QString& lastLoginTime = QString(), const QString& lastLoginPwd = QString());
// Inserts an account the way the client stores it: the password enciphered.
qint64 InsertAccount(const QString& name, const QString& plainPassword, int type = 1,
                     const QString& lastLoginTime = QString());
// Every column of the row, each as SQLite's quote() shows it (type and bytes), joined; empty
// when there is no such row. Two equal images mean a byte-identical row.
QString RowImage(qint64 id);
// The images of all rows of TUser, in ID order.
QStringList AllRowImages();
QVariant Column(qint64 id, const QString& column);

class UsersTest : public tabletest::TablesTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace userstest
