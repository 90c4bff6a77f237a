// The custom layout canvas: its cell geometry, the mouse selection, merging and dissolving
// blocks, and loading a stored layout.
#include "vnCustomScreen.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using Cell = vnCustomScreen::ScreenInfo;

const QColor kGrid(175, 188, 195);
const QColor kRed(255, 0, 0);

// Index i gives a square grid of i + 3 rows and columns, so 0 is 3 x 3 and 5 is 8 x 8. The tests
// run initLayout before they choose or load a grid.
std::unique_ptr<vnCustomScreen> canvas(int index)
{
    auto screen = std::make_unique<vnCustomScreen>();
    screen->initLayout();
    screen->setLayout(index);
    return screen;
}

void send(vnCustomScreen& screen, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, screen.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&screen, &event);
}

// Press at one point, move through the middle to the other and release there.
void drag(vnCustomScreen& screen, QPoint from, QPoint to)
{
    send(screen, QEvent::MouseButtonPress, from);
    send(screen, QEvent::MouseMove, (from + to) / 2);
    send(screen, QEvent::MouseMove, to);
    send(screen, QEvent::MouseButtonRelease, to);
}

QPoint inside(const vnCustomScreen& screen, int cell)
{
    return screen.m_screens.at(cell).rect.center();
}

void dragCells(vnCustomScreen& screen, int from, int to)
{
    drag(screen, inside(screen, from), inside(screen, to));
}

// value, rowSpan, columnSpan, right_line, buttom_line
struct Fields
{
    // 1 for a cell that starts a window, 0 for one covered by a window that starts elsewhere.
    int value;
    int rowSpan;
    int columnSpan;
    // 1 when the edge to the right neighbour lies inside a merged block and is drawn dashed;
    // bottom says the same for the edge below.
    int right;
    int bottom;
};
const Fields kPlain{1, 1, 1, 0, 0};

// Only cells that differ from a plain one need listing. The loop visits the whole grid and holds
// an unlisted cell to kPlain, so a stray change anywhere fails and an empty map means that no cell
// is spanned or covered.
void expectCells(const vnCustomScreen& screen, const std::map<int, Fields>& changed)
{
    ASSERT_EQ(screen.m_screens.size(), screen.m_rows * screen.m_columns);
    for (int k = 0; k < screen.m_screens.size(); ++k) {
        const auto found = changed.find(k);
        const Fields f = found == changed.end() ? kPlain : found->second;
        const Cell& c = screen.m_screens.at(k);
        EXPECT_EQ(c.value, f.value) << "cell " << k;
        EXPECT_EQ(c.rowSpan, f.rowSpan) << "cell " << k;
        EXPECT_EQ(c.columnSpan, f.columnSpan) << "cell " << k;
        EXPECT_EQ(c.right_line, f.right) << "cell " << k;
        EXPECT_EQ(c.buttom_line, f.bottom) << "cell " << k;
    }
}

// Blocks are compared in the order they were added. Each list must be ascending and not empty,
// since its first and last entries stand for the corners: {0, 1, 3, 4} gives top-left 0 and
// bottom-right 4.
void expectBlocks(const vnCustomScreen& screen, const std::vector<QVector<int>>& blocks)
{
    // Stopping here on a different count matters because the loop indexes blocks with positions of
    // m_selScreens. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(screen.m_selScreens.size(), int(blocks.size()));
    for (int i = 0; i < screen.m_selScreens.size(); ++i) {
        const auto& block = screen.m_selScreens.at(i);
        EXPECT_EQ(block.cells, blocks[i]) << "block " << i;
        EXPECT_EQ(block.leftTop, blocks[i].front()) << "block " << i;
        EXPECT_EQ(block.rightBottom, blocks[i].back()) << "block " << i;
        EXPECT_EQ(block.rect, QRect(screen.m_screens.at(block.leftTop).rect.topLeft(),
                                    screen.m_screens.at(block.rightBottom).rect.bottomRight()))
            << "block " << i;
    }
}

// Cells 0, 1, 3 and 4 of a 3 x 3 grid merged into one window.
const std::map<int, Fields> kTopLeftSquare = {
    {0, {1, 2, 2, 1, 1}}, {1, {0, 1, 1, 0, 1}}, {3, {0, 1, 1, 1, 0}}, {4, {0, 1, 1, 0, 0}}};

