/*
 * One process-wide mutex, created on first use and never destroyed, guards whichever flag a caller
 * passes to take_release.
 */
#include "sdk_release.h"

#include <mutex>

namespace vnwrap {

namespace {

std::mutex& release_mutex()
{
    static std::mutex* m = new std::mutex;  // outlives every at-exit handler
    return *m;
}

}  // namespace

bool take_release(bool& released)
{
    std::lock_guard<std::mutex> lock(release_mutex());
    if (released) return false;
    released = true;
    return true;
}

}  // namespace vnwrap
