// The check box delegate of the channel-picking trees, in a tree view over a small model:
// channel rows carry a check state in both page roles, group rows answer "UnShowCheckBox".
#include "VNPlayBackModelDelege.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

constexpr int kRemote = VNPlayBackModelDelege::kRemotePlaybackRole;
constexpr int kPicture = VNPlayBackModelDelege::kPicturePlaybackRole;

// A shown tree with one group of three channels, under a delegate made for one page: kind 1 works
// on the remote role, kind 0 on the picture role.
struct Tree
{
    explicit Tree(int kind) : delegate(kind)
    {
        auto* group = new QStandardItem(QStringLiteral("Lobby"));
        group->setData(QStringLiteral("UnShowCheckBox"), kRemote);
        group->setData(QStringLiteral("UnShowCheckBox"), kPicture);
        // The group is flagged checkable like the channels, so the flag cannot be what hides its
        // box.
        group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Row number and start state are the same, 0, 1 and 2 for unchecked, partly checked and
        // checked, and both roles start alike.
        for (int state : {0, 1, 2}) {
            auto* ch = new QStandardItem(QStringLiteral("CH%1").arg(state));
            ch->setData(state, kRemote);
            ch->setData(state, kPicture);
            ch->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            group->appendRow(ch);
        }
        model.appendRow(group);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(300, 200);
        // Rows in a collapsed group have an empty visual rectangle, and the clicks below need a
        // place to aim at.
        view.expandAll();
        view.show();
        QTest::qWaitForWindowExposed(&view);
    }

    QModelIndex channel(int row) { return model.index(row, 0, model.index(0, 0)); }

    // Where the delegate draws the row's check box (an empty rectangle when it draws none).
    QRect box(const QModelIndex& index)
    {
        // The delegate's own option decides whether there is a box, and the style then tells where
        // it lies in the row; clicks aim at the centre of that rectangle.
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = view.visualRect(index);
        option.widget = &view;
        QStyleOptionViewItem drawn(option);
        drawn.features = {};
        probe(drawn, index);
        if (!(drawn.features & QStyleOptionViewItem::HasCheckIndicator)) return QRect();
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &drawn, &view);
    }

    void probe(QStyleOptionViewItem& option, const QModelIndex& index)
    {
        // The using lines take over the constructors and make initStyleOption, protected in
        // QStyledItemDelegate, callable from here.
        struct Open : VNPlayBackModelDelege
        {
            using VNPlayBackModelDelege::VNPlayBackModelDelege;
            using VNPlayBackModelDelege::initStyleOption;
        };
        // A temporary delegate of the same kind, found back from the role, stands in for the
        // tree's own.
        Open(delegate.checkRole() == kRemote ? 1 : 0).initStyleOption(&option, index);
    }

    // Members are destroyed in reverse order, so the view goes first; it owns neither the model
    // nor the delegate and must not outlive them.
    QStandardItemModel model;
    VNPlayBackModelDelege delegate;
    QTreeView view;
};

TEST(PlayBackDelegate, TheLeftButtonOnTheBoxTogglesThePagesOwnStateOnly)
{
    for (int kind : {1, 0}) {
        Tree t(kind);
        const int own = kind == 1 ? kRemote : kPicture;
        const int other = kind == 1 ? kPicture : kRemote;
        EXPECT_TRUE(t.box(t.model.index(0, 0)).isEmpty()) << "a group shows no box";
        for (int row : {0, 1, 2}) {
            const QModelIndex ch = t.channel(row);
            const QRect box = t.box(ch);
            ASSERT_FALSE(box.isEmpty()) << kind << row;
            QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
            // Unchecked becomes 2, while partly checked and checked both become 0.
            EXPECT_EQ(ch.data(own).toInt(), row == 0 ? 2 : 0) << kind << row;
            EXPECT_EQ(ch.data(other).toInt(), row) << "the other page's state stays";
        }
        // Neither another button nor a click beside the box changes or selects anything.
        const QModelIndex ch = t.channel(0);
        // Row 0 went from 0 to 2 in the loop, so 2 is the value that these three clicks must leave
        // alone.
        const QRect box = t.box(ch);
        QTest::mouseClick(t.view.viewport(), Qt::RightButton, Qt::NoModifier, box.center());
        QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(t.view.visualRect(ch).right() - 5, box.center().y()));
        QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.view.visualRect(t.model.index(0, 0)).center());
        EXPECT_EQ(ch.data(own).toInt(), 2);
        EXPECT_FALSE(t.view.selectionModel()->hasSelection());
        EXPECT_EQ(t.model.index(0, 0).data(own).toString(), QStringLiteral("UnShowCheckBox"));
    }
}

TEST(PlayBackDelegate, DoubleClicksAreTakenAndToggleTwiceOnTheBox)
{
    Tree t(1);
    const QModelIndex group = t.model.index(0, 0);
    const QModelIndex ch = t.channel(0);
    const QRect box = t.box(ch);
    ASSERT_FALSE(box.isEmpty());
    // What the window system delivers for a double click: press, release, double click, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // Qt lists in buttons() what is still held after the event, so a release of the only
        // button carries none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(box.center()), t.view.viewport()->mapToGlobal(box.center()), Qt::LeftButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(t.view.viewport(), &event);
    }
    EXPECT_EQ(ch.data(kRemote).toInt(), 0) << "press and double click toggle back";
    // A double click on a group's name neither expands nor collapses it.
    ASSERT_TRUE(t.view.isExpanded(group));
    // QTreeView expands and collapses on a double click by default, so the row stays open only if
    // the event is taken before that.
    QTest::mouseDClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.view.visualRect(group).center());
    EXPECT_TRUE(t.view.isExpanded(group));
    EXPECT_EQ(group.data(kRemote).toString(), QStringLiteral("UnShowCheckBox"));
}

TEST(PlayBackDelegate, TheCurrentItemGetsNoFocusFrame)
{
    Tree t(1);
    const QModelIndex ch = t.channel(1);
    const auto painted = [&](bool focus) {
        QStyleOptionViewItem option;
        option.initFrom(&t.view);
        option.rect = QRect(0, 0, 160, 24);
        option.widget = &t.view;
        option.state |= QStyle::State_Selected | QStyle::State_Active;
        if (focus) {
            option.state |= QStyle::State_HasFocus;
        } else {
            // initFrom sets the focus state when the view has the focus, so it must be taken out
            // explicitly.
            option.state &= ~QStyle::State_HasFocus;
        }
        QImage image(160, 24, QImage::Format_ARGB32);
        // A new QImage has undefined content; without the fill, pixels the delegate leaves alone
        // could differ between the two images.
        image.fill(Qt::white);
        QPainter painter(&image);
        t.delegate.paint(&painter, option, ch);
        return image;
    };
    EXPECT_EQ(painted(true), painted(false));
}

}  // namespace
