// Reads arbitrary bytes, or a well-formed file whose numbers come from the bytes, as the
// custom layouts file and lays out every layout it accepts as
// start-up does: loaded into a layout object, installed into its slot and walked as a grid
// page walks it. Accepted layouts
// must keep the reader's promises (at most five, a grid of 3-8, one record per cell, blocks
// inside their grid) and give exactly count() windows inside the grid.
#include "VNCustomLayoutFile.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"

#include <QApplication>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <stdlib.h>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Takes the next byte, 0 once the bytes are used up.
int next(const uint8_t*& data, size_t& size)
{
    if (size == 0) {
        return 0;
    }
    --size;
    return *data++;
}

// A well-formed file whose grids, records and blocks are read from the bytes: mostly near what
// the editor writes, with small and huge numbers, missing records and stray blocks.
QByteArray wellFormed(const uint8_t* data, size_t size)
{
    auto number = [&data, &size]() -> QByteArray {
        const int pick = next(data, size);
        if (pick < 200) {
            return QByteArray::number(pick % 12 - 2);
        }
        const qint64 wide = (qint64(next(data, size)) << 24 | next(data, size) << 16 | next(data, size) << 8
                             | next(data, size)) - (qint64(1) << 31);
        return QByteArray::number(pick < 250 ? wide : wide * 4);
    };
    QByteArray xml = "<customScreenConfig>";
    const int layouts = next(data, size) % 8;
    for (int k = 0; k < layouts; ++k) {
        const int rows = next(data, size) % 10;
        const int columns = (next(data, size) & 1) ? rows : next(data, size) % 10;
        xml += "<screenName name=\"n\" row=\"" + QByteArray::number(rows) + "\" colum=\""
               + QByteArray::number(columns) + "\">";
        const int cells = rows * columns - (next(data, size) % 4 == 0 ? next(data, size) % 3 : 0);
        for (int i = 0; i < cells; ++i) {
            xml += "<elementScreen value=\"" + number() + "\" rowSpan=\"" + number() + "\" columnSpan=\"" + number()
                   + "\" right_line=\"" + number() + "\" buttom_line=\"" + number() + "\" Rect_x=\"" + number()
                   + "\" Rect_y=\"" + number() + "\" Rect_w=\"" + number() + "\" Rect_h=\"" + number() + "\"/>";
        }
        const int blocks = next(data, size) % 4;
        for (int b = 0; b < blocks; ++b) {
            const int span = rows * columns + 2;
            xml += "<elementSelScreen SelRect_left_top=\"" + QByteArray::number(next(data, size) % span - 1)
                   + "\" SelRect_right_bottom=\"" + QByteArray::number(next(data, size) % span - 1) + "\"/>";
        }
        xml += "</screenName>";
    }
    return xml + "</customScreenConfig>";
}

// The layout objects are widgets: they need an application, on the offscreen platform.
struct Setup
{
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
    vnCustomScreen* entry = nullptr;

    Setup()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = new QApplication(argc, argv);
        entry = new vnCustomScreen(nullptr);
        entry->initLayout();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    static VNVideoScreenLayoutManager manager;
    const bool raw = size == 0 || (data[0] & 1) != 0;
    const QByteArray text =
        raw ? QByteArray(reinterpret_cast<const char*>(data), int(size)) : wellFormed(data + 1, size - 1);
    const QList<VNCustomLayoutFile::Layout> layouts = VNCustomLayoutFile::parse(text);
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
        QVector<vnCustomScreen::ScreenInfo> cells = layout.cells;
        setup.entry->loadLayout(cells, layout.name, layout.rows, layout.columns, layout.blocks);
        check(setup.entry->m_screens.size() == layout.cells.size());
        check(setup.entry->m_selScreens.size() == layout.blocks.size());
        for (const vnCustomScreen::selScreenInfo& block : setup.entry->m_selScreens) {
            for (int cell : block.cells) {
                check(cell >= 0 && cell < layout.cells.size());
            }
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
