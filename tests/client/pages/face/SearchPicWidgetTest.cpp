// The face result grid: each fill kind with its texts, ids, pre-ticked tiles and closing
// signals; a page of 30 snapped faces showing the right persons; selection and its signals;
// the quick-compare menu; records with bad pictures and values; the visitor sort.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <functional>

#include "FaceOperateObj.h"
#include "FaceWidgetsSupport.h"
#include "UtcTime.h"
#include "VNFaceImageWidget.h"
#include "VNFacePicWidget.h"
#include "VNRepeatVisitorsObj.h"
#include "VNSearchPicWidget.h"
#include "ZoneScope.h"

namespace {

using facetest::SignalLog;

// 2024-03-05 08:00:00 UTC.
const qint64 kMorning = vntest::UtcSeconds(2024, 3, 5, 8);

QJsonObject snappedFace(int person, qint64 uuid, qint64 start, int chn)
{
    // Ids and times go in as double, the number type of JSON, which holds whole numbers exactly up
    // to 2^53. "Chn" counts from 0, while the tiles show it from 1.
    return QJsonObject{{"FaceImage", facetest::FaceBase64(person)},
                       {"UUId", double(uuid)},
                       {"StartTime", double(start)},
                       {"EndTime", double(start + 2)},
                       {"Chn", chn}};
}

// Sets the engine's picker mode for one scope.
struct EngineType {
    // The mode is a static shared by the whole program. The destructor puts the old value back
    // even when a failed ASSERT leaves the test early, so the next test does not inherit it.
    explicit EngineType(int type) : m_old(FaceOperateObj::s_EngineType) { FaceOperateObj::s_EngineType = type; }
    ~EngineType() { FaceOperateObj::s_EngineType = m_old; }
    int m_old;
};

// Call it before the action under test, since earlier signals are not recorded. The log owns the
// connections, so a log that goes out of scope stops listening while the grid lives on.
void watchGrid(SignalLog& log, VNSearchPicWidget& grid)
{
    log.watch(&grid, &VNSearchPicWidget::picClickReq, "picClickReq");
    log.watch(&grid, &VNSearchPicWidget::picDoubleClickReq, "picDoubleClickReq");
    log.watch(&grid, &VNSearchPicWidget::OpenInfoPage, "OpenInfoPage");
    log.watch(&grid, &VNSearchPicWidget::picSelReq, "picSelReq");
    log.watch(&grid, &VNSearchPicWidget::selPicObj, "selPicObj");
    log.watch(&grid, &VNSearchPicWidget::addPicFinish, "addPicFinish");
    log.watch(&grid, &VNSearchPicWidget::quickCompareReq, "quickCompareReq");
}

// The label is used without a null check, so `name` must be the object name of a label that the
// tile has.
QString labelText(VNFaceImageWidget* tile, const char* name)
{
    return tile->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Tells a tile without a picture from one whose picture merely has an unexpected colour, which
// PersonShown() alone cannot do.
bool drawsPicture(VNFaceImageWidget* tile)
{
    return dynamic_cast<VNFacePicWidget*>(facetest::PictureArea(tile))->hasImage();
}

TEST(SearchPicWidget, EveryFillShowsItsRecordsAndEndsWithAddPicFinish)
{
    // Times are shown in UTC whatever the computer's zone.
    vntest::ZoneScope zone("America/New_York");
    VNRepeatVisitorsObj stranger, bob, rare, named;
    stranger.m_count = 3;
    stranger.m_snapedFace = snappedFace(1, 11, kMorning, 0);
    // Bob has a library face, from which his tile takes the title. The visitor before him has none
    // and is titled "Stranger".
    bob.m_count = 5;
    bob.m_faceId = 9;
    bob.m_libraryFace = QJsonObject{{"Id", 9}, {"Name", "Bob"}};
    bob.m_snapedFace = snappedFace(2, 12, kMorning, 1);
    // Seen twice, which is below the 3 passed to the repeat visitors fill, so this visitor gets no
    // tile there.
    rare.m_count = 2;
    rare.m_snapedFace = snappedFace(3, 13, kMorning, 0);
    // Keeps Bob's face id and count but carries the library name "Stranger" and an id of its own,
    // so that judgePic() can be asked about it separately at the end.
    named = bob;
    named.m_libraryFace = QJsonObject{{"Id", 9}, {"Name", "Stranger"}};
    named.m_snapedFace = snappedFace(2, 14, kMorning, 1);
    QList<VNRepeatVisitorsObj*> visitors{&stranger, &bob, &rare};

    // Listed neither in rising nor in falling order of time, so the fill has to sort them to show
    // the latest first.
    VNRepeatVisitorsObj early, late, middle;
    early.m_snapedFace = snappedFace(4, 21, kMorning, 0);
    early.m_firstTime = QDateTime::fromSecsSinceEpoch(kMorning, Qt::UTC);
    late.m_snapedFace = snappedFace(5, 22, kMorning + 3600, 2);
    late.m_firstTime = QDateTime::fromSecsSinceEpoch(kMorning + 3600, Qt::UTC);
    middle.m_snapedFace = snappedFace(6, 23, kMorning + 60, 1);
    middle.m_firstTime = QDateTime::fromSecsSinceEpoch(kMorning + 60, Qt::UTC);
    QList<VNRepeatVisitorsObj*> visits{&early, &late, &middle};

    // The id does not fit into 32 bits, and the start time 0 must show as the first second of 1970
    // instead of an empty title.
    QJsonObject similar = snappedFace(1, 5000000000LL, 0, 0);
    similar.insert("Similarity", 85);
    QJsonObject finer = snappedFace(2, 2, kMorning, 3);
    // A whole similarity is shown without decimals, 85 as "85%", while 85.5 keeps its fraction.
    finer.insert("Similarity", 85.5);
    // Ann's channel 1 shows as "Ch2" in the persons fill, and Abe, who has no channel, falls back
    // to "Ch1". The library group fill leaves the channel label empty for both.
    const QList<QJsonObject> persons{
        {{"Id", 5}, {"Name", "Ann"}, {"Image1", facetest::FaceBase64(3)}, {"Chn", 1}},
        {{"Id", 6}, {"Name", "Abe"}, {"Image1", facetest::FaceBase64(4)}},
    };
    QMap<VNFaceImageWidget*, QJsonObject> chosen;
    // The key is null and the record holds nothing but an id, so Abe's tile can be ticked only by
    // matching that id.
    chosen.insert(nullptr, QJsonObject{{"Id", 6}});

    // The lists run in parallel, one entry per expected tile in the grid's order. The fill is a
    // function because the cases call different methods with different arguments.
    const struct Case {
        const char* name;
        std::function<void(VNSearchPicWidget&)> fill;
        QStringList titles, channels, similarities;
        QList<qlonglong> ids;  // empty: not set by the fill
        QList<int> persons;
        QList<bool> checked, infoShown;
        QStringList endSignals;
    } cases[] = {
        {"faces", [&](VNSearchPicWidget& g) { g.AddPicWidget({similar, finer, snappedFace(0, 3, kMorning, 0)}); },
         {"1970-01-01 00:00:00", "2024-03-05 08:00:00", "2024-03-05 08:00:00"}, {"Ch1", "Ch4", "Ch1"},
         {"85%", "85.5%", ""}, {5000000000LL, 2, 3}, {1, 2, 0}, {false, false, false}, {false, false, false},
         {"picSelReq 0", "addPicFinish"}},
        {"humans and vehicles",
         [&](VNSearchPicWidget& g) {
             // This fill takes its picture from "ObjectImage" and writes the channel with
             // capitals, "CH1", unlike the face fills. The record has no channel, so the first one
             // is shown.
             g.AddHVPicWidget({{{"ObjectImage", facetest::FaceBase64(7)}, {"UUId", 8}, {"StartTime", double(kMorning)}}});
         },
         {"2024-03-05 08:00:00"}, {"CH1"}, {""}, {8}, {7}, {false}, {false}, {"picSelReq 0", "addPicFinish"}},
        {"library group", [&](VNSearchPicWidget& g) { g.AddGrpFacePic(persons, chosen); }, {"Ann", "Abe"},
         {"", ""}, {"", ""}, {}, {3, 4}, {false, true}, {false, false}, {"addPicFinish"}},
        {"persons", [&](VNSearchPicWidget& g) { g.AddPicPersonSerach(persons, {5}); }, {"Ann", "Abe"},
         {"Ch2", "Ch1"}, {"", ""}, {}, {3, 4}, {true, false}, {false, false}, {"picSelReq 0", "addPicFinish"}},
        {"repeat visitors", [&](VNSearchPicWidget& g) { g.AddRepeatVisitorsPic(visitors, true, 0, 3); },
         {"Stranger", "Bob"}, {"Appeared times:3", "Appeared times:5"}, {"", ""}, {11, 12}, {1, 2},
         {false, false}, {true, true}, {"picSelReq 0", "addPicFinish"}},
        {"visits latest first", [&](VNSearchPicWidget& g) { g.AddDoubleClickedPic(visits); },
         {"2024-03-05 09:00:00", "2024-03-05 08:01:00", "2024-03-05 08:00:00"}, {"Ch3", "Ch2", "Ch1"}, {"", "", ""},
         {22, 23, 21}, {5, 6, 4}, {false, false, false}, {false, false, false}, {"picSelReq 0", "addPicFinish"}},
        {"empty faces", [&](VNSearchPicWidget& g) { g.AddPicWidget({}); }, {}, {}, {}, {}, {}, {}, {},
         {"picSelReq 0", "addPicFinish"}},
        {"empty group", [&](VNSearchPicWidget& g) { g.AddGrpFacePic({}, {}); }, {}, {}, {}, {}, {}, {}, {},
         {"addPicFinish"}},
    };
    VNSearchPicWidget grid;
    // Each fill replaces what the one before left.
    grid.AddHVPicWidget({snappedFace(0, 99, 0, 0), snappedFace(0, 98, 0, 0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case: the one before is destroyed with its connections, so signals
        // are not recorded twice on the shared grid.
        SignalLog log;
        watchGrid(log, grid);
        c.fill(grid);
        // The whole list is compared, so a pre-ticked tile must not report its tick during the
        // fill. The library group fill ends without the "picSelReq 0" that the other fills send.
        EXPECT_EQ(log.take(), c.endSignals);
        const QList<VNFaceImageWidget*> tiles = grid.tiles();
        // Stops the test here on a wrong number of tiles, since the loop below indexes the
        // expected lists by tile.
        ASSERT_EQ(tiles.size(), c.titles.size());
        EXPECT_EQ(grid.picCount(), tiles.size());
        for (int i = 0; i < tiles.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tiles[i]->getTitleText(), c.titles[i]);
            EXPECT_EQ(labelText(tiles[i], "m_pLabCh"), c.channels[i]);
            EXPECT_EQ(labelText(tiles[i], "m_pLabSimilarity"), c.similarities[i]);
            if (!c.ids.isEmpty()) {
                EXPECT_EQ(tiles[i]->m_id, c.ids[i]);
            }
            EXPECT_EQ(facetest::PersonShown(tiles[i]), c.persons[i]);
            EXPECT_EQ(tiles[i]->isSel(), c.checked[i]);
            // The grid is not on the screen, so the button is asked whether it would be visible
            // within its tile.
            EXPECT_EQ(tiles[i]->findChild<QWidget*>("m_pBtnInfo")->isVisibleTo(tiles[i]), c.infoShown[i]);
        }
        // The visitor tiles alone pass on double clicks and info requests.
        if (!tiles.isEmpty()) {
            QTest::mouseDClick(tiles[0], Qt::LeftButton);
            // The info button is expected for the repeat visitors only, so its flag also picks out
            // the one fill that reports double clicks.
            const bool visitorFill = c.infoShown[0];
            EXPECT_EQ(log.count("picDoubleClickReq " + QString::number(tiles[0]->m_id)), visitorFill ? 1 : 0);
        }
    }
    // The visits were sorted in place; the visitors stay in the caller's order.
    EXPECT_EQ(visits, (QList<VNRepeatVisitorsObj*>{&late, &middle, &early}));
    EXPECT_EQ(visitors, (QList<VNRepeatVisitorsObj*>{&stranger, &bob, &rare}));

    // A visitor matched to a person named "Stranger" is judged a stranger too.
    QList<VNRepeatVisitorsObj*> judged{&stranger, &bob, &named};
    // With a lowest count of 0 all three visitors get in. judgePic() is then false for 11, who has
    // no library face, true for Bob's 12, and false for 14 because of the library name. An id that
    // no visitor has, 404, gives true.
    grid.AddRepeatVisitorsPic(judged, false, 0, 0);
    EXPECT_FALSE(grid.judgePic(11));
    EXPECT_TRUE(grid.judgePic(12));
    EXPECT_FALSE(grid.judgePic(14));
    EXPECT_TRUE(grid.judgePic(404));
}

TEST(SearchPicWidget, APageOfThirtySnappedFacesShowsEachFacesPerson)
{
    QList<QJsonObject> page;
    // Neighbouring tiles show different persons, so a picture that lands on the wrong neighbour is
    // noticed. Persons repeat every eight tiles, which is why the ids are checked as well.
    for (int i = 0; i < 30; ++i) page.append(snappedFace(i % 8, 1000 + i, kMorning + i * 60, i % 2));
    VNSearchPicWidget grid;
    grid.resize(1000, 800);
    grid.AddPicWidget(page);
    const QList<VNFaceImageWidget*> tiles = grid.tiles();
    ASSERT_EQ(tiles.size(), 30);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(facetest::PersonShown(tiles[i]), i % 8);
        EXPECT_EQ(tiles[i]->m_id, 1000 + i);
    }
}

TEST(SearchPicWidget, TicksAreReportedAsSelectionAndRecords)
{
    const EngineType picker(1);  // a click ticks the face
    QList<QJsonObject> page;
    for (int i = 0; i < 30; ++i) page.append(snappedFace(i % 8, 100 + i, kMorning, 0));
    VNSearchPicWidget grid;
    grid.AddPicWidget(page);
    SignalLog log;
    watchGrid(log, grid);
    QList<VNFaceImageWidget*> tiles = grid.tiles();
    QTest::mouseClick(tiles[2], Qt::LeftButton);
    // The tick is reported first, as a state and then with its record, and the click comes last.
    // Tile 2 holds id 102, and the state 2 is Qt::Checked.
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 2", "selPicObj 2 102", "picClickReq 102"}));

    QList<QJsonObject> ticked;
    // The log keeps only the state and the id of a record, so this connection collects the records
    // themselves.
    QObject::connect(&grid, &VNSearchPicWidget::selPicObj, [&](int, QJsonObject record) { ticked.append(record); });
    grid.setAllPicChkStates(true);
    // Tile 102 was ticked by the click before, so only the other 29 change and report.
    EXPECT_EQ(log.count("picSelReq 2"), 29);
    ASSERT_EQ(ticked.size(), 29);
    // snappedFace() does not set this field, so it must have been added by the grid.
    EXPECT_TRUE(ticked[0].value("bFaceImage").toBool());
    log.take();
    QList<QJsonObject> selected;
    grid.getSelPic(selected);
    ASSERT_EQ(selected.size(), 30);
    // In the grid's order, whatever the order of the tiles in memory.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(selected[i].value("UUId").toInt(), 100 + i) << i;

    // These calls go by the record's id, not by the tile's position. 106 is unticked first so that
    // ticking it again is a change and gets reported; the unknown 404 leaves no line in the log.
    grid.setUnChecked(105);
    grid.setChkStatus(404);  // no tile has it
    grid.setUnChecked(106);
    grid.setChkStatus(106);
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 0", "selPicObj 0 105", "picSelReq 0", "selPicObj 0 106",
                                       "picSelReq 2", "selPicObj 2 106"}));
    grid.setAllPicChkStates(false);
    EXPECT_EQ(log.count("picSelReq 0"), 29);  // 105 was unticked already
    log.take();
    // The tile is found by the record's id, 107 here. A record that no tile holds is passed over
    // silently.
    grid.setOnePicChkStates(page[7]);
    grid.setOnePicChkStates(snappedFace(0, 404, 0, 0));
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 2", "selPicObj 2 107"}));

    // With 107 ticked just before, two tiles are ticked now, and deleting them leaves 28 of the
    // 30.
    grid.setChkStatus(108);
    grid.DelSelPic();
    EXPECT_EQ(grid.picCount(), 28);
    selected.clear();
    grid.getSelPic(selected);
    EXPECT_TRUE(selected.isEmpty());
    for (VNFaceImageWidget* tile : grid.tiles()) EXPECT_TRUE(tile->m_id != 107 && tile->m_id != 108);
}