// The picture stays 670 x 450 for the grids tried, so cell sizes are rounded and neighbouring
// rects need not tile exactly. In the 3 x 3 grid cell 0 starts at y 2 with height 149 and ends at
// 150, the very row where cell 4 begins.
TEST(CustomScreen, CellsAreLaidOutOnTheFixedPicture)
{
    struct Case
    {
        int index;
        int cell;
        QRect rect;
    } cases[] = {
        {0, 0, QRect(2, 2, 222, 149)},   {0, 4, QRect(224, 150, 222, 149)}, {0, 5, QRect(446, 150, 222, 149)},
        {0, 8, QRect(446, 299, 222, 149)}, {5, 0, QRect(2, 2, 83, 56)},     {5, 4, QRect(335, 2, 83, 56)},
        {5, 63, QRect(584, 392, 83, 56)},  {2, 24, QRect(534, 358, 133, 89)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " cell " << c.cell);
        const auto screen = canvas(c.index);
        EXPECT_EQ(screen->size(), QSize(670, 450));
        EXPECT_EQ(screen->m_screens.size(), (c.index + 3) * (c.index + 3));
        int rows = 0;
        int columns = 0;
        screen->getdimension(rows, columns);
        EXPECT_EQ(rows, c.index + 3);
        EXPECT_EQ(columns, c.index + 3);
        EXPECT_EQ(screen->m_screens.at(c.cell).rect, c.rect);
        expectCells(*screen, {});
        EXPECT_TRUE(screen->m_selScreens.isEmpty());
    }
}

// The block's corners are not always the ends of the drag. From cell 3 (row 1, column 0) to cell 1
// (row 0, column 1) the block still runs from 0 to 4, so rows and columns have to be put in order
// separately.
TEST(CustomScreen, DragInAnyDirectionMergesTheSameSquare)
{
    // Drags between opposite corners of the square of cells 0, 1, 3 and 4.
    const int drags[][2] = {{0, 4}, {4, 0}, {3, 1}, {1, 3}};
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << "from cell " << d[0] << " to cell " << d[1]);
        auto screen = canvas(0);
        dragCells(*screen, d[0], d[1]);
        screen->mergeLayout();
        expectCells(*screen, kTopLeftSquare);
        expectBlocks(*screen, {{0, 1, 3, 4}});
        EXPECT_EQ(screen->m_selScreens.first().rect, QRect(QPoint(2, 2), QPoint(445, 298)));
    }
}

// Cell numbers run row by row, so the spans follow from the column count. With 8 columns, 9 is row
// 1, column 1 and 36 is row 4, column 4, hence 4 x 4; with 4 columns, 2 and 14 both lie in column
// 2, hence 4 rows by 1 column.
TEST(CustomScreen, MergesOnLargerGridsTakeTheirSpans)
{
    struct Case
    {
        int index;
        int from;
        int to;
        QVector<int> cells;
        int rowSpan;
        int columnSpan;
    } cases[] = {
        {5, 9, 36, {9, 10, 11, 12, 17, 18, 19, 20, 25, 26, 27, 28, 33, 34, 35, 36}, 4, 4},
        {5, 0, 63, {}, 8, 8},
        {3, 20, 23, {20, 21, 22, 23}, 1, 4},
        {1, 2, 14, {2, 6, 10, 14}, 4, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " " << c.from << " to " << c.to);
        if (c.cells.isEmpty()) {
            for (int k = c.from; k <= c.to; ++k) {
                c.cells.append(k);
            }
        }
        auto screen = canvas(c.index);
        dragCells(*screen, c.to, c.from);
        screen->mergeLayout();
        expectBlocks(*screen, {c.cells});
        const Cell& main = screen->m_screens.at(c.from);
        EXPECT_EQ(main.value, 1);
        EXPECT_EQ(main.rowSpan, c.rowSpan);
        EXPECT_EQ(main.columnSpan, c.columnSpan);
        int windows = 0;
        for (const Cell& cell : screen->m_screens) {
            windows += cell.value;
        }
        // A merge of n cells turns n windows into one: 16 merged cells of 64 leave 64 - 16 + 1 =
        // 49, and merging the whole grid leaves 1.
        EXPECT_EQ(windows, screen->m_screens.size() - c.cells.size() + 1);
    }
}

