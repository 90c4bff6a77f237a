#pragma once

#include <QList>

#include "vnDataBase.h"

class VNEmap;
class VNEmapObject;

// Writes what a map editor holds when it closes: the map's row with its last view and the
// rows of every object on it, in one transaction on the database worker, so that closing a
// map with many objects costs one round trip instead of one per object.
class VNEmapViewStore
{
public:
    // Waits for the worker; true when every statement succeeded and the transaction committed
    // (false without a worker).
    static bool saveView(const VNEmap& map, const QList<const VNEmapObject*>& objects);

    // The statements, values bound.
    static SqlStatement mapUpdate(const VNEmap& map);
    // Hot spots write their channel and icon kind, hot regions their linked map; an object of
    // any other type gives an empty statement.
    static SqlStatement objectUpdate(const VNEmapObject& object);
};
