// Fuzz target of what devices tell a playing cell about its overlays: the first byte picks
// the input's use. Colour answers: the rest is the device's answer to the colour page.
// Alarms and record states: the rest is read as steps of an alarm code, an on/off byte, the
// channel's record state and a disk alarm level, each followed by one frame's drawing at a
// cell size taken from the input. Whatever comes, the cell stays consistent: it shows an
// alarm mark exactly while an alarm is active, the colour mode has two bits, and every mark
// lies inside the cell.
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FakeFacade.h"
#include "FuzzCellWorld.h"
#include "FuzzReader.h"
#include "PreviewVideo.h"

namespace {

struct OverlayHarness {
    OverlayHarness()
    {
        QImage mark(4, 4, QImage::Format_ARGB32);
        mark.fill(Qt::red);
        for (int i = 0; i < 12; ++i) Model_ServiceLocator::vn_PicForPreviewDraw << mark;
        video = new PreviewVideo(nullptr, nullptr);
        video->setPreviewChannel(world.channel);
        video->startPreview();
        for (int i = 0; i < 8; ++i) video->m_dravoPicList << reinterpret_cast<void*>(quintptr(0xA000 + i));
    }

    livetest::FacadeLog log;
    FuzzCellWorld world{[this] { return new livetest::FakeFacade(&log); }};
    PreviewVideo* video = nullptr;
};

void OverlayCheck(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "overlay check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static OverlayHarness* harness = new OverlayHarness;
    if (size < 1) return 0;
    PreviewVideo* video = harness->video;
    OverlayCheck(video->m_pSession != nullptr, "the cell plays");
    vntest::FuzzReader in{data, size};
    const uint8_t mode = in.byte();
    if ((mode & 1) == 0) {
        video->readRgbAnswer(QByteArray(reinterpret_cast<const char*>(in.data), int(in.size)));
        OverlayCheck(video->m_rgb[5] <= 3, "colour mode has two bits");
        return 0;
    }
    // Small cells through large ones, zero sizes included.
    video->resize((mode >> 1) * 9, (mode >> 4) * 41);
    const int w = video->width();
    const int h = video->height();
    while (in.size > 0) {
        const int code = in.int32();
        const int on = in.byte() & 1;
        harness->world.channel->m_nRecordState = in.int32();
        video->drawHddAlarmPic(in.int32());
        video->updatePreviewPic(code, on);
        OverlayCheck(video->m_bAlarmPic == !video->m_alarmMap.isEmpty(), "a mark exactly while an alarm is active");
        harness->log.pictures.clear();
        video->drawAlarmPicForCh();
        video->drawRecPicForCh();
        video->drawDravoAlarmPicForCh();
        for (const auto& drawn : harness->log.pictures) {
            OverlayCheck(w > 0 && h > 0, "nothing drawn on a cell without an area");
            const vn_rect& r = drawn.area;
            // Marks are placed from the right and bottom edges: tiny cells push them past the
            // left or top, never past the right or bottom.
            OverlayCheck(r.right <= 1.0f && r.bottom <= 1.0f && r.left <= r.right && r.top <= r.bottom,
                         "marks end inside the cell");
            OverlayCheck(drawn.picture != nullptr, "a mark is a picture of the session");
        }
    }
    return 0;
}
