// The e-map tables: what each operation stores and reads back, with every value bound (names
// with quotes, full-precision coordinates, 64-bit channel ids), the loads and their events,
// map removal taking its objects, the closing save in one transaction, and the picType repair.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <cmath>
#include <limits>
#include <memory>

#include "DataBaseWrap.h"
#include "QDataBaseEvent.h"
#include "EmapTestSupport.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapObjectTable.h"
#include "VNEmapTable.h"
#include "VNEventTypes.h"

using namespace emaptest;
using tabletest::Count;
using tabletest::EventLog;
using tabletest::Exec;
using tabletest::Select;

namespace {

// The loads append heap records that the caller has to free. Doing it in a destructor also covers
// the early return of a failed ASSERT.
struct OwnedMaps {
    ~OwnedMaps() { qDeleteAll(list); }
    QList<VNEmap*> list;
};

struct OwnedObjects {
    ~OwnedObjects() { qDeleteAll(list); }
    QList<VNEmapObject*> list;
};

// Keeps the order of the list, so comparing the result checks the order of the load as well.
QStringList NamesOf(const QList<VNEmap*>& maps)
{
    QStringList names;
    for (const VNEmap* m : maps) {
        names << m->Name;
    }
    return names;
}

}  // namespace

TEST(EmapRecords, CopiesCarryEveryFieldAndNoParent)
{
    QObject parent;
    VNEmap map(QStringLiteral("Floor"), QStringLiteral("/a.png"), &parent);
    map.ID = 7;
    map.ZoomRate = 1.5;
    map.CoordinateX = 1;
    map.CoordinateY = 2;
    map.Width = 3;
    map.Height = 4;
    // A copy is a free-standing record: it takes the ID and the values but not the QObject parent,
    // so it can live on the stack without being deleted by that parent.
    VNEmap copy(map);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.ID, 7u);
    EXPECT_EQ(copy.Name, "Floor");
    EXPECT_EQ(copy.Height, 4);
    QObject other;
    VNEmap assigned(&other);
    // Assignment replaces the values only. The target keeps the parent it was built with.
    assigned = map;
    EXPECT_EQ(assigned.parent(), &other);
    EXPECT_EQ(assigned.Path, "/a.png");
    EXPECT_EQ(assigned.ZoomRate, 1.5);

    VNEmapObject fresh;
    // In a new record "no channel" and "no link" are all bits set, not 0. A record read from the
    // table has 0 where the column is NULL, so the two states must not be compared as if they were
    // equal.
    EXPECT_EQ(fresh.ChannelID, ~quint64(0));
    EXPECT_EQ(fresh.LinkMapID, ~quint64(0));
    EXPECT_EQ(fresh.ColorName, "Black");
    EXPECT_EQ(fresh.Reserve4, "White");
    VNEmapObject object(&parent);
    object.Type = 1;
    object.LinkMapID = 9;
    object.picType = 1;
    const VNEmapObject objectCopy(object);
    EXPECT_EQ(objectCopy.parent(), nullptr);
    EXPECT_EQ(objectCopy.LinkMapID, 9u);
    EXPECT_EQ(objectCopy.picType, 1);
}

