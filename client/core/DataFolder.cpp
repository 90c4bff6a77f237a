/*
 * Makes or probes folders with POSIX calls and returns the errno of the step that failed, or 0.
 * Paths are made absolute and cleaned before a folder is walked or checked, while a file is tested
 * by really writing a trial one.
 */
#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// 0 when path is a folder (made now when missing), else the errno.
int makeOne(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    if (::mkdir(path.constData(), 0777) == 0) return 0;
    // Saved first, because the stat below may overwrite errno.
    const int error = errno;
    // Made meanwhile by someone else: fine when it is a folder.
    if (error == EEXIST && ::stat(path.constData(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return error;
}

}  // namespace

int DataFolder::check(const QString& folder)
{
    if (folder.isEmpty()) return ENOENT;
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // Creating an entry needs both write and search permission on the folder.
    return ::access(path.constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

int DataFolder::tryFile(const QString& path)
{
    QByteArray name = QFile::encodeName(path);
    struct stat st {};
    int fd = -1;
    // lstat also finds a dangling link, on which the exclusive open would fail.
    if (::lstat(name.constData(), &st) == 0) {
        // For "/data/a.bin" the trial is "/data/vn-trial-XXXXXX", with the X's replaced by
        // mkstemp.
        name = name.left(name.lastIndexOf('/') + 1) + "vn-trial-XXXXXX";
        fd = ::mkstemp(name.data());
    } else {
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) return errno;
    const QByteArray block(16 * 1024, '\0');
    int error = 0;
    // Written on after a short write, so that the system says why it stopped.
    for (qsizetype done = 0; done < block.size() && error == 0;) {
        const ssize_t n = ::write(fd, block.constData() + done, size_t(block.size() - done));
        // An interrupted write leaves done unchanged and is repeated.
        if (n < 0) error = errno == EINTR ? 0 : errno;
        else if (n == 0) error = ENOSPC;
        else done += n;
    }
    // Some file systems report a failed write only at close; an earlier error is kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(name.constData());
    return error;
}

int DataFolder::make(const QString& folder)
{
    if (folder.isEmpty()) return ENOENT;
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    // "/a/b/c" is made as "/a", "/a/b", "/a/b/c"; folders made before a failure stay.
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        if (const int error = makeOne(QFile::encodeName(path))) return error;
    }
    if (::access(QFile::encodeName(clean).constData(), W_OK | X_OK) != 0) return errno;
    return 0;
}
