/*
 * Gives the e-map tests a known starting state and short ways to build, store and read back
 * records. The fixture empties both tables, after which HotSpot and HotRegion build records in
 * memory only and StoreMap writes a map at once. MapRow and ObjectRow read the stored columns
 * directly, past the table classes under test. Deletes and loads that are queued need a Drain
 * before their rows are read.
 */
#include "EmapTestSupport.h"

#include "CoreTestSupport.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapTable.h"
#include "vnTableJob.h"

namespace emaptest {

void EmapTablesTest::SetUp()
{
    // The base fixture comes first, as the deletes below need its database.
    tabletest::TablesTest::SetUp();
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TEmapObject")));
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TEmap")));
}

QVariantList MapRow(quint64 id)
{
    const QList<QVariantList> rows = tabletest::Select(
        QStringLiteral("SELECT ID, Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height FROM TEmap WHERE ID = ?"),
        {qint64(id)});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

QVariantList ObjectRow(quint64 id)
{
    // Tests address these columns by position, so a change in their order breaks the indexes used
    // there.
    const QList<QVariantList> rows = tabletest::Select(
        QStringLiteral("SELECT ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name, ColorName, "
                       "picType, Reserve4 FROM TEmapObject WHERE ID = ?"),
        {qint64(id)});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

VNEmapObject HotSpot(quint64 emapId, quint64 channelId, double x, double y)
{
    // LinkMapID keeps the record's default here, as ChannelID does in a hot region.
    VNEmapObject o;
    o.Type = VNEmapObject::kHotSpot;
    o.EmapID = emapId;
    o.ChannelID = channelId;
    o.CoordinateX = x;
    o.CoordinateY = y;
    o.Name = QStringLiteral("spot");
    return o;
}

VNEmapObject HotRegion(quint64 emapId, quint64 link)
{
    VNEmapObject o;
    o.Type = VNEmapObject::kHotRegion;
    o.EmapID = emapId;
    o.LinkMapID = link;
    o.Name = QStringLiteral("region");
    return o;
}

quint64 StoreMap(const QString& name, const QString& path)
{
    VNEmap map(name, path);
    return VNEmapTable().addEmapForPath(&map) ? map.ID : 0;
}

void Drain()
{
    bool done = false;
    // The second callback runs when the result is handed over, so `done` also covers the events of
    // jobs queued earlier.
    vnTableJob::post(false, [](vnDataBase&) { return true; }, [&done](bool) { done = true; }, {});
    coretest::waitUntil([&] { return done; }, 10000);
}

}  // namespace emaptest