TEST_F(EmapTablesTest, NewMapKeepsColumnDefaultsAndGetsItsRowId)
{
    VNEmap map(QStringLiteral("Floor"), QStringLiteral("/maps/Floor.png"));
    ASSERT_TRUE(VNEmapTable().addEmapForPath(&map));
    ASSERT_NE(map.ID, 0u);
    // This way of adding writes the name and the path only. The five zeros are what the table
    // gives the other columns.
    EXPECT_EQ(MapRow(map.ID), (QVariantList{qint64(map.ID), "Floor", "/maps/Floor.png", 0.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(map.ZoomRate, 0);
}

TEST_F(EmapTablesTest, NamesWithQuotesAndExactCoordinatesRoundTrip)
{
    // Values are bound, so a quote is just a character and a double keeps all its digits.
    VNEmap map(QStringLiteral("O'Hara \"west\"; DROP TABLE TEmap; --"), QStringLiteral("/maps/O'Hara.png"));
    ASSERT_TRUE(VNEmapTable().addEmapForPath(&map));
    map.ZoomRate = 1.07;
    // These values expose a detour through text. With the usual six significant digits 1234.5678
    // would turn into 1234.57 and 1234567 into 1.23457e+06.
    map.CoordinateX = 1234.5678;
    map.CoordinateY = 1234567.0;
    map.Width = 640.5;
    map.Height = 480;
    ASSERT_TRUE(VNEmapTable().modifyEmap(&map));
    EXPECT_EQ(MapRow(map.ID), (QVariantList{qint64(map.ID), map.Name, map.Path, 1.07, 1234.5678, 1234567.0, 640.5, 480.0}));

    // In binary 0.1 + 0.2 is 0.30000000000000004, not 0.3. The exact comparison below therefore
    // fails if even the last bits are lost on the way.
    VNEmapObject spot = HotSpot(map.ID, 5, 1234.5678, 0.1 + 0.2);
    spot.Name = QStringLiteral("it's");
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&spot));
    OwnedObjects read;
    ASSERT_TRUE(VNEmapObjectTable().getEmapObjectsByEmapID(map.ID, read.list));
    ASSERT_EQ(read.list.size(), 1);
    EXPECT_EQ(read.list.first()->CoordinateX, 1234.5678);
    EXPECT_EQ(read.list.first()->CoordinateY, 0.1 + 0.2);
    EXPECT_EQ(read.list.first()->Name, "it's");
}

TEST_F(EmapTablesTest, AnObjectOfUnknownTypeIsRefused)
{
    VNEmapObject odd = HotSpot(1, 2);
    // Only types 0 and 1 have a link column of their own. Any other type is refused by both add
    // and modify, and the ID stays 0 because no row was written.
    odd.Type = 2;
    EXPECT_FALSE(VNEmapObjectTable().addEmapObject(&odd));
    EXPECT_EQ(odd.ID, 0u);
    EXPECT_FALSE(VNEmapObjectTable().modifyEmapObject(&odd));
    EXPECT_EQ(Count("TEmapObject"), 0);
}

TEST_F(EmapTablesTest, HotSpotsAndRegionsWriteOnlyTheirOwnLinkColumn)
{
    const quint64 mapId = StoreMap("A");
    // Channel ids are 64-bit: ids that differ only above bit 31, and one above 2^63.
    const quint64 high = (quint64(1) << 32) + 5;
    // This is 18446744073709551609. SQLite integers are signed, so the column holds -7, and
    // casting that back to quint64 gives the same id again.
    const quint64 top = ~quint64(0) - 6;
    VNEmapObject a = HotSpot(mapId, 5);
    VNEmapObject b = HotSpot(mapId, high);
    VNEmapObject c = HotSpot(mapId, top);
    c.picType = 1;
    VNEmapObject region = HotRegion(mapId, 42);
    for (VNEmapObject* o : {&a, &b, &c, &region}) {
        ASSERT_TRUE(VNEmapObjectTable().addEmapObject(o));
    }
    EXPECT_EQ(ObjectRow(b.ID).value(5).toLongLong(), qint64(high));
    EXPECT_EQ(quint64(ObjectRow(c.ID).value(5).toLongLong()), top);
    // Column 5 is ChannelID and column 6 is LinkMapID. The one that does not belong to the
    // object's type stays NULL instead of getting the record's all-bits-set default.
    EXPECT_TRUE(ObjectRow(b.ID).value(6).isNull());
    EXPECT_TRUE(ObjectRow(region.ID).value(5).isNull());
    EXPECT_EQ(ObjectRow(region.ID).value(6).toLongLong(), 42);

    OwnedObjects read;
    ASSERT_TRUE(VNEmapObjectTable().getEmapObjectsByEmapID(mapId, read.list));
    ASSERT_EQ(read.list.size(), 4);
    EXPECT_EQ(read.list.at(0)->ChannelID, 5u);
    EXPECT_EQ(read.list.at(1)->ChannelID, high);
    EXPECT_EQ(read.list.at(2)->ChannelID, top);
    EXPECT_EQ(read.list.at(2)->picType, 1);
    // A NULL link column is read back as 0.
    EXPECT_EQ(read.list.at(0)->LinkMapID, 0u);
    EXPECT_EQ(read.list.at(3)->ChannelID, 0u);
    EXPECT_EQ(read.list.at(3)->LinkMapID, 42u);

    // An update leaves the other type's column alone.
    ASSERT_TRUE(Exec("UPDATE TEmapObject SET LinkMapID = 77 WHERE ID = ?", {qint64(a.ID)}));
    a.Name = QStringLiteral("renamed");
    a.ColorName = QStringLiteral("red");
    a.Reserve4 = QStringLiteral("blue");
    a.picType = 1;
    ASSERT_TRUE(VNEmapObjectTable().modifyEmapObject(&a));
    const QVariantList row = ObjectRow(a.ID);
    EXPECT_EQ(row.value(6).toLongLong(), 77);
    // From index 7 on, the row holds Name, ColorName, picType and Reserve4.
    EXPECT_EQ(row.mid(7), (QVariantList{"renamed", "red", 1, "blue"}));

    EXPECT_EQ(VNEmapObjectTable().getEmapIdFromChannelID(high), mapId);
    // 0 stands for a channel without a hot spot.
    EXPECT_EQ(VNEmapObjectTable().getEmapIdFromChannelID(6), 0u);
}

TEST_F(EmapTablesTest, EmapIdOfAChannelIsThatOfItsLastHotSpot)
{
    const quint64 first = StoreMap("A");
    const quint64 second = StoreMap("B");
    // The hot spot on the higher map id is stored first and the one on the lower map id last. The
    // expected answer is the lower id, so the order of the objects decides and not the order of
    // the maps.
    VNEmapObject one = HotSpot(second, 3);
    VNEmapObject two = HotSpot(first, 3);
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&one));
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&two));
    EXPECT_EQ(VNEmapObjectTable().getEmapIdFromChannelID(3), first);
}

