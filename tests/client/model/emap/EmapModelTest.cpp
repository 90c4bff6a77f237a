// The e-map model: the channel pairs keyed by 64-bit channel ids, the maps it lists, removing
// a map with its objects and marks, the start-up restore with the tree's marks, and channels
// deleted from the tree.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include "EmapTestSupport.h"
#include "Model_ServiceLocator.h"
#include "QDataBaseEvent.h"
#include "TreeTestSupport.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapObjectTable.h"

using namespace emaptest;
using tabletest::Count;
using tabletest::EventLog;

namespace {

// Channel 12 and one whose id differs from it only above bit 31.
constexpr quint64 kCh = 12;
// The value is 4294967308. Cut to 32 bits it becomes 12, the same as kCh, so code that narrows a
// channel id would mix the two up.
constexpr quint64 kChHigh = (quint64(1) << 32) + 12;

// One removal case: channel kCh starts on `maps`, in that order and with duplicates kept, `remove`
// is taken away, and the call must return `answer` and leave exactly `left`.
struct PairCase {
    const char* name;
    QList<quint64> maps;
    quint64 remove;
    bool answer;
    QList<quint64> left;
};

class EmapModelTest : public EmapTablesTest
{
protected:
    // The base class has to run first because it empties the e-map tables. The tree holds channels
    // 20, 21 and 22, the only ids that marked() may be asked about. The global model pointer is
    // set for the length of one test.
    void SetUp() override
    {
        EmapTablesTest::SetUp();
        tree.load({{1, 0, "Top"}, {5, 1, "door"}}, {{20, 5, 100, 0}, {21, 5, 100, 1}, {22, 5, 100, 2}});
        Model_ServiceLocator::vn_eMapModel = &model;
    }
    // The fixture's members are destroyed only after TearDown, so the global pointer is cleared
    // here. Otherwise it would outlive the model it points to.
    void TearDown() override
    {
        Model_ServiceLocator::vn_eMapModel = nullptr;
        EmapTablesTest::TearDown();
    }

    // Runs the start-up loads as the service locator does.
    void startUp()
    {
        // The log stands in for the receiver of the load events and has to live until both have
        // arrived. Event type 1048 builds the map list, and the other event builds the channel
        // pairs and the marks.
        EventLog log;
        log.onEvent = [this](const QDataBaseEvent& e) {
            if (e.type() == QEvent::Type(1048)) {
                model.createList();
            } else {
                model.initChMap();
            }
        };
        model.init(&log);
        // A failed ASSERT in a helper returns from the helper only. The calling test goes on, and
        // its own checks then report what is missing.
        ASSERT_TRUE(log.waitFor(2));
    }

    // The channel pointer is used without a null check, so the id must be one that the tree holds.
    bool marked(quint64 id) { return tree->getChForID(id)->m_bOnEmap; }

    // Members are destroyed in reverse order, so the model goes before the tree declared above it.
    treetest::CheckedTree tree;
    VNEMapsModel model;
};

}  // namespace

TEST(EmapModelPairs, RemovingAHotSpotAnswersWhetherTheChannelIsOnNoMap)
{
    // The answer is true when the channel has no entry left, also when it had none to begin with.
    // A sole entry goes even if the map given is another one (4 listed, 9 removed). With more
    // entries only a match goes, and one per call: {4, 4} less 4 leaves {4}. kChannelDeleted drops
    // every entry but answers false.
    const std::vector<PairCase> cases = {
        {"only map", {4}, 4, true, {}},
        {"only entry, other map", {4}, 9, true, {}},
        {"first of two", {4, 9}, 4, false, {9}},
        {"not listed of two", {4, 9}, 5, false, {4, 9}},
        {"twice on one map", {4, 4}, 4, false, {4}},
        {"no entry", {}, 4, true, {}},
        {"deleted channel", {4, 9}, VNEMapsModel::kChannelDeleted, false, {}},
        {"deleted, no entry", {}, VNEMapsModel::kChannelDeleted, false, {}},
    };
    for (const PairCase& c : cases) {
        VNEMapsModel model;
        for (quint64 map : c.maps) {
            model.addChannelInEmapPair(kCh, map);
        }
        // The second channel sits on map 4 as well, so a removal that reached it through a
        // shortened key would show up in the last check of the loop.
        model.addChannelInEmapPair(kChHigh, 4);
        EXPECT_EQ(model.removeChannelInEmapPair(kCh, c.remove), c.answer) << c.name;
        EXPECT_EQ(model.emapsOfChannel(kCh), c.left) << c.name;
        EXPECT_EQ(model.emapsOfChannel(kChHigh), QList<quint64>{4}) << c.name;
    }
}

