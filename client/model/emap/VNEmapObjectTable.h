#pragma once

#include <QList>
#include <QObject>

class QSqlQuery;
class VNEmap;
class VNEmapObject;

// Accessor of the table TEmapObject: the hot spots and hot regions of the e-maps. Every
// statement runs on the database worker with its values bound; hot spots write ChannelID and
// picType, hot regions LinkMapID. Objects of any other type are refused. Callers make one on
// the stack for each use.
class VNEmapObjectTable : public QObject
{
    Q_OBJECT
public:
    explicit VNEmapObjectTable(QObject* parent = nullptr);

    // Waits: inserts the object and sets its ID. False when the insert failed (ID stays).
    bool addEmapObject(VNEmapObject* object);
    // Waits: writes the object's row. True only when the statement succeeded.
    bool modifyEmapObject(const VNEmapObject* object, QObject* unused = nullptr);
    // Queued: deletes the object's row. False only when the worker is not running.
    bool deleteEmapObject(const VNEmapObject* object);
    // Queued: deletes the hot spots of these channels on every map.
    bool deleteEmapObjectsOfChannels(const QList<quint64>& channelIds);
    // Waits: appends one new object (no parent) per row of the map. False when the select
    // failed; nothing is appended then.
    bool getEmapObjectsByEmapID(quint64 emapId, QList<VNEmapObject*>& objects, QObject* unused = nullptr);
    // Queued: appends the objects that have a ChannelID, then posts the receiver 1049 / 3.
    // A load whose receiver is gone by then leaves the list alone.
    void getALlEmapObjects(QList<VNEmapObject*>& objects, QObject* receiver);
    // Waits: the EmapID of the last hot spot of the channel; 0 when there is none.
    quint64 getEmapIdFromChannelID(quint64 channelId);

    // Waits: writes the map's row and then every object's row in one transaction, so that
    // closing an editor costs one round trip. True only when every statement succeeded and
    // the transaction committed. Null objects are skipped.
    static bool saveEmapView(const VNEmap* map, const QList<VNEmapObject*>& objects);

    // On the database thread: adds the integer column picType (0 in every row) to a table
    // that lacks it. Nothing for a null query.
    static void repairEmapObjTable(QSqlQuery* query);
};
