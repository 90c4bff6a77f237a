// The device tree's delegate of the attendance page: a node shows the check box of its role
// 372 value unless the value is "UnShowCheckBox"; a left press or double click on the box
// turns unchecked and partly checked into checked and checked into unchecked; a release is
// taken without a change; moves, other buttons and values of 3 or more change nothing.

#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "FaceDbViewSupport.h"
#include "VNAttendanceDelegate.h"

namespace {

constexpr int kTreeRole = VNAttendanceDelegate::kAttendanceCheckRole;

struct TreeView {
    // One node per value, in rows.
    explicit TreeView(const QList<QVariant>& values) : model(values.size(), 1), view(&model, &delegate)
    {
        for (int r = 0; r < values.size(); ++r) {
            QStandardItem* item = model.item(r, 0);
            if (item == nullptr) {
                item = new QStandardItem(QStringLiteral("node %1").arg(r));
                model.setItem(r, 0, item);
            }
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(values.at(r), kTreeRole);
        }
    }

    QRect box(int row) const
    {
        QStyleOptionViewItem option = view.option(row, 0);
        return delegate.checkBoxRect(option, model.index(row, 0));
    }
    int value(int row) const { return model.index(row, 0).data(kTreeRole).toInt(); }

    QStandardItemModel model;
    VNAttendanceDelegate delegate;
    facedbview::View view;
};

}  // namespace

TEST(AttendanceTreeDelegate, APressOnTheBoxTurnsEachStateIntoTheNext)
{
    const struct {
        int before;
        int after;
    } cases[] = {{0, 2}, {1, 2}, {2, 0}, {3, 3}, {7, 7}};
    for (const auto& c : cases) {
        TreeView t({c.before});
        const QRect box = t.box(0);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(t.view.send(QEvent::MouseButtonPress, box.center(), 0, 0)) << c.before;
        EXPECT_EQ(t.value(0), c.after) << c.before;
    }
    // A double click toggles like a press; a release is taken and changes nothing.
    TreeView t({0});
    const QPoint box = t.box(0).center();
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonDblClick, box, 0, 0));
    EXPECT_EQ(t.value(0), 2);
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, box, 0, 0));
    EXPECT_EQ(t.value(0), 2);
}

TEST(AttendanceTreeDelegate, NothingElseToggles)
{
    TreeView t({0, QStringLiteral("UnShowCheckBox")});
    const QPoint box = t.box(0).center();
    EXPECT_FALSE(t.view.send(QEvent::MouseMove, box, 0, 0));
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, box, 0, 0, Qt::RightButton));
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, t.view.cell(0, 0).topRight() - QPoint(4, -4), 0, 0));
    EXPECT_EQ(t.value(0), 0);

    // A node without a check box has no box to hit.
    EXPECT_TRUE(t.box(1).isEmpty());
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, box + QPoint(0, t.view.cell(1, 0).y()), 1, 0));
    EXPECT_EQ(t.model.index(1, 0).data(kTreeRole).toString(), "UnShowCheckBox");

    // A disabled node takes nothing.
    t.model.item(0, 0)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, box, 0, 0));
    EXPECT_EQ(t.value(0), 0);
}

TEST(AttendanceTreeDelegate, AClickThroughTheViewChecksTheNode)
{
    TreeView t({1, 2});
    t.view.click(t.box(0).center());
    t.view.click(t.box(1).center());
    EXPECT_EQ(t.value(0), 2);
    EXPECT_EQ(t.value(1), 0);
}
