/*
 * Moves hot spots and hot regions between VNEmapObject records and rows of TEmapObject. Reads of
 * whole objects select one fixed column list, which objectOf turns into records without a parent.
 * Inserts and updates first pass storableObject and then take the SQL that fits the object's type.
 * Inserts, updates and the lookups for one map or channel wait for their result, while deletes and
 * the load across all maps are queued. saveEmapView writes a map's row and its objects in a single
 * job and binds them through the same ObjectUpdate as a single update.
 */
#include "VNEmapObjectTable.h"

#include <QPointer>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include "DataBaseWrap.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEventTypes.h"
#include "vnTableJob.h"
#include "vngroupTable.h"

namespace {

// objectOf reads these columns by position, 0 to 10, so a column added or moved here must change
// there too. The trailing space lets callers append their WHERE clause directly.
const QString kEmapObjectColumns = QStringLiteral(
    "SELECT ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name, ColorName, picType, Reserve4 "
    "FROM TEmapObject ");

QVariant objectIdValue(quint64 id)
{
    // SQLite integers are signed 64-bit values, and the cast keeps the bits: kNoId is bound as -1,
    // and the quint64 cast in objectOf turns -1 back into kNoId.
    return QVariant(qint64(id));
}

// Reads one row of kEmapObjectColumns. A hot spot has no map link and a hot region no channel,
// whatever the other column holds.
VNEmapObject* objectOf(const QSqlQuery& query)
{
    auto* object = new VNEmapObject(nullptr);
    object->ID = quint64(query.value(0).toLongLong());
    object->CoordinateX = query.value(1).toDouble();
    object->CoordinateY = query.value(2).toDouble();
    // Only a stored 0 or 1 is a known type; anything else (256, 0.5, text) stays unknown
    // instead of wrapping into one.
    const QVariant type = query.value(3);
    bool whole = false;
    const qlonglong typeNumber = type.toLongLong(&whole);
    // Text that is no number leaves whole false, and 256 is neither 0 nor 1. A stored 0.5 does
    // convert to a whole number, but its double value then differs from that number, so it fails
    // the last test.
    object->Type = whole && (typeNumber == 0 || typeNumber == 1) && type.toDouble() == double(typeNumber)
                       ? quint8(typeNumber)
                       : VNEmapObject::kUnknownType;
    object->EmapID = quint64(query.value(4).toLongLong());
    // Both targets lose their kNoId default here, so in a loaded record the target that does not
    // apply is 0.
    object->ChannelID = 0;
    object->LinkMapID = 0;
    if (object->Type == VNEmapObject::kHotSpot) {
        object->ChannelID = quint64(query.value(5).toLongLong());
    } else if (object->Type == VNEmapObject::kHotRegion) {
        object->LinkMapID = quint64(query.value(6).toLongLong());
    }
    object->Name = query.value(7).toString();
    object->ColorName = query.value(8).toString();
    object->picType = quint8(query.value(9).toInt());
    object->Reserve4 = query.value(10).toString();
    return object;
}

// insertOf and updateOf treat every type but kHotSpot as a region. This check in front of them
// keeps an object of kUnknownType from being written as one.
bool storableObject(const VNEmapObject* object)
{
    return object != nullptr && (object->Type == VNEmapObject::kHotSpot || object->Type == VNEmapObject::kHotRegion);
}

// The ID is not among the columns: addEmapObject gets the new one back from insertWaiting.
SqlStatement insertOf(const VNEmapObject& o)
{
    if (o.Type == VNEmapObject::kHotSpot) {
        return {QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID, Name, "
                               "ColorName, picType, Reserve4) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {o.CoordinateX, o.CoordinateY, int(o.Type), objectIdValue(o.EmapID), objectIdValue(o.ChannelID), o.Name,
                 o.ColorName, int(o.picType), o.Reserve4}};
    }
    // ChannelID and picType are not named, so a region's row takes the column defaults for them.
    return {QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, LinkMapID, Name, "
                           "ColorName, Reserve4) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
            {o.CoordinateX, o.CoordinateY, int(o.Type), objectIdValue(o.EmapID), objectIdValue(o.LinkMapID), o.Name, o.ColorName,
             o.Reserve4}};
}

// The placeholders follow the order in which ObjectUpdate::bindInto fills its list, ten here and
// nine for a region, with the row's ID last. The SQL and bindInto must change together.
const QString kUpdateHotSpot = QStringLiteral(
    "UPDATE TEmapObject SET CoordinateX = ?, CoordinateY = ?, Type = ?, EmapID = ?, ChannelID = ?, Name = ?, "
    "ColorName = ?, picType = ?, Reserve4 = ? WHERE ID = ?");
const QString kUpdateHotRegion = QStringLiteral(
    "UPDATE TEmapObject SET CoordinateX = ?, CoordinateY = ?, Type = ?, EmapID = ?, LinkMapID = ?, Name = ?, "
    "ColorName = ?, Reserve4 = ? WHERE ID = ?");

