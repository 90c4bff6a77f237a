#pragma once

#include <QObject>

class QTimer;

// The timer of the live page's tour: one dwell at a time, restarted for every step. By
// default a single-shot QTimer; tests put in a clock of their own that records each dwell
// and fires the steps itself. GUI thread only.
class TourClock : public QObject
{
    Q_OBJECT
public:
    explicit TourClock(QObject* parent = nullptr);

    // A view's time on screen in milliseconds: seconds x 1000 without overflow, at least one
    // second (a time of 0 or less would reload every cell in a busy loop) and at most what a
    // timer takes.
    static int dwellMs(qint64 seconds);

    virtual void start(int ms);
    virtual void stop();
    virtual bool isActive() const;
    // The QTimer behind the default clock.
    QTimer* timer() const { return m_timer; }

signals:
    void timeout();

private:
    QTimer* m_timer = nullptr;
};
