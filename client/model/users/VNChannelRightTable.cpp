#include "VNChannelRightTable.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariant>

#include "vnChannelData.h"
#include "vnDataBase.h"
#include "vnTableJob.h"

namespace {

// Guards s_usersListIds, which the GUI thread writes and any thread copies.
QMutex s_usersMutex;
QList<qint64> s_usersListIds;

QList<quint64> idsOf(const QList<vnChannelData*>& channels)
{
    QList<quint64> ids;
    for (vnChannelData* ch : channels) {
        // A channel without ID has no row to grant rights on.
        if (ch != nullptr && ch->m_nID != 0) {
            ids.append(ch->m_nID);
        }
    }
    return ids;
}

}  // namespace

VNChannelRightTable::VNChannelRightTable(QObject* parent) : QObject(parent) {}

void VNChannelRightTable::setUsersListIds(const QList<qint64>& userIds)
{
    QMutexLocker lock(&s_usersMutex);
    s_usersListIds = userIds;
}

QList<qint64> VNChannelRightTable::usersListIds()
{
    QMutexLocker lock(&s_usersMutex);
    return s_usersListIds;
}

bool VNChannelRightTable::InsertForAddChannel(vnChannelData& channel, vnDataBase* db)
{
    if (channel.m_nID == 0) {
        return false;
    }
    return insertFullRights(db, usersListIds(), {channel.m_nID});
}

bool VNChannelRightTable::InsertForAddChannels(QList<vnChannelData*> channels, vnDataBase* db)
{
    const QList<quint64> channelIds = idsOf(channels);
    const QList<qint64> userIds = usersListIds();
    if (db != nullptr) {
        return insertFullRights(db, userIds, channelIds);
    }
    vnTableJob::post(
        true, [userIds, channelIds](vnDataBase& jobDb) { return insertFullRights(&jobDb, userIds, channelIds); },
        vnTableJob::HandOver(), vnTableJob::Event());
    return true;
}

bool VNChannelRightTable::insertFullRights(vnDataBase* db, const QList<qint64>& userIds,
                                           const QList<quint64>& channelIds)
{
    if (db == nullptr) {
        return userIds.isEmpty() || channelIds.isEmpty();
    }
    const QString insert = QStringLiteral(
        "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
        "DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(?, ?, 1, 1, 1, 1, 1, 1, 1, 1)");
    bool ok = true;
    for (qint64 user : userIds) {
        for (quint64 channel : channelIds) {
            if (!db->execSql(insert, {user, channel})) {
                ok = false;
            }
        }
    }
    return ok;
}
