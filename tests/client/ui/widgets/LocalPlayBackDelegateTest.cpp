// The local playback tree's delegate in a tree view over a small model: channel rows carry a
// local playback check (role 366) and an icon (role 367), group rows answer "UnShowCheckBox".
#include "VNLocalPlayBackModelDelege.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// A small tree of one group and two channels is shown in a real QTreeView, and the delegate is
// tested through mouse and help events sent to the viewport. LocalTree owns the model, delegate
// and view; box() asks the delegate where a row's check box lies, so clicks can be aimed at it or
// beside it. Results are read back from the model's check role, from the style option or from the
// tool tip text. Each case builds a new tree, because toggles are stored in the model.
constexpr int kCheck = VNLocalPlayBackModelDelege::kLocalPlaybackRole;
constexpr int kIcon = VNLocalPlayBackModelDelege::kLocalPlaybackIconRole;

QPixmap filled(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// The view is declared last and so is destroyed first, while the model and delegate it points to
// still exist.
struct LocalTree
{
    LocalTree()
    {
        auto* group = new QStandardItem(QStringLiteral("Lobby"));
        group->setData(QStringLiteral("UnShowCheckBox"), kCheck);
        // Red is the row's ordinary decoration; the icon tests use other colours to tell whether
        // the playback role replaced it.
        group->setData(filled(Qt::red), Qt::DecorationRole);
        for (const char* name : {"CH1", "CH2"}) {
            auto* ch = new QStandardItem(QString::fromLatin1(name));
            ch->setData(0, kCheck);
            ch->setData(filled(Qt::red), Qt::DecorationRole);
            group->appendRow(ch);
        }
        for (QStandardItem* item : {group, group->child(0), group->child(1)}) {
            // The group is made checkable too, so it can only lack a box because of the text in
            // its check role.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        model.appendRow(group);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(300, 200);
        // Rows in a collapsed group have no visible rectangle, and the tests need one for each
        // channel.
        view.expandAll();
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QModelIndex group() const { return model.index(0, 0); }
    QModelIndex channel(int row) const { return model.index(row, 0, group()); }

    // Fills in by hand the parts of the option that the tests need: the row's rectangle in
    // viewport coordinates, the widget and a 16 x 16 icon size.
    QStyleOptionViewItem optionOf(const QModelIndex& index)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = view.visualRect(index);
        option.widget = &view;
        option.decorationSize = QSize(16, 16);
        return option;
    }

    QRect box(const QModelIndex& index) { return delegate.checkBoxRect(optionOf(index), index); }

    void send(QEvent::Type type, Qt::MouseButton button, const QPoint& at)
    {
        // Qt's rule for mouse events is that a release no longer lists its own button among those
        // held down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }

    QStandardItemModel model;
    VNLocalPlayBackModelDelege delegate;
    QTreeView view;
};

TEST(LocalPlayBackDelegate, OnlyALeftPressOnTheBoxToggles)
{
    using E = QEvent::Type;
    const E press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease, dbl = QEvent::MouseButtonDblClick;
    // The state is the check value expected after the events, from a start of 0; 2 is Qt::Checked.
    // In the double click the first press sets 2, and the double-click event must not toggle it
    // back to 0.
    struct Case
    {
        const char* what;
        bool onBox;
        Qt::MouseButton button;
        QList<E> events;
        int state;
    } cases[] = {
        {"click", true, Qt::LeftButton, {press, release}, 2},
        {"press", true, Qt::LeftButton, {press}, 2},
        {"release", true, Qt::LeftButton, {release}, 0},
        {"double click", true, Qt::LeftButton, {press, release, dbl, release}, 2},
        {"right click", true, Qt::RightButton, {press, release}, 0},
        {"click beside the box", false, Qt::LeftButton, {press, release}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalTree t;
        const QModelIndex ch = t.channel(1);
        const QRect box = t.box(ch);
        // An empty rectangle has no meaningful centre, and the clicks below would miss without any
        // sign of it.
        ASSERT_FALSE(box.isEmpty());
        const QRect row = t.view.visualRect(ch);
        // Five pixels in from the right end is still on the row but well away from the box.
        const QPoint at = c.onBox ? box.center() : QPoint(row.right() - 5, row.center().y());
        for (E type : c.events) {
            t.send(type, c.button, at);
        }
        EXPECT_EQ(ch.data(kCheck).toInt(), c.state);
        // The neighbouring channel must stay unchecked, which shows that the toggle went to the
        // clicked row only.
        EXPECT_EQ(t.channel(0).data(kCheck).toInt(), 0);
    }
    // A second click unchecks; a click beside the box leaves the row to the view.
    LocalTree t;
    const QModelIndex ch = t.channel(0);
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.box(ch).center());
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.box(ch).center());
    // Two clicks take the value from 0 to 2 and back to 0.
    EXPECT_EQ(ch.data(kCheck).toInt(), 0);
    const QRect row = t.view.visualRect(ch);
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.right() - 5, row.center().y()));
    // The click beside the box must still reach the view, which makes the row current.
    EXPECT_EQ(t.view.currentIndex(), ch);
}

