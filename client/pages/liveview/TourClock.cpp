/*
 * Wraps a single-shot QTimer and passes its expiry on as the clock's own signal, so each dwell
 * needs a new start().
 */
#include "TourClock.h"

#include <QTimer>

#include <climits>

TourClock::TourClock(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TourClock::timeout);
}

void TourClock::start(int ms)
{
    m_timer->start(ms);
}

void TourClock::stop()
{
    m_timer->stop();
}

bool TourClock::isActive() const
{
    return m_timer->isActive();
}

int TourClock::dwellMs(qint64 seconds)
{
    if (seconds <= 1) {
        return 1000;
    }
    // 2147484 seconds would give 2147484000 ms, more than an int holds.
    if (seconds > INT_MAX / 1000) {
        return INT_MAX;
    }
    return int(seconds * 1000);
}
