/*
 * Moves channel rights between VNChannelRight objects and rows of TChannelRight. Values cross to
 * the database thread as plain RightRow copies: a read collects rows first and builds the objects
 * afterwards, and a write copies the map before its job is posted. New channels get full rights
 * for the users in s_usersListIds, so setUsersListIds must run before channels are added, or no
 * rows are written for them.
 */
#include "VNChannelRightTable.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <iterator>

#include "DataBaseWrap.h"
#include "VNUser.h"
#include "vnChannelData.h"
#include "vnDataBase.h"
#include "vnTableJob.h"

namespace {

// The values of one row, copied to and from the database thread.
struct RightRow {
    qint64 userId = -1;
    qint64 groupChannelId = -1;
    // In the order LiveView, PTZControl, Capture, Record, Playback, DownloadRecord, RemoteRecord,
    // LocalPlayBack. The SQL column lists, rowOf and rightOf all depend on this order and must
    // change together.
    bool rights[8] = {};
};

const char* const kSelectByUser =
    "SELECT UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, DownloadRecord, RemoteRecord ,   "
    "LocalPlayBack FROM TChannelRight WHERE UserID = ?";
const char* const kUpdate =
    "UPDATE TChannelRight SET LiveView = ?, PTZControl = ?,Capture = ?, Record = ?, Playback = ?,DownloadRecord = ?, "
    "RemoteRecord = ?,  LocalPlayBack = ? WHERE UserID = ? AND GroupChannelID = ?";
const char* const kInsert =
    "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
    "DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?,?)";
const char* const kDeleteByUser = "DELETE FROM TChannelRight WHERE UserID = ?";

RightRow rowOf(const VNChannelRight& right)
{
    RightRow row;
    row.userId = right.m_nUserID;
    row.groupChannelId = right.m_nGroupChannelID;
    const bool flags[8] = {right.m_bLiveView,   right.m_bPTZControl,     right.m_bCapture,      right.m_bRecord,
                           right.m_bPlayback,   right.m_bDownloadRecord, right.m_bRemoteRecord, right.m_bLocalPlayBack};
    std::copy(std::begin(flags), std::end(flags), std::begin(row.rights));
    return row;
}

// The new object has no parent, so whoever receives it must delete it.
VNChannelRight* rightOf(const RightRow& row)
{
    auto* right = new VNChannelRight;
    right->m_nUserID = row.userId;
    right->m_nGroupChannelID = row.groupChannelId;
    right->m_bLiveView = row.rights[0];
    right->m_bPTZControl = row.rights[1];
    right->m_bCapture = row.rights[2];
    right->m_bRecord = row.rights[3];
    right->m_bPlayback = row.rights[4];
    right->m_bDownloadRecord = row.rights[5];
    right->m_bRemoteRecord = row.rights[6];
    right->m_bLocalPlayBack = row.rights[7];
    return right;
}

// Copies the values out, so the caller may change or delete its rights as soon as this returns.
// Null entries are skipped.
QVector<RightRow> rowsOf(const VNChannelRightMap& rights)
{
    QVector<RightRow> rows;
    rows.reserve(rights.size());
    for (const VNChannelRight* right : rights) {
        if (right != nullptr) {
            rows.append(rowOf(*right));
        }
    }
    return rows;
}

QVariantList rightValues(const RightRow& row)
{
    QVariantList values;
    for (bool flag : row.rights) {
        // Bound as 0 or 1; getChannelRights reads any value other than 0 back as true.
        values << int(flag);
    }
    return values;
}

// One job, in one transaction, running the statement that statementOf builds for each row.
// A failing row is logged by the connection and the others go on.
void postRowsJob(QVector<RightRow> rows, SqlStatement (*statementOf)(const RightRow&))
{
    // The job takes the rows over by move, and statementOf is a plain function pointer, so nothing
    // in it refers to the caller's stack.
    vnTableJob::post(
        true,
        [rows = std::move(rows), statementOf](vnDataBase& db) {
            bool ok = true;
            for (const RightRow& row : rows) {
                if (!db.execSql(statementOf(row))) {
                    // One failure makes the whole job report false, even when later rows succeed.
                    ok = false;
                }
            }
            return ok;
        },
        vnTableJob::HandOver(), vnTableJob::Event());
}

SqlStatement updateOf(const RightRow& row)
{
    // Placeholders bind by position: the eight flags fill SET first, then the two ids fill WHERE,
    // ten values in all.
    return {QString::fromLatin1(kUpdate), rightValues(row) << row.userId << row.groupChannelId};
}

SqlStatement insertOf(const RightRow& row)
{
    // Here the ids come first, the reverse of updateOf, because the INSERT column list starts with
    // them.
    return {QString::fromLatin1(kInsert), QVariantList{row.userId, row.groupChannelId} + rightValues(row)};
}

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

VNChannelRightMap VNChannelRightTable::getChannelRights(VNUser* user)
{
    VNChannelRightMap rights;
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (user == nullptr || wrap == nullptr) {
        return rights;
    }
    // The database thread only reads values; the objects are made here, so that they belong
    // to the caller's thread.
    QVector<RightRow> rows;
    // The callback writes into the local rows by reference and the loop below reads them at once,
    // so this depends on sendSqlexec having run it before returning.
    wrap->sendSqlexec(QString::fromLatin1(kSelectByUser), {user->m_nID}, [&rows](QSqlQuery* query, bool ok) {
        if (query == nullptr || !ok) {
            return;
        }
        while (query->next()) {
            RightRow row;
            row.userId = query->value(0).toLongLong();
            row.groupChannelId = query->value(1).toLongLong();
            for (int i = 0; i < 8; ++i) {
                // Columns 0 and 1 are the ids, so flag 0 is read from column 2 and flag 7 from
                // column 9.
                row.rights[i] = query->value(2 + i).toLongLong() != 0;
            }
            rows.append(row);
        }
    });
    for (const RightRow& row : qAsConst(rows)) {
        // A first row for a channel finds a null slot, and deleting null does nothing. A second
        // row for the same channel frees the earlier object, so the last one read wins without a
        // leak.
        VNChannelRight*& slot = rights[quint64(row.groupChannelId)];
        delete slot;
        slot = rightOf(row);
    }
    return rights;
}

void VNChannelRightTable::setChannelRights(const VNChannelRightMap& rights)
{
    // An UPDATE changes only rows that exist; a user and channel pair without a row needs
    // InsertChannelRights first.
    postRowsJob(rowsOf(rights), &updateOf);
}

void VNChannelRightTable::InsertChannelRights(const VNChannelRightMap& rights)
{
    postRowsJob(rowsOf(rights), &insertOf);
}

bool VNChannelRightTable::deleteUserRights(qint64 userId)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    // One statement removes the user's rows for every channel. The callback is empty because a
    // DELETE has no rows to read.
    return wrap->sendSqlexec(QString::fromLatin1(kDeleteByUser), {userId}, sqlCallback());
}

