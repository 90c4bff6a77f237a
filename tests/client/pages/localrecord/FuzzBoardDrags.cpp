// Arbitrary presses, moves and releases on the week board: every edit flips the current type's
// bit over one rectangle of cells inside the grid, which holds the cells where the drag began
// and ended (brought into the grid), and touches nothing else.
#include <QApplication>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzApplication.h"
#include "BoardEvents.h"
#include "vnScheduleBoard.h"

namespace {

// Turns the input bytes into a board of some size, plan and record type, then into mouse events,
// and aborts when an edit breaks the rule. Reader supplies the numbers, while start, last and
// leftDown model the drag beside the board's own state. Each release compares the plan with the
// one kept from the release before, so a change made by a press or move shows up there too.
// clampCell gives the cell in which a point is expected to land.
QApplication& app() { return vntest::FuzzApplication(); }

struct Reader {
    const uint8_t* p;
    size_t n;
    // Reads big-endian and yields zeros once the input is used up, so a short tail still makes a
    // whole event. The bytes FF 38 give 65336, which point() casts to -200.
    int take(int bytes)
    {
        int v = 0;
        for (int i = 0; i < bytes; ++i) {
            v = (v << 8) | (n > 0 ? (--n, *p++) : 0);
        }
        return v;
    }
    QPoint point() { return QPoint(int16_t(take(2)), int16_t(take(2))); }
};

// The limit is tested on the double, before the cast, so a far coordinate cannot overflow int: 700
// / 20 = 35 becomes row 6 of 7.
int clampCell(double v, int limit) { return v < 0 ? 0 : (v >= limit ? limit - 1 : int(v)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    Reader in{data, size};
    vnScheduleBoard board(3);
    // Widths run from 50 to 1070 and heights from 8 to 263, which leaves at least a pixel for each
    // of the 48 columns and 7 rows.
    board.resize(50 + in.take(1) * 4, 8 + in.take(1));
    board.show();
    board.SetRecType(LocalScheduleType(in.take(1) & 1));
    std::array<unsigned char, vnScheduleBoard::kPlanSize> before{};
    for (auto& b : before) {
        b = uint8_t(in.take(1));
    }
    board.setData(before.data(), nullptr);
    const unsigned char bit = static_cast<unsigned char>(1u << board.recType());
    QPoint start;
    QPoint last;
    bool leftDown = false;
    while (in.n > 0) {
        const int op = in.take(1) % 4;
        const QPoint pos = in.point();
        const Qt::MouseButton button = (in.take(1) & 1) ? Qt::LeftButton : Qt::RightButton;
        if (op == 0) {
            boardevents::send(&board, QEvent::MouseButtonPress, pos, button, button);
            if (button == Qt::LeftButton) {
                start = last = pos;
                leftDown = true;
            }
            continue;
        }
        if (op == 1) {
            boardevents::send(&board, QEvent::MouseMove, pos, Qt::NoButton, button);
            if (leftDown) {
                // Only moves advance last; the position of the release is not taken as the drag's
                // end.
                last = pos;
            }
            continue;
        }
        boardevents::send(&board, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
        const unsigned char* after = board.getDataPointer();
        int minR = 99, maxR = -1, minC = 99, maxC = -1, count = 0;
        for (int i = 0; i < vnScheduleBoard::kPlanSize; ++i) {
            const unsigned char diff = after[i] ^ before[i];
            if (diff & ~bit) {
                std::abort();  // another bit changed
            }
            if (diff != 0) {
                const int r = i / vnScheduleBoard::kColumns, c = i % vnScheduleBoard::kColumns;
                minR = std::min(minR, r), maxR = std::max(maxR, r);
                minC = std::min(minC, c), maxC = std::max(maxC, c);
                ++count;
            }
        }
        // A drag that starts and ends at (0, 0) counts as none, since QPoint::isNull is true
        // there.
        const bool wasDrag = leftDown && !(start.isNull() && last.isNull());
        if (!wasDrag && count != 0) {
            std::abort();
        }
        if (count != 0) {
            // The changed cells must fill their bounding box: rows 1 to 2 and columns 1 to 3 need
            // 2 * 3 = 6 of them.
            if (count != (maxR - minR + 1) * (maxC - minC + 1)) {
                std::abort();  // not one rectangle
            }
            for (QPoint p : {start, last}) {
                const int r = clampCell(p.y() / double(board.cellHeight()), vnScheduleBoard::kRows);
                const int c = clampCell(p.x() / double(board.cellWidth()), vnScheduleBoard::kColumns);
                if (r < minR || r > maxR || c < minC || c > maxC) {
                    std::abort();
                }
            }
        }
        // The new plan becomes the baseline, so the next release shows its own edit alone.
        std::memcpy(before.data(), after, before.size());
        leftDown = false;
        start = last = QPoint();
    }
    return 0;
}