TEST_F(EmapTablesTest, LoadsFillTheListBeforeTheirEvent)
{
    StoreMap("A");
    const quint64 b = StoreMap("B");
    VNEmapObject spot = HotSpot(b, 8);
    VNEmapObject region = HotRegion(b, 1);
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&spot));
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&region));

    EventLog log;
    OwnedMaps maps;
    OwnedObjects objects;
    // Starting at -1 keeps "the event never came" apart from "the event came while the list was
    // empty".
    int mapsAtEvent = -1;
    int objectsAtEvent = -1;
    log.onEvent = [&](const QDataBaseEvent&) {
        mapsAtEvent = maps.list.size();
        objectsAtEvent = objects.list.size();
    };
    // The load is queued and fills the caller's list later, so both the list and the receiver have
    // to stay alive until the event is in.
    VNEmapTable().getEmaps(maps.list, &log);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(mapsAtEvent, 2);
    VNEmapObjectTable().getALlEmapObjects(objects.list, &log);
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(objectsAtEvent, 1);  // the hot region has no ChannelID
    EXPECT_EQ(log.events.at(0).type, int(VNEvent::DbEmap));
    EXPECT_EQ(log.events.at(0).operation, 3);
    EXPECT_TRUE(log.events.at(0).ok);
    EXPECT_EQ(log.events.at(1).type, int(VNEvent::DbEmapObject));
    EXPECT_EQ(log.events.at(1).operation, 3);
    EXPECT_EQ(NamesOf(maps.list), QStringList({"A", "B"}));
    EXPECT_EQ(objects.list.first()->ChannelID, 8u);
}

TEST_F(EmapTablesTest, AQueuedLoadWhoseReceiverIsGoneLeavesTheListAlone)
{
    StoreMap("A");
    OwnedMaps maps;
    auto receiver = std::make_unique<EventLog>();
    VNEmapTable().getEmaps(maps.list, receiver.get());
    // The receiver goes before the test lets the queue run. The list still exists, but it must not
    // be filled when nobody is left to be told about it.
    receiver.reset();
    emaptest::Drain();
    EXPECT_TRUE(maps.list.isEmpty());
}

TEST_F(EmapTablesTest, QueuedAddSetsTheIdBeforeItsEvent)
{
    EventLog log;
    VNEmap map(QStringLiteral("Q"), QStringLiteral("/q.png"));
    map.ZoomRate = 2.5;
    map.Width = 100.25;
    quint64 idAtEvent = 0;
    // Takes the ID as it is when the event is handled. Reading it after the wait would not show
    // which of the two came first.
    log.onEvent = [&](const QDataBaseEvent&) { idAtEvent = map.ID; };
    VNEmapTable().addEmap(&map, &log);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events.at(0).operation, 0);
    EXPECT_TRUE(log.events.at(0).ok);
    ASSERT_NE(idAtEvent, 0u);
    // Unlike addEmapForPath, this way of adding also stores the zoom rate and the size.
    EXPECT_EQ(MapRow(map.ID).value(3).toDouble(), 2.5);
    EXPECT_EQ(MapRow(map.ID).value(6).toDouble(), 100.25);
}

