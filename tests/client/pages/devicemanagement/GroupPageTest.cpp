// The group page's parts through their widgets: the channel table's check-box header, hover
// row and edit button, the group trees' drop rules, drop line and hover, the group name
// dialog and the page's hidden group and Synchronous buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

#include "CheckBoxHeaderView.h"
#include "CheckBoxTableView.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "ModelTablePushbuttonDelegate.h"
#include "Model_ServiceLocator.h"
#include "TableViewSortProxy.h"
#include "TablesTestSupport.h"
#include "TreeFilterMode.h"
#include "TreeTestSupport.h"
#include "TreeViewLineDelegate.h"
#include "VNEquipmentModel.h"
#include "Widget_ConfirmBox.h"
#include "Widget_Group_Add.h"
#include "WhenShown.h"
#include "XmlLanguage.h"
#include "vnDevTableModel.h"
#include "vnDevTreeView.h"
#include "vnTreeModelProxy.h"
#include "widget_device_group.h"

namespace {

using treetest::CheckedTree;

using dialogtest::whenShown;

// Answers the next confirmation, titled with interface string title, and counts it.
void answerConfirmation(int* asked, int title, bool yes)
{
    // The handler waits for the next Widget_ConfirmBox, so this has to be called before the action
    // that opens one. A handler whose box never comes stays armed and answers a later question,
    // which the Synchronous test relies on. It keeps only the pointer asked, so the counter has to
    // outlive it.
    whenShown<Widget_ConfirmBox>([asked, title, yes](Dialog_Base* frame, Widget_ConfirmBox* box) {
        ++*asked;
        EXPECT_EQ(frame->windowTitle(), LoadStringFromID(title));
        if (yes) {
            // Yes is picked by position, as the first push button among the box's descendants, so
            // a change in the order of the box's buttons would change the answer given here.
            box->findChildren<QPushButton*>().first()->click();
        } else {
            frame->reject();
        }
    });
}

// The channel table as the group page sets it up, over the one channel table model.
struct Table
{
    // viewOptions() is protected in Qt's item view, and checkBox() needs it to ask the style for
    // the same layout the view paints with.
    struct View : CheckBoxTableView
    {
        using CheckBoxTableView::viewOptions;
    };

