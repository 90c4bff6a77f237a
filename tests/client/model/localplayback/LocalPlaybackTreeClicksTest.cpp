// The local playback page's tree as the operator uses it: the shared tree in a view with the
// page's delegate, checked by clicks on the channels' boxes.

#include "LocalTreeSupport.h"

#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include "VNLocalPlayBackModelDelege.h"
#include "XmlLanguage.h"

using namespace checktest;
using namespace localtreetest;

// Puts only the shared tree in a view, with no local model beside it. Clicks go through the view
// to the delegate, and heard collects the month requests the model sends in answer.
class LocalPlaybackTreeClicks : public CheckTree
{
protected:
    void SetUp() override
    {
        CheckTree::SetUp();
        view.setModel(tree.model.get());
        view.setItemDelegate(&delegate);
        view.resize(300, 900);
        // Rows under a collapsed parent have an empty visualRect, so box() would have nothing to
        // aim at.
        view.expandAll();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QObject::connect(tree.model.get(), &vnTreeModel::localPbMonthSearchReq, [this](vnChannelData* ch, bool on) {
            heard << heardAs(ch, on);
        });
    }

    QRect box(quint64 id)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        // initFrom sets the rect to the whole view's, so the row's own rect has to be put in after
        // it.
        option.rect = view.visualRect(index(id));
        option.widget = &view;
        return delegate.checkBoxRect(option, index(id));
    }

    void click(quint64 id, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view.viewport(), button, Qt::NoModifier, box(id).center());
    }

    // Declared before the view, which does not own it, so that the view is destroyed first.
    VNLocalPlayBackModelDelege delegate;
    QTreeView view;
    QStringList heard;
};

TEST_F(LocalPlaybackTreeClicks, ClicksOnTheBoxesCheckUpToThePlayWindows)
{
    for (quint64 id = kFirstA; id < kFirstA + kWindows; ++id) {
        ASSERT_FALSE(box(id).isEmpty()) << id;
        click(id);
    }
    EXPECT_EQ(listOf(kLocalPbRole)->size(), kWindows);
    EXPECT_EQ(heard.size(), kWindows);
    EXPECT_EQ(heard.first(), QStringLiteral("20+"));

    // Channels 20 to 35 now hold the windows, so the click on 36 is refused and heard does not
    // grow.
    markToast();
    click(kLastA);
    EXPECT_EQ(toastText(), LoadStringFromID(kLimitTextId));
    EXPECT_EQ(state(kLastA, kLocalPbRole), Qt::Unchecked);
    EXPECT_EQ(heard.size(), kWindows);

    heard.clear();
    // Unchecking 20 frees one window, so 36 is now taken and goes to the end of the list.
    click(20);
    click(kLastA);
    EXPECT_EQ(heard, (QStringList{"20-", "36+"}));
    EXPECT_EQ(listed(kLocalPbRole).last(), kLastA);
}

TEST_F(LocalPlaybackTreeClicks, GroupsHaveNoBoxAndOtherClicksCheckNothing)
{
    for (quint64 id : {kTop, kGroupA, kGroupB, kGroupC}) {
        EXPECT_TRUE(box(id).isEmpty()) << id;
        EXPECT_EQ(shown(id, kLocalPbRole).toString(), QStringLiteral("UnShowCheckBox"));
        // With no box to aim at, the click goes to the middle of the group's row.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(index(id)).center());
    }
    // This click lands on the box of 40, so only the button differs from a checking click. The
    // next one uses the left button but lands 5 pixels from the row's right edge, off the box.
    click(40, Qt::RightButton);
    const QRect row = view.visualRect(index(41));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.right() - 5, row.center().y()));
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(listOf(kLocalPbRole)->isEmpty());
    // A click beside the box is the view's: it selects the row.
    EXPECT_EQ(view.currentIndex(), index(41));
}
