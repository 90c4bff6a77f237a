// The log page's delegates: the table's cells get one line under them and no focus frame;
// the channel tree's boxes follow the log-search check state (role 371), toggle on the
// press of the left button inside the box, and ignore everything else.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include "QLineDelegate.h"
#include "VNLogSearchDelege.h"
#include "vnItemData.h"

namespace {

constexpr int kRole = vnItemData::kRoleLogSearchCheck;

// Counts the focus frames the view's cells ask for.
class FocusFrameCounter : public QProxyStyle
{
public:
    // Forwarding to the base style keeps the painting real, so the picture grabbed later shows
    // what a view would show.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) ++frames;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    // Mutable because drawPrimitive is const in QStyle and still has to count.
    mutable int frames = 0;
};

// A shown 2 by 2 table whose style counts focus frames. The model is declared before the view and
// so outlives it on destruction.
struct Table {
    QStandardItemModel model{2, 2};
    QTableView view;
    FocusFrameCounter* style = new FocusFrameCounter;

    explicit Table(bool lines)
    {
        // QWidget::setStyle does not take ownership, so the view is made the parent to have the
        // style deleted with it.
        style->setParent(&view);
        view.setStyle(style);
        view.setModel(&model);
        // With the grid off, a line under a cell can only come from the delegate.
        view.setShowGrid(false);
        view.verticalHeader()->hide();
        view.horizontalHeader()->hide();
        // setItemDelegate takes no ownership either; the view as parent frees the delegate.
        if (lines) view.setItemDelegate(new QLineDelegate(&view));
        view.resize(300, 120);
        view.show();
        QTest::qWaitForWindowExposed(&view);
        // A view asks for a focus frame only for its current cell while it has the focus, so the
        // window must be exposed first and both must be set before the painting.
        view.setFocus();
        view.setCurrentIndex(model.index(0, 0));
        QApplication::processEvents();
    }
};

TEST(LineDelegate, CellsHaveALineBelowAndNoFocusFrame)
{
    {
        // The control case: unless a plain table asks for a frame, a count of zero below would
        // prove nothing. The inner block closes this window before the second one needs the focus.
        Table plain(false);
        plain.view.viewport()->grab();
        ASSERT_GT(plain.style->frames, 0) << "the current cell asks for a focus frame without the delegate";
    }
    Table table(true);
    const QImage picture = table.view.viewport()->grab().toImage();
    EXPECT_EQ(table.style->frames, 0);
    QStyleOptionViewItem defaults;
    // The style hint returns the grid colour as an int holding an RGB value, hence the cast before
    // it becomes a QColor.
    const QColor line = QColor::fromRgba(
        QRgb(table.view.style()->styleHint(QStyle::SH_Table_GridLineColor, &defaults, nullptr)));
    // Row 1 is read because the current cell is in row 0, where selection colours could cover the
    // pixels.
    const QRect cell = table.view.visualRect(table.model.index(1, 0));
    // QRect::bottom() is the last pixel row inside the cell, so the line is expected within the
    // cell's own area. It is sampled 5 pixels in from both ends.
    EXPECT_EQ(QColor(picture.pixel(cell.left() + 5, cell.bottom())).rgb(), line.rgb());
    EXPECT_EQ(QColor(picture.pixel(cell.right() - 5, cell.bottom())).rgb(), line.rgb());
    EXPECT_NE(QColor(picture.pixel(cell.right(), cell.center().y())).rgb(), line.rgb()) << "no vertical line";
}

// The delegate with its option set-up open to the test, to find where the box is drawn.
class OpenDelegate : public VNLogSearchDelege
{
public:
    using VNLogSearchDelege::initStyleOption;
};

// Drives the delegate without a view: items in a model, a fixed 200 by 20 option, and mouse events
// handed straight to editorEvent.
struct Tree {
    QStandardItemModel model;
    OpenDelegate delegate;
    QStyleOptionViewItem option;

