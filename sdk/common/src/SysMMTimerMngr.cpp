/*
 * Keeps callbacks in a list sorted by due time and fires them from one long-running pool task.
 * AddTimer inserts an entry and wakes that task, which fires what is due and then sleeps until the
 * front entry's time or the next wake. The list mutex is held across callbacks, so NotifyStopPlay
 * cannot overlap one.
 */
#include "SysMMTimerMngr.h"

#include <chrono>

#include "TaskPool.h"

CSysMMTimerMngr::CSysMMTimerMngr()
{
    m_threadStarted = sl_task_add(&CSysMMTimerMngr::ThreadEntry, this) == 0;
    if (!m_threadStarted) {
        // With no thread to signal the end, the destructor would otherwise wait forever.
        m_end.Set();
    }
}

// Entries still pending are dropped without being fired.
CSysMMTimerMngr::~CSysMMTimerMngr()
{
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        m_running = false;
    }
    m_wake.Set();
    m_end.Wait(CSyncEvent::kInfinite);
}

unsigned long long CSysMMTimerMngr::NowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int CSysMMTimerMngr::AddTimer(unsigned long long dueMilliseconds, TimerFunction function, void* argument)
{
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        auto it = m_timers.begin();
        // Passing equal times keeps insertion order: adding 100 to 100, 200 places it second.
        while (it != m_timers.end() && it->due <= dueMilliseconds) {
            ++it;
        }
        m_timers.insert(it, Entry{dueMilliseconds, function, argument});
    }
    m_wake.Set();
    return 0;
}

void CSysMMTimerMngr::NotifyStopPlay(void* argument)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->argument == argument) {
            it->function(it->argument);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

long CSysMMTimerMngr::ThreadEntry(void* self)
{
    static_cast<CSysMMTimerMngr*>(self)->Run();
    return 0;
}

void CSysMMTimerMngr::Run()
{
    using namespace std::chrono;
    bool haveDeadline = false;
    steady_clock::time_point deadline;
    for (;;) {
        if (haveDeadline) {
            m_wake.WaitUntil(deadline);
        } else {
            m_wake.Wait(CSyncEvent::kInfinite);
        }
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (!m_running) {
            break;
        }
        // A wake only prompts a fresh look at the list, so an early or surplus one does no harm.
        haveDeadline = false;
        while (!m_timers.empty()) {
            // Due times are wall-clock; the wait runs on the steady clock so that a clock
            // step does not stall the thread for longer than the remaining time.
            const int64_t remaining = int64_t(m_timers.front().due) - int64_t(NowMilliseconds());
            // With the front due at 1000, a pass at 998 fires it; at 997 it sleeps 3 ms.
            if (remaining > kFireAheadMs) {
                const auto wallDue = system_clock::time_point(milliseconds(m_timers.front().due));
                deadline = steady_clock::now() + duration_cast<steady_clock::duration>(wallDue - system_clock::now());
                haveDeadline = true;
                break;
            }
            Entry e = m_timers.front();
            m_timers.pop_front();
            e.function(e.argument);
        }
    }
    // The list lock is already released here, as the destructor may proceed at once.
    m_end.Set();
}
