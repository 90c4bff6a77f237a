#pragma once

#include <QList>
#include <QObject>

#include "VNChannelRight.h"

class VNUser;
class vnChannelData;
class vnDataBase;

// Accessor of the table TChannelRight: each user's rights per group channel. Holds nothing
// between calls, except the published list of user IDs below. Every value is bound to its
// statement.
//
// New channels get full rights for every user of the users model's list. The list belongs
// to the GUI thread, while the inserts run on the database thread, so the users model
// publishes the IDs of its list (setUsersListIds, on the GUI thread, whenever the list
// changes) and every insert works on a copy taken when it is called. Until a users model
// publishes a list it is empty: new channels get no right rows.
class VNChannelRightTable : public QObject
{
    Q_OBJECT
public:
    explicit VNChannelRightTable(QObject* parent = nullptr);

    // Every row of the user, one new right without parent per group channel (a later row of
    // the same channel wins), made on the calling thread; the caller owns them. Waits for the
    // database thread. Empty for a null user or when the read failed.
    VNChannelRightMap getChannelRights(VNUser* user);
    // Queue one job, in one transaction, that updates (set) or inserts (Insert) one row per
    // entry in group-channel order. The entries' values are copied now: the caller may change
    // or delete the objects as soon as the call returns.
    void setChannelRights(const VNChannelRightMap& rights);
    void InsertChannelRights(const VNChannelRightMap& rights);
    // Deletes every row of the user and waits; false when the statement failed.
    bool deleteUserRights(qint64 userId);

    static void setUsersListIds(const QList<qint64>& userIds);
    // A copy of the published list; safe on any thread.
    static QList<qint64> usersListIds();

    // Full rights for every listed user on the channel, at once on a connection of the
    // database thread. True when every row was stored.
    static bool InsertForAddChannel(vnChannelData& channel, vnDataBase* db);
    // The same for a list of channels (users outer, channels inner). Without a connection it
    // copies the channels' IDs and the users now and queues one job in one transaction.
    static bool InsertForAddChannels(QList<vnChannelData*> channels, vnDataBase* db);
    // The rows themselves, for IDs copied by the caller.
    static bool insertFullRights(vnDataBase* db, const QList<qint64>& userIds, const QList<quint64>& channelIds);
};
