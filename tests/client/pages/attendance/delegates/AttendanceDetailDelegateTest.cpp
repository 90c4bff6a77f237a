// The detail table's delegate in an offscreen view: column 0 shows the check box (checked or
// not) and the row number (row + 1) beside it; a left press on the box writes the opposite
// mark (2 or 0) and a release there changes nothing; the play button asks to play its row on
// a left release on it and shows the tool tip "Play" while the pointer moves over it.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolTip>

#include "AttendanceDelegateSupport.h"
#include "FaceDbViewSupport.h"
#include "VNAttendanceDetailDelegate.h"

using facedbview::CheckBoxMiddle;

namespace {

constexpr int kRecordCheckRole = VNAttendanceDetailDelegate::kCheckRole;
constexpr int kPlayColumn = VNAttendanceDetailDelegate::kPlayColumn;
const QColor kCheckedBox("#FA4616");
const QColor kUncheckedBox("#878787");

struct Records {
    Records() : model(3, 5), view(&model, &delegate)
    {
        for (int r = 0; r < 3; ++r) {
            model.setItem(r, 0, new QStandardItem);
            model.item(r, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            model.setData(model.index(r, 0), false, kRecordCheckRole);
        }
    }

    bool checked(int row) const { return model.index(row, 0).data(kRecordCheckRole).toBool(); }
    QRect box(int row) const { return delegate.getCheckBoxRect(view.option(row, 0)); }
    QPoint play(int row) const { return view.cell(row, kPlayColumn).center(); }

    QStandardItemModel model;
    VNAttendanceDetailDelegate delegate;
    facedbview::View view;
};

}  // namespace

TEST(AttendanceDetailDelegate, APressOnTheBoxTogglesTheRow)
{
    Records t;
    const QPoint box = CheckBoxMiddle(t.view.cell(1, 0));
    ASSERT_TRUE(t.box(1).contains(box));
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonPress, box, 1, 0));
    EXPECT_TRUE(t.checked(1));
    EXPECT_EQ(t.model.index(1, 0).data(kRecordCheckRole).toInt(), 2);
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonRelease, box, 1, 0));
    EXPECT_TRUE(t.checked(1));
    t.view.click(box);
    EXPECT_FALSE(t.checked(1));
    EXPECT_EQ(t.model.index(1, 0).data(kRecordCheckRole).toInt(), 0);

    // Beside the box, with the right button, or in another column: no change.
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, facedbview::AwayFromCheckBox(t.view.cell(1, 0)), 1, 0));
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, box, 1, 0, Qt::RightButton));
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, CheckBoxMiddle(t.view.cell(1, 2)), 1, 2));
    EXPECT_FALSE(t.checked(1));
}

TEST(AttendanceDetailDelegate, ShowsTheMarkAndTheRowNumber)
{
    Records t;
    t.model.setData(t.model.index(2, 0), true, kRecordCheckRole);
    const QImage shot = t.view.viewport()->grab().toImage();
    EXPECT_GT(attview::CountNear(shot, t.box(2), kCheckedBox), 0);
    EXPECT_EQ(attview::CountNear(shot, t.box(0), kCheckedBox), 0);
    EXPECT_GT(attview::CountNear(shot, t.box(0), kUncheckedBox), 0);
    // The number beside the box: black ink right of it.
    for (int r = 0; r < 3; ++r) {
        const QRect box = t.box(r);
        const QRect number(box.right() + 6, box.top(), 50, box.height());
        EXPECT_GT(attview::CountNear(shot, number, Qt::black), 0) << r;
    }
}

TEST(AttendanceDetailDelegate, ThePlayButtonPlaysItsRowOnARelease)
{
    Records t;
    QSignalSpy play(&t.delegate, &VNAttendanceDetailDelegate::playVideo);
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, t.play(2), 2, kPlayColumn));
    EXPECT_EQ(play.size(), 0);
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, t.play(2), 2, kPlayColumn));
    ASSERT_EQ(play.size(), 1);
    EXPECT_EQ(play.takeFirst().at(0).toInt(), 2);

    const QPoint beside = t.view.cell(2, kPlayColumn).topLeft() + QPoint(2, 2);
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, beside, 2, kPlayColumn));
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, t.play(2), 2, kPlayColumn, Qt::RightButton));
    EXPECT_EQ(play.size(), 0);

    EXPECT_TRUE(t.view.send(QEvent::MouseMove, t.play(0), 0, kPlayColumn));
    EXPECT_EQ(QToolTip::text(), "Play");
    QToolTip::hideText();

    t.view.click(t.play(1));
    ASSERT_EQ(play.size(), 1);
    EXPECT_EQ(play.takeFirst().at(0).toInt(), 1);
}
