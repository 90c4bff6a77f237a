#ifndef VN_ONVIF_IO_SERVICE_H
#define VN_ONVIF_IO_SERVICE_H

#include <functional>
#include <mutex>
#include <thread>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "SyncEvent.h"

namespace hl {

// The SDK's asynchronous work: one Boost.Asio I/O context with a work guard and a single
// worker thread, started with the object. Every status and data callback to the caller
// runs on the worker, handlers one at a time in posting order.
class io_service {
public:
    io_service();
    io_service(const io_service&) = delete;
    io_service& operator=(const io_service&) = delete;

    template <typename Handler>
    void post(Handler&& handler)
    {
        boost::asio::post(m_context, std::forward<Handler>(handler));
    }

    // Runs the handler at once when called on the worker, else queues it.
    template <typename Handler>
    void dispatch(Handler&& handler)
    {
        boost::asio::dispatch(m_context, std::forward<Handler>(handler));
    }

    // Runs the handler on the worker and returns when it has finished; on the worker
    // itself it runs inline, so a handler can never wait for itself.
    void sync_dispatch(const std::function<void()>& handler);

    bool running_in_this_thread() { return m_context.get_executor().running_in_this_thread(); }
    boost::asio::io_context& context() { return m_context; }

    static void thread_fun(io_service* self);

private:
    boost::asio::io_context m_context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
};

// The SDK's own I/O service (tag io_service), created with its worker when the library
// is loaded.
io_service& sdk_io_service();

} // namespace hl

#endif
