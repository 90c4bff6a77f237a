/*
 * Writes dated lines to one process-wide log file. Init sets the area switches and opens the file,
 * Write formats each line on its own stack and takes the lock only for the output, and Close
 * removes the file under the same lock. The file pointer is atomic, so a call with no file or its
 * switch off returns without locking.
 */
#include "NetLog.h"

#include <cstring>
#include <ctime>
#include <mutex>

#include "NetState.h"

namespace vnnet {

namespace {

std::mutex gLogLock;                   // serialises writes to the log file and its opening
std::atomic<FILE*> gVNNetLogFile{nullptr};
constexpr const char* kSecretMask = "******";

}  // namespace

std::size_t CNetLog::FormatLine(char* line, const struct tm& t, const char* format, va_list args)
{
    int prefix = std::snprintf(line, kLogLineBytes, "[%04d-%02d-%02d %02d:%02d:%02d] ", t.tm_year + 1900,
                               t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    if (prefix < 0 || std::size_t(prefix) >= kLogLineBytes) {
        prefix = 0;
        line[0] = '\0';
    }
    const std::size_t room = kLogLineBytes - std::size_t(prefix);
    int message = std::vsnprintf(line + prefix, room, format, args);
    if (message < 0) {
        message = 0;
        line[prefix] = '\0';
    }
    std::size_t length = std::size_t(prefix) + std::size_t(message);
    // Both tests leave room for a newline and the terminator. With the usual 22-character prefix,
    // room is 1002: a message of 1000 characters gives length 1022 and still gets its newline,
    // while one of 1001 gives 1023 and loses its last character to the newline below.
    if (std::size_t(message) < room && length < kLogLineMaxChars) {
        if (length == 0 || line[length - 1] != '\n') {
            line[length++] = '\n';
            line[length] = '\0';
        }
        return length;
    }
    // Did not fit, or exactly filled the buffer: cut and end with a newline.
    line[kLogLineMaxChars - 1] = '\n';
    line[kLogLineMaxChars] = '\0';
    return kLogLineMaxChars;
}

void CNetLog::Write(const std::atomic<bool>& areaSwitch, const char* format, ...)
{
    if (gVNNetLogFile.load() == nullptr || !areaSwitch.load(std::memory_order_relaxed)) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char line[kLogLineBytes];
    va_list args;
    va_start(args, format);
    const std::size_t length = FormatLine(line, local, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(gLogLock);
    // Loaded again under the lock, because Close may have run since the first test.
    FILE* file = gVNNetLogFile.load();
    if (file != nullptr) {
        std::fwrite(line, 1, length, file);
        std::fflush(file);
    }
}

void CNetLog::Init(const VNNetInitLogParam& param)
{
    std::lock_guard<std::mutex> lock(gLogLock);
    if (gVNNetLogFile.load() != nullptr) {
        return;
    }
    // The switch bytes are read by position from enableNetErr onwards, so the table below must
    // keep the order of those fields in VNNetInitLogParam.
    const uint8_t* bytes = &param.enableNetErr;
    std::atomic<bool>* switches[] = {
        &gEnableNetErr,         &gEnableBroadcastStatus,      &gEnableConnStatus,          &gEnableLoginStatus,
        &gEnableMsgStatus,      &gEnablePreviewStatus,        &gEnableFrameData,           &gEnableRecordPlayStatus,
        &gEnableDualtalkStatus, &gEnableDownloadRecordStatus, &gEnableRemoteUpgradeStatus, &gEnableRemoteParamImportStatus,
        &gEnableP2PStatus,
    };
    bool any = false;
    for (std::size_t i = 0; i < sizeof switches / sizeof switches[0]; ++i) {
        const bool on = bytes[i] != 0;
        switches[i]->store(on);
        any = any || on;
    }
    // The extra byte ends a path that fills logPath without a terminator.
    char path[sizeof param.logPath + 1];
    std::memcpy(path, param.logPath, sizeof param.logPath);
    path[sizeof param.logPath] = '\0';
    if (any && path[0] != '\0') {
        // A failed open stores null, so a later Init can try again.
        gVNNetLogFile.store(std::fopen(path, "a"));
    }
    if (param.directory != nullptr) {
        std::strncpy(g_vnnet_log_file_directory, param.directory, kPathStoreBytes - 1);
        g_vnnet_log_file_directory[kPathStoreBytes - 1] = '\0';
    }
}

void CNetLog::Close()
{
    std::lock_guard<std::mutex> lock(gLogLock);
    FILE* file = gVNNetLogFile.exchange(nullptr);
    if (file != nullptr) {
        std::fclose(file);
    }
}

bool CNetLog::IsOpen()
{
    return gVNNetLogFile.load() != nullptr;
}

const char* CNetLog::Mask(const char* secret)
{
    // An unset secret stays visible as empty, while a set one shows a fixed mask that does not
    // reveal its length.
    return (secret == nullptr || secret[0] == '\0') ? "" : kSecretMask;
}

}  // namespace vnnet
