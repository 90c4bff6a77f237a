#ifndef VN_ONVIF_THREAD_H
#define VN_ONVIF_THREAD_H

#include <cstddef>
#include <functional>

namespace hl {

// Starts a detached POSIX thread with the given stack size that runs a copy of the
// function. A failing step throws boost::system::system_error named after the step, so a
// thread that did not start is never mistaken for a running one.
class thread {
public:
    thread(std::function<void()> function, std::size_t stackBytes);
};

} // namespace hl

#endif