    // Shows a real window, because the tests aim mouse events at rectangles that exist only once
    // rows and header are laid out. The exposure check is an EXPECT, since gtest's fatal
    // assertions cannot be used in a constructor.
    Table()
    {
        // This model is shared and outlives the Table, so rows, checks and hover row left by one
        // test would be seen by the next.
        model = vnDevTableModel::getDevTableModel();
        QAbstractItemModel* proxy = model->m_proxyModel;
        // The view goes over the sorting proxy when the model has one, so view rows and positions
        // in m_chnList can differ once a sort is applied.
        view.setModelAndDelegate(proxy != nullptr ? proxy : model->getTableModel(), vnDevTableModel::kCheckColumn, true, -1);
        view.horizontalHeader()->resizeSection(0, 20);
        view.resize(700, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The model keeps raw pointers to channels owned by the fixture's tree. A Table is local to a
    // test body and so goes before the tree, and emptying the list here keeps the model from
    // holding channels that are gone.
    ~Table() { model->updataChannelInfo({}); }

    // Starts a table with nothing checked. The check state sits on each channel and the model
    // keeps its own list of checked items beside it, so both are reset before the rows are shown;
    // resetting one alone would leave the two in disagreement.
    void list(const QList<vnChannelData*>& channels)
    {
        for (vnChannelData* ch : channels) ch->setTableCheckState(Qt::Unchecked);
        model->clearCheckedItems();
        view.ShowCurrentChannel(channels);
    }
    // Rows are those of the view's model, in the order shown, unlike checks(), which follows
    // m_chnList.
    QModelIndex at(int row, int column) const { return view.model()->index(row, column); }
    // The row's check box as the painter places it, in viewport coordinates.
    QRect checkBox(int row)
    {
        QStyleOptionViewItem option = view.viewOptions();
        option.rect = view.visualRect(at(row, vnDevTableModel::kCheckColumn));
        // Without this feature flag the style reserves no room for a check box and the rectangle
        // would be empty, so clicks at its centre would miss.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    }
    // Reads the states from the channels themselves in m_chnList order, so the result does not
    // depend on how the view is sorted.
    QList<int> checks() const
    {
        QList<int> out;
        for (vnChannelData* ch : model->m_chnList) out << ch->getTableCheckState();
        return out;
    }

    vnDevTableModel* model = nullptr;
    // Declared after model, and destroyed only after the destructor's body has run, so the view is
    // still alive while the model is being emptied.
    View view;
};

// Every test starts from the same tree: Top holds Lobby and Hall, Lobby holds Desk, and Desk holds
// Kiosk. Channels 20 and 21 are in Lobby and 22 is in Hall, all on device 100. Many expectations
// below depend on this shape and on the alphabetical order of the names.
class GroupPage : public tabletest::TablesTest
{
protected:
    static constexpr quint64 kLobby = 9002;
    static constexpr quint64 kHall = 9003;
    static constexpr quint64 kDesk = 9004;
    static constexpr quint64 kKiosk = 9005;

    void SetUp() override
    {
        TablesTest::SetUp();
        // Group IDs far above those the database hands out to new groups.
        tree.load({{1, 0, "Top"}, {kLobby, 1, "Lobby"}, {kHall, 1, "Hall"}, {kDesk, kLobby, "Desk"}, {kKiosk, kDesk, "Kiosk"}},
                  {{20, kLobby, 100, 0}, {21, kLobby, 100, 1}, {22, kHall, 100, 2}});
    }
    CheckedTree tree;
};

TEST_F(GroupPage, HeaderBoxFollowsTheRowChecksAndChecksEveryRow)
{
    // QSignalSpy stores signal arguments through their meta type, so the type is registered before
    // the first spy is made.
    qRegisterMetaType<Qt::CheckState>();
    Table t;
    CheckBoxHeaderView* header = t.view.getHeaderView();
    ASSERT_EQ(header->checkSection(), vnDevTableModel::kCheckColumn);
    QSignalSpy reported(header, &CheckBoxHeaderView::checkState);

    // Rows checked with their own boxes move the header through its three states.
    t.list({});
    EXPECT_EQ(header->checkStateValue(), Qt::Unchecked) << "an empty table";
    // With a single row one click takes the header straight from unchecked to checked; the partial
    // state needs at least two rows, which the next list provides.
    t.list({tree->getChForID(20)});
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.checkBox(0).center());
    EXPECT_EQ(t.checks(), QList<int>{Qt::Checked});
    EXPECT_EQ(header->checkStateValue(), Qt::Checked) << "the only row checked";
    t.list({tree->getChForID(20), tree->getChForID(21)});
    EXPECT_EQ(header->checkStateValue(), Qt::Unchecked);
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.checkBox(1).center());
    EXPECT_EQ(header->checkStateValue(), Qt::PartiallyChecked) << "one of two rows";
    EXPECT_EQ(t.model->getCheckedItems().size(), 1);
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.checkBox(1).center());
    EXPECT_EQ(header->checkStateValue(), Qt::Unchecked) << "unchecked again";
    EXPECT_TRUE(t.model->getCheckedItems().isEmpty());
    EXPECT_FALSE(reported.isEmpty());

    // A press in the check section beside the box reports the unchanged state with both
    // signals and leaves the rows' checks as they are.
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.checkBox(0).center());
    // The partial state is the useful start here: a press that wrongly toggled the header would
    // end in checked or unchecked, and either would show up in the reported value.
    ASSERT_EQ(header->checkStateValue(), Qt::PartiallyChecked);
    QSignalSpy changed(header, &CheckBoxHeaderView::checkStateChange);
    reported.clear();
    const QRect box = header->checkBoxRect();
    ASSERT_GE(header->sectionSize(0), box.right()) << "the box lies inside its section";
    // The point lies three pixels below the box's last pixel row but at its centre column, so it
    // is inside the check section and outside the box.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(box.center().x(), box.bottom() + 3));
    ASSERT_EQ(changed.size(), 1);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(changed.first().first().value<Qt::CheckState>(), Qt::PartiallyChecked);
    EXPECT_EQ(reported.first().first().value<Qt::CheckState>(), Qt::PartiallyChecked);
    EXPECT_EQ(t.checks(), (QList<int>{Qt::Checked, Qt::Unchecked}));

