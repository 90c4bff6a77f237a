#include "wrapper_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "VNNet.h"
#include "VNPlay.h"
#include "sdk_release.h"

// Set until the start-up initialises the SDKs: a process that never initialised them (a
// second copy of the client) releases nothing at exit.
bool s_global_init_lib = true;

namespace vnwrap {

namespace {

constexpr std::size_t kLogLineBytes = 256;

std::atomic<vn_log_sink> g_sink{nullptr};

std::mutex& log_mutex()
{
    static std::mutex* m = new std::mutex;  // outlives every at-exit handler
    return *m;
}

// Releases both SDKs at process end unless the host already did.
void release_sdks_at_exit()
{
    if (!take_release(s_global_init_lib)) return;
    VNPlayDeinitPlayLib();
    VNNetRelease();
}

const bool g_registered = [] {
    log_mutex();
    std::atexit(&release_sdks_at_exit);
    return true;
}();

}  // namespace

void set_log_sink(vn_log_sink sink)
{
    g_sink.store(sink);
}

void log_line(const char* format, ...)
{
    (void)g_registered;
    const vn_log_sink sink = g_sink.load();
    if (sink == nullptr) return;
    char line[kLogLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(log_mutex());
    sink(line, 0);
}

}  // namespace vnwrap