TEST_F(EmapTablesTest, LinkedMapsLeaveOutTheMapAndWhatItAlreadyLinks)
{
    const quint64 five = StoreMap("five");
    const quint64 linked = StoreMap("linked");
    const quint64 free = StoreMap("free");
    VNEmapObject region = HotRegion(five, linked);
    // Only hot regions count as links. If the hot spot's channel id were taken for a map id,
    // "free" would drop out and the result would be empty.
    VNEmapObject spot = HotSpot(five, free);  // a hot spot whose channel id equals a map id
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&region));
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&spot));

    EventLog log;
    OwnedMaps maps;
    VNEmapTable().getLinkedEmaps(five, maps.list, &log);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(NamesOf(maps.list), QStringList({"free"}));

    // With no other map left there is nothing to offer. The load must still send its event, or a
    // caller waiting for it would hang.
    ASSERT_TRUE(Exec("DELETE FROM TEmap WHERE ID <> ?", {qint64(five)}));
    OwnedMaps none;
    VNEmapTable().getLinkedEmaps(five, none.list, &log);
    // The log has kept the event of the first load, so the second one brings the count to 2.
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_TRUE(none.list.isEmpty());
    EXPECT_EQ(log.events.at(1).operation, 3);
}

TEST_F(EmapTablesTest, DeletingAMapTakesItsObjectsAndNoOthers)
{
    const quint64 gone = StoreMap("gone");
    const quint64 kept = StoreMap("kept");
    VNEmapObject a = HotSpot(gone, 1);
    // This region lies on the map being deleted and links the kept one. It goes because of the map
    // it lies on, and the map it links is untouched.
    VNEmapObject b = HotRegion(gone, kept);
    VNEmapObject c = HotSpot(kept, 1);
    for (VNEmapObject* o : {&a, &b, &c}) {
        ASSERT_TRUE(VNEmapObjectTable().addEmapObject(o));
    }
    VNEmap map;
    // The ID alone is enough to delete a map. Name and path are left empty here.
    map.ID = gone;
    VNEmapTable().deleteEmap(&map);
    emaptest::Drain();
    EXPECT_TRUE(MapRow(gone).isEmpty());
    EXPECT_FALSE(MapRow(kept).isEmpty());
    EXPECT_EQ(Count("TEmapObject"), 1);
    EXPECT_FALSE(ObjectRow(c.ID).isEmpty());

    VNEmapObjectTable().deleteEmapObject(&c);
    emaptest::Drain();
    EXPECT_EQ(Count("TEmapObject"), 0);
}

TEST_F(EmapTablesTest, HotSpotsOfDeletedChannelsLeaveEveryMap)
{
    const quint64 m = StoreMap("m");
    // The id is 1099511627779, and its low 32 bits are 3. A shortened id would delete the hot spot
    // of channel 3 instead.
    const quint64 high = (quint64(1) << 40) | 3;
    VNEmapObject a = HotSpot(m, 3);
    VNEmapObject b = HotSpot(m, high);
    VNEmapObject region = HotRegion(m, 3);
    for (VNEmapObject* o : {&a, &b, &region}) {
        ASSERT_TRUE(VNEmapObjectTable().addEmapObject(o));
    }
    ASSERT_TRUE(VNEmapObjectTable().deleteEmapObjectsOfChannels({high}));
    emaptest::Drain();
    EXPECT_TRUE(ObjectRow(b.ID).isEmpty());
    EXPECT_FALSE(ObjectRow(a.ID).isEmpty());
    EXPECT_FALSE(ObjectRow(region.ID).isEmpty());  // a region linking map 3 is no channel's
}

TEST_F(EmapTablesTest, SavingAViewWritesTheMapAndAllObjectsInOneCommit)
{
    const quint64 m = StoreMap("m");
    // The save takes raw pointers, so this second list keeps the records alive until the test
    // ends.
    QList<std::shared_ptr<VNEmapObject>> owned;
    QList<VNEmapObject*> objects;
    for (int i = 0; i < 20; ++i) {
        auto o = std::make_shared<VNEmapObject>(HotSpot(m, quint64(i + 1)));
        ASSERT_TRUE(VNEmapObjectTable().addEmapObject(o.get()));
        // Changed after the add, so the new coordinate exists in memory only until the view is
        // saved.
        o->CoordinateX = 100.125 + i;
        owned << o;
        objects << o.get();
    }
    // A null entry must be skipped without ending the save, so the objects behind it still have to
    // be written.
    objects.insert(3, nullptr);
    VNEmap map(QStringLiteral("m"), QStringLiteral("/p.png"));
    map.ID = m;
    map.ZoomRate = 1.5;
    map.Width = 105.5;
    // Read right before the save, so the 20 adds above are not counted. One commit for the map and
    // its 20 objects means they are stored together or not at all.
    const quint32 before = tabletest::Commits();
    ASSERT_TRUE(VNEmapObjectTable::saveEmapView(&map, objects));
    EXPECT_EQ(tabletest::Commits(), before + 1);
    EXPECT_EQ(MapRow(m).value(6).toDouble(), 105.5);
    // The last object has i = 19, and 100.125 + 19 is 119.125.
    EXPECT_EQ(ObjectRow(owned.last()->ID).value(1).toDouble(), 119.125);
}

