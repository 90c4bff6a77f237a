#include "vngroupTable.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <QtDebug>

#include <memory>

#include "DataBaseWrap.h"
#include "QDataBaseEvent.h"
#include "VNEventTypes.h"
#include "vnGroupData.h"
#include "vnTableJob.h"

vngroupTable::vngroupTable(QObject* parent) : QObject(parent) {}

vngroupTable::Row vngroupTable::rowOf(const vnGroupData& group)
{
    Row row;
    row.id = group.m_nID;
    row.name = group.m_strName;
    row.parentId = group.m_nParentID;
    return row;
}

SqlStatement vngroupTable::getAddStr(const vnGroupData& group)
{
    return addStatement(rowOf(group));
}

SqlStatement vngroupTable::addStatement(const Row& row)
{
    return {QStringLiteral("INSERT INTO TGroup(Name,parentID) VALUES(?,?)"), {row.name, row.parentId}};
}

SqlStatement vngroupTable::modStatement(const Row& row)
{
    return {QStringLiteral("UPDATE TGroup SET Name = ?, parentID = ? WHERE ID = ?"),
            {row.name, row.parentId, row.id}};
}

SqlStatement vngroupTable::delStatement(quint64 id)
{
    return {QStringLiteral("DELETE FROM TGroup WHERE ID = ?"), {id}};
}

bool vngroupTable::addGroup(vnGroupData& group)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    const SqlStatement insert = getAddStr(group);
    quint64 newId = 0;
    wrap->sendSqlexec(insert.sql, insert.values, [&newId](QSqlQuery* query, bool ok) {
        if (query != nullptr && ok) {
            newId = query->lastInsertId().toULongLong();
        }
    });
    if (newId == 0) {
        return false;
    }
    group.m_nID = newId;
    return true;
}

bool vngroupTable::addGroup(vnGroupData& group, vnDataBase* db)
{
    if (db == nullptr) {
        return false;
    }
    quint64 newId = 0;
    if (!vnTableJob::insertRow(*db, getAddStr(group), &newId)) {
        return false;
    }
    group.m_nID = newId;
    return true;
}

bool vngroupTable::modGroup(vnGroupData& group)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    const SqlStatement update = modStatement(rowOf(group));
    bool done = false;
    wrap->sendSqlexec(update.sql, update.values, [&done](QSqlQuery* query, bool ok) { done = query != nullptr && ok; });
    return done;
}

bool vngroupTable::delGroup(quint64 id)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr || !wrap->isDataThreadWork()) {
        return false;
    }
    const SqlStatement del = delStatement(id);
    wrap->postSqlexec(del.sql, del.values, sqlCallback());
    return true;
}

bool vngroupTable::delGroups(const QList<quint64>& ids, vnDataBase* db, QObject* receiver)
{
    Q_UNUSED(receiver);
    return delGroupRows(db, ids);
}

bool vngroupTable::delGroupRows(vnDataBase* db, const QList<quint64>& ids)
{
    if (db == nullptr) {
        return false;
    }
    bool ok = true;
    for (quint64 id : ids) {
        const SqlStatement del = delStatement(id);
        qDebug() << "delete Group in thread :" << del.sql << id;
        if (!db->execSql(del)) {
            ok = false;
        }
    }
    return ok;
}

void vngroupTable::getGroup(QMap<quint64, vnGroupData*>& groups, QObject* receiver, quint64 id)
{
    SqlStatement select;
    if (id == 0) {
        select.sql = QStringLiteral("SELECT ID,Name,parentID FROM TGroup");
    } else {
        select.sql = QStringLiteral(
            "SELECT ID,Name,parentID FROM TGroup WHERE Path LIKE (SELECT Path FROM TGroup WHERE ID = ?) || '%'");
        select.values = {id};
    }
    // The loader's own rows: filled on the database thread, read on this one after the job.
    auto rows = std::make_shared<QVector<Row>>();
    auto work = [select, rows](vnDataBase& db) {
        if (!db.execSql(select)) {
            return false;
        }
        QSqlQuery* query = db.query();
        while (query != nullptr && query->next()) {
            Row row;
            row.id = query->value(0).toULongLong();
            row.name = query->value(1).toString();
            row.parentId = query->value(2).toULongLong();
            rows->append(row);
        }
        return true;
    };
    QMap<quint64, vnGroupData*>* target = &groups;
    auto handOver = [rows, target](bool) {
        for (const Row& row : qAsConst(*rows)) {
            if (target->contains(row.id)) {
                qWarning() << "TGroup: a second row with ID" << row.id << "left out";
                continue;
            }
            auto* group = new vnGroupData(nullptr);
            group->m_nID = row.id;
            group->m_strName = row.name;
            group->m_nParentID = row.parentId;
            target->insert(row.id, group);
        }
    };
    vnTableJob::post(false, work, handOver, {VNEvent::DbGroup, kOpLoad, receiver, QString()});
}

void vngroupTable::notifyUI(int type, int operation, bool ok, QObject* receiver, const char* text)
{
    if (receiver == nullptr) {
        return;
    }
    QDataBaseEvent* event =
        text == nullptr
            ? new QDataBaseEvent(QEvent::Type(type), operation, ok, static_cast<void*>(receiver))
            : new QDataBaseEvent(QEvent::Type(type), operation, ok, QString::fromUtf8(text),
                                 static_cast<void*>(receiver));
    QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}