TEST(SearchPicWidget, NamesFilterTheTilesWithoutRegardToCase)
{
    VNSearchPicWidget grid;
    // The records need no pictures, as only the names matter here. "ab" must match "Abc" despite
    // the capital and hide "xyz".
    grid.AddPicPersonSerach({{{"Id", 1}, {"Name", "Abc"}}, {{"Id", 2}, {"Name", "xyz"}}}, {});
    const QList<VNFaceImageWidget*> tiles = grid.tiles();
    grid.compareName("ab");
    EXPECT_FALSE(tiles[0]->isHidden());
    EXPECT_TRUE(tiles[1]->isHidden());
    // A null name filters nothing, so the hidden tile comes back.
    grid.compareName(QString());
    EXPECT_FALSE(tiles[1]->isHidden());
}

// A right press over a snapped face of the face search makes it current and offers the quick
// compare; nothing else does.
TEST(SearchPicWidget, ARightPressOverAFaceOffersTheQuickCompare)
{
    const EngineType search(0);
    QList<QJsonObject> page;
    for (int i = 0; i < 5; ++i) page.append(snappedFace(i, 300 + i, kMorning, 0));
    VNSearchPicWidget grid;
    grid.resize(1000, 600);
    grid.show();
    // The menu belongs to the grid and exists before the first fill, so the same pointer stays
    // usable across the refills below.
    auto* menu = grid.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    SignalLog log;
    watchGrid(log, grid);
    grid.AddPicWidget(page);
    log.take();

    VNFaceImageWidget* second = grid.tiles()[1];
    QTest::mousePress(second, Qt::RightButton, {}, QPoint(20, 40));
    EXPECT_TRUE(menu->isVisible());
    // The menu opens two pixels right of and below the press: (20, 40) gives (22, 42), in the
    // tile's coordinates.
    EXPECT_EQ(menu->pos(), second->mapToGlobal(QPoint(22, 42)));
    // A right press makes the face current for the menu but does not tick it.
    EXPECT_FALSE(second->isSel());
    menu->actions().at(0)->trigger();
    menu->hide();
    EXPECT_EQ(log.take(), QStringList{"quickCompareReq 301"});

    // A refill removes the current tile: the stale menu asks for nothing.
    grid.AddPicWidget(page);
    log.take();
    menu->actions().at(0)->trigger();
    EXPECT_EQ(log.take(), QStringList());

    // Each row breaks one of the two conditions: the first has the face search on but other tiles,
    // the second has face tiles but the face search off. A menu in either row means that one
    // condition is no longer checked.
    const struct {
        const char* name;
        bool faceSearch;
        bool humans;
    } quiet[] = {{"human and vehicle tiles", true, true}, {"human and vehicle search", false, false}};
    for (const auto& c : quiet) {
        SCOPED_TRACE(c.name);
        grid.setFaceSearch(c.faceSearch);
        if (c.humans) {
            grid.AddHVPicWidget(page);
        } else {
            grid.AddPicWidget(page);
        }
        QTest::mousePress(grid.tiles()[1], Qt::RightButton);
        EXPECT_FALSE(menu->isVisible());
    }
    grid.setFaceSearch(true);
}