    // The box itself checks every row, and then unchecks every row.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // From the partial state a click on the box goes to checked, not to unchecked; only the second
    // click clears the rows.
    EXPECT_EQ(header->checkStateValue(), Qt::Checked);
    EXPECT_EQ(t.checks(), (QList<int>{Qt::Checked, Qt::Checked}));
    EXPECT_EQ(t.model->getCheckedItems().size(), 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_EQ(header->checkStateValue(), Qt::Unchecked);
    EXPECT_EQ(t.checks(), (QList<int>{Qt::Unchecked, Qt::Unchecked}));
    EXPECT_TRUE(t.model->getCheckedItems().isEmpty());

    // The header draws its box: checked, its pixels differ from unchecked.
    const QImage off = header->grab(box).toImage();
    // The first picture was taken with every row unchecked. This click checks them all, and the
    // same rectangle is grabbed again, so equal pictures would mean the state is not drawn.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_NE(header->grab(box).toImage(), off);
}

TEST_F(GroupPage, HoverRowFollowsThePointerAndLeavesForTheHeader)
{
    Table t;
    t.list({tree->getChForID(20), tree->getChForID(21)});
    // Column 2 is used so that the pointer is over an ordinary cell and not over the check box.
    // The hover row is kept by both the view and the model, and the two have to agree.
    QTest::mouseMove(t.view.viewport(), t.view.visualRect(t.at(1, 2)).center());
    EXPECT_EQ(t.view.hoverRow(), 1);
    EXPECT_EQ(t.model->m_nHoverRow, 1);
    QTest::mouseMove(t.view.viewport(), t.view.visualRect(t.at(0, 2)).center());
    EXPECT_EQ(t.model->m_nHoverRow, 0);
    // The header is a widget of its own, so the pointer has left the rows although it is still
    // within the table view; -1 stands for no hovered row.
    QTest::mouseMove(t.view.horizontalHeader()->viewport(), t.view.horizontalHeader()->rect().center());
    EXPECT_EQ(t.view.hoverRow(), -1);
    EXPECT_EQ(t.model->m_nHoverRow, -1);
}

// Only the place of the release decides: the second case presses outside the button and still gets
// the signal, while the third presses inside and gets none.
TEST_F(GroupPage, EditButtonAnswersAReleaseInsideItForItsRow)
{
    Table t;
    t.list({tree->getChForID(20), tree->getChForID(21)});
    QSignalSpy edit(t.view.getDelegate(), &ModelTablePushbuttonDelegate::ModifyChnRow);
    const QRect cell = t.view.visualRect(t.at(1, ModelTablePushbuttonDelegate::kColButtons));
    const QRect button = ModelTablePushbuttonDelegate::buttonRect(cell);
    ASSERT_EQ(button.size(), QSize(20, 20));
    // QRect's right() and bottomRight() name the last pixel inside. For a button 20 wide starting
    // at x = 100, right() is 119, so bottomRight() still hits it, while right() + 3 = 122 misses.
    const struct {
        const char* name;
        QPoint press;
        QPoint release;
        bool emitted;
    } cases[] = {
        {"press and release inside", button.center(), button.center(), true},
        {"pressed elsewhere, released inside", QPoint(cell.left() + 2, cell.center().y()), button.bottomRight(), true},
        {"released beside the button", button.center(), QPoint(button.right() + 3, button.center().y()), false},
    };
    for (const auto& c : cases) {
        // Each case is counted alone; without this, signals of earlier cases would add to the
        // count.
        edit.clear();
        QTest::mousePress(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, c.press);
        QTest::mouseRelease(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, c.release);
        ASSERT_EQ(edit.size(), c.emitted ? 1 : 0) << c.name;
        if (c.emitted) EXPECT_EQ(edit.first().first().toInt(), 1) << c.name;
    }
}

// The edit button's picture is a strip of four frames: normal (grey), hover (orange), pressed
// and disabled. A cell shows one frame at a time, never the whole strip squeezed.
TEST_F(GroupPage, EditButtonShowsOneFrameOfItsPictureByState)
{
    Table t;
    t.list({tree->getChForID(20)});
    const QRect button = ModelTablePushbuttonDelegate::buttonRect(t.view.visualRect(t.at(0, ModelTablePushbuttonDelegate::kColButtons)));
    // Counts the button's pixels whose red, green and blue differences from the colour add up to
    // less than 60, which tolerates blended edges. Against grey (74, 74, 74), a pixel (90, 90, 90)
    // differs by 48 and counts, while (94, 94, 94) differs by 60 and does not.
    const auto near = [&](QRgb colour) {
        const QImage shot = t.view.viewport()->grab(button).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (qAbs(qRed(p) - qRed(colour)) + qAbs(qGreen(p) - qGreen(colour)) + qAbs(qBlue(p) - qBlue(colour)) < 60) ++count;
            }
        }
        return count;
    };
    const QRgb grey = qRgb(0x4A, 0x4A, 0x4A);
    // Orange and grey differ by 176 + 4 + 52 = 232, more than twice the tolerance of 60, so no
    // pixel can count for both and a zero really means that the other frame is absent.
    const QRgb orange = qRgb(0xFA, 0x46, 0x16);
    EXPECT_GT(near(grey), 0);
    EXPECT_EQ(near(orange), 0) << "the hover frame shows only under the pointer";
    QTest::mouseMove(t.view.viewport(), button.center());
    t.view.viewport()->update();
    // Lets pending events run before the next grab, so that the picture is taken with the
    // pointer's move already handled.
    QCoreApplication::processEvents();
    EXPECT_GT(near(orange), 0);
    EXPECT_EQ(near(grey), 0);
}

