#include "FileCopyWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FileSearch.h"

namespace {

// Something is at the path, a dangling link included.
bool occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes the file; false only when it is still there afterwards.
bool removeFile(const QString& path)
{
    return QFile::remove(path) || !occupied(path);
}

// Copies without ever overwriting: an occupied target is kept and listed, a copy that fails
// lists its source.
void copyOne(const QString& from, const QString& to, QStringList* failed, QStringList* kept)
{
    if (occupied(to)) {
        kept->append(to);
    } else if (!QFile::copy(from, to)) {
        failed->append(from);
    }
}

}  // namespace

FileCopyWorker::FileCopyWorker(QObject* parent) : QObject(parent) {}

FileCopyWorker::~FileCopyWorker() = default;

void FileCopyWorker::doRemove(QStringList remove, bool ft_record)
{
    QStringList failed;
    for (const QString& path : remove) {
        if (!removeFile(path)) failed.append(path);
        if (!ft_record) continue;
        const QString cover = FileSearch::getRecordSnapName(path, false);
        if (occupied(cover) && !removeFile(cover)) failed.append(cover);
    }
    emit removeWorkFinished(failed);
}

void FileCopyWorker::doCopy(QString from, QString to)
{
    QStringList failed;
    QStringList kept;
    copyOne(from, to, &failed, &kept);
    emit workFinished(failed, kept);
}

void FileCopyWorker::doCopFileToDir(QStringList from, QString to)
{
    QStringList failed;
    QStringList kept;
    const QDir folder(to);
    for (int i = 0; i + 1 < from.size(); ++i) {
        copyOne(from.at(i), folder.absoluteFilePath(QFileInfo(from.at(i)).fileName()), &failed, &kept);
    }
    emit workFinished(failed, kept);
}

void FileCopyWorker::doSearchFile(VNFileSearch search_)
{
    emit searchFinished(FileSearch::fileManagementSearchRespone(search_));
}
