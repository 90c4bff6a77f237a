/*
 * Turns a map and its objects into UPDATE statements and runs them as one job on the database
 * worker. saveView builds the statements on the calling thread, the map's first, and then waits
 * while the job executes them. mapUpdate and objectUpdate only build statements and touch no
 * database.
 */
#include "VNEmapViewStore.h"

#include <QSqlQuery>
#include <QVector>

#include "DataBaseWrap.h"
#include "VNEmap.h"
#include "VNEmapObject.h"

namespace {
// The columns refuse NULL, which is what SQLite makes of a NaN: a value that is no number is
// stored as 0 so that the rest of the row is not lost.
QVariant real(double v)
{
    // Infinity becomes 0 as well, while a finite value such as 12.5 passes unchanged.
    return qIsFinite(v) ? v : 0.0;
}
}  // namespace

SqlStatement VNEmapViewStore::mapUpdate(const VNEmap& map)
{
    return {QStringLiteral("UPDATE TEmap SET Name = ?, Path = ?, ZoomRate = ?, CoordinateX = ?, CoordinateY = ?, "
                           "Width = ?, Height = ? WHERE ID = ?"),
            {map.Name, map.Path, real(map.ZoomRate), real(map.CoordinateX), real(map.CoordinateY), real(map.Width), real(map.Height),
             QVariant::fromValue<qulonglong>(map.ID)}};
}

SqlStatement VNEmapViewStore::objectUpdate(const VNEmapObject& object)
{
    if (object.Type == 0) {
        return {QStringLiteral("UPDATE TEmapObject SET CoordinateX = ?, CoordinateY = ?, Type = ?, EmapID = ?, "
                               "ChannelID = ?, Name = ?, ColorName = ?, picType = ?, Reserve4 = ? WHERE ID = ?"),
                {real(object.CoordinateX), real(object.CoordinateY), int(object.Type), QVariant::fromValue<qulonglong>(object.EmapID),
                 QVariant::fromValue<qulonglong>(object.ChannelID), object.Name, object.ColorName, int(object.picType),
                 object.Reserve4, QVariant::fromValue<qulonglong>(object.ID)}};
    }
    // A region's update does not name ChannelID or picType, so whatever the row holds there stays.
    if (object.Type == 1) {
        return {QStringLiteral("UPDATE TEmapObject SET CoordinateX = ?, CoordinateY = ?, Type = ?, EmapID = ?, "
                               "LinkMapID = ?, Name = ?, ColorName = ?, Reserve4 = ? WHERE ID = ?"),
                {real(object.CoordinateX), real(object.CoordinateY), int(object.Type), QVariant::fromValue<qulonglong>(object.EmapID),
                 QVariant::fromValue<qulonglong>(object.LinkMapID), object.Name, object.ColorName, object.Reserve4,
                 QVariant::fromValue<qulonglong>(object.ID)}};
    }
    // The empty SQL text is the sign by which saveView leaves the object out.
    return {};
}

bool VNEmapViewStore::saveView(const VNEmap& map, const QList<const VNEmapObject*>& objects)
{
    // Copied now: the job runs on the database thread while the caller waits.
    QVector<SqlStatement> statements;
    statements.reserve(objects.size() + 1);
    statements.append(mapUpdate(map));
    for (const VNEmapObject* object : objects) {
        if (object == nullptr) continue;
        SqlStatement update = objectUpdate(*object);
        if (!update.sql.isEmpty()) statements.append(update);
    }
    DataBaseWrap* worker = DataBaseWrap::getDbWrap();
    if (worker == nullptr) return false;
    // The job sets this through a reference while the caller waits; it stays false if the database
    // is not usable.
    bool ok = false;
    const bool ran = worker->sendSqlexec([&statements, &ok](QSqlQuery*, bool) {
        vnDataBase db;
        if (!db.isUsable()) return;
        const bool began = db.beginTransaction();
        bool all = true;
        // execSql stands before the &&, so the remaining statements still run after one has
        // failed, and those that succeed can be committed.
        for (const SqlStatement& statement : statements) all = db.execSql(statement) && all;
        // If no transaction began, there is nothing to commit and only the statements decide the
        // result.
        const bool committed = !began || db.endTransaction();
        // A failed COMMIT can leave the transaction open in SQLite; this ends it and drops its
        // changes.
        if (!committed) db.execSql(QStringLiteral("ROLLBACK"));
        ok = all && committed;
    });
    return ran && ok;
}
