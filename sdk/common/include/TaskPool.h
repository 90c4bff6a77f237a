#ifndef VN_TASK_POOL_H
#define VN_TASK_POOL_H

#include "VNExport.h"

// Runs `function(argument)` once on a pooled worker thread. 0 when the task was handed to a
// worker, -1 when no task or worker could be made (the task then never runs). The device
// network SDK runs its connections and sessions through this pool too.
VN_API int sl_task_add(long (*function)(void*), void* argument);

#ifdef __cplusplus

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

// A pool of detached worker threads without an upper bound: a task goes to the worker that
// became idle most recently, or to a new thread; a worker idle for the idle time ends.
// The process-wide pool behind sl_task_add lives until exit; other pools (tests) wait in
// their destructor until every worker has ended.
class CTaskPool {
public:
    using TaskFunction = long (*)(void*);
    // Starts a detached thread running entry(arg); false when it could not be started.
    using ThreadStarter = std::function<bool(void* (*entry)(void*), void* arg)>;

    static constexpr std::chrono::milliseconds kDefaultIdleTime{30000};
    static constexpr std::size_t kWorkerStackBytes = 2097152;
    // How long a worker that finished a task looks for the next one before it sleeps. A spin
    // is worth keeping only when, under 64 channels x 25 fps x 2 tasks (the task_spin_*
    // benchmarks), it at least halves the median hand-over (ratio <= 0.5) for at most a
    // tenth more process CPU (ratio <= 1.1). A 20 us spin cost 1.2 to 1.8 times the CPU and
    // made no hand-over faster (ratio 1.9 to 2.7): tasks of that load are hundreds of
    // microseconds apart, so a worker that finished one sleeps at once.
    static constexpr std::chrono::microseconds kSpinTime{0};
    // How much the background pool's workers raise their nice value. Work that may fall
    // behind (decoding live video) runs there, so that under load the processors go first to
    // the threads that keep the window answering (the GUI thread and the renderer's drawing
    // threads). A raised nice value needs no privilege, but an unprivileged thread cannot
    // lower it again, which is why such work has workers of its own.
    static constexpr int kBackgroundNice = 10;

    // spinTime: how long a worker that finished a task looks for the next one before it
    // sleeps (the benchmark compares settings; the process pool uses kSpinTime).
    // workerNice: how much each worker raises its own nice value when it starts (0 keeps the
    // priority of the thread that started it).
    explicit CTaskPool(std::chrono::milliseconds idleTime = kDefaultIdleTime, ThreadStarter starter = {},
                       std::chrono::microseconds spinTime = kSpinTime, int workerNice = 0);
    ~CTaskPool();
    CTaskPool(const CTaskPool&) = delete;
    CTaskPool& operator=(const CTaskPool&) = delete;

    int Add(TaskFunction function, void* argument);

    std::size_t WorkerCount() const;
    std::size_t IdleCount() const;

    // The process-wide pool behind sl_task_add.
    static CTaskPool& Process();
    // The process-wide pool whose workers run kBackgroundNice below the others.
    static CTaskPool& Background();

private:
    struct Worker;
    static void* WorkerEntry(void* worker);
    void RunWorker(Worker* worker);

    const std::chrono::milliseconds m_idleTime;
    const std::chrono::microseconds m_spinTime;
    const int m_workerNice;
    ThreadStarter m_starter;

    // Guards the idle list, the hand-over of tasks to workers and the counts.
    mutable std::mutex m_mutex;
    std::condition_variable m_allEnded;
    std::vector<Worker*> m_idle; // most recently idle at the back
    std::size_t m_workers = 0;
    bool m_closing = false;
};

#endif

#endif
