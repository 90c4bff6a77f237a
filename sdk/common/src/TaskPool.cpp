#include "TaskPool.h"

#include <pthread.h>
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>

struct CTaskPool::Worker {
    CTaskPool* pool = nullptr;
    TaskFunction function = nullptr;
    void* argument = nullptr;
    std::atomic<bool> hasTask{false};
    // True only while the worker sleeps on `wake`; set and cleared under the pool mutex, so
    // Add knows whether the hand-over needs a wake-up.
    bool blocked = false;
    std::condition_variable wake;
};

namespace {

bool StartDetachedThread(void* (*entry)(void*), void* arg)
{
    pthread_attr_t attr;
    bool haveAttr = pthread_attr_init(&attr) == 0;
    if (haveAttr && (pthread_attr_setstacksize(&attr, CTaskPool::kWorkerStackBytes) != 0
                     || pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) != 0)) {
        pthread_attr_destroy(&attr);
        haveAttr = false;
    }
    pthread_t thread;
    int rc = pthread_create(&thread, haveAttr ? &attr : nullptr, entry, arg);
    if (haveAttr) {
        pthread_attr_destroy(&attr);
    } else if (rc == 0) {
        pthread_detach(thread);
    }
    return rc == 0;
}

// Raises the nice value of the calling thread (not of the whole process) by `by`.
void RaiseOwnNice(int by)
{
#if defined(__linux__)
    // On Linux the nice value belongs to the thread whose id is given. A refusal leaves the
    // worker at its old priority, which only costs the window some smoothness.
    constexpr int kNiceMax = 19;
    const auto tid = id_t(syscall(SYS_gettid));
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, tid);
    if (errno == 0) {
        (void)setpriority(PRIO_PROCESS, tid, std::min(kNiceMax, now + by));
    }
#else
    (void)by;
#endif
}

} // namespace

CTaskPool::CTaskPool(std::chrono::milliseconds idleTime, ThreadStarter starter, std::chrono::microseconds spinTime,
                     int workerNice)
    : m_idleTime(idleTime),
      m_spinTime(spinTime),
      m_workerNice(workerNice),
      m_starter(starter ? std::move(starter) : ThreadStarter(StartDetachedThread))
{
}

CTaskPool::~CTaskPool()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_closing = true;
    for (Worker* w : m_idle) {
        w->wake.notify_one();
    }
    m_allEnded.wait(lock, [this] { return m_workers == 0; });
}

CTaskPool& CTaskPool::Process()
{
    // Never destroyed: detached workers may still be idling in it while the process exits.
    static CTaskPool* pool = new CTaskPool();
    return *pool;
}

CTaskPool& CTaskPool::Background()
{
    static CTaskPool* pool = new CTaskPool(kDefaultIdleTime, {}, kSpinTime, kBackgroundNice);
    return *pool;
}

int CTaskPool::Add(TaskFunction function, void* argument)
{
    if (function == nullptr) {
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing) {
            return -1;
        }
        if (!m_idle.empty()) {
            Worker* w = m_idle.back();
            m_idle.pop_back();
            w->function = function;
            w->argument = argument;
            w->hasTask.store(true, std::memory_order_release);
            // A worker still spinning sees the task without a wake-up. A sleeping one is
            // signalled under the lock: it cannot miss its task, and cannot end and free
            // itself before the signal is given.
            if (w->blocked) {
                w->wake.notify_one();
            }
            return 0;
        }
        ++m_workers; // counted before it starts so that a closing pool waits for it
    }

    Worker* w = new (std::nothrow) Worker;
    bool started = false;
    if (w != nullptr) {
        w->pool = this;
        w->function = function;
        w->argument = argument;
        w->hasTask = true;
        started = m_starter(&CTaskPool::WorkerEntry, w);
    }
    if (!started) {
        delete w;
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_workers;
        m_allEnded.notify_all();
        return -1;
    }
    return 0;
}

void* CTaskPool::WorkerEntry(void* worker)
{
    Worker* w = static_cast<Worker*>(worker);
    w->pool->RunWorker(w);
    return nullptr;
}

void CTaskPool::RunWorker(Worker* w)
{
    if (m_workerNice > 0) {
        RaiseOwnNice(m_workerNice);
    }
    for (;;) {
        w->function(w->argument);
        w->hasTask.store(false, std::memory_order_relaxed);

        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_closing) {
                m_idle.push_back(w);
            }
        }
        // A spin, when set, takes a task that follows at once without a sleep and a wake-up.
        const auto spinEnd = std::chrono::steady_clock::now() + m_spinTime;
        while (m_spinTime.count() > 0 && !w->hasTask.load(std::memory_order_acquire)
               && std::chrono::steady_clock::now() < spinEnd) {
            for (int i = 0; i < 64; ++i) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
        }

        std::unique_lock<std::mutex> lock(m_mutex);
        if (!w->hasTask.load(std::memory_order_acquire) && !m_closing) {
            const auto deadline = std::chrono::steady_clock::now() + m_idleTime;
            w->blocked = true;
            w->wake.wait_until(lock, deadline, [&] { return w->hasTask.load(std::memory_order_acquire) || m_closing; });
            w->blocked = false;
        }
        if (w->hasTask.load(std::memory_order_acquire)) {
            continue; // handed over by Add, which already took it off the idle list
        }
        auto it = std::find(m_idle.begin(), m_idle.end(), w);
        if (it != m_idle.end()) {
            m_idle.erase(it);
        }
        delete w;
        --m_workers;
        m_allEnded.notify_all();
        return;
    }
}

std::size_t CTaskPool::WorkerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_workers;
}

std::size_t CTaskPool::IdleCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idle.size();
}

int sl_task_add(long (*function)(void*), void* argument)
{
    return CTaskPool::Process().Add(function, argument);
}
