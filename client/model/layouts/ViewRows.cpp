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
    return ok && id > 0 ? id : 0;
}

void runQueued(const QString& sql, const QVariantList& values)
{
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        wrap->postSqlexec(sql, values, sqlCallback());
    }
}

bool insertChannels(const QString& prefix, const QMap<qint64, ViewChInfo>& chs,
                    const std::function<QVariantList(qint64, const ViewChInfo&)>& rowValues)
{
    if (chs.isEmpty()) {
        return true;
    }
    QString sql = prefix;
    QVariantList values;
    for (auto it = chs.constBegin(); it != chs.constEnd(); ++it) {
        if (it != chs.constBegin()) {
            sql += QLatin1Char(',');
        }
        sql += QStringLiteral("(?,?,?,?)");
        values += rowValues(it.key(), it.value());
    }
    return runWaiting(sql, values, sqlCallback());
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