// Drops inside a group tree: where the line goes, and which moves are refused.
TEST_F(GroupPage, TreeMovesAreRefusedOntoThemselvesTheirParentAndTheirSubtree)
{
    auto idx = [&](vnItemData* node) { return tree->getModelIndex(node); };
    vnItemData* lobby = tree->getGroupByGrpID(kLobby);
    vnItemData* hall = tree->getGroupByGrpID(kHall);
    vnItemData* desk = tree->getGroupByGrpID(kDesk);
    vnItemData* kiosk = tree->getGroupByGrpID(kKiosk);
    vnItemData* top = tree->getGroupByGrpID(1);
    vnItemData* ch20 = tree->getChForID(20);
    vnItemData* ch22 = tree->getChForID(22);
    // The channelTree flag is passed on to dropPlace and is true for the cases marked as dialog.
    // Groups are refused the same moves under both values, but a channel may be dropped onto the
    // group it is already in, whereas a group may not be dropped onto its own parent.
    const struct {
        const char* name;
        vnItemData* source;
        vnItemData* target;
        bool channelTree;
        bool allowed;
    } cases[] = {
        {"a group onto itself", lobby, lobby, false, false},
        {"a group onto its parent", desk, lobby, false, false},
        {"a group onto its child", lobby, desk, false, false},
        {"a group onto a deeper descendant", lobby, kiosk, false, false},
        {"a group onto another group", desk, hall, false, true},
        {"a group onto the top group from below", kiosk, top, false, true},
        {"dialog: a group onto its parent", desk, lobby, true, false},
        {"dialog: a group into its subtree", lobby, kiosk, true, false},
        {"dialog: a channel onto its own group", ch20, lobby, true, true},
        {"dialog: a channel onto another group", ch20, hall, true, true},
        {"dialog: a channel onto a channel", ch20, ch22, true, true},
        {"dialog: a channel onto itself", ch20, ch20, true, false},
    };
    for (const auto& c : cases) {
        // A fresh index for each case, so a valid line can only come from this call and not from
        // the case before.
        QModelIndex line;
        bool above = true;
        EXPECT_EQ(vnDevTreeView::dropPlace(tree.model.get(), idx(c.source), idx(c.target), c.channelTree, &line, &above),
                  c.allowed)
            << c.name;
        if (c.allowed) EXPECT_TRUE(line.isValid()) << c.name;
    }
    // A channel onto a group lands in that group; a group onto a group lands among its
    // children, after the last one when its name sorts last.
    QModelIndex line;
    bool above = true;
    ASSERT_TRUE(vnDevTreeView::dropPlace(tree.model.get(), idx(ch20), idx(hall), true, &line, &above));
    EXPECT_EQ(line, idx(hall));
    // above was set to true before the call, so false shows that dropPlace wrote it: the line goes
    // below the group's own row.
    EXPECT_FALSE(above);
    // The result names a neighbouring row and one of its edges. Among Top's children Hall and
    // Lobby, Kiosk belongs between the two, which is expressed as the upper edge of Lobby. The
    // call before left above false, so true is again a written value.
    ASSERT_TRUE(vnDevTreeView::dropPlace(tree.model.get(), idx(kiosk), idx(top), false, &line, &above));
    EXPECT_EQ(tree->objectPointFromIndex(line), lobby) << "Kiosk sorts after Hall and before Lobby";
    EXPECT_TRUE(above);
}