void VNChannelRightTable::setUsersListIds(const QList<qint64>& userIds)
{
    QMutexLocker lock(&s_usersMutex);
    s_usersListIds = userIds;
}

QList<qint64> VNChannelRightTable::usersListIds()
{
    QMutexLocker lock(&s_usersMutex);
    // The copy is made while the lock is still held, so the caller can walk it freely while the
    // list is replaced.
    return s_usersListIds;
}

bool VNChannelRightTable::InsertForAddChannel(vnChannelData& channel, vnDataBase* db)
{
    if (channel.m_nID == 0) {
        return false;
    }
    // Runs on the caller's connection, so the result is that of the inserts themselves.
    return insertFullRights(db, usersListIds(), {channel.m_nID});
}

bool VNChannelRightTable::InsertForAddChannels(QList<vnChannelData*> channels, vnDataBase* db)
{
    const QList<quint64> channelIds = idsOf(channels);
    // Both id lists are taken before any job is posted, so the job needs neither the channel
    // objects nor the user list as it stands later.
    const QList<qint64> userIds = usersListIds();
    if (db != nullptr) {
        return insertFullRights(db, userIds, channelIds);
    }
    vnTableJob::post(
        true, [userIds, channelIds](vnDataBase& jobDb) { return insertFullRights(&jobDb, userIds, channelIds); },
        vnTableJob::HandOver(), vnTableJob::Event());
    // True here means that the job was posted, not that the rows were written; only the branch
    // with a connection reports the outcome of the inserts.
    return true;
}

bool VNChannelRightTable::insertFullRights(vnDataBase* db, const QList<qint64>& userIds,
                                           const QList<quint64>& channelIds)
{
    if (db == nullptr) {
        // Without a connection this succeeds only when there was nothing to insert.
        return userIds.isEmpty() || channelIds.isEmpty();
    }
    const QString insert = QStringLiteral(
        "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
        "DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(?, ?, 1, 1, 1, 1, 1, 1, 1, 1)");
    bool ok = true;
    // Writes one row per user and channel pair: 3 users and 4 channels give 12 inserts. The rights
    // are literal 1s in the statement, so only the two ids are bound.
    for (qint64 user : userIds) {
        for (quint64 channel : channelIds) {
            if (!db->execSql(insert, {user, channel})) {
                // The loop goes on after a failure, so one rejected pair does not keep the
                // remaining pairs from being tried.
                ok = false;
            }
        }
    }
    return ok;
}
