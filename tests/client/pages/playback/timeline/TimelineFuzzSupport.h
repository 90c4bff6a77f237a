#pragma once

// Input reading and mouse events shared by the timeline's fuzz targets.

#include <QApplication>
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

inline void send(QWidget* w, QEvent::Type type, QPoint p)
{
    QMouseEvent event(type, QPointF(p), w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

}  // namespace timeline_fuzz
