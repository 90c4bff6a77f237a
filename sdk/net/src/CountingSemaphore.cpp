/*
 * Posts raise a count under the mutex and each wait takes one from it, so a post made before
 * anyone waits is kept for the next waiter.
 */
#include "CountingSemaphore.h"

#include <chrono>

namespace vnnet {

void CCountingSemaphore::Post(uint32_t n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (uint32_t i = 0; i < n; ++i) {
        ++m_count;
        m_cond.notify_one();
    }
}

bool CCountingSemaphore::Wait(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ms == kForever) {
        // The predicate form retries after spurious and interrupted wake-ups.
        m_cond.wait(lock, [this] { return m_count > 0; });
    } else {
        // The deadline is fixed once, so early wake-ups cannot stretch the wait; 0 ms just tests
        // the count.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        if (!m_cond.wait_until(lock, deadline, [this] { return m_count > 0; })) return false;
    }
    --m_count;
    return true;
}

void CCountingSemaphore::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count = 0;
}

uint32_t CCountingSemaphore::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

}  // namespace vnnet
