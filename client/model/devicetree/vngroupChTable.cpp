/*
 * Turns channel nodes into rows of TGroupChannel and back, and hands bound statements to
 * vnTableJob, which runs them waiting, queued or on a given connection. Inserts and updates go
 * from node to Row to statement; a load goes from query record to Row to node. Queued inserts and
 * updates work on a shared Copies made at the call: for inserts, the worker writes the new ids
 * into its rows, and the hand-over step then moves them into the nodes that are still alive.
 */
#include "vngroupChTable.h"

#include <QPointer>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include <memory>

#include "VNEventTypes.h"
#include "vnChannelData.h"
#include "vnTableJob.h"
#include "vngroupTable.h"

namespace {

// The copy is shared because a job's work and hand-over closures both hold it: ids written by the
// first must be seen by the second.
std::shared_ptr<vngroupChTable::Copies> copyList(const QList<vnChannelData*>& channels)
{
    return std::make_shared<vngroupChTable::Copies>(vngroupChTable::Copies::of(channels));
}

// Looks at the copied rows, so null entries of the caller's list do not count: for null, a channel
// of group 7 and one of group 9 the text is 7.
QString firstGroupText(const vngroupChTable::Copies& copy)
{
    return copy.rows.isEmpty() ? QString(QLatin1String("")) : QString::number(copy.rows.first().groupId);
}

}  // namespace

vngroupChTable::Copies vngroupChTable::Copies::of(const QList<vnChannelData*>& channels)
{
    Copies copy;
    for (vnChannelData* ch : channels) {
        if (ch == nullptr) {
            continue;
        }
        // Row and guard are appended together, so one index means the same channel in both lists;
        // handOverIds depends on that.
        copy.rows.append(rowOf(*ch));
        copy.nodes.append(QPointer<vnChannelData>(ch));
    }
    return copy;
}

void vngroupChTable::Copies::handOverIds() const
{
    for (int i = 0; i < rows.size(); ++i) {
        // A guard turns null when its node is deleted, and id 0 marks a failed insert, after which
        // the node keeps the ID it had.
        if (nodes.at(i) != nullptr && rows.at(i).id != 0) {
            nodes.at(i)->m_nID = rows.at(i).id;
        }
    }
}

vngroupChTable::vngroupChTable(QObject* parent) : QObject(parent) {}

vngroupChTable::Row vngroupChTable::rowOf(const vnChannelData& channel)
{
    Row row;
    row.id = channel.m_nID;
    row.name = channel.m_strName;
    row.groupId = channel.m_nGroupID;
    row.deviceId = channel.m_nDeviceID;
    row.channelNo = channel.m_nChannelNo;
    row.streamType = channel.m_nStreamType;
    row.ballType = channel.m_nBallType;
    return row;
}

vnChannelData* vngroupChTable::nodeOf(const Row& row)
{
    auto* channel = new vnChannelData(nullptr);
    channel->m_nID = row.id;
    channel->m_strName = row.name;
    channel->m_nGroupID = row.groupId;
    channel->m_nDeviceID = row.deviceId;
    channel->m_nChannelNo = row.channelNo;
    channel->m_nStreamType = row.streamType;
    channel->m_nBallType = row.ballType;
    return channel;
}

SqlStatement vngroupChTable::getAddStr(const vnChannelData& channel)
{
    return addStatement(rowOf(channel));
}

SqlStatement vngroupChTable::addStatement(const Row& row)
{
    // Values follow the order of the placeholders. row.id is left out because the database assigns
    // it and the insert helpers report it back.
    return {QStringLiteral("INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) "
                           "VALUES(?,?,?,?,?,?)"),
            {row.name, row.groupId, row.deviceId, row.channelNo, row.streamType, row.ballType}};
}

SqlStatement vngroupChTable::modStatement(const Row& row)
{
    // The id comes last because its placeholder stands in the WHERE clause, after the six column
    // values.
    return {QStringLiteral("UPDATE TGroupChannel SET Name = ?, GroupID = ?, DeviceID = ?,NO = ?, "
                           "StreamType = ?, Reserve2 = ? WHERE ID = ?"),
            {row.name, row.groupId, row.deviceId, row.channelNo, row.streamType, row.ballType, row.id}};
}

SqlStatement vngroupChTable::delStatement(quint64 id)
{
    return {QStringLiteral("DELETE FROM TGroupChannel WHERE ID = ?"), {id}};
}

bool vngroupChTable::addChannel(vnChannelData& channel)
{
    return vnTableJob::insertWaiting(getAddStr(channel), &channel.m_nID);
}

bool vngroupChTable::addChannel(vnChannelData& channel, vnDataBase* db)
{
    return db != nullptr && vnTableJob::insertRow(*db, getAddStr(channel), &channel.m_nID);
}

