#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "vnDataBase.h"

class vnGroupData;

// Accessor of the table TGroup: the groups of the device tree. Holds nothing between calls;
// callers make one on the stack for each use. Every statement binds its values.
// Also home of notifyUI, through which all table classes post their database events.
//
// Three ways of running: waiting (the caller blocks until the database thread has run the
// statement; never on the database thread), queued (the outcome comes as a database event
// after the job's transaction ended) and on a connection (inside a job that already runs on
// the database thread). Queued forms and loads copy what they need when called and write
// their results into the caller's objects on the caller's thread, before the event.
class vngroupTable : public QObject
{
    Q_OBJECT
public:
    // Operation numbers of the database events.
    enum Operation { kOpAdd = 0, kOpModify = 1, kOpDelete = 2, kOpLoad = 3, kOpAddList = 4 };

    // The stored values of one group, copied from a node.
    struct Row {
        quint64 id = 0;
        QString name;
        quint64 parentId = 0;
    };

    explicit vngroupTable(QObject* parent = nullptr);

    static Row rowOf(const vnGroupData& group);
    // A new node without parent holding the row's values; the caller owns it.
    static vnGroupData* nodeOf(const Row& row);
    // The insert statement of the group (name and parent ID).
    static SqlStatement getAddStr(const vnGroupData& group);
    static SqlStatement addStatement(const Row& row);
    static SqlStatement modStatement(const Row& row);
    static SqlStatement delStatement(quint64 id);

    // Waiting insert; stores the new row id as the group's ID. True when the insert
    // succeeded (a group that keeps an older ID after a failed insert answers false).
    bool addGroup(vnGroupData& group);
    // Insert on a connection of the database thread; false at once without one.
    bool addGroup(vnGroupData& group, vnDataBase* db);
    // Waiting update; true only when it succeeded.
    bool modGroup(vnGroupData& group);
    // Queued delete without answer; false only when the worker is not running.
    bool delGroup(quint64 id);
    // Deletes on a connection, in list order; false without a connection (nothing runs) or
    // when any delete failed. receiver is not used.
    bool delGroups(const QList<quint64>& ids, vnDataBase* db, QObject* receiver = nullptr);
    static bool delGroupRows(vnDataBase* db, const QList<quint64>& ids);

    // Loads every group (id 0) or the sub-tree of group id into new nodes without parent,
    // made on the caller's thread and inserted into groups, which the caller keeps alive until
    // event 1031, operation 3 (flag: whether the select succeeded). A row whose ID the map
    // already holds is logged and left out: the map keeps its entry.
    void getGroup(QMap<quint64, vnGroupData*>& groups, QObject* receiver, quint64 id = 0);

    // Posts a database event to receiver (nothing without one); text is UTF-8 or null.
    static void notifyUI(int type, int operation, bool ok, QObject* receiver, const char* text = nullptr);
};
