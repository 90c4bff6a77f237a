// Lays a live grid out in layouts built from arbitrary custom records (or a built-in one),
// then binds and unbinds channels and turns pages, selects and maximises as the bytes say.
// After every step the grid must show exactly the windows of one page, starting at a page
// boundary no later than the last used cell, and never make cells without bound.
#include "PreviewVideoFrame.h"
#include "VNVideoScreen.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"
#include "vnChannelData.h"
#include "FuzzReader.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Feeds one grid a stream of bytes: they first choose a layout, then up to 24 steps of page turns,
// selections, maximising, binding and relayout. checkGrid runs after the layout is set and after
// each step, comparing the grid's first index, cell count and hidden flags with the layout it now
// uses. The application, grid and channels are built once and shared by all inputs, so a run
// starts from whatever the previous input left behind. A broken rule ends the process through
// abort, which works in builds without assert too.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

using Reader = vntest::FuzzReader;

constexpr int kChannels = 8;
// Channels are bound only below this cell, so the last used cell stays below it.
constexpr int kBindLimit = VNVideoScreen::kMaxPageWindows;

// Lives in a function static, so it is built on the first input only. argc and argv are members
// because QApplication keeps references to them for its whole life.
struct Setup
{
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QTemporaryDir home;
    QApplication* app = nullptr;
    VNVideoScreen* grid = nullptr;
    vnChannelData* channels[kChannels] = {};

    Setup()
    {
        // Both variables must be set before QApplication is built: Qt chooses its platform plugin
        // there, and offscreen needs no display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("HOME", home.path().toUtf8().constData(), 1);
        app = new QApplication(argc, argv);
        grid = new VNVideoScreen;
        grid->resize(640, 480);
        grid->show();
        for (int i = 0; i < kChannels; ++i) {
            channels[i] = new vnChannelData;
            channels[i]->m_nID = quint64(i + 1);
            channels[i]->m_nChannelNo = quint64(i);
            channels[i]->m_nPreviewStatus = vnChannelData::kPreviewOffline;
        }
    }
};

// The rules hold for any layout, maximised or not, because they are all worked out from the
// current page size and layout. With a page size of 4 and a first index of 4, exactly cells 4 to 7
// must be unhidden.
void checkGrid(VNVideoScreen* grid)
{
    const int n = grid->pageSize();
    const int first = grid->m_nFirstIndex;
    check(n >= 1 && n <= VNVideoScreen::kMaxPageWindows);
    check(first >= 0 && first % n == 0);
    // This also asks lastUsedIndex for at least 0 when no channel is bound, so an empty grid
    // counts as one page below.
    check(first <= grid->lastUsedIndex());
    // The last used cell is below kBindLimit and a page starts no later than it, so even a full
    // largest page ends below this sum.
    check(grid->m_videos.size() < kBindLimit + VNVideoScreen::kMaxPageWindows);
    check(grid->m_pCurVideo == nullptr || grid->m_videos.contains(grid->m_pCurVideo));
    // Counted from the layout itself, as a layout may have no window at all while pageSize is
    // still 1. Then no cell is in the page and each one must be hidden.
    const int windows =
        std::min(int(VNVideoScreenLayoutWalk::windows(grid->m_pCurLayout).size()), VNVideoScreen::kMaxPageWindows);
    check(first + windows <= grid->m_videos.size());
    for (int i = 0; i < grid->m_videos.size(); ++i) {
        const bool inPage = i >= first && i < first + windows;
        // isHidden tells whether the cell itself is hidden, whatever the state of its parents,
        // which isVisible would mix in.
        check(grid->m_videos[i]->isHidden() != inPage);
    }
    check(grid->screenPageCount() == grid->lastUsedIndex() / n + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    VNVideoScreen* grid = setup.grid;
    VNVideoScreenLayoutManager* manager = VNVideoScreenLayoutManager::instance();
    Reader in{data, size};

    const uint8_t pick = in.byte();
    VNVideoScreenLayout* layout = nullptr;
    // The top bit picks a built-in layout; otherwise one of five custom slots is filled from the
    // bytes. A pick of 7 takes the third custom slot, as 7 % 5 is 2.
    if (pick & 0x80) {
        layout = manager->getLayout(pick % VNVideoScreenLayoutManager::kFirstCustomSlot);
    } else {
        layout = manager->getLayout(VNVideoScreenLayoutManager::kFirstCustomSlot + pick % 5);
        const uint8_t r = in.byte();
        const uint8_t c = in.byte();
        // Mostly small grids, now and then any rows and columns.
        const int rows = (r & 0x80) ? in.int32() : r % 12;
        const int columns = (c & 0x80) ? in.int32() : c % 12;
        // The number of records is independent of rows and columns, so there may be too few or too
        // many for the grid. A byte of 200 would give 800 and is cut to 600.
        const int count = std::min(int(in.byte()) * 4, 600);
        QVector<vnCustomScreen::ScreenInfo> screens;
        for (int i = 0; i < count; ++i) {
            vnCustomScreen::ScreenInfo screen;
            // One byte shapes a record. 0x91 gives value 1, row span 9 % 4 = 1 and column span 2;
            // with bit 8 set, both spans are arbitrary integers instead.
            const uint8_t bits = in.byte();
            screen.value = (bits & 3) == 0 ? 0 : ((bits & 4) ? in.int32() : 1);
            screen.rowSpan = (bits & 8) ? in.int32() : (bits >> 4) % 4;
            screen.columnSpan = (bits & 8) ? in.int32() : (bits >> 6);
            screens.append(screen);
        }
        layout->SetScreens(screens, rows, columns);
    }
    check(layout != nullptr);
    grid->setLayout(*layout);
    checkGrid(grid);

    // Each step takes two bytes, and some steps take four more for an arbitrary integer. The loop
    // ends early once the input is used up.
    for (int step = 0; step < 24 && in.size > 0; ++step) {
        const uint8_t op = in.byte();
        const int arg = in.byte();
        const int cells = grid->m_videos.size();
        switch (op % 9) {
        case 0:
            grid->nextScreenPage();
            break;
        case 1:
            grid->lastScreenPage();
            break;
        case 2:
            // An op of 128 lands here with its top bit set and takes any integer, negative ones
            // included; an op of 2 stays within pages 0 to 3.
            grid->turnToPage((op & 0x80) ? in.int32() : arg % 4);
            break;
        case 3:
            grid->setSelectedVideo(cells > 0 ? grid->m_videos[arg % cells] : nullptr);
            break;
        case 4:
            grid->setSelectedVideo(nullptr);
            break;
        case 5:
            grid->maxmizeOrRestoreVideo();
            break;
        case 6:
            // The limit on the cell keeps the bound that checkGrid places on the cell count true.
            // Unbinding below needs no such limit, since it cannot move the last used cell further
            // out.
            if (cells > 0 && arg % cells < kBindLimit) {
                grid->m_videos[arg % cells]->setChannel(setup.channels[op % kChannels], false);
            }
            break;
        case 7:
            if (cells > 0) {
                grid->m_videos[arg % cells]->setChannel(nullptr, false);
            }
            break;
        default: {
            // Any page, also one far beyond the cells.
            const qint64 page = (op & 0x80) ? qint64(uint32_t(in.int32()) % 1000000) : grid->m_nFirstIndex / grid->pageSize();
            grid->restoreLayout(int(page * grid->pageSize()));
            break;
        }
        }
        checkGrid(grid);
    }
    return 0;
}
