#pragma once

// Helpers of the e-map tests: the table tests' database with the e-map tables emptied before
// each test, and stored rows read back over the worker.

#include <QList>
#include <QVariantList>

#include "TablesTestSupport.h"

class VNEmap;
class VNEmapObject;

namespace emaptest {

class EmapTablesTest : public tabletest::TablesTest
{
protected:
    void SetUp() override;
};

// The TEmap row of the map, or an empty list.
QVariantList MapRow(quint64 id);
// The TEmapObject row of the object: ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID,
// LinkMapID, Name, ColorName, picType, Reserve4; or an empty list.
QVariantList ObjectRow(quint64 id);

// A hot spot of the channel on the map, or a hot region linking `link`.
VNEmapObject HotSpot(quint64 emapId, quint64 channelId, double x = 10, double y = 20);
VNEmapObject HotRegion(quint64 emapId, quint64 link);

// Stores a map straight through the table; its ID, or 0.
quint64 StoreMap(const QString& name, const QString& path = QStringLiteral("/p.png"));

// Lets queued database jobs and their events run: waits until a no-op job queued now has
// run and been handed over.
void Drain();

}  // namespace emaptest
