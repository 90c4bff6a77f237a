/*
 * Maps groups of the device tree to rows of TGroup and sends the statements through vnTableJob.
 * Inserts and updates go from node to Row to statement, while deletes need just the id. A load
 * runs the other way: one lambda reads a record into a Row, and a second builds nodes from the
 * rows in the caller's map. notifyUI stands apart from the table and turns an outcome into a
 * posted Qt event.
 */
#include "vngroupTable.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <QtDebug>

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

vnGroupData* vngroupTable::nodeOf(const Row& row)
{
    auto* group = new vnGroupData(nullptr);
    group->m_nID = row.id;
    group->m_strName = row.name;
    group->m_nParentID = row.parentId;
    return group;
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
    return vnTableJob::insertWaiting(getAddStr(group), &group.m_nID);
}

bool vngroupTable::addGroup(vnGroupData& group, vnDataBase* db)
{
    // The null test comes first because the next operand dereferences db; without a connection the
    // group's ID stays as it was.
    return db != nullptr && vnTableJob::insertRow(*db, getAddStr(group), &group.m_nID);
}

bool vngroupTable::modGroup(vnGroupData& group)
{
    return vnTableJob::execWaiting(modStatement(rowOf(group)));
}

bool vngroupTable::delGroup(quint64 id)
{
    return vnTableJob::postUnanswered(delStatement(id));
}

bool vngroupTable::delGroups(const QList<quint64>& ids, vnDataBase* db, QObject* receiver)
{
    Q_UNUSED(receiver);
    return delGroupRows(db, ids);
}

bool vngroupTable::delGroupRows(vnDataBase* db, const QList<quint64>& ids)
{
    return vnTableJob::deleteRows(db, ids, &delStatement, "Group");
}

void vngroupTable::getGroup(QMap<quint64, vnGroupData*>& groups, QObject* receiver, quint64 id)
{
    SqlStatement select;
    if (id == 0) {
        select.sql = QStringLiteral("SELECT ID,Name,parentID FROM TGroup");
    } else {
        // The sub-tree is found by prefix: a row matches when its Path begins with the Path of
        // group id. The group itself is included, since % also matches nothing. For an unknown id
        // the inner select is NULL, so no row matches.
        select.sql = QStringLiteral(
            "SELECT ID,Name,parentID FROM TGroup WHERE Path LIKE (SELECT Path FROM TGroup WHERE ID = ?) || '%'");
        select.values = {id};
    }
    auto read = [](const QSqlQuery& query) {
        Row row;
        row.id = query.value(0).toULongLong();
        row.name = query.value(1).toString();
        row.parentId = query.value(2).toULongLong();
        return row;
    };
    QMap<quint64, vnGroupData*>* target = &groups;
    auto handOver = [target](const QVector<Row>& rows) {
        vnTableJob::insertNew(*target, rows, &nodeOf, "TGroup");
    };
    vnTableJob::load<Row>(select, read, handOver, {VNEvent::DbGroup, kOpLoad, receiver, QString()});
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
    // postEvent takes ownership of the event, which therefore has to be on the heap, and returns
    // at once. It may be called from any thread; receiver handles the event in its own.
    QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}