// What an object's UPDATE binds, taken from its record (the texts shared, not copied).
struct ObjectUpdate
{
    explicit ObjectUpdate(const VNEmapObject& o)
        : hotSpot(o.Type == VNEmapObject::kHotSpot), x(o.CoordinateX), y(o.CoordinateY), type(o.Type),
          picType(o.picType), emapId(o.EmapID), target(hotSpot ? o.ChannelID : o.LinkMapID), id(o.ID), name(o.Name),
          color(o.ColorName), background(o.Reserve4)
    {
    }

    // Returns a reference to one of two shared constants, so saving many objects builds no SQL
    // text per object.
    const QString& sql() const { return hotSpot ? kUpdateHotSpot : kUpdateHotRegion; }

    // Puts the values into `values`, which holds one value per placeholder of sql(): a list
    // reused from object to object allocates nothing for them.
    void bindInto(QVariantList& values) const
    {
        // Entries are assigned by index, not appended, so the list must already hold ten values
        // for a hot spot or nine for a region.
        int i = 0;
        values[i++] = x;
        values[i++] = y;
        values[i++] = int(type);
        values[i++] = objectIdValue(emapId);
        values[i++] = objectIdValue(target);
        values[i++] = name;
        values[i++] = color;
        // The extra value shifts what follows: background and ID land at 8 and 9 for a hot spot,
        // but at 7 and 8 for a region.
        if (hotSpot) values[i++] = int(picType);
        values[i++] = background;
        values[i++] = objectIdValue(id);
    }

    // Must stay declared before target: members are initialised in the order of declaration, and
    // the constructor reads hotSpot to choose target.
    bool hotSpot;
    double x;
    double y;
    quint8 type;
    quint8 picType;
    quint64 emapId;
    quint64 target;  // the channel of a hot spot, the linked map of a hot region
    quint64 id;
    QString name;
    QString color;
    QString background;
};

SqlStatement updateOf(const VNEmapObject& o)
{
    QVariantList values;
    for (int i = o.Type == VNEmapObject::kHotSpot ? 10 : 9; i > 0; --i) values.append(QVariant());
    const ObjectUpdate update(o);
    update.bindInto(values);
    return {update.sql(), values};
}

SqlStatement updateOf(const VNEmap& map)
{
    return {QStringLiteral("UPDATE TEmap SET Name = ?, Path = ?, ZoomRate = ?, CoordinateX = ?, CoordinateY = ?, "
                           "Width = ?, Height = ? WHERE ID = ?"),
            {map.Name, map.Path, map.ZoomRate, map.CoordinateX, map.CoordinateY, map.Width, map.Height,
             objectIdValue(map.ID)}};
}

}  // namespace

VNEmapObjectTable::VNEmapObjectTable(QObject* parent) : QObject(parent)
{
}

bool VNEmapObjectTable::addEmapObject(VNEmapObject* object)
{
    if (!storableObject(object)) {
        return false;
    }
    // insertWaiting gets the address of the object's ID to fill in; later updates and deletes find
    // the row by that ID.
    return vnTableJob::insertWaiting(insertOf(*object), &object->ID);
}

bool VNEmapObjectTable::modifyEmapObject(const VNEmapObject* object, QObject*)
{
    if (!storableObject(object)) {
        return false;
    }
    return vnTableJob::execWaiting(updateOf(*object));
}

bool VNEmapObjectTable::deleteEmapObject(const VNEmapObject* object)
{
    if (object == nullptr) {
        return false;
    }
    // Only the ID is taken from the object, so the caller may delete the object once this returns.
    // True means that the job was queued, not that a row was removed.
    return vnTableJob::postUnanswered({QStringLiteral("DELETE FROM TEmapObject WHERE ID = ?"), {objectIdValue(object->ID)}});
}

bool VNEmapObjectTable::deleteEmapObjectsOfChannels(const QList<quint64>& channelIds)
{
    bool ok = true;
    for (quint64 id : channelIds) {
        // The post stands to the left of &&, so one that fails does not keep the remaining
        // channels from being posted. Each channel is a job of its own, and an empty list gives
        // true.
        ok = vnTableJob::postUnanswered({QStringLiteral("DELETE FROM TEmapObject WHERE Type = 0 AND ChannelID = ?"),
                                         {objectIdValue(id)}}) &&
             ok;
    }
    return ok;
}

bool VNEmapObjectTable::getEmapObjectsByEmapID(quint64 emapId, QList<VNEmapObject*>& objects, QObject*)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    // The callback fills this local list through a reference, which relies on sendSqlexec waiting
    // for the job. The caller's list is touched only afterwards, on the calling thread.
    QList<VNEmapObject*> read;
    const bool ok = wrap->sendSqlexec(kEmapObjectColumns + QStringLiteral("WHERE EmapID = ? ORDER BY ID"),
                                      {objectIdValue(emapId)}, [&read](QSqlQuery* query, bool done) {
                                          while (done && query != nullptr && query->next()) {
                                              read.append(objectOf(*query));
                                          }
                                      });
    objects.append(read);
    return ok;
}