// Hot spots and hot regions saved in one view, each after the other kind: every row gets its
// own values in its own columns.
TEST_F(EmapTablesTest, SavingAViewWritesEachObjectsOwnValues)
{
    const quint64 m = StoreMap("m");
    const quint64 high = (quint64(1) << 40) | 5;
    VNEmapObject spot = HotSpot(m, high, 1.5, 2.5);
    VNEmapObject region = HotRegion(m, high + 1);
    VNEmapObject last = HotSpot(m, 9);
    for (VNEmapObject* o : {&spot, &region, &last}) {
        ASSERT_TRUE(VNEmapObjectTable().addEmapObject(o));
    }
    spot.CoordinateX = 11.25;
    spot.Name = QStringLiteral("door");
    spot.ColorName = QStringLiteral("red");
    spot.picType = 1;
    spot.Reserve4 = QStringLiteral("blue");
    region.CoordinateY = 7.75;
    region.Name = QStringLiteral("hall");
    last.Name = QStringLiteral("gate");
    // Without a map only the objects are written. The order spot, region, spot would show a value
    // left over from the row written before.
    ASSERT_TRUE(VNEmapObjectTable::saveEmapView(nullptr, {&spot, &region, &last}));
    const QVariantList door = ObjectRow(spot.ID);
    // Five columns from index 1: both coordinates, Type, EmapID and ChannelID. The y value was not
    // changed and has to stay 2.5.
    EXPECT_EQ(door.mid(1, 5), (QVariantList{11.25, 2.5, 0, qint64(m), qint64(high)}));
    EXPECT_EQ(door.mid(7), (QVariantList{"door", "red", 1, "blue"}));
    const QVariantList hall = ObjectRow(region.ID);
    EXPECT_EQ(hall.value(2).toDouble(), 7.75);
    EXPECT_EQ(hall.value(6).toLongLong(), qint64(high + 1));
    EXPECT_EQ(hall.value(7).toString(), QStringLiteral("hall"));
    const QVariantList gate = ObjectRow(last.ID);
    EXPECT_EQ(gate.value(5).toLongLong(), 9);
    // This object kept its defaults. Finding "red", 1 or "blue" here would mean that values of the
    // first hot spot had leaked into its row.
    EXPECT_EQ(gate.mid(7), (QVariantList{"gate", "Black", 0, "White"}));
}

TEST_F(EmapTablesTest, RepairAddsPicTypeOnceToATableWithoutIt)
{
    SwapTable("TEmapObject",
              "CREATE TABLE TEmapObject (ID INTEGER PRIMARY KEY AUTOINCREMENT, CoordinateX REAL, CoordinateY REAL, "
              "Type INTEGER, EmapID INTEGER, ChannelID INTEGER, LinkMapID INTEGER, Name TEXT, ColorName TEXT, "
              "Reserve4 TEXT)");
    // The row is there before the repair, so the test also shows what existing rows get in the new
    // column.
    ASSERT_TRUE(Exec("INSERT INTO TEmapObject(Type, EmapID, ChannelID, Name) VALUES(0, 1, 2, 'old')"));
    const auto repair = [] {
        DataBaseWrap::getDbWrap()->sendSqlexec([](QSqlQuery* q, bool) { VNEmapObjectTable::repairEmapObjTable(q); });
    };
    repair();
    EXPECT_EQ(Select("SELECT picType FROM TEmapObject"), (QList<QVariantList>{{0}}));
    // SQLite refuses to add a column that already exists, so a second run has to notice it and
    // leave the table and its row as they are.
    repair();
    EXPECT_EQ(Select("SELECT picType FROM TEmapObject"), (QList<QVariantList>{{0}}));
    // A null query has to be tolerated, and the call must simply return.
    VNEmapObjectTable::repairEmapObjTable(nullptr);
}
