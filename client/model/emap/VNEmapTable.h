#pragma once

#include <QList>
#include <QObject>

class VNEmap;

// Accessor of the table TEmap. Every statement runs on the database worker with its values
// bound. Waiting calls block the GUI thread until the worker has run them; queued loads fill
// the caller's list on the GUI thread and then post the receiver a database event of type
// 1048 (operation 0 for addEmap, 3 for the loads). A queued load whose receiver is gone by
// then leaves the list alone, since the list is normally the receiver's own.
// Callers make one on the stack for each use.
class VNEmapTable : public QObject
{
    Q_OBJECT
public:
    explicit VNEmapTable(QObject* parent = nullptr);

    // Waits: inserts Name and Path (the view columns keep their defaults) and sets the map's
    // ID. False when the insert failed; ID stays then.
    bool addEmapForPath(VNEmap* map);
    // Queued: inserts all of the map's columns; on success its ID is set before receiver
    // hears of it (1048, operation 0). The map must outlive the job or be deleted through Qt
    // (a map deleted meanwhile is left alone).
    void addEmap(VNEmap* map, QObject* receiver);
    // Waits: writes every column of the map's row. True only when the statement succeeded.
    bool modifyEmap(const VNEmap* map);
    // Queued: deletes the map's row and every object placed on the map, in one transaction.
    void deleteEmap(const VNEmap* map);
    // Queued: appends one new map per row of TEmap to maps, then posts 1048 / 3.
    void getEmaps(QList<VNEmap*>& maps, QObject* receiver);
    // Queued: every map but emapId and the maps it already links through a hot region.
    // Appends them to maps, then posts 1048 / 3.
    void getLinkedEmaps(quint64 emapId, QList<VNEmap*>& maps, QObject* receiver);
};