// Records as a faulty device may send them: pictures that are no picture or claim a huge
// size, values of the wrong type. Each still gets a tile without a picture, and the fill ends.
TEST(SearchPicWidget, BadPicturesAndValuesGiveEmptyTilesWithoutCrash)
{
    // Text that is not Base64, Base64 that is no picture, a forged size, a null text and two wrong
    // types. The last entry, undefined, stands for a record without the field.
    const QJsonValue pictures[] = {
        QStringLiteral("not base64 at all !!!"), QString::fromLatin1(QByteArray("no picture").toBase64()),
        facetest::ForgedHugeBase64(), QString(), 5, QJsonArray{1, 2}, QJsonValue(QJsonValue::Undefined),
    };
    QList<QJsonObject> records;
    for (const QJsonValue& picture : pictures) {
        // The other fields are bad too: a negative time is shown as the start of 1970, and a
        // channel given as text is shown as "Ch1".
        QJsonObject record{{"UUId", "12"}, {"StartTime", -5}, {"Chn", "abc"}, {"Similarity", "x"}};
        if (!picture.isUndefined()) record.insert("FaceImage", picture);
        records.append(record);
    }
    // The opposite end: a time far beyond what a device can mean, with the channel and the id of
    // wrong types.
    records.append(QJsonObject{{"StartTime", 1e300}, {"Chn", QJsonObject{}}, {"UUId", QJsonArray{}}});
    VNSearchPicWidget grid;
    SignalLog log;
    watchGrid(log, grid);
    grid.AddPicWidget(records);
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 0", "addPicFinish"}));
    const QList<VNFaceImageWidget*> tiles = grid.tiles();
    ASSERT_EQ(tiles.size(), records.size());
    // Leaves out the last record, whose time is checked on its own below.
    for (int i = 0; i < tiles.size() - 1; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(drawsPicture(tiles[i]));
        EXPECT_EQ(tiles[i]->getTitleText(), QStringLiteral("1970-01-01 00:00:00"));
        EXPECT_EQ(labelText(tiles[i], "m_pLabCh"), QStringLiteral("Ch1"));
    }
    // 1e300 is cut down to 4294967295, the largest unsigned 32-bit number of seconds, which is
    // this moment in UTC.
    EXPECT_EQ(tiles.last()->getTitleText(), QStringLiteral("2106-02-07 06:28:15"));
    // The same records go through two other fills. Only their closing signals are checked, which
    // shows that both ran to the end.
    grid.AddHVPicWidget(records);
    grid.AddPicPersonSerach(records, {});
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 0", "addPicFinish", "picSelReq 0", "addPicFinish"}));
}