void VNEmapObjectTable::getALlEmapObjects(QList<VNEmapObject*>& objects, QObject* receiver)
{
    // Only a pointer to the list is kept, so the list must live until the rows are handed over.
    // The check below covers a list that dies with its receiver; with a null receiver the caller
    // has to see to it.
    QList<VNEmapObject*>* target = &objects;
    const QPointer<QObject> owner(receiver);
    // A QPointer is null both for a receiver that was deleted and for one that was never given;
    // this flag tells the two apart.
    const bool hadOwner = receiver != nullptr;
    vnTableJob::load<VNEmapObject*>(
        {kEmapObjectColumns + QStringLiteral("WHERE ChannelID NOTNULL ORDER BY ID"), {}}, &objectOf,
        [target, owner, hadOwner](const QVector<VNEmapObject*>& rows) {
            if (hadOwner && owner.isNull()) {
                // The records have no parent and no list takes them, so they would leak if they
                // were not deleted here.
                qDeleteAll(rows);
                return;
            }
            for (VNEmapObject* object : rows) {
                target->append(object);
            }
        },
        {VNEvent::DbEmapObject, vngroupTable::kOpLoad, receiver, QString()});
}

quint64 VNEmapObjectTable::getEmapIdFromChannelID(quint64 channelId)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return 0;
    }
    quint64 emapId = 0;
    wrap->sendSqlexec(QStringLiteral("SELECT EmapID FROM TEmapObject WHERE ChannelID = ? ORDER BY ID"),
                      {objectIdValue(channelId)}, [&emapId](QSqlQuery* query, bool done) {
                          while (done && query != nullptr && query->next()) {
                              // Each row overwrites the one before, so the highest ID wins: object
                              // 3 on map 7 and object 9 on map 2 give 2.
                              emapId = quint64(query->value(0).toLongLong());
                          }
                      });
    return emapId;
}

bool VNEmapObjectTable::saveEmapView(const VNEmap* map, const QList<VNEmapObject*>& objects)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    // The values are taken here, on the calling thread, from the records as they are now, and
    // bound on the database thread: a close of many objects builds no statement per object on
    // the thread that waits for it.
    const bool withMap = map != nullptr;
    const SqlStatement mapUpdate = withMap ? updateOf(*map) : SqlStatement();
    QVector<ObjectUpdate> updates;
    updates.reserve(objects.size());
    for (const VNEmapObject* object : objects) {
        if (storableObject(object)) {
            updates.append(ObjectUpdate(*object));
        }
    }
    // Nothing to write counts as success and costs no trip to the worker. The worker is checked
    // earlier, so without one even an empty save returns false.
    if (!withMap && updates.isEmpty()) {
        return true;
    }
    // The job writes this through a reference while the caller waits. It stays false when the job
    // does not run or finds the database unusable.
    bool ok = false;
    const bool ran = wrap->sendSqlexec([&](QSqlQuery*, bool) {
        vnDataBase db;
        if (!db.isUsable()) {
            return;
        }
        const bool began = db.beginTransaction();
        // Without a map the result starts as true. From here on it can only turn false: a failed
        // row does not stop the later ones, and the rows that succeeded are still committed.
        ok = !withMap || db.execSql(mapUpdate);
        // Two lists are reused for all objects, since hot spots need ten values and regions nine.
        QVariantList spot;
        QVariantList region;
        for (int i = 0; i < 10; ++i) spot.append(QVariant());
        for (int i = 0; i < 9; ++i) region.append(QVariant());
        for (const ObjectUpdate& update : qAsConst(updates)) {
            QVariantList& values = update.hotSpot ? spot : region;
            update.bindInto(values);
            if (!db.execSql(update.sql(), values)) {
                ok = false;
            }
        }
        // If no transaction began, each statement stands on its own and there is nothing to
        // commit. A failed COMMIT can leave SQLite's transaction open, so the ROLLBACK ends it.
        if (began && !db.endTransaction()) {
            ok = false;
            db.execSql(QStringLiteral("ROLLBACK"));
        }
    });
    return ran && ok;
}

void VNEmapObjectTable::repairEmapObjTable(QSqlQuery* query)
{
    if (query == nullptr) {
        return;
    }
    // A select that names a missing column fails, which makes it the test for picType; success
    // means that there is nothing to repair.
    if (query->exec(QStringLiteral("SELECT picType FROM TEmapObject"))) {
        return;
    }
    // The added column is NULL in the existing rows, so they are set to 0, the plain icon. If the
    // ALTER fails, for instance because the table does not exist, nothing more is tried.
    if (query->exec(QStringLiteral("ALTER TABLE TEmapObject ADD picType INTEGER"))) {
        query->exec(QStringLiteral("UPDATE TEmapObject SET picType = 0"));
    }
}
