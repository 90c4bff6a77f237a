#ifndef VN_ONVIF_STREAM_EVENT_H
#define VN_ONVIF_STREAM_EVENT_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "SyncEvent.h"

// The one event loop in which every RTSP stream of the process runs: an I/O context on a
// thread of its own. Other threads register a function once, get an id and later have
// the loop run it by notifying the id; every notification is queued, none replaces
// another. Held by onvifStream::s_eventStream and by every RTSP client made in it.
//
// Registrations are kept process-wide under s_eventMutex, which is never held while a
// registered function runs.
class StreamEvent : public std::enable_shared_from_this<StreamEvent> {
public:
    static constexpr std::size_t kLoopStackBytes = 1048576;

    ~StreamEvent();

    // Creates the loop and has the I/O service start its thread.
    static std::shared_ptr<StreamEvent> start_event();
    // Asks the loop to end and empties the pointer.
    static void stop_event(std::shared_ptr<StreamEvent>& loop);

    // 0 while the loop is not running; else the new id (1, 2, 3 ... for the process).
    uint32_t regist_event(std::function<void()> function);
    // Has the loop run the function of the id once; with `remove` the registration is
    // dropped after the run. Unknown ids and a loop that is not running: nothing.
    void notify_event(uint32_t id, bool remove);
    void remove_event(uint32_t id);

    boost::asio::io_context& context() { return m_context; }
    bool running() const { return m_ready.load() && !m_stop.load(); }
    bool running_in_this_thread() { return m_context.get_executor().running_in_this_thread(); }

    // Registrations still held (tests).
    static std::size_t RegistrationCount();

private:
    struct Registration {
        uint32_t id = 0;
        StreamEvent* owner = nullptr;
        std::function<void()> function;
        bool remove = false;
    };

    StreamEvent();
    void init_event();
    void start_work();
    void stop();
    void stop_work();
    void task_func(uint32_t id);

    std::atomic<uint8_t> m_stop{0};
    std::atomic<bool> m_ready{false};
    boost::asio::io_context m_context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    CSyncEvent m_readyEvent{false, false};

    static std::mutex s_eventMutex;
    static uint32_t s_index;
    static std::map<uint32_t, Registration> s_opfuns;
};

#endif
