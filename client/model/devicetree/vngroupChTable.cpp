#include "vngroupChTable.h"

#include <QPointer>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include <memory>

#include "DataBaseWrap.h"
#include "VNEventTypes.h"
#include "vnChannelData.h"
#include "vnTableJob.h"
#include "vngroupTable.h"

namespace {

// Copies of the nodes of a queued list job, with guards that tell on this thread whether a
// node still exists when the job's results come back.
struct ListCopy {
    QVector<vngroupChTable::Row> rows;
    QVector<QPointer<vnChannelData>> nodes;
};

std::shared_ptr<ListCopy> copyList(const QList<vnChannelData*>& channels)
{
    auto copy = std::make_shared<ListCopy>();
    for (vnChannelData* ch : channels) {
        if (ch == nullptr) {
            continue;
        }
        copy->rows.append(vngroupChTable::rowOf(*ch));
        copy->nodes.append(QPointer<vnChannelData>(ch));
    }
    return copy;
}

QString firstGroupText(const ListCopy& copy)
{
    return copy.rows.isEmpty() ? QString(QLatin1String("")) : QString::number(copy.rows.first().groupId);
}

}  // namespace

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

SqlStatement vngroupChTable::getAddStr(const vnChannelData& channel)
{
    return addStatement(rowOf(channel));
}

SqlStatement vngroupChTable::addStatement(const Row& row)
{
    return {QStringLiteral("INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) "
                           "VALUES(?,?,?,?,?,?)"),
            {row.name, row.groupId, row.deviceId, row.channelNo, row.streamType, row.ballType}};
}

SqlStatement vngroupChTable::modStatement(const Row& row)
{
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
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    const SqlStatement insert = getAddStr(channel);
    quint64 newId = 0;
    wrap->sendSqlexec(insert.sql, insert.values, [&newId](QSqlQuery* query, bool ok) {
        if (query != nullptr && ok) {
            newId = query->lastInsertId().toULongLong();
        }
    });
    if (newId == 0) {
        return false;
    }
    channel.m_nID = newId;
    return true;
}

bool vngroupChTable::addChannel(vnChannelData& channel, vnDataBase* db)
{
    if (db == nullptr) {
        return false;
    }
    quint64 newId = 0;
    if (!vnTableJob::insertRow(*db, getAddStr(channel), &newId)) {
        return false;
    }
    channel.m_nID = newId;
    return true;
}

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
            row.id = 0;
            ok = false;
        }
    }
    return ok;
}

void vngroupChTable::addChannels(QList<vnChannelData*> channels, QObject* receiver)
{
    auto copy = copyList(channels);
    auto work = [copy](vnDataBase& db) { return insertRows(&db, copy->rows); };
    auto handOver = [copy](bool) {
        for (int i = 0; i < copy->rows.size(); ++i) {
            if (copy->nodes.at(i) != nullptr && copy->rows.at(i).id != 0) {
                copy->nodes.at(i)->m_nID = copy->rows.at(i).id;
            }
        }
    };
    vnTableJob::post(true, work, handOver,
                     {VNEvent::DbGroupChannel, vngroupTable::kOpAddList, receiver, firstGroupText(*copy)});
}

void vngroupChTable::modChannels(QList<vnChannelData*> channels, QObject* receiver)
{
    auto copy = copyList(channels);
    auto work = [copy](vnDataBase& db) {
        bool ok = true;
        for (const Row& row : qAsConst(copy->rows)) {
            if (!db.execSql(modStatement(row))) {
                ok = false;
            }
        }
        return ok;
    };
    vnTableJob::post(true, work, vnTableJob::HandOver(),
                     {VNEvent::DbGroupChannel, vngroupTable::kOpModify, receiver, firstGroupText(*copy)});
}

void vngroupChTable::delChannels(QList<quint64> ids, QObject* receiver)
{
    auto work = [ids](vnDataBase& db) {
        qDebug() << "del Chn size =" << ids.size();
        bool ok = true;
        for (quint64 id : ids) {
            if (!db.execSql(delStatement(id))) {
                ok = false;
            }
        }
        return ok;
    };
    vnTableJob::post(true, work, vnTableJob::HandOver(),
                     {VNEvent::DbGroupChannel, vngroupTable::kOpDelete, receiver, QString()});
}

bool vngroupChTable::modChannel(vnChannelData& channel)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    const SqlStatement update = modStatement(rowOf(channel));
    bool done = false;
    wrap->sendSqlexec(update.sql, update.values, [&done](QSqlQuery* query, bool ok) { done = query != nullptr && ok; });
    return done;
}

bool vngroupChTable::delChannel(quint64 id)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr || !wrap->isDataThreadWork()) {
        return false;
    }
    const SqlStatement del = delStatement(id);
    wrap->postSqlexec(del.sql, del.values, sqlCallback());
    return true;
}

bool vngroupChTable::delChannels(const QList<quint64>& ids, vnDataBase* db, QObject* receiver)
{
    Q_UNUSED(receiver);
    return delChannelRows(db, ids);
}

bool vngroupChTable::delChannelRows(vnDataBase* db, const QList<quint64>& ids)
{
    if (db == nullptr) {
        return false;
    }
    bool ok = true;
    for (quint64 id : ids) {
        const SqlStatement del = delStatement(id);
        qDebug() << "delete dev in thread :" << del.sql << id;
        if (!db->execSql(del)) {
            ok = false;
        }
    }
    return ok;
}

void vngroupChTable::getChannel(QMap<quint64, vnChannelData*>& channels, QObject* receiver, quint64 id)
{
    SqlStatement select;
    select.sql = QStringLiteral("SELECT ID,Name,GroupID,DeviceID,NO,StreamType,Reserve2 FROM TGroupChannel");
    if (id != 0) {
        select.sql += QStringLiteral(" WHERE ID = ?");
        select.values = {id};
    }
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
            row.groupId = query->value(2).toULongLong();
            row.deviceId = query->value(3).toULongLong();
            row.channelNo = query->value(4).toULongLong();
            row.streamType = query->value(5).toULongLong();
            row.ballType = query->value(6).toInt();
            rows->append(row);
        }
        return true;
    };
    QMap<quint64, vnChannelData*>* target = &channels;
    auto handOver = [rows, target](bool) {
        for (const Row& row : qAsConst(*rows)) {
            if (target->contains(row.id)) {
                qWarning() << "TGroupChannel: a second row with ID" << row.id << "left out";
                continue;
            }
            auto* channel = new vnChannelData(nullptr);
            channel->m_nID = row.id;
            channel->m_strName = row.name;
            channel->m_nGroupID = row.groupId;
            channel->m_nDeviceID = row.deviceId;
            channel->m_nChannelNo = row.channelNo;
            channel->m_nStreamType = row.streamType;
            channel->m_nBallType = row.ballType;
            target->insert(row.id, channel);
        }
    };
    vnTableJob::post(false, work, handOver, {VNEvent::DbGroupChannel, vngroupTable::kOpLoad, receiver, QString()});
}
