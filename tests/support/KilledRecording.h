#pragma once

// A recording whose writer dies: a child process writes frames into a record file of the
// path's format and is killed with SIGKILL with the file still open, as a power loss or a
// killed client leaves it. Header-only; the test links the record-file layer.

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "RecordFileFactory.h"

namespace vntest {

// Frames are whole stored frames (head and payload); false when the child could not be made
// or did not die by the signal.
template <typename Frames>
bool RecordAndKill(const std::string& path, Frames frames)
{
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(fds[0]);
        std::unique_ptr<CBaseRecordFile> rf = NewRecordFileForPath(path.c_str());
        if (rf == nullptr || rf->Open(path.c_str(), false, nullptr, true, nullptr) != 0) ::_exit(1);
        for (auto& f : frames) {
            int size = int(f.size());
            rf->WriteFrame(f.data(), size);
        }
        const char c = 'k';
        (void)!::write(fds[1], &c, 1);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char c = 0;
    const bool written = ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return written && WIFSIGNALED(status);
}

} // namespace vntest