TEST(SearchPicWidget, VisitorsSortByTimeOrCount)
{
    // Rules 0 and 1 sort by time, rising and falling; 2 and 3 do the same by count. For rule 0 the
    // minutes 30, 10, 20 give the indexes 1, 2, 0. Rule 4 must leave the list alone: its input
    // would be reversed by a rising sort on time or a falling one on count.
    const struct {
        int rule;
        QList<int> counts;
        QList<int> minutes;
        QList<int> order;  // indexes into the input, after sorting
    } cases[] = {
        {2, {5, 3, 5, 1}, {0, 0, 0, 0}, {3, 1, 0, 2}},
        {3, {5, 3, 5, 1}, {0, 0, 0, 0}, {0, 2, 1, 3}},
        {0, {0, 0, 0}, {30, 10, 20}, {1, 2, 0}},
        {1, {0, 0, 0}, {30, 10, 20}, {0, 2, 1}},
        {4, {1, 2}, {5, 1}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Sized once and never grown, so the pointers put into the list stay valid and can be
        // turned back into indexes after the sort.
        std::vector<VNRepeatVisitorsObj> visitors(c.counts.size());
        QList<VNRepeatVisitorsObj*> list;
        for (int i = 0; i < c.counts.size(); ++i) {
            visitors[i].m_count = c.counts[i];
            visitors[i].m_firstTime = QDateTime::fromSecsSinceEpoch(kMorning + c.minutes[i] * 60, Qt::UTC);
            list.append(&visitors[i]);
        }
        VNSearchPicWidget::sortByRule(c.rule, list);
        QList<int> order;
        // The distance from the start of the vector is the visitor's index in the input.
        for (VNRepeatVisitorsObj* v : list) order.append(int(v - visitors.data()));
        if (c.rule == 2 || c.rule == 3) {
            // Equal counts may come in either order: compare the counts.
            QList<int> counts, want;
            for (int i : order) counts.append(c.counts[i]);
            for (int i : c.order) want.append(c.counts[i]);
            EXPECT_EQ(counts, want);
        } else {
            EXPECT_EQ(order, c.order);
        }
    }
}

}  // namespace
