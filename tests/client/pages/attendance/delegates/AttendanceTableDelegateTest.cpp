// The persons x days table's delegate in an offscreen view: each day column shows the
// picture of its rating (late and left early as both pictures, 10 pixels left and right of
// the centre; no picture for a day not rated or an unknown code, nor before the first
// search sets the end column), and the detail button asks for the row's detail only on a
// left release on it after the press, which the view also takes to select the row.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardItemModel>

#include "AttendanceDelegateSupport.h"
#include "FaceDbViewSupport.h"
#include "VNAttendanceTableDelegate.h"
#include "VNAttendanceTableModel.h"

namespace {

constexpr int kRatingRole = VNAttendanceTableModel::kRatingRole;
constexpr int kDetail = VNAttendanceTableDelegate::kDetailColumn;

const QColor kNormal("#06446a");
const QColor kLate("#EE7942");
const QColor kLeaveEarly("#FA4616");
const QColor kAbsent("#E43333");

// Day states of row 0 from column 4 on, and row 1 alike.
const int kStates[] = {1, 2, 4, 6, 8, 0, 3};
constexpr int kDays = 7;

struct Table {
    Table() : model(2, 4 + kDays + 3), delegate(new VNAttendanceTableDelegate), view(&model, delegate)
    {
        delegate->setParent(&view.table);
        for (int r = 0; r < 2; ++r) {
            for (int d = 0; d < kDays; ++d) model.setData(model.index(r, 4 + d), kStates[d], kRatingRole);
        }
        view.table.horizontalHeader()->setDefaultSectionSize(60);
        view.table.resize(1000, 200);
    }

    QImage shot() { return view.viewport()->grab().toImage(); }
    QPoint centre(int row, int column) const
    {
        const QRect cell = view.cell(row, column);
        return QPoint(cell.x() + (cell.width() - 25) / 2 + 12, cell.y() + (cell.height() - 25) / 2 + 12);
    }

    QStandardItemModel model;
    VNAttendanceTableDelegate* delegate;
    facedbview::View view;
};

bool AnyPicture(const QImage& shot, const QRect& cell)
{
    for (const QColor& c : {kNormal, kLate, kLeaveEarly, kAbsent}) {
        if (attview::CountNear(shot, cell, c) > 0) return true;
    }
    return false;
}

}  // namespace

TEST(AttendanceTableDelegate, EachDayShowsThePictureOfItsRating)
{
    Table t;
    t.delegate->setEndIndex(4 + kDays);
    const QImage shot = t.shot();
    EXPECT_TRUE(attview::SpotIs(shot, t.centre(0, 4), kNormal));
    EXPECT_TRUE(attview::SpotIs(shot, t.centre(0, 5), kLate));
    EXPECT_TRUE(attview::SpotIs(shot, t.centre(0, 6), kLeaveEarly));
    EXPECT_TRUE(attview::SpotIs(shot, t.centre(0, 8), kAbsent));
    // Late and left early: left early 10 pixels left of the centre, late 10 pixels right.
    EXPECT_TRUE(attview::SpotIs(shot, t.centre(0, 7) - QPoint(10, 0), kLeaveEarly));
    EXPECT_TRUE(attview::SpotIs(shot, t.centre(0, 7) + QPoint(10, 0), kLate));
    // Not rated and an unknown code: nothing.
    EXPECT_FALSE(AnyPicture(shot, t.view.cell(0, 9)));
    EXPECT_FALSE(AnyPicture(shot, t.view.cell(0, 10)));
    // The fixed and counter columns show no picture.
    EXPECT_FALSE(AnyPicture(shot, t.view.cell(0, 2)));
    EXPECT_FALSE(AnyPicture(shot, t.view.cell(0, 11)));
}

TEST(AttendanceTableDelegate, DaysPastTheEndColumnShowNoPicture)
{
    Table t;
    QImage shot = t.shot();
    for (int d = 0; d < kDays; ++d) EXPECT_FALSE(AnyPicture(shot, t.view.cell(0, 4 + d))) << d;
    t.delegate->setEndIndex(6);
    t.view.viewport()->update();
    shot = t.shot();
    EXPECT_TRUE(attview::SpotIs(shot, t.centre(0, 5), kLate));
    EXPECT_FALSE(AnyPicture(shot, t.view.cell(0, 6)));
}

TEST(AttendanceTableDelegate, TheDetailButtonOpensOnAReleaseOnIt)
{
    Table t;
    QSignalSpy opened(t.delegate, &VNAttendanceTableDelegate::openDetail);
    const QPoint button = t.centre(1, kDetail);
    const QPoint beside = t.view.cell(1, kDetail).topLeft() + QPoint(2, 2);

    // The press is left to the view too, which selects the row; the release opens.
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, button, 1, kDetail));
    EXPECT_EQ(opened.size(), 0);
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, button, 1, kDetail));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.takeFirst().at(0).toInt(), 1);

    // A release beside the button after a press on it, a right click and clicks in other
    // columns open nothing.
    t.view.send(QEvent::MouseButtonPress, button, 1, kDetail);
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, beside, 1, kDetail));
    t.view.click(button, Qt::RightButton);
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonRelease, t.centre(1, 4), 1, 4));
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, t.centre(1, 4), 1, 4));
    EXPECT_EQ(opened.size(), 0);

    // Through the view: the click selects the row and opens its detail.
    t.view.click(t.centre(0, kDetail));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.takeFirst().at(0).toInt(), 0);
    EXPECT_TRUE(t.view.table.selectionModel()->isRowSelected(0, QModelIndex()));
}

// The drawn button takes the pressed look while the pointer is pressed on it and the hover
// look while it moves over it, from its sprite's frames.
TEST(AttendanceTableDelegate, TheDetailButtonShowsItsSprite)
{
    Table t;
    const QRect button(t.centre(0, kDetail) - QPoint(12, 12), QSize(25, 25));
    const QColor normal("#4A4A4A");
    const QColor hover("#FA4616");
    QImage shot = t.shot();
    EXPECT_GT(attview::CountNear(shot, button, normal), 20);
    EXPECT_EQ(attview::CountNear(shot, button, hover), 0);
    t.view.send(QEvent::MouseMove, t.centre(0, kDetail), 0, kDetail);
    t.view.viewport()->update();
    shot = t.shot();
    EXPECT_GT(attview::CountNear(shot, button, hover), 20);
}
