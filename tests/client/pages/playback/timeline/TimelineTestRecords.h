/*
 * Supplies the timeline tests with input: record files and mouse events. Times are packed field by
 * field, put on one fixed day and wrapped into a record ready to be added to a window. The mouse
 * helpers send their events straight to the widget, so its handlers have run when a helper
 * returns.
 */
#pragma once

#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QWidget>

#include "GlobalArg.h"
#include "PlaybackRecordLists.h"

// Builds record files and drives a timeline as the operator's mouse would.
namespace timeline_test {

constexpr int kWindows = 16;
// Record colours that nothing else on the timeline uses.
const QColor kGreen(3, 250, 7);
const QColor kRed(250, 3, 7);
const QColor kBlue(3, 7, 250);

inline DateTime packed(int y, int mo, int d, int h, int mi, int s)
{
    // The braces zero any field that is not set below.
    DateTime t{};
    t.year = quint16(y);
    t.month = quint8(mo);
    t.day = quint8(d);
    t.hour = quint8(h);
    t.minute = quint8(mi);
    t.second = quint8(s);
    return t;
}

inline DateTime onDay(int h, int mi, int s = 0)
{
    return packed(2026, 12, 13, h, mi, s);
}

inline _recfile_info_t record(DateTime begin, DateTime end, quint32 type, QColor colour)
{
    _recfile_info_t rec;
    rec.color = colour;
    rec.fileInfo.StructSize = kRecordDetailStructSize;
    rec.fileInfo.begin = begin;
    rec.fileInfo.end = end;
    rec.fileInfo.recordType = type;
    return rec;
}

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    // A release reports no button still down; a move counts as a drag with the button held, even
    // the one that opens clickAt.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(p), w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Move, press and release at one point.
inline void clickAt(QWidget* w, QPoint p)
{
    sendMouse(w, QEvent::MouseMove, p);
    sendMouse(w, QEvent::MouseButtonPress, p);
    sendMouse(w, QEvent::MouseButtonRelease, p);
}

// The fixture calls this before it creates the timeline; the count is global and outlasts the
// test.
inline void useWindowCount(int count)
{
    *GlobalArg::supportPlayBackWnd() = count;
}

}  // namespace timeline_test
