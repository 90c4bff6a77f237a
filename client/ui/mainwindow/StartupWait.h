#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QEventLoop;

// The wait of the start-up splash for the services: an event loop that runs until more than
// the minimum time has passed with the services ready, or until the cap. It sleeps between
// events; a change of the ready state or a deadline wakes it. GUI thread only.
class StartupWait : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMinimumMs = 4000;
    static constexpr qint64 kCapMs = 600000;

    struct Timing {
        qint64 minimumMs = kMinimumMs;  // the wait lasts strictly longer than this
        qint64 capMs = kCapMs;          // and never longer than this
    };
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    // The real times on the steady clock.
    explicit StartupWait(QObject* parent = nullptr);
    explicit StartupWait(Timing timing, Clock clock = Clock(), QObject* parent = nullptr);

    // Runs the wait; returns isReady() as it stands at the end. isReady is read at every
    // wake and must not be empty.
    bool wait(const std::function<bool()>& isReady);
    bool isWaiting() const { return m_pLoop != nullptr; }

public slots:
    // The ready state or the clock may have changed: ends the wait when it is over.
    void recheck();

private:
    qint64 elapsed() const;
    bool isOver() const;
    void armDeadline();

    Timing m_timing;
    Clock m_clock;
    qint64 m_startMs = 0;
    std::function<bool()> m_isReady;
    QEventLoop* m_pLoop = nullptr;
    QTimer m_deadline;
};
