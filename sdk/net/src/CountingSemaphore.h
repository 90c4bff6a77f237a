#ifndef VNNET_COUNTING_SEMAPHORE_H
#define VNNET_COUNTING_SEMAPHORE_H

// A count guarded by a mutex and a condition: the sessions that feed a sender task from a
// queue post once per queued message, and post several times more to wake the sender for
// its end.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vnnet {

class CCountingSemaphore {
public:
    static constexpr uint32_t kForever = 0xFFFFFFFFu;

    // Adds n to the count, waking one waiter per step.
    void Post(uint32_t n = 1);
    // Waits until the count is positive, forever for kForever or until now plus `ms`;
    // takes one from the count and returns true, or returns false when the time ran out.
    bool Wait(uint32_t ms);
    // Takes the count back to 0 (the queue it counted was emptied).
    void Reset();
    uint32_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    uint32_t m_count = 0;
};

}  // namespace vnnet

#endif