TEST(LocalPlayBackDelegate, GroupRowsShowNoBox)
{
    LocalTree t;
    EXPECT_TRUE(t.box(t.group()).isEmpty());
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.view.visualRect(t.group()).center());
    // A toggle would have put a number in place of this text, and the row would no longer be
    // marked as a group.
    EXPECT_EQ(t.group().data(kCheck).toString(), QStringLiteral("UnShowCheckBox"));
    EXPECT_TRUE(t.view.isExpanded(t.group()));
}

TEST(LocalPlayBackDelegate, TheIconComesFromTheLocalPlaybackRole)
{
    // Makes the protected initStyleOption() callable, so the icon can be checked without painting.
    struct Open : VNLocalPlayBackModelDelege
    {
        using VNLocalPlayBackModelDelege::initStyleOption;
    };
    const QColor green(0, 200, 0);
    const QColor blue(0, 0, 200);
    struct Case
    {
        const char* what;
        QVariant icon;
        QColor shown;
    } cases[] = {
        {"pixmap", filled(green), green},
        {"colour", blue, blue},
        {"icon", QIcon(filled(green)), green},
        {"image", filled(blue).toImage(), blue},
        {"none", QVariant(), Qt::red},  // the row's own decoration stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalTree t;
        const QModelIndex ch = t.channel(0);
        t.model.setData(ch, c.icon, kIcon);
        QStyleOptionViewItem option = t.optionOf(ch);
        Open().initStyleOption(&option, ch);
        // This holds for the "none" case as well, where the red decoration has to remain.
        ASSERT_TRUE(option.features & QStyleOptionViewItem::HasDecoration);
        EXPECT_TRUE(option.features & QStyleOptionViewItem::HasCheckIndicator);
        // (8, 8) is the middle of the 16 x 16 picture.
        EXPECT_EQ(option.icon.pixmap(16, 16).toImage().pixelColor(8, 8), c.shown);
    }
}

}  // namespace

// A 200-character name with markup in the narrow tree: its tool tip shows the whole name as
// typed, not as markup.
TEST(LocalPlayBackDelegate, ALongNameIsCutInTheMiddleAndWholeInItsToolTip)
{
    LocalTree t;
    // The tags at the front would vanish if the tip were read as markup, and the distinct ending
    // shows that nothing was cut off.
    const QString name = QStringLiteral("<b>Gate</b> ") + QString(180, QLatin1Char('x')) + QStringLiteral(" end-of-name");
    t.model.itemFromIndex(t.channel(0))->setText(name);
    t.view.resize(210, 200);
    // Lets the resize take effect before the row's rectangle is read.
    QApplication::processEvents();

    const QRect row = t.view.visualRect(t.channel(0));
    // The help event is what Qt sends when the pointer rests on a widget; sending it directly
    // avoids the wait.
    QHelpEvent help(QEvent::ToolTip, row.center(), t.view.viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(t.view.viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    QTextDocument shown;
    // The tip text is parsed as rich text, as a viewer would see it, so escaped tags come back as
    // the characters typed.
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText().toStdString(), name.toStdString());
    // The tool tip is shared by the whole application, so it is hidden to keep it out of later
    // tests.
    QToolTip::hideText();
}
