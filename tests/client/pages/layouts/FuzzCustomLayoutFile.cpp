// Reads arbitrary bytes as the custom layouts file and lays out every layout it accepts as
// start-up does: installed into its slot and walked as a grid page walks it. Accepted layouts
// must keep the reader's promises (at most five, a grid of 3-8, one record per cell, blocks
// inside their grid) and give exactly count() windows inside the grid.
#include "VNCustomLayoutFile.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VNVideoScreenLayoutManager manager;
    const QList<VNCustomLayoutFile::Layout> layouts =
        VNCustomLayoutFile::parse(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    check(layouts.size() <= VNCustomLayoutFile::kMaxLayouts);
    for (int k = 0; k < layouts.size(); ++k) {
        const VNCustomLayoutFile::Layout& layout = layouts[k];
        check(layout.rows >= VNCustomLayoutFile::kMinGrid && layout.rows <= VNCustomLayoutFile::kMaxGrid);
        check(layout.columns >= VNCustomLayoutFile::kMinGrid && layout.columns <= VNCustomLayoutFile::kMaxGrid);
        check(layout.cells.size() == layout.rows * layout.columns);
        for (const vnCustomScreen::selScreenInfo& block : layout.blocks) {
            check(block.leftTop >= 0 && block.rightBottom < layout.cells.size());
            check(block.leftTop / layout.columns <= block.rightBottom / layout.columns);
            check(block.leftTop % layout.columns <= block.rightBottom % layout.columns);
        }
        VNVideoScreenLayout* slot = manager.getLayout(VNVideoScreenLayoutManager::kFirstCustomSlot + k);
        check(slot != nullptr);
        slot->SetScreens(layout.cells, layout.rows, layout.columns);
        check(slot->isCustom());
        const QVector<QRect> windows = VNVideoScreenLayoutWalk::windows(slot);
        check(windows.size() == slot->count());
        for (const QRect& window : windows) {
            check(window.left() >= 0 && window.top() >= 0 && window.width() >= 1 && window.height() >= 1);
            check(window.right() < layout.columns && window.bottom() < layout.rows);
        }
    }
    return 0;
}
