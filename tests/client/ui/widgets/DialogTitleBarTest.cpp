// The dialog title bar: dragging, title placement, its look by style index and the states
// of its maximise button and size menu.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "Model_ServiceLocator.h"
#include "VNStyleSheet.h"

namespace {

// Button is the one that caused the event and held is the set down afterwards, as Qt defines them:
// a move has no causing button, and a release no longer lists the released one.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    // The local position is worked out anew for each event, because during a drag the widget moves
    // along with its frame and the same global point falls elsewhere in it.
    const QPointF local = widget->mapFromGlobal(global);
    QMouseEvent event(type, local, local, QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at from, moves through steps (global positions) and releases at the last one.
void drag(QWidget* widget, Qt::MouseButton button, QPoint from, const QVector<QPoint>& steps)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, button, button);
    for (const QPoint& p : steps) {
        sendMouse(widget, QEvent::MouseMove, p, Qt::NoButton, button);
    }
    // The release reuses the last step, so steps must hold at least one point.
    sendMouse(widget, QEvent::MouseButtonRelease, steps.last(), button, Qt::NoButton);
}

// Adds up the offsets carried by the signals, so a test need not know how many signals one drag is
// split into.
QPoint sumOf(const QSignalSpy& spy)
{
    QPoint sum;
    for (const QList<QVariant>& args : spy) {
        sum += args.at(0).toPoint();
    }
    return sum;
}

