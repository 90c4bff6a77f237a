#ifndef VN_SYNC_EVENT_H
#define VN_SYNC_EVENT_H

#include <chrono>
#include <condition_variable>
#include <mutex>

// An event object with set, reset and timed wait, manual or automatic reset. Both SDKs use
// it for every hand-over between threads. Header-only so that each SDK shares the one
// definition without exporting a C++ class.
class CSyncEvent {
public:
    static constexpr unsigned int kInfinite = 0xFFFFFFFFu;

    CSyncEvent(bool manualReset, bool initiallySignalled)
        : m_signalled(initiallySignalled), m_manualReset(manualReset)
    {
    }

    // Releases any waiter still blocked on the event.
    ~CSyncEvent()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_signalled) {
            m_signalled = true;
            m_cond.notify_all();
        }
    }

    CSyncEvent(const CSyncEvent&) = delete;
    CSyncEvent& operator=(const CSyncEvent&) = delete;

    void Set()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
        if (m_manualReset) {
            m_cond.notify_all();
        } else {
            m_cond.notify_one();
        }
    }

    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = false;
    }

    // 0xFFFFFFFF waits without limit, 0 only tests, anything else waits at most that many
    // milliseconds. True when the event is or becomes signalled; an automatic-reset event
    // is then cleared by this waiter.
    bool Wait(unsigned int milliseconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (milliseconds == kInfinite) {
            m_cond.wait(lock, [this] { return m_signalled; });
        } else if (milliseconds != 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
            if (!m_cond.wait_until(lock, deadline, [this] { return m_signalled; })) {
                return false;
            }
        }
        return Consume();
    }

    // Waits until a point of the steady clock; same result rules as Wait.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cond.wait_until(lock, deadline, [this] { return m_signalled; })) {
            return false;
        }
        return Consume();
    }

private:
    bool Consume()
    {
        if (!m_signalled) {
            return false;
        }
        if (!m_manualReset) {
            m_signalled = false;
        }
        return true;
    }

    std::mutex m_mutex; // guards m_signalled only
    std::condition_variable m_cond;
    bool m_signalled;
    const bool m_manualReset;
};

#endif
