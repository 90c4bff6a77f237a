/*
 * Watches the save folders from a worker thread, moves recording on to the next folder when the
 * current one fills up, and deletes old recordings. Each scan first asks whether every selected
 * folder is full: if so it deletes the oldest files, otherwise it changes folder if needed and
 * deletes outdated files. Deletion works through cached lists that survive from scan to scan,
 * together with the IDs of the rows to remove. Folder states and caches are handled under the
 * save-path mutex, and the signals collected meanwhile are sent after it is released.
 */
#include "vnLocalDiskMng.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <utility>

#include "LocalDiskLinks.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNLocalDiskInfo.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"
#include "vnDiskWorkThreadWrap.h"
#include "vnLocalRecDiskModel.h"

vnDiskWorkThreadWrap* vnLocalDiskMng::m_pThreadWrap = nullptr;

namespace {

constexpr int kScanIntervalMs = 3000;

// Steers both deletions: below 0 neither runs, 0 deletes by count and only while every selected
// folder is full, and a positive value is the age in days a file must reach. Without settings it
// is 0.
int overwriteDays()
{
    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    return config != nullptr ? config->localRecordOverwriteIndex.value() : 0;
}

int diskFreeLimit()
{
    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    return config != nullptr ? config->fileDiskFree.value() : VNLocalDiskInfo::kDefaultDiskFreeMiB;
}

// The day of a day table; invalid for any other name.
QDate tableDay(QString table)
{
    QDate day;
    VNLocalRecordFileInfoTable::bOutdateTable(day, table, 0);
    return day;
}

// A file is days old when its day plus days is not after today.
bool isDaysOld(const VNLocalRecordFileInfo* file, int days)
{
    // With 7 days, a file saved on 1 March counts as old from 8 March on.
    return file->SaveTime.isValid() && file->SaveTime.date().addDays(days) <= QDate::currentDate();
}

QString slashed(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

} // namespace

vnLocalDiskMng* vnLocalDiskMng::getInstance()
{
    // Made on first use, and the thread that makes that first call becomes the one this object
    // lives on.
    static vnLocalDiskMng* const s_pLocalDiskMng = new vnLocalDiskMng(nullptr);
    return s_pLocalDiskMng;
}

vnLocalDiskMng::vnLocalDiskMng(QObject* parent) : QObject(parent) {}


void vnLocalDiskMng::initDiskMng()
{
    if (m_pThreadWrap == nullptr) m_pThreadWrap = new vnDiskWorkThreadWrap(this);
    // The first scan runs as soon as the thread starts, the next ones every 3000 ms. startWork()
    // must not be called while the thread runs, so neither may this.
    m_pThreadWrap->startWork(kScanIntervalMs, [this] { scanDisk(); }, true);
}

quint64 vnLocalDiskMng::folderFree(const QString& folder)
{
    quint64 total = 0;
    quint64 free = 0;
    // A folder that cannot be measured yields 0 and so looks full to callers that compare it with
    // a reserve.
    return VNLocalDiskInfo::getFolderSpace(folder, total, free) ? free : 0;
}

void vnLocalDiskMng::scanDisk()
{
    vnLocalRecDiskModel* model = vnLocalRecDiskModel::getInstance();
    {
        QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
        QStringList fullDrives;
        if (isEveryDirFull(fullDrives)) {
            // An empty path is announced whenever no deletion by count took place. With an age
            // limit above 0 that includes scans that did delete files, as delOldVideoFile() then
            // returns false.
            if (!isNeedDelOldFile(fullDrives) || !delOldVideoFile(m_fullOldFiles, m_fullOldIds, m_fullOldTable)) {
                m_pendingPathChanges << QString();
            }
        } else {
            QString dir;
            // The order matters: isCurSelDirFull() refreshes the hasSpace marks that getNextDir()
            // chooses by, and a new folder is sought only if the current one has just lost its
            // place.
            if (isCurSelDirFull() && getNextDir(dir)) m_pendingPathChanges << dir;
            if (isNeedDelOutDateFile()) delOldVideoFile(m_outDateFiles, m_outDateIds, m_outDateTable);
        }
        const auto& recording = LocalDiskLinks::current().isRecording;
        model->setRecording(recording && recording());
    }
    // Receivers may take the save-path mutex themselves.
    const QStringList full = std::exchange(m_pendingFullFolders, {});
    const QStringList changes = std::exchange(m_pendingPathChanges, {});
    for (const QString& folder : full) emit diskFullReq(folder);
    if (std::exchange(m_pendingFreeSizes, false)) emit model->UpdataFreesize();
    for (const QString& dir : changes) emit diskPathChange(dir);
}

QString vnLocalDiskMng::getRecrodDir()
{
    for (const SavePathInfo* info : qAsConst(vnLocalRecDiskModel::getInstance()->savePaths())) {
        if (info->status == 2) return info->Filepath;
    }
    return {};
}

bool vnLocalDiskMng::isEveryDirFull(QStringList& fullDrives)
{
    int selected = 0;
    int full = 0;
    for (const SavePathInfo* info : qAsConst(vnLocalRecDiskModel::getInstance()->savePaths())) {
        if (info->status == 3) {
            // A folder that cannot be measured (missing, not a folder) is not a full one.
            quint64 total = 0;
            quint64 free = 0;
            // A negative limit is raised to 0 first; converted to unsigned as it is, it would
            // become huge and report every folder as full.
            if (VNLocalDiskInfo::getFolderSpace(info->Filepath, total, free) &&
                free <= quint64(qMax(diskFreeLimit(), 0))) {
                m_pendingFullFolders << info->Filepath;
            }
            continue;
        }
        if (info->status != 1 && info->status != 2) continue;
        ++selected;
        // Exactly the reserve counts as full: with 500 reserved, 500 free is full and 501 is not.
        if (qint64(folderFree(info->Filepath)) <= info->reservedSize) {
            ++full;
            // The index matches files to these folders by their file system.
            fullDrives << info->Filepath;
        }
    }
    // Without the check for selected, a list with no selected folder would give 0 == 0 and set off
    // deletion.
    return selected > 0 && full == selected;
}

bool vnLocalDiskMng::isNeedDelOldFile(QStringList& fullDrives)
{
    const int days = overwriteDays();
    if (days < 0) return false;
    // A new query is made only when the cached files are used up. The IDs belong to the previous
    // table and must not be carried over to the next.
    if (m_fullOldFiles.isEmpty()) {
        m_fullOldIds.clear();
        m_fullOldTable = LocalDiskLinks::current().oldestFiles(m_fullOldFiles, 0, fullDrives);
    }
    if (m_fullOldFiles.isEmpty()) return false;
    // With an age limit, the first cached file alone decides whether deletion starts;
    // delOldVideoFile() then tests each file by itself.
    return days == 0 || isDaysOld(m_fullOldFiles.first(), days);
}

bool vnLocalDiskMng::isInsideSavePath(const QString& path) const
{
    const QString clean = QDir::cleanPath(slashed(path));
    for (const SavePathInfo* info : qAsConst(vnLocalRecDiskModel::getInstance()->savePaths())) {
        // Folders of status 3 are only watched for free space, so files in them do not count as
        // inside. An empty path would otherwise clean to nothing and match any path starting with
        // a slash.
        if (info->status == 3 || info->Filepath.isEmpty()) continue;
        const QString folder = QDir::cleanPath(slashed(info->Filepath));
        // The added slash keeps D:/rec from matching D:/rec2/a.mp4, and the length test demands a
        // name after it.
        if (clean.startsWith(folder + QLatin1Char('/')) && clean.size() > folder.size() + 1) return true;
    }
    return false;
}

bool vnLocalDiskMng::mayDelete(const VNLocalRecordFileInfo* file)
{
    // The raw path is searched for ".." because isInsideSavePath() resolves it:
    // D:/rec/../rec/a.mp4 would pass there but is refused here.
    if (!slashed(file->filePath).split(QLatin1Char('/')).contains(QStringLiteral(".."))
        && isInsideSavePath(file->filePath)) {
        return true;
    }
    // The same file can turn up again in later queries, so each path is logged once.
    if (!m_loggedOutside.contains(file->filePath)) {
        m_loggedOutside.insert(file->filePath);
        qWarning() << "disk rotation: skipped a file outside every save folder:" << file->filePath;
    }
    return false;
}

// Takes files out of the cached list and frees them, collecting in ids the rows that lost their
// file. The index itself is changed only when the list has run empty. True means that deletion by
// count removed at least one file.
bool vnLocalDiskMng::delOldVideoFile(QList<VNLocalRecordFileInfo*>& files, QList<quint64>& ids, QString& tableName)
{
    if (files.isEmpty()) return false;
    const int days = overwriteDays();
    if (days < 0) return false;
    // Copied now, since the loop may free this file and the day folder is still needed at the end.
    const QString firstPath = slashed(files.first()->filePath);
    // By count while every folder is full, else by age.
    const bool byCount = days == 0;
    // Today's table is still in use: its unfinished files are passed over, and later only single
    // rows are deleted from it.
    const bool today = byCount && tableDay(tableName) == QDate::currentDate();
    const auto& channels = LocalDiskLinks::current().recordingChannels;
    // One file per recording channel and scan, at least one: 4 channels allow up to 4 deletions
    // before the loop breaks.
    const int limit = qMax(channels ? channels() : 0, 1);
    int deleted = 0;
    for (int i = 0; i < files.size();) {
        VNLocalRecordFileInfo* file = files.at(i);
        // A file passed over stays in the list, so the table is not closed in this scan.
        if (byCount ? (today && !file->bComplete) : !isDaysOld(file, days)) {
            ++i;
            continue;
        }
        files.removeAt(i);
        if (!mayDelete(file)) {
            // Neither deleted nor dropped from the index.
            m_tablesWithKeptRows.insert(tableName);
            delete file;
            continue;
        }
        // ID and existence have to be taken first, because delRecFile() frees the object even when
        // it fails.
        const quint64 id = file->ID;
        const bool existed = QFileInfo::exists(slashed(file->filePath));
        if (delRecFile(file)) {
            ids.append(id);
            ++deleted;
            if (byCount && deleted >= limit) break;
        } else if (!existed) {
            // Nothing was freed, but the row names no file any more.
            ids.append(id);
        } else {
            // The file is there but could not be removed, so its row has to survive and the table
            // must not be dropped.
            m_tablesWithKeptRows.insert(tableName);
        }
    }
    const bool result = byCount && deleted > 0;

    if (files.isEmpty()) {
        const bool keptRows = m_tablesWithKeptRows.remove(tableName);
        const LocalDiskLinks& links = LocalDiskLinks::current();
        // If two of three files were deleted and one was refused by mayDelete(), just the two rows
        // go. A past day with no kept rows loses its whole table, and then its folder if that is
        // empty.
        if (!ids.isEmpty() && (today || keptRows)) {
            links.deleteRows(tableName, ids);
        } else if (!keptRows && !tableName.isEmpty()) {
            links.dropTable(tableName);
            if (isInsideSavePath(firstPath)) delEmptyDir(firstPath);
        }
        tableName.clear();
        ids.clear();
    }
    return result;
}

bool vnLocalDiskMng::isCurSelDirFull()
{
    // The counter runs 0, 1, 2, 0, so the displayed free sizes are refreshed on every third call,
    // while hasSpace is set on each one.
    m_scanCount = m_scanCount < 2 ? m_scanCount + 1 : 0;
    bool result = false;
    for (SavePathInfo* info : qAsConst(vnLocalRecDiskModel::getInstance()->savePaths())) {
        if (info->status == 3) continue;
        const quint64 free = folderFree(info->Filepath);
        if (m_scanCount == 0) {
            info->freeSize = free;
            m_pendingFreeSizes = true;
        }
        if (qint64(free) > info->reservedSize) {
            info->hasSpace = 1;
        } else {
            info->hasSpace = 0;
            if (info->status == 2) {
                // The full folder steps back to merely selected, which lets getNextDir() or
                // modifyVideoSavePathFlag() make a folder current again.
                info->status = 1;
                result = true;
            }
        }
    }
    return result;
}

bool vnLocalDiskMng::getNextDir(QString& dir)
{
    for (SavePathInfo* info : qAsConst(vnLocalRecDiskModel::getInstance()->savePaths())) {
        // The first selected folder with space in list order wins.
        if (info->status == 1 && info->hasSpace == 1) {
            info->status = 2;
            dir = info->Filepath;
            return true;
        }
    }
    return false;
}

bool vnLocalDiskMng::isNeedDelOutDateFile()
{
    const int days = overwriteDays();
    if (days <= 0) return false;
    QDate day;
    // A table whose files are still cached keeps its deleted IDs until it is closed.
    if (m_outDateFiles.isEmpty()
        && (m_outDateTable.isEmpty() || VNLocalRecordFileInfoTable::bOutdateTable(day, m_outDateTable, days))) {
        m_outDateIds.clear();
        m_outDateTable = LocalDiskLinks::current().oldestFiles(m_outDateFiles, days, {});
    }
    if (m_outDateFiles.isEmpty()) return false;
    const VNLocalRecordFileInfo* first = m_outDateFiles.first();
    // Stricter than isDaysOld() by one day: with 7 days, a first file saved on 1 March starts the
    // deletion on 9 March, which then also takes files saved on 2 March.
    return first->SaveTime.isValid() && first->SaveTime.date().addDays(days) < QDate::currentDate();
}

bool vnLocalDiskMng::delRecFile(VNLocalRecordFileInfo* file)
{
    const QString path = slashed(file->filePath);
    delete file;
    // A missing file gives false just like one that cannot be removed; the caller tells them apart
    // by its earlier existence check.
    if (!QFileInfo::exists(path) || !QFile::remove(path)) return false;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // The picture beside a.mp4 is a.png. The dot must follow the last slash, or a file without
    // extension in a folder such as rec.1 would have its path cut inside the folder name.
    if (dot > path.lastIndexOf(QLatin1Char('/'))) QFile::remove(path.left(dot) + QStringLiteral(".png"));
    modifyVideoSavePathFlag(path);
    return true;
}

void vnLocalDiskMng::modifyVideoSavePathFlag(const QString& filePath)
{
    const QString path = slashed(filePath);
    const QString dayFolder = QFileInfo(path).path();
    // Two levels up from the file: D:/rec/2024-03-05/a.mp4 belongs to the save folder D:/rec,
    // which may be listed with or without a closing slash.
    const QString saveFolder = QFileInfo(dayFolder).path();
    QList<SavePathInfo*>& paths = vnLocalRecDiskModel::getInstance()->savePaths();
    bool current = false;
    for (const SavePathInfo* info : qAsConst(paths)) current = current || info->status == 2;
    for (SavePathInfo* info : qAsConst(paths)) {
        const QString folder = slashed(info->Filepath);
        if (folder != saveFolder && folder != saveFolder + QLatin1Char('/')) continue;
        info->hasSpace = 1;
        // The folder that just gained space becomes current only if no other is, so at most one is
        // promoted here.
        if (!current && info->status == 1) {
            info->status = 2;
            current = true;
        }
    }
}

void vnLocalDiskMng::delEmptyDir(QString filePath)
{
    filePath = slashed(filePath);
    const int slash = filePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return;
    const QString dayFolder = filePath.left(slash);
    const int parentSlash = dayFolder.lastIndexOf(QLatin1Char('/'));
    if (parentSlash < 0) return;
    // Only a day folder directly inside a listed save path is ever removed.
    if (!isInsideSavePath(filePath) || !QFileInfo(dayFolder.left(parentSlash)).isDir()) return;
    // rmdir() removes empty folders only, so a day folder that still holds any file stays.
    const bool removed = QDir().rmdir(dayFolder);
    qDebug() << "remove dir:" << dayFolder << "r:" << (removed ? "true" : "false");
}