TEST(EmapModelPairs, CurrentMapDecidesWhetherAChannelIsOnIt)
{
    VNEMapsModel model;
    model.addChannelInEmapPair(kCh, 3);
    model.addChannelInEmapPair(kCh, 7);
    // Map 3 comes after map 7 on purpose: the answer has to follow the current map and search the
    // whole list, not just its first or last entry. Maps 5 and 0 hold no hot spot of the channel.
    for (const auto& c : std::vector<std::pair<quint64, bool>>{{7, true}, {3, true}, {5, false}, {0, false}}) {
        model.setCurrentEmapID(c.first);
        EXPECT_EQ(model.isExistCurChannel(kCh), c.second) << c.first;
        // A 32-bit cut of the id would make these two one channel.
        EXPECT_FALSE(model.isExistCurChannel(kChHigh)) << c.first;
    }
}

TEST(EmapModelPairs, RemovingAMapTakesAllItsHotSpotsAndNamesChannelsLeftOnNoMap)
{
    VNEMapsModel model;
    // Channel 1 has two hot spots on map 4, which must both go in one call, unlike the removal of
    // a single hot spot.
    model.addChannelInEmapPair(1, 4);
    model.addChannelInEmapPair(1, 4);
    model.addChannelInEmapPair(2, 4);
    model.addChannelInEmapPair(2, 9);
    model.addChannelInEmapPair(3, 9);
    // Channel 1 is named once although two entries went. Channel 2 still has map 9, and channel 3
    // was never on map 4, so neither is reported.
    EXPECT_EQ(model.removeChannelInEmapPairByEmap(4), QList<quint64>{1});
    EXPECT_TRUE(model.emapsOfChannel(1).isEmpty());
    EXPECT_EQ(model.emapsOfChannel(2), QList<quint64>{9});
    EXPECT_EQ(model.emapsOfChannel(3), QList<quint64>{9});
}

TEST_F(EmapModelTest, AddsModifiesAndChecksMapsByExactNameAndId)
{
    // There is no delete in this test: a successful add makes the model the record's parent, and
    // the model frees it.
    auto* floor = new VNEmap(QStringLiteral("Floor"), QStringLiteral("/a.png"));
    ASSERT_TRUE(model.addEmap(floor));
    EXPECT_EQ(floor->parent(), &model);
    EXPECT_EQ(model.toList(), QList<VNEmap*>{floor});
    EXPECT_TRUE(model.checkEmapNameDul("Floor"));
    EXPECT_FALSE(model.checkEmapNameDul("floor"));
    EXPECT_FALSE(model.checkEmapNameDul("Floor "));
    // The value -1 is accepted although no map has it, while an id one above the stored one is
    // refused.
    EXPECT_TRUE(model.checkEmapIdIsValid(-1));
    EXPECT_TRUE(model.checkEmapIdIsValid(qint64(floor->ID)));
    EXPECT_FALSE(model.checkEmapIdIsValid(qint64(floor->ID) + 1));
    EXPECT_EQ(model.getEmapForID(floor->ID), floor);

    // The copy carries the ID of the listed record but is a different object. The model has to
    // find its own record by ID and copy the values into it, which is why the checks below read
    // `floor` and not `edited`.
    VNEmap edited(*floor);
    edited.Name = QStringLiteral("O'Hara");
    edited.CoordinateX = 1234.5678;
    ASSERT_TRUE(model.modifyEmap(&edited));
    EXPECT_EQ(floor->Name, "O'Hara");
    EXPECT_EQ(MapRow(floor->ID).value(1), "O'Hara");
    EXPECT_EQ(MapRow(floor->ID).value(4).toDouble(), 1234.5678);

    VNEmap stranger(QStringLiteral("S"), QStringLiteral("/s.png"));
    // No listed map has this ID, so the change must be refused.
    stranger.ID = floor->ID + 100;
    EXPECT_FALSE(model.modifyEmap(&stranger));
}

