/*
 * Measures the file system a path lies on, converts the result to MiB and compares it with the
 * configured limit. The queries all go through measure, which calls the replaceable measuring
 * function and logs a path when its outcome changes. After doWork a timer asks for a display
 * update every 20 seconds and, if the setting is on, checks the video folder; wmQuit ends that.
 */
#include "VNLocalDiskInfo.h"

#include <QDebug>
#include <QTimerEvent>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

#include <sys/statfs.h>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

namespace {

constexpr int kCheckIntervalMs = 20000;
// Below this the recording is stopped as well as reported.
constexpr quint64 kStopRecordMiB = 300;

bool statfsMeasure(const QByteArray& path, VNLocalDiskInfo::VolumeStats& stats)
{
    struct statfs fs {};
    if (::statfs(path.constData(), &fs) != 0) return false;
    // Block counts are in fragments where the file system has them.
    stats.blockSize = quint64(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize);
    stats.totalBlocks = quint64(fs.f_blocks);
    stats.freeBlocks = quint64(fs.f_bfree);
    stats.availableBlocks = quint64(fs.f_bavail);
    return true;
}

// A function-local static, so it is ready at first use whatever the order in which static objects
// are built.
VNLocalDiskInfo::Measure& currentMeasure()
{
    static VNLocalDiskInfo::Measure measure = statfsMeasure;
    return measure;
}

// Multiplies before shifting, so small blocks are not rounded away: 256000 blocks of 4096 bytes
// are 1048576000 bytes, which gives 1000. A part of a MiB is dropped.
quint64 toMiB(quint64 blockSize, quint64 blocks)
{
    return (blockSize * blocks) >> 20;
}

// The last outcome logged per path (0 measured, else the errno), so that a path measured
// twice a second logs a line only when its outcome changes.
QMutex s_loggedMutex;
QHash<QString, int> s_logged;

void logOutcome(const QString& path, int error)
{
    {
        // The lock ends with this block, so the message below is written without holding it.
        QMutexLocker lock(&s_loggedMutex);
        const auto it = s_logged.constFind(path);
        // A path not in the map counts as measurable: a first success logs nothing, a first
        // failure does. Since success removes the entry, the map holds only failing paths.
        if (it == s_logged.constEnd() ? error == 0 : it.value() == error) return;
        if (error == 0) {
            s_logged.remove(path);
        } else {
            s_logged.insert(path, error);
        }
    }
    if (error == 0) {
        qInfo() << "disk space of" << path << "can be measured again";
    } else {
        qWarning() << "disk space of" << path << "cannot be measured:" << std::strerror(error) << "(errno" << error << ")";
    }
}

} // namespace

VNLocalDiskInfo::VNLocalDiskInfo(QObject* parent) : QObject(parent) {}

VNLocalDiskInfo* VNLocalDiskInfo::instance()
{
    static VNLocalDiskInfo* const s_instance = new VNLocalDiskInfo(nullptr);
    return s_instance;
}

void VNLocalDiskInfo::setMeasure(Measure measure)
{
    currentMeasure() = measure ? std::move(measure) : Measure(statfsMeasure);
}

QString VNLocalDiskInfo::volumeOf(const QString& path)
{
    // Starting at 1 skips a leading slash: "/media/disk/a" gives "/media".
    const int slash = path.indexOf(QLatin1Char('/'), 1);
    return slash < 0 ? path : path.left(slash);
}

bool VNLocalDiskInfo::measure(const QString& path, VolumeStats& stats)
{
    // A replaced measuring function may fail without setting errno, and an old value would then be
    // logged as the reason. EIO stands in below, because 0 means success to logOutcome.
    errno = 0;
    const bool measured = currentMeasure()(path.toUtf8(), stats);
    const int error = measured ? 0 : (errno != 0 ? errno : EIO);
    logOutcome(path, error);
    return measured;
}

quint64 VNLocalDiskInfo::getDiskFreeSpace(QString path)
{
    // The space a save into this folder may take: its own file system's, for this user.
    VolumeStats stats;
    if (path.isEmpty() || !measure(path, stats)) return 0;
    return toMiB(stats.blockSize, stats.availableBlocks);
}

bool VNLocalDiskInfo::getDiskSizeInfo(QString path, quint64& total, quint64& free)
{
    VolumeStats stats;
    if (path.isEmpty() || !measure(path, stats)) return false;
    total = toMiB(stats.blockSize, stats.totalBlocks);
    free = toMiB(stats.blockSize, stats.availableBlocks);
    return true;
}

bool VNLocalDiskInfo::getFolderSpace(const QString& folder, quint64& total, quint64& free)
{
    VolumeStats stats;
    if (folder.isEmpty() || !measure(folder, stats)) return false;
    total = toMiB(stats.blockSize, stats.totalBlocks);
    free = toMiB(stats.blockSize, stats.availableBlocks);
    return true;
}

QPair<quint64, quint64> VNLocalDiskInfo::getDiskInfo(QString path)
{
    quint64 total = 0;
    quint64 free = 0;
    if (!getDiskSizeInfo(path, total, free)) return {0, 0};
    return {free, total};
}

bool VNLocalDiskInfo::checkLoaclDiskFreespace(const QString& path)
{
    // Only a measured low volume is low: a folder that cannot be measured says nothing
    // about the space left.
    quint64 total = 0;
    quint64 free = 0;
    if (!getFolderSpace(path, total, free)) return false;
    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    const int limit = config != nullptr ? config->fileDiskFree.value() : kDefaultDiskFreeMiB;
    // A limit of zero or less turns the check off. With a limit of 600, 600 MiB free is enough and
    // 599 is low.
    if (limit <= 0 || free >= quint64(limit)) return false;
    emit showMessageRequest(path);
    if (free < kStopRecordMiB) emit stopRecordRequest(path);
    return true;
}

void VNLocalDiskInfo::doWork()
{
    // Qt timers belong to the object's thread, so doWork and wmQuit must run there, and that
    // thread needs an event loop.
    m_timerId = startTimer(kCheckIntervalMs, Qt::CoarseTimer);
}

void VNLocalDiskInfo::wmQuit()
{
    if (m_timerId != 0) killTimer(m_timerId);
    // Zero marks that no timer runs, so a second wmQuit does nothing.
    m_timerId = 0;
}

void VNLocalDiskInfo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    emit updateDiskSizeReq();
    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    if (config != nullptr && config->fileIsSetDiskFree.value()) checkLoaclDiskFreespace(config->fileVideo.value());
}
