// Fuzz target of the local timeline's block walk and time mapping: arbitrary entries (any
// DateTime fields, record types and colours), zoom steps, band drags, mouse sequences, row
// modes, pointers and widths from 1 px to far wider than a screen, then a paint. Whatever the
// input, nothing divides by zero or crashes, no block stands outside the scale, the scale keeps
// at least a pixel a tick, and a pixel of the scale maps to a time that maps back to it.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "GlobalArg.h"
#include "PlaybackRecordLists.h"
#include "TimelineFuzzSupport.h"
#include "Widget_LocalPlayback_TimeCtrl.h"

namespace {

using timeline_fuzz::Reader;
using timeline_fuzz::send;

// The colour whose blocks are checked; every other entry takes any other colour.
const QColor kCheckedColour(3, 250, 7);
// Widths up to this are painted whole and checked pixel by pixel.
constexpr int kPaintedWidthPx = 3000;


DateTime anyTime(Reader& in)
{
    DateTime t{};
    t.year = quint16(in.next() << 8 | in.next());
    t.month = in.next();
    t.day = in.next();
    t.hour = in.next();
    t.minute = in.next();
    t.second = in.next();
    return t;
}

// Mostly plausible times of the day, now and then any bytes at all.
DateTime entryTime(Reader& in)
{
    return in.next() % 4 == 0 ? anyTime(in) : timeline_fuzz::readTime(in);
}

quint32 anyType(Reader& in)
{
    const uint8_t pick = in.next();
    if (pick % 3 == 0) {
        return quint32(in.next()) << 24 | quint32(in.next()) << 16 | quint32(in.next()) << 8 | in.next();
    }
    return pick % 12 == 11 ? 0u : (1u << (pick % 12));
}

QColor anyColour(Reader& in)
{
    if (in.next() % 2 == 0) {
        return kCheckedColour;
    }
    QColor c(in.next(), in.next(), in.next(), in.next());
    return c == kCheckedColour ? QColor(Qt::blue) : c;
}

int anyWidth(Reader& in)
{
    const uint8_t pick = in.next();
    switch (pick % 4) {
    case 0: return 1 + in.next() % 230;                      // around the 212 px edge
    case 1: return 1 + (in.next() << 8 | in.next()) * 64;    // up to about 4 million px
    default: return 1 + (in.next() << 4 | in.next() >> 4) % kPaintedWidthPx;
    }
}

QPoint anyPoint(Reader& in, int width)
{
    const int x = int(in.next() << 8 | in.next()) % (width + 100) - 50;
    const int y = int(in.next()) * 2 - 20;
    return QPoint(x, y);
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    timeline_fuzz::fuzzApplication();
    *GlobalArg::supportPlayBackWnd() = 16;
    Reader in{data, size};
    Widget_LocalPlayback_TimeCtrl line;
    line.show();
    int width = anyWidth(in);
    line.resize(width, 130);
    line.setSearchChlNum(in.next() % 2 == 0 ? 4 : int(int8_t(in.next())));
    line.setCurSelWnd(int(int8_t(in.next())) % 20);
    const int entries = in.next() % 24;
    for (int i = 0; i < entries; ++i) {
        _recfile_info_t e;
        e.fileInfo.begin = entryTime(in);
        e.fileInfo.end = entryTime(in);
        e.fileInfo.recordType = anyType(in);
        e.color = anyColour(in);
        line.AddWndRecTime(int(in.next()) % 18 - 1, e);
    }
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    while (in.more()) {
        const uint8_t op = in.next();
        switch (op % 12) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: timeline_fuzz::scaleOperation(line, op % 12, in); break;
        case 5: send(&line, QEvent::MouseMove, anyPoint(in, width)); break;
        case 6: send(&line, QEvent::MouseButtonPress, anyPoint(in, width), buttons[in.next() % 3]); break;
        case 7: send(&line, QEvent::MouseButtonRelease, anyPoint(in, width), buttons[in.next() % 3]); break;
        case 8: {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&line, &leave);
            break;
        }
        case 9:
            line.SetPointerPos(int(in.next()) % 20 - 2, in.next() % 26, in.next() % 62, in.next() % 62, (op & 16) != 0);
            break;
        case 10:
            line.ShowPointer(int(in.next()) % 18 - 1, (op & 32) != 0, (op & 16) != 0);
            if ((op & 64) != 0) {
                line.ClearWndRecFile(int(in.next()) % 18 - 1);
            }
            break;
        default:
            width = anyWidth(in);
            line.resize(width, 130);
            break;
        }
    }
    QTime first(0, 0, 0);
    timeline_fuzz::check(line.GetCurTimeByPos(120, first), "the scale has a first pixel at every width");
    (void)line.IsValidTime(int(in.next()) % 18 - 1, first);

    // Paint into an image no wider than kPaintedWidthPx: a wider timeline still paints whole.
    QImage image(std::min(width, kPaintedWidthPx), 130, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    line.render(&image);
    if (width > kPaintedWidthPx) {
        return 0;
    }

    timeline_fuzz::checkScale(line, image, kCheckedColour);
    return 0;
}