// The bar's labels are told apart by their text alone, and the first match is returned, or null.
QLabel* labelWithText(QWidget* bar, const QString& text)
{
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

QAction* sizeAction(Dialog_TitleBar* bar, const QString& text)
{
    for (QAction* action : bar->findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Title bars take their colours from the run's style-sheet provider.
class DialogTitleBarTest : public testing::Test
{
protected:
    // The locator is handed the address of a member of this fixture, so TearDown takes it back
    // before the member is destroyed.
    void SetUp() override { Model_ServiceLocator::setWidgetStyleSheet(&m_sheets); }
    void TearDown() override { Model_ServiceLocator::setWidgetStyleSheet(nullptr); }

    VNStyleSheet m_sheets;
};

}  // namespace

TEST_F(DialogTitleBarTest, LeftDragSumsToTheMouseMovementAndMovesTheFrame)
{
    Dialog_Base frame(new Widget_DialogBase(nullptr), QStringLiteral("Drag me"));
    frame.move(200, 150);
    frame.show();
    QApplication::processEvents();
    Dialog_TitleBar* bar = frame.getDialogTitle();
    QSignalSpy moves(bar, &Dialog_TitleBar::moveWindowRequest);

    const QPoint start = bar->mapToGlobal(QPoint(50, 10));
    // The steps are given from the start point, so the single movements are 3,1 then 4,3 then 3,1,
    // which add up to 10,5. The frame therefore goes from 200,150 to 210,155.
    drag(bar, Qt::LeftButton, start, {start + QPoint(3, 1), start + QPoint(7, 4), start + QPoint(10, 5)});
    // Only the sum is fixed; how many requests carry it is left open.
    EXPECT_GE(moves.count(), 1);
    EXPECT_EQ(sumOf(moves), QPoint(10, 5));
    EXPECT_EQ(frame.pos(), QPoint(210, 155));

    // After the release, moving without a press reports nothing.
    moves.clear();
    // No button is held and the press is over, so a leftover drag state would show up here as an
    // extra request.
    sendMouse(bar, QEvent::MouseMove, start + QPoint(40, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(moves.count(), 0);
}

TEST_F(DialogTitleBarTest, RightButtonDragMovesNothing)
{
    Dialog_Base frame(new Widget_DialogBase(nullptr), QStringLiteral("Stay"));
    frame.move(200, 150);
    frame.show();
    QApplication::processEvents();
    Dialog_TitleBar* bar = frame.getDialogTitle();
    QSignalSpy moves(bar, &Dialog_TitleBar::moveWindowRequest);
    const QPoint start = bar->mapToGlobal(QPoint(50, 10));
    // The same kind of movement as in the left-button test, so the button alone makes the
    // difference.
    drag(bar, Qt::RightButton, start, {start + QPoint(10, 5), start + QPoint(30, 20)});
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(frame.pos(), QPoint(200, 150));
}

TEST_F(DialogTitleBarTest, TitleIsCentredAtItsMinimumWidth)
{
    struct Case
    {
        int barWidth;
        int x;
    };
    // The title is 200 pixels wide and starts at half the remaining width, rounded down: (501 -
    // 200) / 2 gives 150, and (201 - 200) / 2 gives 0.
    const Case cases[] = {{400, 100}, {300, 50}, {201, 0}, {501, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barWidth);
        Dialog_TitleBar bar(0);
        // The text would need more than 200 pixels, which shows that the label keeps its width
        // instead of growing with the title.
        bar.setTitle(QStringLiteral("A title much longer than two hundred pixels of text, cut at the edges"));
        bar.resize(c.barWidth, 30);
        bar.show();
        QApplication::processEvents();
        QLabel* title = labelWithText(&bar, QStringLiteral("A title much longer than two hundred pixels of text, cut at the edges"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->geometry(), QRect(c.x, 0, 200, 30));
    }
}

TEST_F(DialogTitleBarTest, LookFollowsTheStyleIndex)
{
    // The list includes a negative index, to check that an index without a sheet leaves the bar
    // unstyled but still stores the value it was given.
    for (int index : {0, 1, 2, 3, 5, -1}) {
        SCOPED_TRACE(index);
        Dialog_TitleBar bar(index);
        EXPECT_EQ(bar.getStyleIndex(), index);
        EXPECT_EQ(bar.objectName(), QStringLiteral("dialog_titlebar"));
        QString sheet;
        // The return value says whether the index has a sheet at all; the bar must carry exactly
        // that sheet or none.
        if (VNStyleSheet::titleBarSheet(index, &sheet)) {
            EXPECT_FALSE(sheet.isEmpty());
            EXPECT_EQ(bar.styleSheet(), sheet);
        } else {
            EXPECT_EQ(bar.styleSheet(), QString());
        }
        // Only the info and urgent-alarm bars give a label a picture.
        int pictures = 0;
        for (QLabel* label : bar.findChildren<QLabel*>()) {
            if (label->pixmap() != nullptr) {
                ++pictures;
                EXPECT_EQ(label->pixmap()->size(), QSize(20, 20));
            }
        }
        // Indexes 0 and 1 have one 20 x 20 picture each; for the others no label may hold a
        // pixmap.
        EXPECT_EQ(pictures, index == 0 || index == 1 ? 1 : 0);
    }
}

TEST_F(DialogTitleBarTest, SizeMenuAndMaximiseStates)
{
    Dialog_TitleBar bar(0);
    bar.setMoreBtnVisble(true);
    QAction* cif1 = sizeAction(&bar, QStringLiteral("1CIF"));
    QAction* cif4 = sizeAction(&bar, QStringLiteral("4CIF"));
    ASSERT_TRUE(cif1 && cif4);
    QSignalSpy maxRequests(&bar, &Dialog_TitleBar::maxOrRestoredRequest);
    QSignalSpy sizeRequests(&bar, &Dialog_TitleBar::onChangedDialogSize);

    // (1CIF checked, 1CIF enabled, 4CIF checked, 4CIF enabled)
    auto state = [&] {
        return QVector<bool>{cif1->isChecked(), cif1->isEnabled(), cif4->isChecked(), cif4->isEnabled()};
    };
    // The size in use is checked and disabled, so it cannot be picked again. While maximised
    // neither size applies, so both are unchecked and both can be chosen.
    const QVector<bool> at1CIF{true, false, false, true};
    const QVector<bool> at4CIF{false, true, true, false};
    const QVector<bool> maximised{false, true, false, true};
    EXPECT_EQ(state(), at1CIF);

    cif4->trigger();
    EXPECT_EQ(state(), at4CIF);
    // Maximising has to remember that 4CIF was marked, since the marks themselves are cleared and
    // the next call must bring them back.
    bar.onBtnMaxMinClicked();
    EXPECT_EQ(state(), maximised);
    bar.onBtnMaxMinClicked();
    EXPECT_EQ(state(), at4CIF);  // restoring marks the size marked before
    EXPECT_EQ(maxRequests.count(), 2);
    EXPECT_EQ(maxRequests.at(0).at(0).toBool(), true);
    EXPECT_EQ(maxRequests.at(1).at(0).toBool(), false);

    // Picking a size while maximised leaves the maximised state without a restore request.
    bar.onBtnMaxMinClicked();
    // Both spies are emptied after the third click, so the counts below cover only the choice of a
    // size.
    maxRequests.clear();
    sizeRequests.clear();
    cif1->trigger();
    EXPECT_EQ(state(), at1CIF);
    EXPECT_EQ(maxRequests.count(), 0);
    ASSERT_EQ(sizeRequests.count(), 1);
    // The signal carries 0 for 1CIF, the mode number the frame turns into a content size of 352 x
    // 288.
    EXPECT_EQ(sizeRequests.at(0).at(0).toInt(), 0);
    bar.onBtnMaxMinClicked();
    ASSERT_EQ(maxRequests.count(), 1);
    EXPECT_EQ(maxRequests.at(0).at(0).toBool(), true);  // the next click maximises again
}
