/*
 * Formats each log line in a private buffer and writes it to the open file under one lock. The
 * lock is taken once to see whether a file is open and again to write, so slow formatting does not
 * block other threads.
 */
#include "OnvifLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace {

constexpr std::size_t kLogLineBytes = 102400;

std::mutex& LogLock()
{
    // Never deleted, so code that logs during static destruction still finds a valid mutex.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Guarded by LogLock().
FILE* sVNNetLogFile = nullptr;

} // namespace

void onvif_log(const char* module, const char* category, const char* format, ...)
{
    {
        std::lock_guard<std::mutex> lock(LogLock());
        if (sVNNetLogFile == nullptr) {
            return;
        }
    }
    std::string line(kLogLineBytes, '\0');
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int used = std::snprintf(&line[0], kLogLineBytes, "%s.%s %04d-%02d-%02d %02d:%02d:%02d:", module, category,
                             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec);
    if (used < 0) {
        return;
    }
    // snprintf returns the length it wanted, not what it wrote, so the value is capped; the cap of
    // 102398 leaves room for the newline.
    std::size_t length = std::min<std::size_t>(std::size_t(used), kLogLineBytes - 2);
    va_list args;
    va_start(args, format);
    const int message = std::vsnprintf(&line[length], kLogLineBytes - 1 - length, format, args);
    va_end(args);
    if (message > 0) {
        length = std::min<std::size_t>(length + std::size_t(message), kLogLineBytes - 2);
    }
    // A message cut at the end of the buffer still ends its line.
    line[length++] = '\n';
    line.resize(length);

    std::lock_guard<std::mutex> lock(LogLock());
    // Tested again because the file may have been closed or replaced while the line was formatted.
    if (sVNNetLogFile != nullptr) {
        std::fwrite(line.data(), 1, line.size(), sVNNetLogFile);
        std::fflush(sVNNetLogFile);
    }
}

VN_API bool onvif_log_open(const char* path)
{
    if (path == nullptr) {
        return false;
    }
    // Opened before the old file is closed, so a failed open leaves the current log in use.
    FILE* file = std::fopen(path, "a");
    if (file == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(LogLock());
    if (sVNNetLogFile != nullptr) {
        std::fclose(sVNNetLogFile);
    }
    sVNNetLogFile = file;
    return true;
}

void onvif_log_close()
{
    std::lock_guard<std::mutex> lock(LogLock());
    if (sVNNetLogFile != nullptr) {
        std::fclose(sVNNetLogFile);
        sVNNetLogFile = nullptr;
    }
}

bool onvif_log_is_open()
{
    std::lock_guard<std::mutex> lock(LogLock());
    return sVNNetLogFile != nullptr;
}
