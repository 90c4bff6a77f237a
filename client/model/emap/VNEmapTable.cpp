/*
 * Stores, changes, deletes and loads maps as rows of TEmap. addEmapForPath and modifyEmap block
 * until the worker has answered, while addEmap, deleteEmap and the two loads queue a job and
 * return. What addEmap and the loads bring back is handed over in a second step, which first
 * checks through a QPointer that the map or the list's receiver still exists. Both loads go
 * through loadMaps and mapOf, so their selects must name the same eight columns in the same order.
 */
#include "VNEmapTable.h"

#include <QPointer>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

#include "VNEmap.h"
#include "VNEmapObjectTable.h"
#include "VNEventTypes.h"
#include "vnTableJob.h"
#include "vngroupTable.h"

namespace {

// 64-bit ids travel as SQLite's signed integers, bit for bit, so no id is ever cut or turned
// into text on the way.
QVariant emapIdValue(quint64 id)
{
    return QVariant(qint64(id));
}

VNEmap* mapOf(const QSqlQuery& query, bool wholeNumbersOnly)
{
    auto* map = new VNEmap(nullptr);
    map->ID = quint64(query.value(0).toLongLong());
    map->Name = query.value(1).toString();
    map->Path = query.value(2).toString();
    // Fractions are lost in this branch, so a map read this way is for choosing only: passing it
    // to modifyEmap would overwrite the stored view with whole numbers.
    if (wholeNumbersOnly) {
        // The hot-region candidates only need names and ids; their view is read whole-numbered.
        map->ZoomRate = double(query.value(3).toLongLong());
        map->CoordinateX = double(query.value(4).toInt());
        map->CoordinateY = double(query.value(5).toInt());
        map->Width = double(query.value(6).toInt());
        map->Height = double(query.value(7).toInt());
    } else {
        map->ZoomRate = query.value(3).toDouble();
        map->CoordinateX = query.value(4).toDouble();
        map->CoordinateY = query.value(5).toDouble();
        map->Width = query.value(6).toDouble();
        map->Height = query.value(7).toDouble();
    }
    return map;
}

// Queues a select of maps; the rows are made into maps on the database thread and handed to
// the caller's list on the calling thread, unless the receiver (the list's owner) is gone.
void loadMaps(const SqlStatement& select, bool wholeNumbersOnly, QList<VNEmap*>& maps, QObject* receiver)
{
    // The list is held by address and must live until the hand-over. With a null receiver nothing
    // below guards it, so the caller has to keep it alive.
    QList<VNEmap*>* target = &maps;
    const QPointer<QObject> owner(receiver);
    // Tells a receiver that has been deleted from one that was never given, as the QPointer is
    // null in both cases.
    const bool hadOwner = receiver != nullptr;
    vnTableJob::load<VNEmap*>(
        select, [wholeNumbersOnly](const QSqlQuery& query) { return mapOf(query, wholeNumbersOnly); },
        [target, owner, hadOwner](const QVector<VNEmap*>& rows) {
            if (hadOwner && owner.isNull()) {
                // No list takes these parentless maps any more, so they are freed here.
                qDeleteAll(rows);
                return;
            }
            for (VNEmap* map : rows) {
                target->append(map);
            }
        },
        {VNEvent::DbEmap, vngroupTable::kOpLoad, receiver, QString()});
}

}  // namespace

VNEmapTable::VNEmapTable(QObject* parent) : QObject(parent)
{
}

bool VNEmapTable::addEmapForPath(VNEmap* map)
{
    if (map == nullptr) {
        return false;
    }
    // View values already set in the map are not stored by this; they reach the row only with a
    // later modifyEmap or view save.
    return vnTableJob::insertWaiting(
        {QStringLiteral("INSERT INTO TEmap(Name, Path) VALUES(?, ?)"), {map->Name, map->Path}}, &map->ID);
}