TEST_F(EmapModelTest, RemovingAMapDeletesItsRowsAndUnmarksOnlyChannelsLeftOnNoMap)
{
    auto* gone = new VNEmap(QStringLiteral("gone"), QStringLiteral("/g.png"));
    auto* kept = new VNEmap(QStringLiteral("kept"), QStringLiteral("/k.png"));
    ASSERT_TRUE(model.addEmap(gone));
    ASSERT_TRUE(model.addEmap(kept));
    // Channel 20 is on both maps, 21 only on the one removed.
    for (const auto& spot : std::vector<std::pair<quint64, quint64>>{{20, gone->ID}, {20, kept->ID}, {21, gone->ID}}) {
        VNEmapObject o = HotSpot(spot.second, spot.first);
        ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&o));
        model.addChannelInEmapPair(spot.first, spot.second);
        // The start-up restore does not run in this test, so the mark it would have set is set by
        // hand.
        tree->getChForID(spot.first)->m_bOnEmap = true;
    }

    VNEmap lookalike(*gone);
    EXPECT_FALSE(model.removeEMap(&lookalike));  // found by pointer only
    // Clearing a mark has to reach the views, so at least one dataChanged is expected from the
    // tree's model.
    QSignalSpy redraws(tree.model.get(), &QAbstractItemModel::dataChanged);
    // The ID is copied now because the record is deleted later in the test, and its row is looked
    // up after that.
    const quint64 goneId = gone->ID;
    QPointer<VNEmap> record(gone);
    ASSERT_TRUE(model.removeEMap(gone));
    EXPECT_EQ(model.toList(), QList<VNEmap*>{kept});
    EXPECT_TRUE(marked(20));
    EXPECT_FALSE(marked(21));
    EXPECT_GE(redraws.count(), 1);
    EXPECT_EQ(model.emapsOfChannel(20), QList<quint64>{kept->ID});
    EXPECT_TRUE(model.emapsOfChannel(21).isEmpty());
    Drain();
    // The record is released through a deferred delete. Such events are not handled by plain event
    // processing at this level, so they are sent explicitly before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(record.isNull());
    EXPECT_TRUE(MapRow(goneId).isEmpty());
    // Three objects were stored, two of them on the removed map. The one left is channel 20's hot
    // spot on the kept map.
    EXPECT_EQ(Count("TEmapObject"), 1);
}

TEST_F(EmapModelTest, StartUpRestoresMapsPairsAndTreeMarks)
{
    const quint64 a = StoreMap("A");
    const quint64 b = StoreMap("B");
    for (const auto& spot : std::vector<std::pair<quint64, quint64>>{{20, a}, {20, b}, {22, 999}}) {
        VNEmapObject o = HotSpot(spot.second, spot.first);
        ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&o));
    }
    // A hot region links a map and has no channel, so it has to pass through the restore without
    // adding to the pairs checked below.
    VNEmapObject region = HotRegion(a, b);
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&region));
    // The restore must get past a channel for which the tree has no node to mark.
    VNEmapObject stale = HotSpot(a, 77);  // a channel the tree does not hold
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&stale));

    startUp();
    ASSERT_EQ(model.toList().size(), 2);
    EXPECT_EQ(model.toList().at(0)->Name, "A");
    EXPECT_EQ(model.toList().at(0)->parent(), &model);
    // The maps come in the order in which the hot spots were stored.
    EXPECT_EQ(model.emapsOfChannel(20), (QList<quint64>{a, b}));
    // A hot spot on a map that is gone still marks its channel.
    EXPECT_EQ(model.emapsOfChannel(22), QList<quint64>{999});
    EXPECT_TRUE(marked(20));
    EXPECT_FALSE(marked(21));
    EXPECT_TRUE(marked(22));
}

TEST_F(EmapModelTest, ChannelsDeletedFromTheTreeLeaveThePairsAndTheDatabase)
{
    const quint64 a = StoreMap("A");
    for (quint64 ch : {20, 21}) {
        VNEmapObject o = HotSpot(a, ch);
        ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&o));
    }
    startUp();
    // Checked before the deletion, so that the empty list afterwards proves a removal and not a
    // restore that never happened.
    ASSERT_EQ(model.emapsOfChannel(21), QList<quint64>{a});
    tree->delChannel(21);
    // The rows are deleted by a queued job, so the database may be read only after the queue has
    // run.
    Drain();
    EXPECT_TRUE(model.emapsOfChannel(21).isEmpty());
    EXPECT_EQ(model.emapsOfChannel(20), QList<quint64>{a});
    EXPECT_EQ(Count("TEmapObject", "ChannelID = 21"), 0);
    EXPECT_EQ(Count("TEmapObject", "ChannelID = 20"), 1);
}
