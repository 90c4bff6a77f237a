#ifndef VNNET_NET_LOG_H
#define VNNET_NET_LOG_H

// The SDK's optional log file: one process-wide file, lines dated in local time, one lock
// around every write. Each line belongs to an area switch and is written only while that
// switch is on and the file is open.

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "VNNet.h"

namespace vnnet {

constexpr std::size_t kLogLineBytes = 1024;
constexpr std::size_t kLogLineMaxChars = 1023;  // a cut line: 1022 characters and a newline

class CNetLog {
public:
    // Formats one line into `line` (kLogLineBytes): date prefix, the message, a newline.
    // Returns the line length. Separate from the writer so that the cut rules are testable.
    static std::size_t FormatLine(char* line, const struct tm& localTime, const char* format, va_list args);

    // Writes one line when the file is open and the area switch is on.
    static void Write(const std::atomic<bool>& areaSwitch, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    // VNNetInitLog: switches and file, unless a file is open already.
    static void Init(const VNNetInitLogParam& param);
    // Closes the file and forgets it (library release).
    static void Close();
    static bool IsOpen();

    // What a secret turns into in a log line.
    static const char* Mask(const char* secret);
};

}  // namespace vnnet

#endif
