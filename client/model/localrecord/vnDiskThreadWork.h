#pragma once

#include <QObject>

#include <functional>

class QTimer;

// A job for a worker thread: takes nothing, returns nothing; may be empty.
using threadCallback = std::function<void()>;
Q_DECLARE_METATYPE(threadCallback)

// The object that runs on a vnDiskWorkThreadWrap's thread: one periodic job on a timer made
// on that thread, and posted jobs one after the other.
class vnDiskThreadWork : public QObject
{
    Q_OBJECT
public:
    explicit vnDiskThreadWork(QObject* parent = nullptr);

    // Stores interval and periodic job only; starts nothing.
    void setTimer(int interval, threadCallback job);
    void setRunAtStart(bool runAtStart) { m_runAtStart = runAtStart; }

signals:
    void workFinished();

public slots:
    void startTimer();
    void timeOutWork();
    void Work(threadCallback cb);
    void stopWorkSlot();

private:
    QTimer* m_timer = nullptr;
    bool m_runAtStart = false;
    int m_interval = 0;
    threadCallback m_job;
};
