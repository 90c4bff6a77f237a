#pragma once

// Tells whether anyone opened a file while the watch ran (Linux inotify), so a test can show
// that the client never read a file that a name only pointed at.

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

class FileOpenWatch
{
public:
    explicit FileOpenWatch(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(m_fd >= 0 ? inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS) : -1)
    {
    }
    ~FileOpenWatch()
    {
        if (m_fd >= 0) close(m_fd);
    }
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    bool valid() const { return m_fd >= 0 && m_watch >= 0; }
    // Whether the file was opened or read since the watch began (or the last call).
    bool opened()
    {
        alignas(inotify_event) char events[4096];
        bool any = false;
        while (read(m_fd, events, sizeof events) > 0) any = true;
        return any;
    }

private:
    int m_fd;
    int m_watch;
};
