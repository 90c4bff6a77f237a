// The attendance tile grid: filling it from face records (numbering, pictures, records that
// start checked), reading the checked records back, checking all, and removing tiles.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>

#include "FaceWidgetsSupport.h"
#include "vnAttendanceCompareWidget.h"
#include "vnAttendanceFaceImageWidget.h"

namespace {

// Builds a face record with the name "P" plus its id, so person(5, 1) is titled "P5". The bSelOnUi
// key is inserted just for records that start checked; the others lack the key instead of holding
// false.
QJsonObject person(qint64 id, int picture, bool checked = false)
{
    QJsonObject record{{"Id", id}, {"Name", QStringLiteral("P%1").arg(id)}, {"Image1", facetest::FaceBase64(picture)}};
    if (checked) record.insert("bSelOnUi", true);
    return record;
}

// Sorts the ids, so the expectations don't depend on the order in which the grid hands records
// back. Duplicates stay: a person listed twice gives its id twice.
QList<qint64> idsOf(const QList<QJsonObject>& records)
{
    QList<qint64> out;
    for (const QJsonObject& record : records) out << record.value("Id").toVariant().toLongLong();
    std::sort(out.begin(), out.end());
    return out;
}

// Both grid signals go into one list, so a test also checks their order relative to each other.
class AttendanceGrid : public ::testing::Test
{
protected:
    AttendanceGrid()
    {
        QObject::connect(&grid, &vnAttendanceCompareWidget::picSelReq, &grid,
                         [this](int state) { signals_ << QStringLiteral("sel %1").arg(state); });
        QObject::connect(&grid, &vnAttendanceCompareWidget::addPicFinish, &grid,
                         [this] { signals_ << QStringLiteral("finish"); });
    }
    QStringList titles() const
    {
        QStringList out;
        for (vnAttendanceFaceImageWidget* tile : grid.tiles()) out << tile->getTitleText();
        return out;
    }
    // Returns the signals since the last call and empties the list, so each expectation covers
    // just the steps after the previous take().
    QStringList take()
    {
        QStringList out = signals_;
        signals_.clear();
        return out;
    }
    // With false the grid hands back every tile's record, with true those of the checked tiles.
    QList<qint64> selected(bool onlyChecked)
    {
        QList<QJsonObject> out;
        grid.getSelPic(out, onlyChecked);
        return idsOf(out);
    }

    vnAttendanceCompareWidget grid;
    QStringList signals_;
};

TEST_F(AttendanceGrid, FillTitlesTilesWithTheirNamesOrTheirPlaceAndReportsOnlyTheClosingState)
{
    // These two records cover the missing picture and the undecodable one. Both must still get a
    // tile, and the second has no name either, so its title falls back to "3", its place counted
    // from 1.
    QJsonObject noPicture{{"Id", 7}, {"Name", "NoPic"}};
    QJsonObject badPicture{{"Id", 8}, {"Image1", "%%% not base64 %%%"}};
    const QJsonObject twice = person(9, 3);
    grid.AddPicWidget({person(5, 1, true), noPicture, badPicture, twice, twice});
    // The first record starts checked, yet no "sel 2" appears: a fill reports state 0 once and
    // then that it has finished.
    EXPECT_EQ(take(), QStringList({"sel 0", "finish"}));
    // A person without a name is titled with its place in the list.
    EXPECT_EQ(titles(), QStringList({"P5", "NoPic", "3", "P9", "P9"}));
    ASSERT_EQ(grid.picCount(), 5);
    const QList<vnAttendanceFaceImageWidget*> tiles = grid.tiles();
    EXPECT_TRUE(tiles[0]->isSel());
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(tiles[i]->isSel()) << i;
    for (vnAttendanceFaceImageWidget* tile : tiles) {
        EXPECT_EQ(tile->kind(), 0);
        EXPECT_TRUE(tile->findChild<QFrame*>("m_pFrameBottom")->isHidden());
        // The check box shows no text: assistive technology reads it by the tile's person.
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(tile->findChild<QCheckBox*>("m_pChkSel"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(QAccessible::Name), tile->getTitleText());
    }
    EXPECT_EQ(selected(true), QList<qint64>({5}));
    // The record passed twice keeps two tiles, so id 9 comes back twice; the grid doesn't merge
    // equal ids.
    EXPECT_EQ(selected(false), QList<qint64>({5, 7, 8, 9, 9}));

    // A tile without a picture is still checkable, and says so.
    tiles[1]->findChild<QCheckBox*>("m_pChkSel")->click();
    EXPECT_EQ(take(), QStringList({"sel 2"}));
    EXPECT_EQ(selected(true), QList<qint64>({5, 7}));

    // Places restart at 1; the old tiles are gone.
    grid.AddPicWidget({person(20, 2), person(21, 4)});
    EXPECT_EQ(take(), QStringList({"sel 0", "finish"}));
    EXPECT_EQ(titles(), QStringList({"P20", "P21"}));
    EXPECT_EQ(selected(false), QList<qint64>({20, 21}));
    // A nameless record shows the numbering restart: its title is "1", not a number continued from
    // the two tiles before it.
    grid.AddPicWidget({QJsonObject{{"Id", 30}}});
    EXPECT_EQ(take(), QStringList({"sel 0", "finish"}));
    EXPECT_EQ(titles(), QStringList({"1"}));
}

TEST_F(AttendanceGrid, EmptyFillRemovesEveryTileAndStillReports)
{
    grid.AddPicWidget({person(1, 1), person(2, 2)});
    // Drops the signals of the first fill, so the check below sees those of the empty one.
    take();
    grid.AddPicWidget({});
    EXPECT_EQ(grid.picCount(), 0);
    EXPECT_EQ(take(), QStringList({"sel 0", "finish"}));
}

TEST_F(AttendanceGrid, CheckAllThenRemoveTheCheckedTiles)
{
    grid.AddPicWidget({person(1, 1), person(2, 2, true), person(3, 3)});
    take();

    QList<QJsonObject> removed;
    // Record 2 alone is checked, so one box changes and one signal comes. Checking all afterwards
    // changes three boxes and gives three signals.
    grid.setAllPicChkStates(false);
    EXPECT_EQ(take(), QStringList({"sel 0"}));
    grid.delSelPic(removed);
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(grid.picCount(), 3);

    grid.setAllPicChkStates(true);
    EXPECT_EQ(take(), QStringList({"sel 2", "sel 2", "sel 2"}));
    EXPECT_EQ(selected(true), QList<qint64>({1, 2, 3}));

    // Unchecks the middle tile, so the removal has to skip over it: 1 and 3 go and 2 stays. The
    // list passed in is still empty from the earlier call.
    grid.tiles().at(1)->setChkState(false);
    take();
    grid.delSelPic(removed);
    EXPECT_EQ(idsOf(removed), QList<qint64>({1, 3}));
    EXPECT_EQ(selected(false), QList<qint64>({2}));
    EXPECT_EQ(take(), QStringList());

    // Removing tiles, whether the checked ones or all of them, sends no signal, unlike filling the
    // grid with an empty list.
    grid.delAllPic();
    EXPECT_EQ(grid.picCount(), 0);
    EXPECT_EQ(take(), QStringList());
}

}  // namespace