// The channel table's drag bytes name the node the group tree then reads back.
TEST_F(GroupPage, RowDragPayloadNamesItsChannel)
{
    vnChannelData* ch = tree->getChForID(21);
    QMimeData data;
    data.setData(QLatin1String(TableView::kDragMimeType), TableView::dragPayload(ch));
    EXPECT_EQ(vnDevTreeView::channelFromPayload(&data), ch);
    // setData replaces the bytes held under the same type. This payload is built just like the
    // channel's, so the null result comes from the kind of node it names and not from a missing
    // format.
    data.setData(QLatin1String(TableView::kDragMimeType), TableView::dragPayload(tree->getGroupByGrpID(kLobby)));
    EXPECT_EQ(vnDevTreeView::channelFromPayload(&data), nullptr) << "a group is no channel";
}

// The drop line on the indicator row's top or bottom edge, no line elsewhere; the hover item
// follows the pointer and goes when it leaves.
TEST_F(GroupPage, GroupTreeDrawsTheDropLineAndTracksHover)
{
    vnTreeModelProxy proxy(true);
    proxy.setRexType(TreeFilterMode::kGroupsOnly);
    proxy.setSourceModel(tree.model.get());
    vnDevTreeView view;
    view.setProxyModel(&proxy);
    view.setModel(&proxy);
    auto* lines = new TreeViewLineDelegate;
    // A view does not take ownership of its item delegate, so the parent is what gets it deleted.
    lines->setParent(&view);
    view.setItemDelegate(lines);
    view.setHeaderHidden(true);
    // Without tracking, a widget receives move events only while a button is held, and the hover
    // checks below move the pointer with none pressed.
    view.setMouseTracking(true);
    // Hall and Lobby are children of Top and have no visible rectangle until it is expanded.
    view.expandAll();
    view.resize(200, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QModelIndex hall = tree->getModelIndex(tree->getGroupByGrpID(kHall));
    const QModelIndex lobby = tree->getModelIndex(tree->getGroupByGrpID(kLobby));
    const QRect hallRow = view.visualRect(proxy.mapFromSource(hall));
    const QRect lobbyRow = view.visualRect(proxy.mapFromSource(lobby));
    // Pixels are sampled near the right end of the row, away from the group's name, so that black
    // there comes from the drop line and not from text.
    const int x = hallRow.right() - 4;
    auto black = [&](const QImage& shot, int y) { return shot.pixel(x, y) == qRgb(0, 0, 0); };
    for (bool above : {true, false}) {
        tree->m_dragIndex = hall;
        // For drawing, m_bDropAllowed selects the edge: true puts the line on the row's top edge,
        // false on its bottom edge. The row itself is chosen by m_dragIndex, an index of the
        // source tree and not of the proxy.
        tree->m_bDropAllowed = above;
        const QImage shot = view.viewport()->grab().toImage();
        EXPECT_EQ(black(shot, hallRow.top()), above) << above;
        EXPECT_EQ(black(shot, hallRow.bottom()), !above) << above;
        EXPECT_FALSE(black(shot, lobbyRow.top()) || black(shot, lobbyRow.bottom())) << "not the indicator";
    }
    // An invalid index means no indicator row, so neither edge may be drawn any more.
    tree->m_dragIndex = QModelIndex();
    const QImage plain = view.viewport()->grab().toImage();
    EXPECT_FALSE(black(plain, hallRow.top()) || black(plain, hallRow.bottom()));

    QTest::mouseMove(view.viewport(), lobbyRow.center());
    // The pointer is over a row of the proxy, but the tree stores the hovered item as its own
    // source index, hence the comparison with the unmapped one.
    EXPECT_EQ(tree->m_hoverIndex, lobby);
    EXPECT_EQ(proxy.mapFromSource(lobby).data(vnItemData::kRoleHoverTop), QVariant(false));
    const QModelIndex top = tree->getModelIndex(tree->getGroupByGrpID(1));
    QTest::mouseMove(view.viewport(), view.visualRect(proxy.mapFromSource(top)).center());
    EXPECT_EQ(proxy.mapFromSource(top).data(vnItemData::kRoleHoverTop), QVariant(true)) << "the top group";
    // The leave event is sent by hand, so the check does not depend on where the pointer really
    // is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(tree->m_hoverIndex.isValid());
}

// The group name dialog refuses an empty name and one any group has, and keeps what was typed.
TEST_F(GroupPage, GroupNameDialogRefusesEmptyAndTakenNames)
{
    // Names are compared across the whole tree, with letter case, and without trimming: "Hall" is
    // taken while "hall" is free, and three spaces do not count as empty.
    const struct {
        const char* name;
        QString typed;
        int refusal;  // interface string of the tool tip; 0: accepted
    } cases[] = {
        {"empty", QString(), 621},
        {"a sibling's name", QStringLiteral("Hall"), 622},
        {"a name deeper in the tree", QStringLiteral("Kiosk"), 622},
        {"the top group's name", QStringLiteral("Top"), 622},
        {"another letter case", QStringLiteral("hall"), 0},
        {"only spaces", QStringLiteral("   "), 0},
        {"a huge name", QString(100000, QLatin1Char('x')), 0},
    };
    for (const auto& c : cases) {
        Widget_Group_Add dialog;
        dialog.show();
        QList<ResultType> done;
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject*) { done << r; });
        // The tool tip belongs to the whole application, so the text left by an earlier case could
        // otherwise satisfy the check of this one.
        QToolTip::hideText();
        dialog.setGroupName(c.typed, QStringLiteral("Add"));
        dialog.m_btnAdd->click();
        if (c.refusal != 0) {
            EXPECT_TRUE(done.isEmpty()) << c.name;
            EXPECT_EQ(QToolTip::text(), LoadStringFromID(c.refusal)) << c.name;
        } else {
            ASSERT_EQ(done.size(), 1) << c.name;
            EXPECT_EQ(done.first(), kResultFinished) << c.name;
            // The line edit cuts overlong input to its maximum length, so the huge name is
            // expected shortened; left() returns a shorter name such as "hall" whole.
            EXPECT_EQ(dialog.getGroupName(), c.typed.left(dialog.m_plinedit->maxLength())) << c.name;
        }
    }
    Widget_Group_Add cancelled;
    QList<ResultType> done;
    QObject::connect(&cancelled, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject*) { done << r; });
    cancelled.m_btnCancel->click();
    EXPECT_EQ(done, QList<ResultType>{kResultCancelled});
}

