// The table view that highlights the row under the mouse through its model.
#include "VnTableModel.h"
#include "VnTableView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Mouse events sent to a VnTableView must end up as a hover row in its model, and the old and new
// rows must be repainted. GridModel turns m_hoverRow into a red background, so the highlight can
// be read as a pixel, while PaintRecorder gathers the viewport's paint regions. The fixture builds
// model, tester and view together, and rowCentre() and moveTo() aim the pointer. paintedBy() wraps
// an action to find out what it alone repainted. A last test runs the view with no model and with
// one that has no hover row.
const QColor kHoverColour(255, 0, 0);
const int kRowHeight = 20;

class GridModel : public VnTableModel
{
public:
    explicit GridModel(int rows) : m_rows(rows) {}
    // A valid parent has no rows, which makes this a flat table; the model tester checks that
    // rule.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.row() == m_hoverRow) {
            return QBrush(kHoverColour);
        }
        if (role == Qt::DisplayRole) {
            // Empty text keeps glyphs away from the cell centres, where the colours are read.
            return QString();
        }
        return QVariant();
    }

private:
    int m_rows;
};

// Collects the regions that the viewport was asked to repaint.
class PaintRecorder : public QObject
{
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(e)->region();
        }
        // Returning false passes the event on, so the viewport still paints.
        return false;
    }
};

class HoverTable : public ::testing::Test
{
protected:
    // A failed ASSERT inside build() only leaves build(); this wrapper makes it stop the test as
    // well.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(build(10)); }

    void build(int rows)
    {
        model.reset(new GridModel(rows));
        // In Fatal mode a breach of the model rules ends the run, so a wrong signal sent while
        // hovering cannot go unnoticed.
        tester.reset(new QAbstractItemModelTester(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        view.reset(new VnTableView);
        view->verticalHeader()->setDefaultSectionSize(kRowHeight);
        view->setModel(model.get());
        view->resize(300, 300);
        view->show();
        // Paint events arrive only once the window is exposed, and the repaint checks depend on
        // them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // A table view draws its cells on the viewport, so a filter on the view itself would miss
        // them.
        view->viewport()->installEventFilter(&recorder);
    }

    QPoint rowCentre(int row) const { return view->visualRect(model->index(row, 1)).center(); }

    void moveTo(const QPoint& pos)
    {
        QMouseEvent e(QEvent::MouseMove, pos, view->viewport()->mapToGlobal(pos), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    }

    // Repaints requested by the action, not those already pending.
    template <typename Action>
    QRegion paintedBy(Action action)
    {
        // Updates are queued and not painted at once. This first pass drains the old ones, and the
        // pass after the action delivers the new ones.
        QApplication::processEvents();
        recorder.painted = QRegion();
        action();
        QApplication::processEvents();
        return recorder.painted;
    }

    ::testing::AssertionResult rowRepainted(const QRegion& region, int row) const
    {
        // All three columns are checked, since repainting just the cell under the mouse would
        // leave a partly coloured row.
        for (int c = 0; c < 3; ++c) {
            const QRect cell = view->visualRect(model->index(row, c));
            if (!region.contains(cell.center())) {
                return ::testing::AssertionFailure() << "cell " << row << "," << c << " not repainted";
            }
        }
        return ::testing::AssertionSuccess();
    }

    QColor colourAt(const QPoint& pos) { return QColor(view->viewport()->grab().toImage().pixel(pos)); }

    // Members are destroyed in reverse order, so the view and the tester go before the model they
    // watch.
    std::unique_ptr<GridModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<VnTableView> view;
    PaintRecorder recorder;
};

TEST_F(HoverTable, MovingBetweenRowsRepaintsBoth)
{
    moveTo(rowCentre(2));
    EXPECT_EQ(model->m_hoverRow, 2);
    const QRegion painted = paintedBy([&] { moveTo(rowCentre(5)); });
    EXPECT_EQ(model->m_hoverRow, 5);
    EXPECT_TRUE(rowRepainted(painted, 2));
    EXPECT_TRUE(rowRepainted(painted, 5));
    EXPECT_EQ(colourAt(rowCentre(5)), kHoverColour);
    EXPECT_NE(colourAt(rowCentre(2)), kHoverColour);
}

TEST_F(HoverTable, BelowTheLastRowTheHighlightStays)
{
    moveTo(rowCentre(9));
    // Ten rows of 20 px end at 200, so y = 240 lies in the empty area below them.
    moveTo(QPoint(50, 10 * kRowHeight + 40));
    EXPECT_EQ(model->m_hoverRow, 9);
}

TEST_F(HoverTable, LeavingTheViewOrEnteringItsHeaderClears)
{
    moveTo(rowCentre(4));
    QRegion painted = paintedBy([&] {
        // The event goes to the view itself, not to its viewport.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view.get(), &leave);
    });
    EXPECT_EQ(model->m_hoverRow, -1);
    EXPECT_TRUE(rowRepainted(painted, 4));

    // The view's own row was cleared too: coming back to row 4 highlights it again.
    moveTo(rowCentre(4));
    EXPECT_EQ(model->m_hoverRow, 4);
    painted = paintedBy([&] {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(view->horizontalHeader(), &enter);
    });
    EXPECT_EQ(model->m_hoverRow, -1);
    EXPECT_TRUE(rowRepainted(painted, 4));
    EXPECT_NE(colourAt(rowCentre(4)), kHoverColour);
}

TEST_F(HoverTable, WheelMovesTheHighlightToTheRowNowUnderTheMouse)
{
    // Ten rows fit in the 300 px view and could not scroll; fifty need 1000 px.
    ASSERT_NO_FATAL_FAILURE(build(50));
    const QPoint pos = rowCentre(1);
    moveTo(pos);
    ASSERT_EQ(model->m_hoverRow, 1);
    // The pointer stays where it is and only the rows move; a negative vertical delta scrolls
    // towards later rows.
    QWheelEvent wheel(pos, view->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    // How far one wheel step scrolls depends on settings, so the expected row is read back from
    // the view. The check that it is above 1 proves that the view did scroll.
    const int under = view->rowAt(pos.y());
    EXPECT_GT(under, 1);
    EXPECT_EQ(model->m_hoverRow, under);
}

TEST(HoverTableWithoutHoverModel, OtherModelsAndNoModelAreHarmless)
{
    VnTableView view;
    view.updateRow(3);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);

    QStandardItemModel plain(4, 2);
    view.setModel(&plain);
    view.updateRow(2);
    QApplication::sendEvent(&view, &leave);
    // There is no state to compare; getting here without a crash is the result.
    SUCCEED();
}

}  // namespace