// A block of one cell changes no cell field, yet it is still recorded in m_selScreens, so the
// cells alone can't tell whether a merge took place.
TEST(CustomScreen, ClickedCellMergesAlone)
{
    auto screen = canvas(0);
    drag(*screen, inside(*screen, 2), inside(*screen, 2));
    screen->mergeLayout();
    expectCells(*screen, {});
    expectBlocks(*screen, {{2}});
}

// Every case starts with cells 0, 1, 3 and 4 merged. Sharing a single cell with the new selection
// is enough to dissolve that block: merging 4 to 8 meets it in cell 4, and cells 0, 1 and 3 go
// back to plain. Selections that miss it, such as the right column 2, 5, 8, leave it alone, and a
// new block goes after it in the list.
TEST(CustomScreen, BlocksTheSelectionTouchesAreDissolved)
{
    struct Case
    {
        const char* name;
        int from;
        int to;
        bool merge;
        std::map<int, Fields> cells;
        std::vector<QVector<int>> blocks;
    } cases[] = {
        {"merging cells 4, 5, 7, 8", 4, 8, true,
         {{4, {1, 2, 2, 1, 1}}, {5, {0, 1, 1, 0, 1}}, {7, {0, 1, 1, 1, 0}}, {8, {0, 1, 1, 0, 0}}}, {{4, 5, 7, 8}}},
        {"unmerging cell 3", 3, 3, false, {}, {}},
        {"unmerging the whole grid", 2, 6, false, {}, {}},
        {"unmerging the right column", 2, 8, false, kTopLeftSquare, {{0, 1, 3, 4}}},
        {"merging cell 8 alone", 8, 8, true, kTopLeftSquare, {{0, 1, 3, 4}, {8}}},
        {"unmerging cell 2", 2, 2, false, kTopLeftSquare, {{0, 1, 3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = canvas(0);
        dragCells(*screen, 0, 4);
        screen->mergeLayout();
        dragCells(*screen, c.from, c.to);
        if (c.merge) {
            screen->mergeLayout();
        } else {
            screen->unmergeLayout();
        }
        expectCells(*screen, c.cells);
        expectBlocks(*screen, c.blocks);
    }
}

TEST(CustomScreen, MergeAndUnmergeWithoutSelectionDoNothing)
{
    auto screen = canvas(0);
    dragCells(*screen, 0, 4);
    screen->mergeLayout();
    // The merge used the selection up; both buttons now find nothing selected.
    screen->unmergeLayout();
    screen->mergeLayout();
    expectCells(*screen, kTopLeftSquare);
    expectBlocks(*screen, {{0, 1, 3, 4}});
}

// grab() renders the whole widget afresh, shown or not, so this sees the current state but can't
// notice an area the canvas failed to repaint.
QColor pixel(vnCustomScreen& screen, QPoint at)
{
    return screen.grab().toImage().pixelColor(at);
}

TEST(CustomScreen, PictureShowsFrameSelectionAndDashedInnerEdges)
{
    auto screen = canvas(0);
    EXPECT_EQ(pixel(*screen, {2, 100}), kGrid);
    EXPECT_EQ(pixel(*screen, {100, 100}), QColor(Qt::black));
    EXPECT_EQ(pixel(*screen, {0, 0}), QColor(Qt::black));
    // A selected cell gets a red frame along its edges.
    drag(*screen, inside(*screen, 4), inside(*screen, 4));
    EXPECT_EQ(pixel(*screen, {300, 150}), kRed);
    EXPECT_EQ(pixel(*screen, {224, 220}), kRed);
    // The inner edges of a merged block are dashed: the line between cells 0 and 1 has gaps,
    // the one between cells 1 and 2 is whole.
    dragCells(*screen, 0, 4);
    screen->mergeLayout();
    const QImage picture = screen->grab().toImage();
    int gaps01 = 0;
    int gaps12 = 0;
    for (int y = 10; y < 140; ++y) {
        // Cell 1 starts at x 224 and cell 2 at x 446. The range 10 to 139 stays inside the first
        // row of cells, clear of the horizontal lines that could hide a gap.
        gaps01 += picture.pixelColor(224, y) == QColor(Qt::black) ? 1 : 0;
        gaps12 += picture.pixelColor(446, y) == QColor(Qt::black) ? 1 : 0;
    }
    EXPECT_GT(gaps01, 10);
    EXPECT_EQ(gaps12, 0);
    EXPECT_NE(picture.pixelColor(300, 150), kRed) << "the merge leaves no selection";
}

// What the window shows after each move, painted as the event loop paints it: only the areas
// the moves asked for are repainted, so a band that shrinks must not leave its old area red.
TEST(CustomScreen, RubberBandLeavesNoTrailOnScreen)
{
    auto screen = canvas(5);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    // Qt gathers update() calls into one UpdateRequest; sending it here paints just the dirty
    // areas. The pixel is then read from the screen, since a grab() of the widget would repaint
    // everything and hide a trail.
    const auto shown = [&](int cell) {
        QCoreApplication::sendPostedEvents(screen.get(), QEvent::UpdateRequest);
        const QPoint at = inside(*screen, cell);
        return screen->screen()->grabWindow(screen->winId()).toImage().pixelColor(at);
    };
    send(*screen, QEvent::MouseButtonPress, inside(*screen, 0));
    send(*screen, QEvent::MouseMove, inside(*screen, 63));
    EXPECT_NE(shown(54), QColor(Qt::black));
    send(*screen, QEvent::MouseMove, inside(*screen, 9));
    EXPECT_EQ(shown(54), QColor(Qt::black));
    // The band now has its top right corner at the centre of cell 1, which shares its row with
    // cell 0 and its column with cell 9.
    EXPECT_NE(shown(1), QColor(Qt::black));
    send(*screen, QEvent::MouseButtonRelease, inside(*screen, 9));
    EXPECT_EQ(shown(1), QColor(Qt::black)) << "the band goes with the release";
}

TEST(CustomScreen, LoadRebuildsBlocksFromTheirCorners)
{
    auto stored = canvas(0);
    QVector<Cell> cells(9);
    // The rect given here must not survive: the load works the geometry out again, and cell 1 ends
    // up at 224, 2 with 222 x 149.
    cells[1] = Cell{1, 2, 2, 1, 1, QRect(7, 7, 7, 7)};
    cells[2] = Cell{0, 1, 1, 0, 1, {}};
    cells[4] = Cell{0, 1, 1, 1, 0, {}};
    cells[5] = Cell{0, 1, 1, 0, 0, {}};
    vnCustomScreen::selScreenInfo block;
    block.leftTop = 1;
    block.rightBottom = 5;
    // This list has to be replaced as well. The block's cells are derived from corners 1 and 5,
    // row 0, column 1 to row 1, column 2, which gives 1, 2, 4 and 5.
    block.cells = {42};
    // A selection and a held button on the canvas go with the load.
    drag(*stored, inside(*stored, 4), inside(*stored, 4));
    send(*stored, QEvent::MouseButtonPress, inside(*stored, 6));
    // No release follows, so the load arrives in the middle of a drag. Cell 7 lies between the two
    // ends, where the band shows.
    send(*stored, QEvent::MouseMove, inside(*stored, 8));
    EXPECT_NE(pixel(*stored, inside(*stored, 7)), QColor(Qt::black)) << "rubber band";
    stored->loadLayout(cells, QStringLiteral("Big"), 3, 3, {block});
    EXPECT_EQ(stored->m_name, QStringLiteral("Big"));
    expectCells(*stored,
                {{1, {1, 2, 2, 1, 1}}, {2, {0, 1, 1, 0, 1}}, {4, {0, 1, 1, 1, 0}}, {5, {0, 1, 1, 0, 0}}});
    expectBlocks(*stored, {{1, 2, 4, 5}});
    EXPECT_EQ(stored->m_screens.at(1).rect, QRect(224, 2, 222, 149));
    EXPECT_EQ(pixel(*stored, {224, 220}), kGrid) << "no red frame";
    EXPECT_EQ(pixel(*stored, inside(*stored, 7)), QColor(Qt::black)) << "no rubber band";

    // A layout of another size replaces the whole grid.
    QVector<Cell> big(64);
    stored->loadLayout(big, QStringLiteral("B"), 8, 8, {});
    EXPECT_EQ(stored->m_screens.size(), 64);
    EXPECT_TRUE(stored->m_selScreens.isEmpty());
    EXPECT_EQ(stored->m_screens.at(63).rect, QRect(584, 392, 83, 56));
}

// A block is dropped, not clamped or swapped, when a corner is outside the grid or the corners are
// reversed. Comparing the two numbers isn't enough: 2 to 3 ascends, but cell 2 is row 0, column 2
// and cell 3 is row 1, column 0, so the columns run backwards.
TEST(CustomScreen, LoadLeavesOutWhatLiesOutsideTheGrid)
{
    struct Case
    {
        const char* name;
        int leftTop;
        int rightBottom;
        bool kept;
    } cases[] = {
        {"a square", 0, 4, true},     {"one cell", 8, 8, true},          {"reversed rows", 6, 2, false},
        {"reversed columns", 2, 3, false}, {"negative corner", -1, 4, false}, {"corner past the grid", 4, 9, false},
        {"huge corner", 0, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = canvas(0);
        vnCustomScreen::selScreenInfo block;
        block.leftTop = c.leftTop;
        block.rightBottom = c.rightBottom;
        QVector<Cell> cells(9);
        screen->loadLayout(cells, QString(), 3, 3, {block});
        EXPECT_EQ(screen->m_selScreens.size(), c.kept ? 1 : 0);
    }
    // Fewer records than cells: the missing ones stay plain.
    auto screen = canvas(0);
    QVector<Cell> few(2, Cell{0, 3, 3, 1, 1, {}});
    screen->loadLayout(few, QString(), 4, 4, {});
    ASSERT_EQ(screen->m_screens.size(), 16);
    EXPECT_EQ(screen->m_screens.at(1).value, 0);
    EXPECT_EQ(screen->m_screens.at(2).value, 1);
    EXPECT_EQ(screen->m_screens.at(15).rowSpan, 1);
    // No rows or columns, or more than the largest grid: no records and nothing to select or
    // merge.
    for (const auto& shape : {std::make_pair(0, 3), std::make_pair(3, 0), std::make_pair(-4, -4), std::make_pair(9, 9),
                              std::make_pair(255, 3), std::make_pair(300, 300), std::make_pair(INT_MAX, 2)}) {
        SCOPED_TRACE(testing::Message() << shape.first << " x " << shape.second);
        // The canvas still holds the 4 x 4 grid when the first shape is loaded, so the old cells
        // must be cleared. Rows and columns need checking one by one, because the product
        // misleads: -4 x -4 is 16, a believable cell count, and INT_MAX x 2 overflows an int.
        screen->loadLayout(few, QString(), shape.first, shape.second, {});
        EXPECT_TRUE(screen->m_screens.isEmpty());
        drag(*screen, {10, 10}, {300, 300});
        screen->mergeLayout();
        screen->unmergeLayout();
        EXPECT_TRUE(screen->m_selScreens.isEmpty());
    }
}

}  // namespace

namespace {

// A point of a drag: the centre of a cell, or a raw pixel when cell is -1.
struct Spot
{
    int cell;
    QPoint raw;
};
Spot centre(int cell)
{
    return {cell, {}};
}
Spot pixelAt(int x, int y)
{
    return {-1, {x, y}};
}

// Every block's cells follow from its corners: one window at the top-left cell with the
// block's spans, dashed inner edges; every other cell plain. Read back into a stored layout,
// the records and blocks come out the same.
void expectWholeBlocks(vnCustomScreen& screen)
{
    // Dividing by the column count gives a cell's row and the remainder its column. For corners 0
    // and 4 with 3 columns, rows 0 to 1 and columns 0 to 1 make spans of 2 x 2; cell 1 is in the
    // block's last column, so it has no dashed right edge but does have a bottom one.
    std::map<int, Fields> expected;
    for (const auto& block : screen.m_selScreens) {
        const int columns = screen.m_columns;
        const int top = block.leftTop / columns;
        const int bottom = block.rightBottom / columns;
        const int left = block.leftTop % columns;
        const int right = block.rightBottom % columns;
        for (int k : block.cells) {
            const int r = k / columns;
            const int c = k % columns;
            const bool main = k == block.leftTop;
            expected[k] = {main ? 1 : 0, main ? bottom - top + 1 : 1, main ? right - left + 1 : 1, c < right ? 1 : 0,
                           r < bottom ? 1 : 0};
        }
    }
    expectCells(screen, expected);
    vnCustomScreen stored;
    stored.initLayout();
    stored.loadLayout(screen.m_screens, QStringLiteral("x"), screen.m_rows, screen.m_columns, screen.m_selScreens);
    expectCells(stored, expected);
    ASSERT_EQ(stored.m_selScreens.size(), screen.m_selScreens.size());
    for (int i = 0; i < stored.m_selScreens.size(); ++i) {
        EXPECT_EQ(stored.m_selScreens.at(i).cells, screen.m_selScreens.at(i).cells);
        EXPECT_EQ(stored.m_selScreens.at(i).rect, screen.m_selScreens.at(i).rect);
    }
}

// Pixels on the frame or beyond the widget count for the nearest cell. A gap column goes to the
// cell on its left: x 334, between columns 3 and 4 of 8, is column 3. A row two cells share goes
// to the lower one: y 150 ends cell 0 and starts cell 3, and a click there selects 3.
TEST(CustomScreen, EveryPixelBelongsToOneCell)
{
    struct Drag
    {
        Spot from;
        Spot to;
    };
    struct Case
    {
        const char* name;
        int index;
        std::vector<Drag> merges;
        std::vector<QVector<int>> blocks;
    } cases[] = {
        {"from the frame's corner", 0, {{pixelAt(0, 0), centre(4)}}, {{0, 1, 3, 4}}},
        {"from the frame's inner pixel", 0, {{pixelAt(1, 100), centre(4)}}, {{0, 1, 3, 4}}},
        {"to the frame's far corner", 5, {{centre(54), pixelAt(669, 449)}}, {{54, 55, 62, 63}}},
        {"to the right frame beside the last column", 5, {{centre(55), pixelAt(667, 420)}}, {{55, 63}}},
        {"to a gap pixel between columns", 5, {{centre(0), pixelAt(334, 30)}}, {{0, 1, 2, 3}}},
        {"from a gap pixel between columns", 5, {{pixelAt(334, 30), centre(12)}}, {{3, 4, 11, 12}}},
        {"to outside the widget, above and left", 0, {{centre(4), pixelAt(-50, -50)}}, {{0, 1, 3, 4}}},
        {"to outside the widget, below and right", 5, {{centre(54), pixelAt(1000, 1000)}}, {{54, 55, 62, 63}}},
        {"outside the widget only", 0, {{pixelAt(-9, 200), pixelAt(-3, 900)}}, {{3, 6}}},
        {"a click on a row two cells share", 0, {{pixelAt(100, 150), pixelAt(100, 150)}}, {{3}}},
        {"from a row two cells share", 0, {{pixelAt(100, 150), centre(4)}}, {{3, 4}}},
        {"to a row two cells share", 0, {{centre(1), pixelAt(100, 150)}}, {{0, 1, 3, 4}}},
        {"a row two cells share on 8 x 8", 5, {{pixelAt(10, 57), pixelAt(100, 57)}}, {{8, 9}}},
        {"blocks on both sides of a shared row", 0, {{centre(0), centre(2)}, {centre(3), centre(5)}},
         {{0, 1, 2}, {3, 4, 5}}},
        {"blocks on both sides of a shared row on 8 x 8", 5, {{centre(32), centre(33)}, {centre(40), centre(41)}},
         {{32, 33}, {40, 41}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = canvas(c.index);
        const auto point = [&](const Spot& s) { return s.cell >= 0 ? inside(*screen, s.cell) : s.raw; };
        // Blocks on either side of a shared row have rects that overlap by one pixel row, so the
        // second merge has to go by cells and not by rects, or it would dissolve the first.
        for (const Drag& d : c.merges) {
            drag(*screen, point(d.from), point(d.to));
            screen->mergeLayout();
        }
        expectBlocks(*screen, c.blocks);
        expectWholeBlocks(*screen);
    }
}

}  // namespace
