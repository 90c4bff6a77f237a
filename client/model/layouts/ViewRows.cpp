/*
 * Carries SQL and bound values from the calling thread to the database thread for the view and
 * plan tables. runWaiting is the base for single statements with a result, runQueued serves those
 * nobody waits for, and runInTransaction groups that must stand or fall together. channelInsert
 * only builds a statement; insertChannels sends it alone, and execAll can run it among others
 * inside a transaction. Callbacks write to locals of the waiting caller, so they rely on the wait
 * lasting until the callback is done.
 */
#include "ViewRows.h"

#include <QSqlQuery>
#include <QVariant>

#include "DataBaseWrap.h"

namespace viewrows {

bool runWaiting(const QString& sql, const QVariantList& values, const sqlCallback& cb)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    return wrap != nullptr && wrap->sendSqlexec(sql, values, cb);
}

qint64 insertRow(const QString& sql, const QVariantList& values)
{
    qint64 id = 0;
    const bool ok = runWaiting(sql, values, [&id](QSqlQuery* query, bool success) {
        if (query != nullptr && success) {
            id = query->lastInsertId().toLongLong();
        }
    });
    // An ID of zero or below counts as failure too, so callers need test only for a value above 0.
    return ok && id > 0 ? id : 0;
}

void runQueued(const QString& sql, const QVariantList& values)
{
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        wrap->postSqlexec(sql, values, sqlCallback());
    }
}

SqlStatement channelInsert(const QString& prefix, const QMap<qint64, ViewChInfo>& chs,
                           const std::function<QVariantList(qint64, const ViewChInfo&)>& rowValues)
{
    SqlStatement statement;
    if (chs.isEmpty()) {
        return statement;
    }
    statement.sql = prefix;
    for (auto it = chs.constBegin(); it != chs.constEnd(); ++it) {
        if (it != chs.constBegin()) {
            statement.sql += QLatin1Char(',');
        }
        statement.sql += QStringLiteral("(?,?,?,?)");
        // Adding a list to a list appends its elements, so the values stay flat: channels on
        // windows 0 and 3 give two groups and eight values. rowValues must return exactly four, in
        // the column order named in prefix.
        statement.values += rowValues(it.key(), it.value());
    }
    return statement;
}

bool insertChannels(const QString& prefix, const QMap<qint64, ViewChInfo>& chs,
                    const std::function<QVariantList(qint64, const ViewChInfo&)>& rowValues)
{
    const SqlStatement statement = channelInsert(prefix, chs, rowValues);
    return statement.sql.isEmpty() || runWaiting(statement.sql, statement.values, sqlCallback());
}

bool runInTransaction(const std::function<bool(vnDataBase&)>& work)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    bool committed = false;
    const bool ran = wrap->sendSqlexec([&work, &committed](QSqlQuery*, bool) {
        vnDataBase db;
        if (!db.isUsable() || !db.beginTransaction()) {
            return;
        }
        if (work(db)) {
            committed = db.endTransaction();
        }
        if (!committed) {
            // Reached when work failed and also when the commit did; either way the transaction
            // must not stay open for the next statement.
            db.execSql(QStringLiteral("ROLLBACK"));
        }
    });
    return ran && committed;
}

bool execAll(vnDataBase& db, const QVector<SqlStatement>& statements)
{
    for (const SqlStatement& statement : statements) {
        if (!statement.sql.isEmpty() && !db.execSql(statement)) {
            return false;
        }
    }
    return true;
}

void readChannels(const QString& select, qint64 ownerId, QMap<qint64, ViewChInfo>& chs)
{
    chs.clear();
    QMap<qint64, ViewChInfo> read;
    const bool ok = runWaiting(select, {ownerId}, [&read](QSqlQuery* query, bool success) {
        if (query == nullptr || !success) {
            return;
        }
        while (query->next()) {
            ViewChInfo ch;
            ch.m_nChID = query->value(0).toULongLong();
            ch.m_nStreamType = query->value(2).toULongLong();
            read.insert(query->value(1).toLongLong(), ch);
        }
    });
    if (ok) {
        chs = read;
    }
}

}  // namespace viewrows
