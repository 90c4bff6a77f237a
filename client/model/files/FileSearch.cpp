#include "FileSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <limits>

#include "DataFolder.h"

#include "DeviceIteminfo.h"
#include "Widget_Popup.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

QMutex FileSearch::numberMutex;
QMutex FileSearch::timeMutex;
int FileSearch::suffixNumber = 0;
QTime FileSearch::lastTime;

namespace {

struct Kind {
    FileSearch::FileType type;
    const char* folder;
};

// In kind-index order: the index is written into the file names.
const Kind kKinds[] = {
    {FileSearch::MainViewCapture, "Manual Capture"}, {FileSearch::MainViewRecord, "Manual Record"},
    {FileSearch::PlaybackCapture, "Manual Capture"}, {FileSearch::PlaybackRecord, "Manual Record"},
    {FileSearch::TimeCapture, "Manual Capture"},     {FileSearch::TimeRecord, "Manual Record"},
    {FileSearch::AlarmRecord, "Alarm Record"},       {FileSearch::AlarmCapture, "Alarm Capture"},
    {FileSearch::DownloadRecord, "Download Record"}, {FileSearch::VideoCapture, "Manual Capture"},
    {FileSearch::VideoRecord, "Manual Record"},      {FileSearch::LocalCapture, "Manual Capture"},
};

constexpr int kFactoryTypeJpegOnly = 1;
constexpr int kMaxSuffixNumber = 999;

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Characters that no file name may hold on one platform or another.
QString safeFileName(QString name)
{
    for (const QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('*'), QLatin1Char('<'),
                          QLatin1Char('>'), QLatin1Char('|'), QLatin1Char('"'), QLatin1Char('\n')}) {
        name.replace(c, QLatin1Char('_'));
    }
    return name;
}

QString createdFolder(const QString& folder)
{
    if (QDir(folder).exists() || QDir().mkpath(folder)) return folder;
    return QString();
}

VNAppSettings* settings()
{
    return Model_ServiceLocator::getSettings();
}

} // namespace

QString FileSearch::folderProblemText(int textId, const QString& folder, int error)
{
    return LoadStringFromID(textId).arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error)));
}

QString FileSearch::folderRefusal(const QString& folder)
{
    const int error = DataFolder::make(folder);
    return error == 0 ? QString() : folderProblemText(kFolderRefusedTextId, folder, error);
}

QString FileSearch::existingFolderRefusal(const QString& folder)
{
    const int error = DataFolder::check(folder);
    return error == 0 || error == ENOENT ? QString() : folderProblemText(kFolderRefusedTextId, folder, error);
}

QString FileSearch::folderRefusal(FileSearch::FileType type)
{
    VNAppSettings* config = settings();
    if (config == nullptr) return QString();
    const QString root = (type & 1) != 0 ? config->getRecordPath() : config->getCapturePath();
    if (type == DownloadRecord) {
        const QString downloads = Model_ServiceLocator::getPlaybackVideoPath();
        if (!downloads.isEmpty() && downloads != root) return folderRefusal(downloads);
    }
    for (const Kind& kind : kKinds) {
        if (kind.type == type) return folderRefusal(root + QLatin1Char('/') + QLatin1String(kind.folder));
    }
    return folderRefusal(root);
}

QString FileSearch::generateFilePath(const QDateTime& time, FileSearch::FileType type, int& kindIndex)
{
    VNAppSettings* config = settings();
    if (config == nullptr) return QString();
    const QString root = (type & 1) != 0 ? config->getRecordPath() : config->getCapturePath();
    QString kindFolder;
    for (int i = 0; i < int(sizeof kKinds / sizeof kKinds[0]); ++i) {
        if (kKinds[i].type == type) {
            kindIndex = i;
            kindFolder = QString::fromLatin1(kKinds[i].folder);
            break;
        }
    }
    if (type == DownloadRecord) {
        const QString downloads = Model_ServiceLocator::getPlaybackVideoPath();
        if (!downloads.isNull() && downloads != root) {
            if (downloads.isEmpty()) {
                if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << LoadStringFromID(kEmptyDownloadFolderTextId);
                return QString();
            }
            // The operator chose this folder: the download lies in it, without kind and day.
            return createdFolder(downloads);
        }
    }
    const QString folder = withSlash(root + QLatin1Char('/') + kindFolder) + time.toString(QStringLiteral("yyyyMMdd"));
    return createdFolder(folder);
}

QString FileSearch::generateFileName(const QDateTime& time, vnChannelData* channel, FileSearch::FileType type,
                                     bool unique)
{
    if (channel == nullptr) return QString();
    int kindIndex = 0;
    const QString folder = generateFilePath(time, type, kindIndex);
    if (folder.isEmpty()) return QString();
    const QString name = QString::number(channel->m_nID) + QLatin1Char('_') + QString::number(kindIndex) +
                         QLatin1Char('_') + channel->itemName() +
                         (unique ? createGeneralFileName(time) : createFileName(time));
    return withSlash(folder) + safeFileName(name);
}

