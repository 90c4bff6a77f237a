#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include "vnDataBase.h"

class vnChannelData;

// Accessor of the table TGroupChannel: the channels placed in the groups of the device tree.
// Holds nothing between calls; callers make one on the stack for each use. Runs its
// statements in the three ways described at vngroupTable, with bound values. Queued list
// jobs post event 1032 after their transaction ended: operation 4 for an added list and 1
// for a modified one (text: the group ID of the list's first channel), 2 for deletes.
class vngroupChTable : public QObject
{
    Q_OBJECT
public:
    // The stored values of one channel, copied from a node.
    struct Row {
        quint64 id = 0;
        QString name;
        quint64 groupId = 0;
        quint64 deviceId = 0;
        quint64 channelNo = 0;
        quint64 streamType = 0;
        int ballType = 0;  // column Reserve2
    };

    // Copies of channel nodes taken on the calling thread for a queued job, with guards that
    // tell there, when the job's results come back, whether a node still exists.
    struct Copies {
        QVector<Row> rows;
        QVector<QPointer<vnChannelData>> nodes;

        // The rows of the list's channels; null entries are left out.
        static Copies of(const QList<vnChannelData*>& channels);
        // Gives each node that still exists the row id its insert produced (none after a
        // failed insert).
        void handOverIds() const;
    };

    explicit vngroupChTable(QObject* parent = nullptr);

    static Row rowOf(const vnChannelData& channel);
    // A new node without parent holding the row's values; the caller owns it.
    static vnChannelData* nodeOf(const Row& row);
    // The insert statement of the channel with its own group and device IDs.
    static SqlStatement getAddStr(const vnChannelData& channel);
    static SqlStatement addStatement(const Row& row);
    static SqlStatement modStatement(const Row& row);
    static SqlStatement delStatement(quint64 id);

    // Waiting insert; stores the new row id as the channel's ID; true when it succeeded.
    bool addChannel(vnChannelData& channel);
    // Insert on a connection of the database thread; false without one.
    bool addChannel(vnChannelData& channel, vnDataBase* db);
    // On a connection: gives every channel the two IDs, then inserts it and stores its new
    // row id; the others go on after a failure. True when all succeeded (and for none).
    bool addChannels(quint64 deviceId, quint64 groupId, vnDataBase* db, QList<vnChannelData*> channels);
    // The same on copies: fills each row's id (0 when its insert failed).
    static bool insertRows(vnDataBase* db, QVector<Row>& rows);

    // Queued list jobs; the nodes get their new IDs on this thread before the event.
    void addChannels(QList<vnChannelData*> channels, QObject* receiver);
    void modChannels(QList<vnChannelData*> channels, QObject* receiver);
    void delChannels(QList<quint64> ids, QObject* receiver);

    // Waiting update; true only when it succeeded.
    bool modChannel(vnChannelData& channel);
    // Queued delete without answer; false only when the worker is not running.
    bool delChannel(quint64 id);
    // Deletes on a connection, in list order; false without a connection (nothing runs) or
    // when any delete failed. receiver is not used.
    bool delChannels(const QList<quint64>& ids, vnDataBase* db, QObject* receiver);
    static bool delChannelRows(vnDataBase* db, const QList<quint64>& ids);

    // Loads every channel (id 0) or the row id into new nodes without parent, made on the
    // caller's thread and inserted into channels, which the caller keeps alive until event
    // 1032, operation 3 (flag: whether the select succeeded). A row whose ID the map already
    // holds is logged and left out.
    void getChannel(QMap<quint64, vnChannelData*>& channels, QObject* receiver, quint64 id = 0);
};