// The page's hidden group button: a new group below the current one, or a notice without one.
TEST_F(GroupPage, AddGroupStoresTheTypedNameBelowTheCurrentGroup)
{
    widget_device_group page;
    page.show();
    vnDevTreeView* groups = page.m_pTreeView;
    QString notice;
    // The notice is modal and keeps click() from returning until it is closed, so code after the
    // click could not answer it. The timer fires inside the box's own event loop, stores the text
    // and accepts the box.
    auto* watch = new QTimer(&page);
    QObject::connect(watch, &QTimer::timeout, [&] {
        // The timer keeps running for the rest of the test; the cast limits it to message boxes,
        // so it leaves the group name dialog opened later alone.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            notice = box->text();
            box->accept();
        }
    });
    watch->start(10);
    // Clears whatever the page may have selected, since the notice is expected only without a
    // current group.
    groups->setCurrentIndex(QModelIndex());
    page.m_pAddGroup->click();
    EXPECT_EQ(notice, LoadStringFromID(196)) << "no current group";

    vnItemData* lobby = tree->getGroupByGrpID(kLobby);
    // The view shows the proxy, so the tree's index has to be mapped before it can become the
    // current one.
    groups->setCurrentIndex(page.m_pProxy->mapFromSource(tree->getModelIndex(lobby)));
    const int before = tree->getAllGroup().size();
    // Armed before the click, as the dialog is worked from within the handler. Hall is a child of
    // Top while the new group goes below Lobby, so the first name is refused although no sibling
    // has it.
    whenShown<Widget_Group_Add>([](Dialog_Base*, Widget_Group_Add* dialog) {
        EXPECT_EQ(dialog->getGroupName(), LoadStringFromID(515));
        dialog->m_plinedit->setText(QStringLiteral("Hall"));
        dialog->m_btnAdd->click();  // taken: stays open
        dialog->m_plinedit->setText(QStringLiteral("Cellar"));
        dialog->m_btnAdd->click();
    });
    page.m_pAddGroup->click();
    // Add was clicked twice in the dialog, but the refused name must not have stored anything, so
    // exactly one group is new.
    ASSERT_EQ(tree->getAllGroup().size(), before + 1);
    vnGroupData* made = nullptr;
    // The new group's ID is not known beforehand, so it is found by its name.
    for (vnGroupData* g : tree->getAllGroup()) {
        if (g->itemName() == QStringLiteral("Cellar")) made = g;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_nParentID, lobby->m_nID);
    EXPECT_EQ(tree->objectPointFromIndex(tree->getModelIndex(made).parent()), lobby);
    // The parent is checked in three places that have to agree: the group's own field, its
    // position in the tree model and the row stored in the database.
    EXPECT_EQ(tabletest::Count(QStringLiteral("TGroup"),
                               QStringLiteral("ID = %1 AND Name = 'Cellar' AND parentID = %2").arg(made->m_nID).arg(lobby->m_nID)),
              1);

    whenShown<Widget_Group_Add>([](Dialog_Base*, Widget_Group_Add* dialog) { dialog->m_btnCancel->click(); });
    page.m_pAddGroup->click();
    EXPECT_EQ(tree->getAllGroup().size(), before + 1) << "cancelled";
}

