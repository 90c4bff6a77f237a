/*
 * Turns login entries into rows of the table and back through the shared DataBaseWrap. The waiting
 * methods hand over a lambda that writes into their own local variables, which works because the
 * call returns only after the statement has run. Those locals start at the failure value, so a
 * missing wrap reads as a failed or empty result. The insert and the update share one value list,
 * so their column orders must stay the same.
 */
#include "VNDevForCMSLoginTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "DataBaseWrap.h"
#include "VNDevForCMSLogin.h"

namespace {

bool runWaiting(const QString& sql, const QVariantList& values, const sqlCallback& cb)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    return wrap != nullptr && wrap->sendSqlexec(sql, values, cb);
}

QVariantList rowValues(const VNDevForCMSLogin& dev)
{
    // The order must match the six placeholders of both the INSERT and the UPDATE. The flags are
    // stored as 1 or 0, and an unticked entry sends an empty password.
    return {dev.m_strIP, dev.m_nPort, dev.m_strUser, dev.keptPassword(), dev.m_bRemeberPwd ? 1 : 0,
            dev.m_bLastLogin ? 1 : 0};
}

}  // namespace

VNDevForCMSLoginTable::VNDevForCMSLoginTable(QObject* parent) : QObject(parent) {}

bool VNDevForCMSLoginTable::addDev(VNDevForCMSLogin& dev)
{
    qint64 id = 0;
    // The return value is not needed: without a wrap, or when the insert fails, id simply stays 0.
    runWaiting(QStringLiteral("INSERT INTO TDevForCMSLogin(IP, Port, User, Password, RemeberPwd, LastLogin) "
                              "VALUES(?, ?, ?, ?, ?, ?)"),
               rowValues(dev), [&id](QSqlQuery* query, bool ok) {
                   if (query != nullptr && ok) {
                       id = query->lastInsertId().toLongLong();
                   }
               });
    // The ID is overwritten on failure too, so an entry that could not be stored ends with ID 0.
    dev.m_nID = id;
    return dev.m_nID > 0;
}

bool VNDevForCMSLoginTable::modDev(VNDevForCMSLogin& dev)
{
    bool result = false;
    QVariantList values = rowValues(dev);
    // The ID goes last, as the seventh value, because its placeholder stands in the WHERE clause
    // after the six columns.
    values << dev.m_nID;
    // An ID that matches no row still gives true, since an UPDATE that changes nothing has run
    // without error.
    runWaiting(QStringLiteral("UPDATE TDevForCMSLogin SET IP = ?, Port = ?, User = ?, Password = ?, "
                              "RemeberPwd = ?, LastLogin = ? WHERE ID = ?"),
               values, [&result](QSqlQuery* query, bool ok) { result = query != nullptr && ok; });
    return result;
}

bool VNDevForCMSLoginTable::clearLastLogin()
{
    bool result = false;
    runWaiting(QStringLiteral("UPDATE TDevForCMSLogin SET LastLogin = 0"), {},
               [&result](QSqlQuery* query, bool ok) { result = query != nullptr && ok; });
    return result;
}

void VNDevForCMSLoginTable::delDev(qint64 id)
{
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        // The statement is posted, not waited for, and has no result handler, so the caller does
        // not learn of a failure.
        wrap->postSqlexec(QStringLiteral("DELETE FROM TDevForCMSLogin WHERE ID = ?"), {id}, sqlCallback());
    }
}

void VNDevForCMSLoginTable::getDevs(QList<VNDevForCMSLogin*>& devs)
{
    // The callback runs on the database thread: it reads plain values there, and the
    // entries are made on this thread afterwards.
    struct Row
    {
        qint64 id;
        QString ip;
        qint32 port;
        QString user;
        QString password;
        bool remember;
        bool last;
    };
    QList<Row> rows;
    runWaiting(QStringLiteral("SELECT ID, IP, Port, User, Password, RemeberPwd, LastLogin FROM TDevForCMSLogin "
                              "ORDER BY ID"),
               {}, [&rows](QSqlQuery* query, bool ok) {
                   // After a failed statement the loop does not start and rows stays empty.
                   while (query != nullptr && ok && query->next()) {
                       // The indexes follow the column order of the SELECT. A NULL flag converts
                       // to 0 and so reads as false.
                       rows.append({query->value(0).toLongLong(), query->value(1).toString(), query->value(2).toInt(),
                                    query->value(3).toString(), query->value(4).toString(),
                                    query->value(5).toLongLong() != 0, query->value(6).toLongLong() != 0});
                   }
               });
    // Entries already in devs stay in front of the new ones.
    for (const Row& row : rows) {
        auto* dev = new VNDevForCMSLogin;
        dev->m_nID = row.id;
        dev->m_strIP = row.ip;
        dev->m_nPort = row.port;
        dev->m_strUser = row.user;
        dev->m_strPassword = row.password;
        dev->m_bRemeberPwd = row.remember;
        dev->m_bLastLogin = row.last;
        devs.append(dev);
    }
}
