#pragma once

// Input reading and mouse events shared by the timeline's fuzz targets.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "PlaybackRecordLists.h"

namespace timeline_fuzz {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
};

// A record time of any value: out-of-range fields too.
inline DateTime readTime(Reader& in)
{
    DateTime t{};
    t.year = quint16(2026 + (in.next() % 2));
    t.month = in.next() % 14;
    t.day = in.next() % 33;
    t.hour = in.next() % 26;
    t.minute = in.next() % 62;
    t.second = in.next() % 62;
    return t;
}

// The fuzz run's application on the offscreen platform, made by the first input.
inline QApplication* fuzzApplication()
{
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return app;
}

inline void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, QPointF(p), w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The scale's own operations, kind 0 to 4: the finer and coarser zoom, a step forward and back,
// and a band drag by an arbitrary distance. Line is either timeline.
template <class Line>
void scaleOperation(Line& line, int kind, Reader& in)
{
    switch (kind) {
    case 0: line.btnZoomOut(); break;
    case 1: line.btnZoomIn(); break;
    case 2: line.btnForward(); break;
    case 3: line.btnNext(); break;
    default: {
        const QPoint from(121 + in.next() * 3, 10);
        const QPoint to(from.x() + int(int8_t(in.next())) * 4, 10);
        send(&line, QEvent::MouseMove, from);
        send(&line, QEvent::MouseButtonPress, from);
        send(&line, QEvent::MouseMove, to);
        send(&line, QEvent::MouseButtonRelease, to);
        break;
    }
    }
}

// Ends the run with a message when a property does not hold.
inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "timeline check failed: %s\n", what);
        std::abort();
    }
}

// What every timeline's paint and mapping keep, whatever came before: no block of colour stands
// outside the scale (x = 120 to one past its last pixel), and, while the view lies within the
// day, a pixel of the scale maps to a time that maps back to it. Line is either timeline.
template <class Line>
void checkScale(Line& line, const QImage& image, const QColor& colour)
{
    const int start = line.GetStartSecondTime();
    // The scale's right edge R is the last pixel GetCurTimeByPos accepts.
    int right = 119;
    for (int x = 120; x < image.width() + 2; ++x) {
        QTime t(0, 0, 0);
        if (line.GetCurTimeByPos(x, t)) {
            right = x;
        }
    }
    for (int y = 30; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x >= 120 && x <= right + 1) {
                continue;
            }
            check(image.pixelColor(x, y) != colour, "block outside the scale");
        }
    }
    if (start < 0) {
        return;
    }
    for (int x = 120; x <= right; x += 7) {
        QTime t(0, 0, 0);
        check(line.GetCurTimeByPos(x, t), "a pixel on the scale has a time");
        const int secs = t.msecsSinceStartOfDay() / 1000;
        if (secs < start) {
            continue;  // wrapped past midnight
        }
        const int back = line.ChangeTimeToPos(t.hour(), t.minute(), t.second()) + 120;
        // A pixel spans at least one second at every width fed here, so the time's pixel is
        // this one or, by rounding, the one before.
        check(back <= x && back >= x - 1, "time maps back to its pixel");
    }
}

}  // namespace timeline_fuzz
