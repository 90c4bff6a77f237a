#ifndef VN_TEST_THREAD_NICE_H
#define VN_TEST_THREAD_NICE_H

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vntest {

// The nice value of the calling thread (Linux gives each thread its own).
inline int OwnNice()
{
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}

}  // namespace vntest

#endif
