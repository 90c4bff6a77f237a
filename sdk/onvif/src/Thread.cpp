/*
 * Runs a function on a detached pthread of a chosen stack size. The constructor hands a heap copy
 * to run_fun, which owns and deletes it once the thread exists. Any failing pthread call throws.
 */
#include "Thread.h"

#include <pthread.h>

#include <memory>

#include <boost/system/system_error.hpp>

namespace hl {

namespace {

// The pthread calls return their error code instead of setting errno, so the code is passed in.
[[noreturn]] void Raise(int code, const char* what)
{
    throw boost::system::system_error(code, boost::system::system_category(), what);
}

class auto_pthread_attr {
public:
    auto_pthread_attr()
    {
        const int rc = pthread_attr_init(&m_attr);
        if (rc != 0) {
            Raise(rc, "hl::thread::detail::pthread_attr_init");
        }
    }
    ~auto_pthread_attr() { pthread_attr_destroy(&m_attr); }
    pthread_attr_t* get() { return &m_attr; }

private:
    pthread_attr_t m_attr;
};

void* run_fun(void* arg)
{
    // Takes ownership first, so the copy is deleted when the function returns.
    std::unique_ptr<std::function<void()>> function(static_cast<std::function<void()>*>(arg));
    (*function)();
    return nullptr;
}

} // namespace

thread::thread(std::function<void()> function, std::size_t stackBytes)
{
    auto_pthread_attr attr;
    int rc = pthread_attr_setstacksize(attr.get(), stackBytes);
    if (rc != 0) {
        Raise(rc, "hl::thread::detail::pthread_attr_setstacksize");
    }
    rc = pthread_attr_setdetachstate(attr.get(), PTHREAD_CREATE_DETACHED);
    if (rc != 0) {
        Raise(rc, "hl::thread::detail::pthread_attr_setdetachstate");
    }
    auto copy = std::make_unique<std::function<void()>>(std::move(function));
    pthread_t id;
    rc = pthread_create(&id, attr.get(), run_fun, copy.get());
    if (rc != 0) {
        Raise(rc, "hl::thread::pthread_create");
    }
    // Released only after pthread_create succeeded; before that, a throw still frees the copy.
    copy.release();
}

} // namespace hl