void VNEmapTable::addEmap(VNEmap* map, QObject* receiver)
{
    if (map == nullptr) {
        return;
    }
    // The values are copied before the job is queued, so the database thread does not touch the
    // map, and changes made to it after this call are not part of the insert.
    const SqlStatement insert{QStringLiteral("INSERT INTO TEmap(Name, Path, ZoomRate, CoordinateX, CoordinateY, "
                                             "Width, Height) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                              {map->Name, map->Path, map->ZoomRate, map->CoordinateX, map->CoordinateY, map->Width,
                               map->Height}};
    // The job writes the new ID here on the database thread and the hand-over reads it afterwards.
    // Shared ownership keeps the number alive after this function has returned.
    auto newId = std::make_shared<quint64>(0);
    const QPointer<VNEmap> target(map);
    vnTableJob::post(
        false, [insert, newId](vnDataBase& db) { return vnTableJob::insertRow(db, insert, newId.get()); },
        [target, newId](bool ok) {
            if (ok && !target.isNull()) {
                target->ID = *newId;
            }
        },
        {VNEvent::DbEmap, vngroupTable::kOpAdd, receiver, QString()});
}

bool VNEmapTable::modifyEmap(const VNEmap* map)
{
    if (map == nullptr) {
        return false;
    }
    // The whole row is rewritten from the record, so a map that was only partly filled would
    // replace the stored view with its defaults.
    return vnTableJob::execWaiting(
        {QStringLiteral("UPDATE TEmap SET Name = ?, Path = ?, ZoomRate = ?, CoordinateX = ?, CoordinateY = ?, "
                        "Width = ?, Height = ? WHERE ID = ?"),
         {map->Name, map->Path, map->ZoomRate, map->CoordinateX, map->CoordinateY, map->Width, map->Height,
          emapIdValue(map->ID)}});
}

void VNEmapTable::deleteEmap(const VNEmap* map)
{
    if (map == nullptr) {
        return;
    }
    // Copied out of the map, so the caller may delete the map as soon as this returns.
    const QVariant id = emapIdValue(map->ID);
    // The map's objects go with it, so none comes back at the next start.
    const QVector<SqlStatement> statements{
        {QStringLiteral("DELETE FROM TEmapObject WHERE EmapID = ?"), {id}},
        {QStringLiteral("DELETE FROM TEmap WHERE ID = ?"), {id}},
    };
    // The hand-over is empty and no receiver is named, so the caller does not hear when the
    // deletes have run or how they ended.
    vnTableJob::post(
        true, [statements](vnDataBase& db) { return vnTableJob::execEach(db, statements, [](const SqlStatement& s) {
                                                  return s;
                                              }); },
        vnTableJob::HandOver(), {});
}

void VNEmapTable::getEmaps(QList<VNEmap*>& maps, QObject* receiver)
{
    loadMaps({QStringLiteral("SELECT ID, Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height FROM TEmap "
                             "ORDER BY ID"),
              {}},
             false, maps, receiver);
}

// Gives the maps that a new hot region on emapId could still lead to. With maps 1 to 4 and a
// region on map 1 that opens map 3, a call for map 1 appends maps 2 and 4.
void VNEmapTable::getLinkedEmaps(quint64 emapId, QList<VNEmap*>& maps, QObject* receiver)
{
    const QVariant id = emapIdValue(emapId);
    // The IS NOT NULL is needed: in SQL, NOT IN against a set that holds a NULL is never true, so
    // a single region without a link would empty the result. The id is bound twice, once for the
    // subquery and once to leave out the map itself.
    loadMaps({QStringLiteral("SELECT ID, Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height FROM TEmap a "
                             "WHERE a.ID NOT IN (SELECT b.LinkMapID FROM TEmapObject b WHERE b.EmapID = ? AND "
                             "b.Type = 1 AND b.LinkMapID IS NOT NULL) AND a.ID <> ? ORDER BY a.ID"),
              {id, id}},
             true, maps, receiver);
}
