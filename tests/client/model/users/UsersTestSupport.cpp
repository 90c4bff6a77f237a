/*
 * Prepares the user tables for the tests and reads them back around the code under test. Accounts
 * are inserted with direct SQL, and rows can be fetched as single values or as text images of all
 * columns, so that a test can show that nothing changed. The fixture clears the user services, the
 * switch hooks and both tables before a test, and the services and hooks again after it.
 */
#include "UsersTestSupport.h"

#include <QVariant>

#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "vnAccountTableModel.h"

namespace userstest {

namespace {

// Takes the column names from the table itself, so a new column joins the image without a change
// here. For columns ID and Name it builds SELECT quote(ID) || '|' || quote(Name) FROM TUser.
// Without quote() a single NULL would make the whole joined image NULL.
QString imageSelect()
{
    QStringList parts;
    for (const QVariantList& column : tabletest::Select(QStringLiteral("PRAGMA table_info(TUser)"))) {
        parts << QStringLiteral("quote(%1)").arg(column.value(1).toString());
    }
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || '|' || ")) + QStringLiteral(" FROM TUser");
}

}  // namespace

// Stores the password text as given, so tests can also plant rows that are not enciphered. Returns
// 0 when the insert fails. Several rows may share a name, so the highest ID is taken as the new
// one.
qint64 InsertRow(const QString& name, const QString& storedPassword, int type, const QString& lastLoginTime,
                 const QString& lastLoginPwd)
{
    if (!tabletest::Exec(QStringLiteral("INSERT INTO TUser(Name, Password, Type, LastLoginTime, LastLoginPwd) "
                                        "VALUES(?, ?, ?, ?, ?)"),
                         {name, storedPassword, type, lastLoginTime, lastLoginPwd})) {
        return 0;
    }
    const QList<QVariantList> rows =
        tabletest::Select(QStringLiteral("SELECT ID FROM TUser WHERE Name = ? ORDER BY ID DESC"), {name});
    return rows.isEmpty() ? 0 : rows.first().value(0).toLongLong();
}

qint64 InsertAccount(const QString& name, const QString& plainPassword, int type, const QString& lastLoginTime)
{
    return InsertRow(name, PasswordCipher::MEncrypt(plainPassword), type, lastLoginTime);
}

QString RowImage(qint64 id)
{
    const QList<QVariantList> rows = tabletest::Select(imageSelect() + QStringLiteral(" WHERE ID = ?"), {id});
    return rows.isEmpty() ? QString() : rows.first().value(0).toString();
}

QStringList AllRowImages()
{
    QStringList images;
    for (const QVariantList& row : tabletest::Select(imageSelect() + QStringLiteral(" ORDER BY ID"))) {
        images << row.value(0).toString();
    }
    return images;
}

// A column name cannot be bound as a parameter, so it goes into the statement text and must be a
// plain name written by the test. An unknown ID gives an invalid QVariant.
QVariant Column(qint64 id, const QString& column)
{
    const QList<QVariantList> rows =
        tabletest::Select(QStringLiteral("SELECT %1 FROM TUser WHERE ID = ?").arg(column), {id});
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

void UsersTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(tabletest::TablesTest::SetUp());
    // Services left from an earlier test are destroyed before the rows are deleted, so none keeps
    // a list of accounts that no longer exist.
    Model_ServiceLocator::destroyUserServices();
    vnAccountTableModel::setSwitchConfirm(nullptr);
    vnAccountTableModel::setStopPreviews(nullptr);
    for (const char* sql : {"DELETE FROM TUser", "DELETE FROM TUserPwdSecurity"}) {
        ASSERT_TRUE(tabletest::Exec(QString::fromLatin1(sql))) << sql;
    }
}

void UsersTest::TearDown()
{
    Model_ServiceLocator::destroyUserServices();
    vnAccountTableModel::setSwitchConfirm(nullptr);
    vnAccountTableModel::setStopPreviews(nullptr);
    tabletest::TablesTest::TearDown();
}

}  // namespace userstest