// Device 100 of the channels, configured (not logged in) while the object lives.
struct ConfiguredDevice
{
    ConfiguredDevice()
    {
        *GlobalArg::supportPlayBackWnd() = 16;
        // Code under test finds the devices through this global, which points into this object. An
        // instance therefore has to be created before, and outlive, the table or page that uses
        // it.
        Model_ServiceLocator::vn_equipmentModel = &devices;
        dev = new DeviceIteminfo(false, &devices);
        dev->ID = 100;
        dev->Name = QStringLiteral("dev100");
        // The device is entered in both the map by ID and the list, so that it is found whichever
        // of the two is used.
        devices.m_devMap.insert(100, dev);
        devices.m_devList.append(dev);
    }
    // The destructor's body runs before the members are destroyed, so the global is cleared while
    // devices still exists.
    ~ConfiguredDevice() { Model_ServiceLocator::vn_equipmentModel = nullptr; }

    VNEquipmentModel devices;
    DeviceIteminfo* dev = nullptr;
};

// A row's delete handler asks first and then deletes the row's channel; a channel whose
// device is not configured is left without a question.
TEST_F(GroupPage, DeletingARowAsksAndRemovesItsChannel)
{
    ConfiguredDevice device;
    // No device 777 is registered, which makes channel 21 the one whose device is not configured.
    tree->getChForID(21)->m_nDeviceID = 777;
    Table t;
    t.list({tree->getChForID(20), tree->getChForID(21), tree->getChForID(22)});
    t.view.sortByColumn(3, Qt::DescendingOrder);  // view rows: #22, #21, #20
    int asked = 0;
    auto answer = [&](bool yes) { answerConfirmation(&asked, 56, yes); };
    ModelTablePushbuttonDelegate* rows = t.view.getDelegate();
    answer(false);
    // The signal carries a row of the view. After the descending sort view row 0 is channel 22,
    // which is third in m_chnList; a handler that took the number as a position in that list would
    // delete channel 20 instead.
    emit rows->delChnRow(0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t.model->rowCount(), 3) << "cancelled";
    // No answer is armed for this row, because the first one has been used up. That no question
    // came is confirmed further down, where asked is 2 and not 3.
    emit rows->delChnRow(1);
    EXPECT_EQ(t.model->rowCount(), 3) << "no device: nothing";
    answer(true);
    emit rows->delChnRow(0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(t.model->m_chnList, (QList<vnChannelData*>{tree->getChForID(20), tree->getChForID(21)}))
        << "the channel shown in the view's first row";
    EXPECT_EQ(tree->getChForID(22), nullptr);
}

// The page's hidden Synchronous button: nothing without a checked channel; with checked
// channels each of their devices, once, is asked for its channel names, to be answered with
// the checked channels' names.
TEST_F(GroupPage, SynchronousAsksEachDeviceOfTheCheckedChannelsOnce)
{
    ConfiguredDevice device;
    DeviceIteminfo* dev = device.dev;
    {
        // The inner block destroys the page before the device is unregistered at the end of the
        // test.
        widget_device_group page;
        page.show();
        vnDevTableModel* table = vnDevTableModel::getDevTableModel();
        page.m_pTreeView->setCurrentIndex(page.m_pProxy->mapFromSource(tree->getModelIndex(tree->getGroupByGrpID(1))));
        page.m_pTreeView->clickTreeitem(QModelIndex());
        // Selecting Top lists the channels of the groups below it as well: two from Lobby and one
        // from Hall.
        ASSERT_EQ(table->rowCount(), 3);
        for (vnChannelData* ch : table->m_chnList) ch->setTableCheckState(Qt::Unchecked);
        table->clearCheckedItems();
        int asked = 0;
        auto answer = [&](bool yes) { answerConfirmation(&asked, 1273, yes); };
        answer(true);
        page.SynchronousBtn->click();
        // Gives a question that came up late the time to appear before its absence is checked. The
        // armed yes stays unused and serves the next click.
        QTest::qWait(100);
        EXPECT_EQ(asked, 0) << "nothing checked: no question";
        EXPECT_TRUE(dev->m_pushChannels.isEmpty());

        QAbstractItemModel* rows = page.m_chTableView->model();
        // The value 2 is Qt::Checked. The checks go through the view's model, as they would from
        // the view, and not straight onto the channels.
        ASSERT_TRUE(rows->setData(rows->index(0, 0), 2, Qt::CheckStateRole));
        ASSERT_TRUE(rows->setData(rows->index(2, 0), 2, Qt::CheckStateRole));
        QList<vnChannelData*> checked;  // in the table model's order
        for (vnChannelData* ch : table->m_chnList) {
            if (ch->getTableCheckState() == Qt::Checked) checked << ch;
        }
        ASSERT_EQ(checked.size(), 2);
        page.SynchronousBtn->click();  // the question from before answers yes
        // Both checked channels are on device 100, so there is a single question, and the device
        // receives the two channels in one list without repeats.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(dev->m_pushChannels, checked);

        // Emptied so that the cancelled run can be told apart: anything found in the list
        // afterwards would have been added by it.
        dev->m_pushChannels.clear();
        answer(false);
        page.SynchronousBtn->click();
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(dev->m_pushChannels.isEmpty()) << "cancelled";
        // No Table is used in this test, so its destructor is not there to empty the shared model,
        // and this is done by hand before the tree's channels go.
        table->updataChannelInfo({});
    }
}

}  // namespace
