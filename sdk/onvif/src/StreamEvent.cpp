/*
 * Runs an asio context on a thread of its own and calls registered functions there by number.
 * start_event and stop_event hand the work to the SDK io service; regist_event stores a function,
 * notify_event posts its number to the loop, and task_func looks it up and runs it. The
 * registration table is static, shared by all loops and guarded by s_eventMutex, so each entry
 * records its owner.
 */
#include "StreamEvent.h"

#include <cstdio>
#include <exception>
#include <vector>

#include <boost/asio/post.hpp>

#include "IoService.h"
#include "OnvifLog.h"
#include "Thread.h"

std::mutex StreamEvent::s_eventMutex;
uint32_t StreamEvent::s_index = 0;
std::map<uint32_t, StreamEvent::Registration> StreamEvent::s_opfuns;

// The work guard keeps run() from returning while the queue is empty.
StreamEvent::StreamEvent() : m_work(boost::asio::make_work_guard(m_context)) {}

StreamEvent::~StreamEvent() = default;

std::shared_ptr<StreamEvent> StreamEvent::start_event()
{
    std::shared_ptr<StreamEvent> loop(new StreamEvent);
    // The loop is returned before its thread is up, and regist_event answers 0 as long as
    // running() is false. The captured pointer keeps the object alive until init_event has run.
    hl::sdk_io_service().post([loop] { loop->init_event(); });
    return loop;
}

void StreamEvent::stop_event(std::shared_ptr<StreamEvent>& loop)
{
    if (!loop) {
        return;
    }
    // The copy keeps the loop alive until the posted stop has run, though the caller's pointer is
    // cleared right away.
    std::shared_ptr<StreamEvent> self = loop;
    hl::sdk_io_service().post([self] { self->stop(); });
    loop.reset();
}

void StreamEvent::init_event()
{
    try {
        std::shared_ptr<StreamEvent> self = shared_from_this();
        hl::thread([self] { self->start_work(); }, kLoopStackBytes);
    } catch (const std::exception& e) {
        ONVIF_LOG("stream event loop thread failed: %s\n", e.what());
        // Waiting would be pointless here, as the event is set by start_work on the thread that
        // failed to start.
        return;
    }
    m_readyEvent.Wait(CSyncEvent::kInfinite);
}

void StreamEvent::start_work()
{
    // Set before the event, so that whoever wakes up already finds the loop ready.
    m_ready = true;
    m_readyEvent.Set();
    // A handler that throws must not end the loop that every stream depends on.
    while (!m_stop.load()) {
        try {
            // A normal return means the context was stopped or ran out of work. After an
            // exception, run() may be called again without a restart.
            m_context.run();
            break;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "onvif stream loop handler failed: %s\n", e.what());
        }
    }
    stop_work();
}

void StreamEvent::stop()
{
    // The flag comes first, so a handler that throws during the stop does not send start_work back
    // into run().
    m_stop = 1;
    m_work.reset();
    m_context.stop();
}

void StreamEvent::stop_work()
{
    // Dropped outside the lock: what the functions hold may take it again when freed.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(s_eventMutex);
        for (auto it = s_opfuns.begin(); it != s_opfuns.end();) {
            // Other loops keep their entries in the same table.
            if (it->second.owner == this) {
                dropped.push_back(std::move(it->second.function));
                it = s_opfuns.erase(it);
            } else {
                ++it;
            }
        }
    }
    dropped.clear();
}

uint32_t StreamEvent::regist_event(std::function<void()> function)
{
    if (!running()) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(s_eventMutex);
    // Incremented before use, so numbering starts at 1 and 0 can mean failure.
    const uint32_t id = ++s_index;
    Registration& r = s_opfuns[id];
    r.id = id;
    r.owner = this;
    r.function = std::move(function);
    return id;
}

void StreamEvent::notify_event(uint32_t id, bool remove)
{
    if (!running()) {
        return;
    }
    std::lock_guard<std::mutex> lock(s_eventMutex);
    auto it = s_opfuns.find(id);
    if (it == s_opfuns.end() || it->second.owner != this) {
        return;
    }
    // The flag is kept in the registration, not in the posted task, so a later notify made before
    // the task runs replaces it.
    it->second.remove = remove;
    std::shared_ptr<StreamEvent> self = shared_from_this();
    // post never runs the task inside this call, which matters because the mutex is held and
    // task_func locks it too.
    boost::asio::post(m_context, [self, id] { self->task_func(id); });
}

// An unknown id is ignored. A call that task_func has already begun is not waited for; it runs on
// its own copy.
void StreamEvent::remove_event(uint32_t id)
{
    std::function<void()> dropped;
    std::lock_guard<std::mutex> lock(s_eventMutex);
    auto it = s_opfuns.find(id);
    if (it != s_opfuns.end()) {
        dropped = std::move(it->second.function);
        s_opfuns.erase(it);
    }
    // `dropped` goes after the lock (declared before it).
}

void StreamEvent::task_func(uint32_t id)
{
    std::function<void()> function;
    bool remove = false;
    {
        std::lock_guard<std::mutex> lock(s_eventMutex);
        auto it = s_opfuns.find(id);
        if (it == s_opfuns.end() || it->second.owner == nullptr) {
            return;
        }
        // Copied so it can run without the lock: the function may then register, notify or remove
        // events itself, even its own entry.
        function = it->second.function;
        remove = it->second.remove;
    }
    if (function) {
        function();
    }
    if (remove) {
        remove_event(id);
    }
}

// Counts the entries of all loops together.
std::size_t StreamEvent::RegistrationCount()
{
    std::lock_guard<std::mutex> lock(s_eventMutex);
    return s_opfuns.size();
}