    Tree()
    {
        option.rect = QRect(0, 0, 200, 20);
        option.state = QStyle::State_Enabled;
    }
    QModelIndex node(const QVariant& state, Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable)
    {
        auto* item = new QStandardItem(QStringLiteral("node"));
        item->setFlags(flags);
        // The state goes under the log-search role and not Qt::CheckStateRole, so the delegate has
        // to read its own role to see it.
        item->setData(state, kRole);
        model.appendRow(item);
        return item->index();
    }
    QPoint boxCentre(const QModelIndex& index)
    {
        // A copy is filled in, because initStyleOption changes what it is given and the shared
        // option is passed to editorEvent later.
        QStyleOptionViewItem copy(option);
        delegate.initStyleOption(&copy, index);
        return QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &copy, nullptr).center();
    }
    // Returns whether the delegate took the event, which is separate from whether the state
    // changed.
    bool mouse(QEvent::Type type, const QModelIndex& index, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(type, at, button, button, Qt::NoModifier);
        return delegate.editorEvent(&event, &model, option, index);
    }
};

TEST(LogSearchDelegate, APressTogglesTheBoxAndTheReleaseDoesNot)
{
    const struct {
        int before;
        int afterPress;
    } cases[] = {{Qt::Unchecked, Qt::Checked}, {Qt::PartiallyChecked, Qt::Checked}, {Qt::Checked, Qt::Unchecked}};
    for (const auto& c : cases) {
        Tree tree;
        const QModelIndex index = tree.node(c.before);
        const QPoint box = tree.boxCentre(index);
        EXPECT_TRUE(tree.mouse(QEvent::MouseButtonPress, index, box));
        EXPECT_EQ(index.data(kRole).toInt(), c.afterPress) << "from " << c.before;
        // The release is taken as well, though it must leave the state alone.
        EXPECT_TRUE(tree.mouse(QEvent::MouseButtonRelease, index, box));
        EXPECT_EQ(index.data(kRole).toInt(), c.afterPress) << "release of " << c.before;
    }
}

TEST(LogSearchDelegate, ADoubleClickLeavesTheBoxAsItWas)
{
    Tree tree;
    const QModelIndex index = tree.node(Qt::Unchecked);
    const QPoint box = tree.boxCentre(index);
    tree.mouse(QEvent::MouseButtonPress, index, box);
    tree.mouse(QEvent::MouseButtonRelease, index, box);
    // Qt reports the second press of a double click as its own event type. The first press checks
    // the box and this event unchecks it again, so the state ends where it began.
    EXPECT_TRUE(tree.mouse(QEvent::MouseButtonDblClick, index, box));
    tree.mouse(QEvent::MouseButtonRelease, index, box);
    EXPECT_EQ(index.data(kRole).toInt(), int(Qt::Unchecked));
}

TEST(LogSearchDelegate, EventsThatChangeNothing)
{
    Tree tree;
    const QModelIndex checkable = tree.node(Qt::Unchecked);
    const QPoint box = tree.boxCentre(checkable);
    // A text in place of a state marks a node without a box; a press at the usual place is not
    // taken and the text stays.
    const QModelIndex hidden = tree.node(QStringLiteral("UnShowCheckBox"));
    // The state is the same as the first node's, but the user-checkable flag is absent.
    const QModelIndex notCheckable = tree.node(Qt::Unchecked, Qt::ItemIsEnabled);
    const QModelIndex outOfRange = tree.node(7);

    EXPECT_FALSE(tree.mouse(QEvent::MouseButtonPress, checkable, box, Qt::RightButton));
    // x = 190 is at the far right of the 200 pixel cell, away from the box.
    EXPECT_FALSE(tree.mouse(QEvent::MouseButtonPress, checkable, QPoint(190, 10)));
    EXPECT_FALSE(tree.mouse(QEvent::MouseButtonPress, hidden, box));
    EXPECT_FALSE(tree.mouse(QEvent::MouseButtonPress, notCheckable, box));
    // The press is taken although 7 is no check state, and the value must stay 7.
    EXPECT_TRUE(tree.mouse(QEvent::MouseButtonPress, outOfRange, tree.boxCentre(outOfRange)));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(tree.delegate.editorEvent(&key, &tree.model, tree.option, checkable)) << "a key is taken";

    // One reading after the whole series covers the right button, the press beside the box and the
    // key.
    EXPECT_EQ(checkable.data(kRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(hidden.data(kRole).toString(), QStringLiteral("UnShowCheckBox"));
    EXPECT_EQ(notCheckable.data(kRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(outOfRange.data(kRole).toInt(), 7);

    // Without the enabled state nothing is taken.
    tree.option.state = QStyle::State_None;
    EXPECT_FALSE(tree.mouse(QEvent::MouseButtonPress, checkable, box));
    EXPECT_EQ(checkable.data(kRole).toInt(), int(Qt::Unchecked));
}

}  // namespace
