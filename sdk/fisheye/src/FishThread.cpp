/*
 * Starts POSIX threads, joinable or detached, through one replaceable starter function. Both
 * creators build the attributes, call the starter and destroy the attributes again, turning any
 * failure into -1.
 */
#include "FishThread.h"

#include <atomic>
#include <cstdio>

namespace FishEye {

namespace {

// Atomic, so it can be swapped while other threads are creating threads.
std::atomic<ThreadStarter> g_starter{&pthread_create};

} // namespace

void SetThreadStarter(ThreadStarter starter)
{
    // Null puts pthread_create back.
    g_starter.store(starter != nullptr ? starter : &pthread_create);
}

int CreateThread(ThreadBody body, void* arg, pthread_t* thread, int priority)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return -1;
    }
    if (priority > 0) {
        sched_param param{};
        param.sched_priority = priority;
        // Without this the new thread inherits its creator's scheduling and the policy and
        // priority set below are ignored.
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attr, SCHED_RR);
        pthread_attr_setschedparam(&attr, &param);
    }
    const int rc = g_starter.load()(thread, &attr, body, arg);
    pthread_attr_destroy(&attr);
    return rc == 0 ? 0 : -1;
}

int CreateNormalThread(ThreadBody body, void* arg, pthread_t* thread)
{
    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    if (rc == 0) {
        pthread_attr_setscope(&attr, PTHREAD_SCOPE_SYSTEM);
        // A detached thread must not be joined.
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        rc = g_starter.load()(thread, &attr, body, arg);
        pthread_attr_destroy(&attr);
    }
    if (rc != 0) {
        std::printf("-----------CreateNormalThread failed.\n");
        std::fflush(stdout);
        return -1;
    }
    return 0;
}

} // namespace FishEye
