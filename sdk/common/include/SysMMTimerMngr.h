#ifndef VN_SYS_MM_TIMER_MNGR_H
#define VN_SYS_MM_TIMER_MNGR_H

#include <cstdint>
#include <list>
#include <mutex>

#include "Singleton.h"
#include "SyncEvent.h"

// Fires registered callbacks at wall-clock times (milliseconds since 1970-01-01 UTC) from one
// thread that runs as a task of the pool. The play instances use it to release pictures on
// time. Callbacks run with the list lock held: they must be short and must not add timers.
class CSysMMTimerMngr {
public:
    using TimerFunction = int (*)(void*);

    // Entries due within this many milliseconds fire in the same pass.
    static constexpr int64_t kFireAheadMs = 2;

    CSysMMTimerMngr();
    ~CSysMMTimerMngr();
    CSysMMTimerMngr(const CSysMMTimerMngr&) = delete;
    CSysMMTimerMngr& operator=(const CSysMMTimerMngr&) = delete;

    // Equal due times fire in the order they were added. Returns 0.
    int AddTimer(unsigned long long dueMilliseconds, TimerFunction function, void* argument);

    // Fires, on the caller's thread and at once, every pending timer of `argument`. When it
    // returns no timer of that argument is running or can still fire.
    void NotifyStopPlay(void* argument);

    // False when the timer thread could not be started.
    bool IsRunning() const { return m_threadStarted; }

    static unsigned long long NowMilliseconds();

private:
    struct Entry {
        unsigned long long due;
        TimerFunction function;
        void* argument;
    };

    static long ThreadEntry(void* self);
    void Run();

    CSyncEvent m_wake{false, false};
    CSyncEvent m_end{true, false};
    std::mutex m_listMutex; // guards m_timers; held while a timer function runs
    std::list<Entry> m_timers; // sorted by due time, earliest first
    bool m_running = true;     // read by the timer thread after m_wake, written under m_listMutex
    bool m_threadStarted = false;
};

#endif
