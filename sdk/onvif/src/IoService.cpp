#include "IoService.h"

#include <cassert>
#include <cstdio>
#include <exception>

#include "IoServiceAssertDispatch.h"
#include "SingletonDefault.h"
#include "Thread.h"

namespace hl {

namespace {
constexpr std::size_t kWorkerStackBytes = 1048576;
}

io_service::io_service() : m_work(boost::asio::make_work_guard(m_context))
{
    hl::thread([this] { thread_fun(this); }, kWorkerStackBytes);
}

void io_service::thread_fun(io_service* self)
{
    // A handler that throws must not end the worker: every later callback depends on it.
    for (;;) {
        try {
            self->m_context.run();
            return;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "onvif io_service handler failed: %s\n", e.what());
        }
    }
}

void io_service::sync_dispatch(const std::function<void()>& handler)
{
    if (running_in_this_thread()) {
        handler();
        return;
    }
    CSyncEvent done(true, false);
    post([&handler, &done] {
        try {
            handler();
        } catch (...) {
            done.Set();
            throw;
        }
        done.Set();
    });
    done.Wait(CSyncEvent::kInfinite);
}

io_service& sdk_io_service()
{
    return singleton_default<io_service>::instance();
}

namespace {
// The service and its start-up check exist as soon as the library is loaded.
struct StartAtLoad {
    StartAtLoad() { singleton_default<io_service_detail::io_service_assert_dispatch>::instance(); }
} g_startAtLoad;
} // namespace

} // namespace hl
