// Fuzz target of the clip selection and the slice's size estimate: arbitrary record files
// (times of any value, sizes up to 2^32 - 1), widths, handle drags and presses anywhere, then a
// paint. Whatever the input, nothing crashes, the cut mask stays within the four rows that hold
// records, a dragged handle stays in the clip area, and the estimate lies between 0 and the
// files' whole size.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "PlaybackRecordLists.h"
#include "TimelineFuzzSupport.h"
#include "Widget_Playback_DownloadRecord_Cut.h"
#include "Widget_Playback_TimeCtrl.h"

namespace {

using timeline_fuzz::Reader;
using timeline_fuzz::readTime;
using timeline_fuzz::send;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "clip check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    timeline_fuzz::fuzzApplication();
    *GlobalArg::supportPlayBackWnd() = 16;
    Reader in{data, size};
    Widget_Playback_TimeCtrl line;
    line.show();
    line.resize(1 + (in.next() << 4 | in.next() >> 4) % 2400, 130);
    line.setSearchChlNum(in.next() % 2 == 0 ? 4 : 1);
    line.setCurSelWnd(in.next() % 20);
    QList<_recfile_info_t> files;
    quint64 wholeBytes = 0;
    const int records = in.next() % 16;
    for (int i = 0; i < records; ++i) {
        _recfile_info_t rec;
        rec.fileInfo.begin = readTime(in);
        rec.fileInfo.end = readTime(in);
        rec.fileInfo.size = quint32(in.next()) << 24 | quint32(in.next()) << 16 | quint32(in.next()) << 8 | in.next();
        wholeBytes += rec.fileInfo.size;
        files.append(rec);
        line.AddWndRecTime(in.next() % 16, rec);
    }
    line.SetPointerPos(0, in.next() % 25, in.next() % 61, in.next() % 61, false);
    line.setVideoClipModel(true);
    line.ShowDefaultThirtyMin();
    while (in.more()) {
        const uint8_t op = in.next();
        switch (op % 4) {
        case 0: {  // a drag of a handle, or of nothing, to anywhere
            line.grab();
            const QRect handle = (op & 4) != 0 ? line.videoClipEndRect() : line.videoClipStartRect();
            const QPoint from = (op & 8) != 0 && !handle.isNull() ? handle.center() : QPoint(in.next() * 4, in.next());
            const QPoint to(int(in.next()) * 10 - 200, int(in.next()) - 60);
            send(&line, QEvent::MouseMove, from);
            send(&line, QEvent::MouseButtonPress, from);
            send(&line, QEvent::MouseMove, to);
            send(&line, QEvent::MouseButtonRelease, to);
            break;
        }
        case 1: line.getVideoClipFillRectCount(int(in.next()) * 2 - 100); break;
        case 2: line.btnZoomOut(); break;
        default: line.resize(1 + in.next() * 9, 130); break;
        }
        const int mask = line.GetCutCheckCount();
        Check(mask >= 0 && mask <= 0xF, "cut mask beyond the four rows");
        const QPoint end = line.videoClipEndPoint();
        if (end != QPoint(0, 0) && end.y() != 0) {
            Check(end.y() >= 30 && end.y() <= 125, "end handle outside the clip area");
        }
    }
    line.grab();
    line.setVideoClipArgument();
    Check(line.GetCutCheckCount() == 0, "reset leaves rows selected");

    const QDateTime sb = Model_ServiceLocator::getQDateTime(readTime(in));
    const QDateTime se = Model_ServiceLocator::getQDateTime(readTime(in));
    const double mb = Widget_Playback_DownloadRecord_Cut::getSelectFileSize(&files, sb, se);
    Check(mb >= 0 && mb <= double(wholeBytes) / (1 << 20) + 1e-6, "estimate outside 0 .. the whole size");
    return 0;
}
