#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QtGlobal>

// The record-day marks of the local playback page's calendar: the range of days a month
// search covers and the days that an answer's day bits name. Pure functions of their
// arguments; any thread.
class LocalPlaybackMonth
{
public:
    // Bits an answer may carry: bit d-1 stands for day d.
    static constexpr int kDayBits = 31;

    // The last day a month search starting at first (day 1 of the shown month) covers.
    static QDate lastDay(const QDate& first);
    static bool isLeapYear(int year);
    // The dates of the month of shown that bits name, in ascending order; bits past the
    // month's last day and above bit 30 name nothing.
    static QList<QDate> markedDays(const QDate& shown, quint64 bits);
    // The days every channel left in flags marks, channels in ascending ID order.
    static QList<QDate> markedDays(const QDate& shown, const QMap<quint64, quint64>& flags);
};