// Writes the group and device IDs into the nodes before anything runs, so they stay there even
// when an insert fails or db is null.
bool vngroupChTable::addChannels(quint64 deviceId, quint64 groupId, vnDataBase* db, QList<vnChannelData*> channels)
{
    QVector<Row> rows;
    for (vnChannelData* ch : qAsConst(channels)) {
        if (ch == nullptr) {
            continue;
        }
        ch->m_nGroupID = groupId;
        ch->m_nDeviceID = deviceId;
        rows.append(rowOf(*ch));
    }
    if (db == nullptr) {
        return rows.isEmpty();
    }
    const bool ok = insertRows(db, rows);
    // i counts the non-null channels, because rows has no entry for a null one: with A, null, B
    // the channel B reads rows.at(1).
    int i = 0;
    for (vnChannelData* ch : qAsConst(channels)) {
        if (ch == nullptr) {
            continue;
        }
        if (rows.at(i).id != 0) {
            ch->m_nID = rows.at(i).id;
        }
        ++i;
    }
    return ok;
}

bool vngroupChTable::insertRows(vnDataBase* db, QVector<Row>& rows)
{
    bool ok = true;
    for (Row& row : rows) {
        quint64 newId = 0;
        if (db != nullptr && vnTableJob::insertRow(*db, addStatement(row), &newId)) {
            row.id = newId;
        } else {
            // The row may have come in with its node's old ID; zero replaces it so that no caller
            // takes that for a new one.
            row.id = 0;
            ok = false;
        }
    }
    return ok;
}

void vngroupChTable::addChannels(QList<vnChannelData*> channels, QObject* receiver)
{
    auto copy = copyList(channels);
    // Runs later on the database thread, so it uses the copy and not the nodes, which may change
    // or be deleted meanwhile.
    auto work = [copy](vnDataBase& db) { return insertRows(&db, copy->rows); };
    auto handOver = [copy](bool) { copy->handOverIds(); };
    vnTableJob::post(true, work, handOver,
                     {VNEvent::DbGroupChannel, vngroupTable::kOpAddList, receiver, firstGroupText(*copy)});
}

void vngroupChTable::modChannels(QList<vnChannelData*> channels, QObject* receiver)
{
    auto copy = copyList(channels);
    auto work = [copy](vnDataBase& db) { return vnTableJob::execEach(db, copy->rows, &modStatement); };
    vnTableJob::post(true, work, vnTableJob::HandOver(),
                     {VNEvent::DbGroupChannel, vngroupTable::kOpModify, receiver, firstGroupText(*copy)});
}

void vngroupChTable::delChannels(QList<quint64> ids, QObject* receiver)
{
    auto work = [ids](vnDataBase& db) {
        qDebug() << "del Chn size =" << ids.size();
        return vnTableJob::execEach(db, ids, &delStatement);
    };
    vnTableJob::post(true, work, vnTableJob::HandOver(),
                     {VNEvent::DbGroupChannel, vngroupTable::kOpDelete, receiver, QString()});
}

bool vngroupChTable::modChannel(vnChannelData& channel)
{
    return vnTableJob::execWaiting(modStatement(rowOf(channel)));
}

bool vngroupChTable::delChannel(quint64 id)
{
    return vnTableJob::postUnanswered(delStatement(id));
}

bool vngroupChTable::delChannels(const QList<quint64>& ids, vnDataBase* db, QObject* receiver)
{
    Q_UNUSED(receiver);
    return delChannelRows(db, ids);
}

bool vngroupChTable::delChannelRows(vnDataBase* db, const QList<quint64>& ids)
{
    return vnTableJob::deleteRows(db, ids, &delStatement, "dev");
}

void vngroupChTable::getChannel(QMap<quint64, vnChannelData*>& channels, QObject* receiver, quint64 id)
{
    SqlStatement select;
    // The column order is tied to the indexes in read below: a column added in the middle shifts
    // the values after it.
    select.sql = QStringLiteral("SELECT ID,Name,GroupID,DeviceID,NO,StreamType,Reserve2 FROM TGroupChannel");
    if (id != 0) {
        select.sql += QStringLiteral(" WHERE ID = ?");
        select.values = {id};
    }
    auto read = [](const QSqlQuery& query) {
        Row row;
        row.id = query.value(0).toULongLong();
        row.name = query.value(1).toString();
        row.groupId = query.value(2).toULongLong();
        row.deviceId = query.value(3).toULongLong();
        row.channelNo = query.value(4).toULongLong();
        row.streamType = query.value(5).toULongLong();
        row.ballType = query.value(6).toInt();
        return row;
    };
    // The address is captured so that the caller's own map is filled, after this call has
    // returned.
    QMap<quint64, vnChannelData*>* target = &channels;
    auto handOver = [target](const QVector<Row>& rows) {
        vnTableJob::insertNew(*target, rows, &nodeOf, "TGroupChannel");
    };
    vnTableJob::load<Row>(select, read, handOver,
                          {VNEvent::DbGroupChannel, vngroupTable::kOpLoad, receiver, QString()});
}
