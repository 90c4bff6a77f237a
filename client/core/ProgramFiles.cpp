/*
 * Creates, copies, pairs and renames files so that they end up readable and writable by their
 * owner only. New files come from createExclusive, which refuses a name already in use, so neither
 * copying nor creating overwrites anything. pairWithSpare builds on copyForOwner and then sets the
 * mode on both files again, while setAside renames first and restricts afterwards.
 */
#include "ProgramFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr mode_t kOwnerOnlyMode = S_IRUSR | S_IWUSR;
constexpr qint64 kCopyChunkBytes = 1 << 16;

// Opens a file that must not exist yet, with the owner-only mode from its creation (the
// process's umask can only take bits away, and the mode is set again once it is open).
bool createExclusive(const QString& path, QFile& file)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the existence test and the creation one step, and also fails on a symbolic link
    // under that name.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnlyMode);
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, kOwnerOnlyMode);
    return file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

} // namespace

bool ProgramFiles::restrictToOwner(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        return false;
    }
    if (!QFile::setPermissions(path, kOwnerOnly)) {
        qWarning() << "cannot make" << path << "readable by its owner only";
        return false;
    }
    return true;
}

bool ProgramFiles::copyForOwner(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    QFile target;
    if (!createExclusive(to, target)) {
        return false;
    }
    bool ok = true;
    while (ok && !source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunkBytes);
        // An empty chunk before the end means a failed read; without this test the loop could spin
        // forever.
        ok = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    // Writes out QFile's buffer while an error can still change the result.
    ok = ok && target.flush();
    target.close();
    if (!ok) {
        QFile::remove(to);
    }
    return ok;
}

bool ProgramFiles::createForOwner(const QString& path)
{
    // An existing file keeps its content and its mode.
    if (QFileInfo::exists(path)) {
        return true;
    }
    QFile file;
    return createExclusive(path, file);
}

void ProgramFiles::pairWithSpare(const QString& file, const QString& spare)
{
    const bool hasFile = QFileInfo::exists(file);
    const bool hasSpare = QFileInfo::exists(spare);
    // When both exist neither is overwritten, even if they differ; when both are missing nothing
    // is created.
    if (hasFile && !hasSpare && !copyForOwner(file, spare)) {
        qWarning() << "cannot copy" << file << "to its spare copy" << spare;
    } else if (!hasFile && hasSpare && !copyForOwner(spare, file)) {
        qWarning() << "cannot copy the spare copy" << spare << "to" << file;
    }
    for (const QString& path : {file, spare}) {
        if (QFileInfo::exists(path)) {
            restrictToOwner(path);
        }
    }
}

QString ProgramFiles::setAside(const QString& path)
{
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    // exists() follows links, so a dangling one needs its own test. Taken names continue with
    // "-2", then "-3".
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        aside = stem + QLatin1Char('-') + QString::number(n);
    }
    if (!QFile::rename(path, aside)) {
        qWarning() << "cannot set" << path << "aside as" << aside;
        return QString();
    }
    restrictToOwner(aside);
    return aside;
}
