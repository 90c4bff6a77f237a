// Installs arbitrary custom records into a layout slot and walks it as a grid page does:
// the walk must give exactly count() windows, each inside the grid, and the queries must
// answer for any position without reading past the records.
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

int32_t takeInt(const uint8_t*& data, size_t& size)
{
    int32_t value = 0;
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VNVideoScreenLayoutManager manager;
    const int slot = VNVideoScreenLayoutManager::kFirstCustomSlot + (size > 0 ? data[0] % 5 : 0);
    VNVideoScreenLayout* layout = manager.getLayout(slot);
    check(layout != nullptr);

    // Mostly small grids with records to match, now and then any rows, columns and length.
    const int rows = size > 1 ? ((data[1] & 0x80) ? takeInt(data, size) : data[1] % 9) : 0;
    const int columns = size > 2 ? ((data[2] & 0x80) ? takeInt(data, size) : data[2] % 9) : 0;
    QVector<vnCustomScreen::ScreenInfo> screens;
    while (size > 0 && screens.size() < 200) {
        vnCustomScreen::ScreenInfo screen;
        screen.value = takeInt(data, size) & 0x101; // zero often, but not only 0 or 1
        const int32_t spans = takeInt(data, size);
        screen.rowSpan = (spans & 0x40) ? spans : (spans & 7);
        screen.columnSpan = (spans & 0x40) ? spans >> 8 : (spans >> 8) & 7;
        screens.append(screen);
    }
    unsigned char oldRows = 0;
    unsigned char oldColumns = 0;
    layout->dimension(oldRows, oldColumns);
    const int oldCount = layout->count();
    layout->SetScreens(screens, rows, columns);

    unsigned char r = 0;
    unsigned char c = 0;
    layout->dimension(r, c);
    if (screens.size() < (rows & 0xFF) * (columns & 0xFF)) {
        check(r == oldRows && c == oldColumns && layout->count() == oldCount);
    } else {
        check(r == (rows & 0xFF) && c == (columns & 0xFF) && layout->isCustom());
    }
    const QVector<QRect> windows = VNVideoScreenLayoutWalk::windows(layout);
    check(windows.size() == layout->count());
    for (const QRect& window : windows) {
        check(window.left() >= 0 && window.top() >= 0 && window.width() >= 1 && window.height() >= 1);
        check(window.right() < c && window.bottom() < r);
    }
    for (int row = -1; row <= r; ++row) {
        for (int column = -1; column <= c; ++column) {
            layout->getScreenValue(row, column);
            layout->getScreenRowSize(row, column);
            layout->getScreencolumnSize(row, column);
            const int span = layout->cellSize(static_cast<unsigned char>(row), static_cast<unsigned char>(column));
            check(layout->isCustom() ? span == 0 : span >= 0 && span <= 8);
        }
    }
    for (int index = -2; index <= manager.count() + 1; ++index) {
        check((manager.getLayout(index) != nullptr) == (index >= 0 && index < manager.count()));
    }
    return 0;
}
