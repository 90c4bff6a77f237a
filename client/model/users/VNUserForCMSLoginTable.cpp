/*
 * Reads, adds and removes remembered account names through the shared DataBaseWrap. Reading and
 * adding wait for the database, while a removal is only queued; without a wrap, reading gives an
 * empty list and adding gives false.
 */
#include "VNUserForCMSLoginTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "DataBaseWrap.h"

VNUserForCMSLoginTable::VNUserForCMSLoginTable(QObject* parent) : QObject(parent) {}

QStringList VNUserForCMSLoginTable::getUsers()
{
    QStringList names;
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        wrap->sendSqlexec(QStringLiteral("select * from TUserForCMSLogin;"), {}, [&names](QSqlQuery* query, bool ok) {
            while (query != nullptr && ok && query->next()) {
                // With "select *" the name is whatever stands in column 0, so the table's column
                // order matters here.
                names.append(query->value(0).toString());
            }
        });
    }
    return names;
}

bool VNUserForCMSLoginTable::addUser(const QString& name)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    return wrap != nullptr &&
           wrap->sendSqlexec(QStringLiteral("INSERT INTO TUserForCMSLogin(Name) VALUES(?)"), {name}, sqlCallback());
}

void VNUserForCMSLoginTable::delUser(const QString& name)
{
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        wrap->postSqlexec(QStringLiteral("DELETE FROM TUserForCMSLogin WHERE Name = ?"), {name}, sqlCallback());
    }
}