QString FileSearch::createFileName(const QDateTime& time)
{
    return QLatin1Char('_') + time.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString FileSearch::createGeneralFileName(const QDateTime& time)
{
    QTime second = time.time();
    second.setHMS(second.hour(), second.minute(), second.second(), 0);
    if (suffixNumber >= kMaxSuffixNumber && second == lastTime) {
        {
            QMutexLocker lock(&numberMutex);
            suffixNumber = -1;
        }
        second = second.addSecs(1);
        QMutexLocker lock(&timeMutex);
        lastTime = lastTime.addSecs(1);
    }
    QDateTime named(time);
    if (second == lastTime) {
        int number = 0;
        {
            QMutexLocker lock(&numberMutex);
            number = ++suffixNumber;
        }
        second.setHMS(second.hour(), second.minute(), second.second(), number);
        named.setTime(second);
        return QLatin1Char('_') + named.toString(number != 0 ? QStringLiteral("yyyyMMddhhmmss_zzz")
                                                             : QStringLiteral("yyyyMMddhhmmss"));
    }
    {
        QMutexLocker lock(&numberMutex);
        suffixNumber = 0;
    }
    named.setTime(second);
    {
        QMutexLocker lock(&timeMutex);
        lastTime = second;
    }
    return QLatin1Char('_') + named.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString FileSearch::getCaptureFileName(const QDateTime& time, vnChannelData* channel, FileSearch::FileType type,
                                       bool /*unused*/, bool unique)
{
    const QString name = generateFileName(time, channel, type, unique);
    if (name.isEmpty()) return QString();
    const DeviceIteminfo* device = channel->getDevice();
    if (type == AlarmCapture || (device != nullptr && device->FactoryType == kFactoryTypeJpegOnly)) {
        return name + QStringLiteral(".jpg");
    }
    return name + getLocalCaptureFileType();
}

QString FileSearch::getRecordFileName(const QDateTime& time, vnChannelData* channel, FileSearch::FileType type,
                                      bool unique)
{
    QString name = generateFileName(time, channel, type, unique);
    if (name.isEmpty()) return QString();
    if (QDir::separator() == QLatin1Char('\\')) name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const VNAppSettings* config = settings();
    switch (config != nullptr ? config->fileRecordType.value() : VNAppSettings::kDefaultRecordType) {
    case 1: return name + QStringLiteral(".avi");
    case 2: return name + QStringLiteral(".mp4");
    case 0: return name + (config->m_bPrivateRecordLf ? QStringLiteral(".lf") : QStringLiteral(".rf"));
    default: return name + QStringLiteral(".rf");
    }
}

QString FileSearch::getLocalCaptureFileName(const QString& source, const QString& timeText)
{
    const QFileInfo info(source);
    if (!info.exists()) {
        return QString();
    }
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QStringList parts = (dot < 0 ? name : name.left(dot)).split(QLatin1Char('_'));
    int count = parts.size();
    if (parts.last().contains(QLatin1Char('-'))) {
        --count;
    }
    QString prefix;
    for (int i = 0; i < count; ++i) {
        prefix += (i == 1 ? QStringLiteral("0") : parts.at(i)) + QLatin1Char('_');
    }
    const QDateTime time = QDateTime::fromString(timeText, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    int kindIndex = 0;
    QString folder = generateFilePath(time, LocalCapture, kindIndex);
    if (folder.isEmpty()) {
        return QString();
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder + prefix + time.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".png");
}

QString FileSearch::getLocalCaptureFileType()
{
    const VNAppSettings* config = settings();
    switch (config != nullptr ? config->fileCaptureType.value() : VNAppSettings::kDefaultCaptureType) {
    case 0: return QStringLiteral(".jpg");
    case 1: return QStringLiteral(".bmp");
    default: return QStringLiteral(".png");
    }
}

QStringList FileSearch::captureSuffixs()
{
    return {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("tiff")};
}

QStringList FileSearch::recordSuffixs()
{
    return {QStringLiteral("rf"), QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("lf")};
}

QStringList FileSearch::fileSuffixs()
{
    return {QStringLiteral("txt"), QStringLiteral("xml"), QStringLiteral("xlsx")};
}

namespace {
constexpr quint64 kMicrosecondsPerSecond = 1000000;
}

quint64 FileSearch::changeQDateTimeToQuint64(const QDateTime& time)
{
    // The fields as they read, whatever zone the time carries; a local time in an hour that
    // the zone skips still has its fields.
    if (!time.date().isValid() || !time.time().isValid()) return 0;
    const QDateTime fields(time.date(), time.time(), Qt::UTC);
    const qint64 seconds = fields.toSecsSinceEpoch();
    constexpr quint64 kHalfSecond = kMicrosecondsPerSecond / 2;
    constexpr quint64 kLastSecond = (std::numeric_limits<quint64>::max() - kHalfSecond) / kMicrosecondsPerSecond;
    if (seconds <= 0 || quint64(seconds) > kLastSecond) return 0;
    return quint64(seconds) * kMicrosecondsPerSecond - kHalfSecond;
}

QDateTime FileSearch::changeQuint64ToTime(quint64 value)
{
    // Rounds without adding to value first, so the largest values do not wrap.
    const quint64 seconds = value / kMicrosecondsPerSecond + (value % kMicrosecondsPerSecond >= kMicrosecondsPerSecond / 2);
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
}
