// Fuzz target of the timeline's segment walk and time mapping: arbitrary record files (times
// of any value, dates, types), zoom steps, scrolls, header drags, rows modes and widths, then
// a paint. Whatever the input, nothing divides by zero or crashes, no segment is drawn outside
// the scale, and a pixel of the scale maps to a time that maps back to that pixel.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "GlobalArg.h"
#include "PlaybackRecordLists.h"
#include "TimelineFuzzSupport.h"
#include "Widget_Playback_TimeCtrl.h"

namespace {

using timeline_fuzz::Reader;
using timeline_fuzz::readTime;

const QColor kRecordColour(3, 250, 7);


struct Harness {
    Harness()
    {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = new QApplication(argc, argv);
        *GlobalArg::supportPlayBackWnd() = 16;
    }
    QApplication* app;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness* h = new Harness;
    (void)h;
    Reader in{data, size};
    Widget_Playback_TimeCtrl line;
    line.show();
    const int width = 1 + (in.next() << 4 | in.next() >> 4) % 2400;
    line.resize(width, 130);
    line.setSearchChlNum(in.next() % 2 == 0 ? 4 : 1);
    line.setCurSelWnd(in.next() % 20);
    const int records = in.next() % 24;
    for (int i = 0; i < records; ++i) {
        _recfile_info_t rec;
        rec.color = kRecordColour;
        rec.fileInfo.begin = readTime(in);
        rec.fileInfo.end = readTime(in);
        const uint8_t typeBit = in.next() % 12;
        rec.fileInfo.recordType = typeBit == 11 ? 0u : (1u << typeBit);
        line.AddWndRecTime(in.next() % 16, rec);
    }
    while (in.more()) {
        const uint8_t op = in.next();
        switch (op % 8) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: timeline_fuzz::scaleOperation(line, op % 8, in); break;
        case 5: line.SetPointerPos(in.next() % 18, in.next() % 25, in.next() % 61, in.next() % 61, (op & 8) != 0); break;
        case 6: line.ShowPointer(in.next() % 16, true, (op & 8) != 0); break;
        default: line.resize(1 + in.next() * 9, 130); break;
        }
    }
    const QImage image = line.grab().toImage();

    timeline_fuzz::checkScale(line, image, kRecordColour);
    return 0;
}
