#ifndef VN_FISH_THREAD_H
#define VN_FISH_THREAD_H

#include <pthread.h>

namespace FishEye {

using ThreadBody = void* (*)(void*);

// Starts a joinable thread with default attributes; with a priority above 0 it runs
// round-robin at that priority. 0 or -1.
int CreateThread(ThreadBody body, void* arg, pthread_t* thread, int priority);
// Starts a detached thread of system scope. 0 or -1 (reported).
int CreateNormalThread(ThreadBody body, void* arg, pthread_t* thread);

// The starter CreateThread uses; tests put one in that fails.
using ThreadStarter = int (*)(pthread_t*, const pthread_attr_t*, ThreadBody, void*);
void SetThreadStarter(ThreadStarter starter);

} // namespace FishEye

#endif
