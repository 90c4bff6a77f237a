// The checkable channel list: the device-login list of the login device's channels with its
// stream menu and drag, and the picker that other pages fill by device.

#include "PageTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include "Model_ServiceLocator.h"
#include "PreviewDevList.h"
#include "PreviewTree.h"

using namespace pagetest;

namespace {

// Replaces the step that would run the drag, which would otherwise wait for a real drop, and keeps
// copies of what the drag carried for the test to check.
class RecordingList : public PreviewDevList
{
public:
    int drags = 0;
    QByteArray payload;
    QString text;
    // Starts at -1 because a drag without a picture would give 0.
    int pictureWidth = -1;

protected:
    void runDrag(QDrag* drag) override
    {
        ++drags;
        payload = drag->mimeData()->data(QString::fromLatin1(PreviewTree::kDragFormat));
        text = drag->mimeData()->text();
        pictureWidth = drag->pixmap().width();
        // The mime data belongs to the drag and goes with it, so everything is copied out first.
        delete drag;
    }
};

void show(QWidget& w)
{
    w.resize(300, 400);
    w.show();
    // A failed assertion leaves only this helper, not the calling test. The window must be exposed
    // before the row rectangles are used.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

void rightClick(QListWidget& list, const QPoint& pos)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list.viewport(), &event);
}

// The move goes two pixels past the start distance, so 12 for a distance of 10. It is built by
// hand to state that the left button is held, and is delivered before the call returns.
void dragFrom(QListWidget& list, const QPoint& from)
{
    const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

TEST(DevListTest, DeviceLoginListRowsMenuAndDrag)
{
    PageWorld world(1);
    DeviceSpec spec;
    spec.channels = 3;
    TestDevice* d = world.add(spec);
    RecordingList list;
    show(list);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("ch2"));
    // The exact comparison also rules out the check box that the picker's rows have.
    EXPECT_EQ(list.item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(list.item(0)->sizeHint().height(), 30);
    EXPECT_EQ(list.m_pActMainStream->text(), Text(238));

    // Stream 0 is the main stream, so its entry is the disabled one when the menu opens.
    d->ch(1)->m_nStreamType = 0;
    rightClick(list, list.visualItemRect(list.item(1)).center());
    EXPECT_TRUE(list.m_pChMenu->isVisible());
    EXPECT_FALSE(list.m_pActMainStream->isEnabled());
    EXPECT_TRUE(list.m_pActSubStream->isEnabled());
    list.m_pChMenu->hide();

    // Below the last row: no menu.
    rightClick(list, QPoint(5, list.viewport()->height() - 3));
    // Three rows of 30 pixels end far above the bottom of the 400 pixel list, so the click meets
    // no item.
    EXPECT_FALSE(list.m_pChMenu->isVisible());

    dragFrom(list, list.visualItemRect(list.item(2)).center());
    ASSERT_EQ(list.drags, 1);
    EXPECT_EQ(list.payload.size(), 24);
    EXPECT_EQ(list.text, QStringLiteral("2"));
    EXPECT_EQ(list.pictureWidth, 20);

    // Icon refreshes: a row that does not exist changes nothing.
    list.updateItemIcon(7);
    // Valid rows are 0 to 2; the two calls try a number past the end and one before the start.
    list.updateItemIcon(-1);
    emit d->ch(0)->updateListItemIcon(0);
    EXPECT_EQ(list.count(), 3);
}

TEST(DevListTest, PickerInAccountLoginChecksRowsAndNeitherDragsNorShowsAMenu)
{
    PageWorld world(0);
    DeviceSpec spec;
    spec.channels = 3;
    TestDevice* d = world.add(spec);
    world.build();
    RecordingList list;
    show(list);
    EXPECT_EQ(list.count(), 0);
    list.addItemByDev(nullptr);
    EXPECT_EQ(list.count(), 0);
    list.addItemByDev(d->dev.get());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(list.item(0)->flags() & Qt::ItemIsUserCheckable);
    list.item(0)->setCheckState(Qt::Checked);
    list.item(2)->setCheckState(Qt::Checked);
    QList<int> rows;
    // The return value is 3 although only two rows are checked, so it must not be read as the
    // number of checked rows. The checked ones come back through the argument.
    EXPECT_EQ(list.getChNo(rows), 3);
    EXPECT_EQ(rows, (QList<int>{0, 2}));

    // Row 1 is a real row and the move is long enough, so the refusal comes from the list's mode
    // and not from the position.
    dragFrom(list, list.visualItemRect(list.item(1)).center());
    EXPECT_EQ(list.drags, 0);
    rightClick(list, list.visualItemRect(list.item(1)).center());
    EXPECT_FALSE(list.m_pChMenu->isVisible());
}

}  // namespace
