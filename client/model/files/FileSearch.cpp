#include "FileSearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStringView>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "DataFolder.h"

#include "DeviceIteminfo.h"
#include "FileNameFit.h"
#include "PictureSuffixes.h"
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
int FileSearch::fileType = 0;
QList<quint64> FileSearch::channelIDLs;
int FileSearch::select_type = 0;
int FileSearch::searchFileWidget = 0;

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

// The description of each kind index, in kind-index order.
// What each kind is called in a file's description.
const char* const kKindTexts[] = {
    "Live view capture",    "Live view recording", "Playback capture", "Playback recording",
    "Scheduled capture",    "Scheduled recording", "Alarm recording",  "Alarm capture",
    "Downloaded recording", "Player capture",      "Player recording", "Local capture",
};
static_assert(sizeof kKindTexts / sizeof kKindTexts[0] == sizeof kKinds / sizeof kKinds[0], "one text per kind");

constexpr int kFactoryTypeJpegOnly = 1;
constexpr int kFileNameTextId = 794;
constexpr int kTypeLineTextId = 1845;
constexpr int kTimeLineTextId = 1846;
constexpr int kFolderLineTextId = 1847;
constexpr int kMaxSuffixNumber = 999;

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Characters that no file name may hold on one platform or another, control characters (a
// NUL would end the name early) and halves of characters become "_".
QString safeFileName(QString name)
{
    for (const QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('*'), QLatin1Char('<'),
                          QLatin1Char('>'), QLatin1Char('|'), QLatin1Char('"'), QLatin1Char('\n')}) {
        name.replace(c, QLatin1Char('_'));
    }
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()) {
            name[i] = QLatin1Char('_');
        }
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

QString FileSearch::fileProblem(const QString& path)
{
    const int error = DataFolder::tryFile(path);
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

QString FileSearch::folderRefusal(FileSearch::FileType type, const QDateTime& time)
{
    VNAppSettings* config = settings();
    if (config == nullptr) return QString();
    const QString root = (type & 1) != 0 ? config->getRecordPath() : config->getCapturePath();
    if (type == DownloadRecord) {
        const QString downloads = Model_ServiceLocator::getPlaybackVideoPath();
        if (!downloads.isEmpty() && downloads != root) return folderRefusal(downloads);
    }
    for (const Kind& kind : kKinds) {
        if (kind.type != type) continue;
        const QString folder = root + QLatin1Char('/') + QLatin1String(kind.folder);
        const QString refusal = folderRefusal(folder);
        if (!refusal.isEmpty() || !time.isValid()) return refusal;
        return folderRefusal(withSlash(folder) + time.toString(QStringLiteral("yyyyMMdd")));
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
    const QString head = QString::number(channel->m_nID) + QLatin1Char('_') + QString::number(kindIndex) +
                         QLatin1Char('_');
    const QString tail = unique ? createGeneralFileName(time) : createFileName(time);
    return withSlash(folder) + FileNameFit::fit(head, safeFileName(channel->itemName()), tail,
                                                FileNameFit::kMaxBytes - FileNameFit::kSuffixRoom);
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

namespace {

// The "_"-separated parts of a file name without its suffix, empty parts kept.
QStringList nameParts(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)).split(QLatin1Char('_'));
}

// Whether the text after the last "." (the whole name without one) is one of the suffixes,
// ignoring case; read in place, since the search asks it for every file it lists.
bool hasSuffix(const QStringRef& name, const QStringList& suffixes)
{
    const QStringRef suffix = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    for (const QString& candidate : suffixes) {
        if (suffix.compare(candidate, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool pictureName(const QStringRef& name)
{
    static const QStringList suffixes = FileSearch::captureSuffixs();
    return hasSuffix(name, suffixes);
}

bool recordName(const QStringRef& name)
{
    static const QStringList suffixes = FileSearch::recordSuffixs();
    return hasSuffix(name, suffixes);
}

// Read from fixed-width digits only, so that no sign, blank or short field passes, and the
// fields taken as UTC: a name's time is never moved by the machine's zone.
int digitsAt(const QString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

QDateTime fieldsOf(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return QDateTime();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QString filterOf(const QStringList& suffixes)
{
    QString filter;
    for (const QString& suffix : suffixes) filter += QStringLiteral("*.") + suffix + QLatin1Char(' ');
    return filter;
}

} // namespace

QDateTime FileSearch::nameTime(const QString& text)
{
    if (text.size() != 14) return QDateTime();
    return fieldsOf(digitsAt(text, 0, 4), digitsAt(text, 4, 2), digitsAt(text, 6, 2), digitsAt(text, 8, 2),
                    digitsAt(text, 10, 2), digitsAt(text, 12, 2));
}

QDateTime FileSearch::captureTime(const QString& text)
{
    // "yyyy-MM-dd hh:mm:ss"
    if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-') ||
        text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':')) {
        return QDateTime();
    }
    return fieldsOf(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2), digitsAt(text, 11, 2),
                    digitsAt(text, 14, 2), digitsAt(text, 17, 2));
}

QString FileSearch::getLocalCaptureFileName(const QString& source, const QString& timeText)
{
    const QFileInfo info(source);
    if (!info.exists()) return QString();
    const QStringList parts = nameParts(info.fileName());
    int count = parts.size();
    if (parts.last().contains(QLatin1Char('-'))) --count;
    // The ids lead, the source's time (when it has one) and the capture's time close the name;
    // what lies between is the channel's name, the one part that may be cut.
    const int named = count > 3 && nameTime(parts[count - 1]).isValid() ? count - 1 : count;
    QString head;
    QStringList name;
    QString tail;
    for (int i = 0; i < count; ++i) {
        const QString part = i == 1 ? QString::number(fileType) : parts[i];
        if (i < 2) head += part + QLatin1Char('_');
        else if (i < named) name << part;
        else tail += part + QLatin1Char('_');
    }
    const QDateTime time = captureTime(timeText);
    int kindIndex = 0;
    const QString folder = generateFilePath(time, LocalCapture, kindIndex);
    if (folder.isEmpty()) return QString();
    tail += time.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".png");
    if (!name.isEmpty()) tail.prepend(QLatin1Char('_'));
    return withSlash(folder) + FileNameFit::fit(head, name.join(QLatin1Char('_')), tail);
}

QString FileSearch::getFileInfo(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return QString();
    const QStringList parts = nameParts(info.fileName());
    QString timePart = parts.last();
    timePart.remove(QLatin1Char('-'));
    const QDateTime time = nameTime(timePart);
    // A name without a second part names no kind at all.
    const int index = parts.size() > 1 ? parts[1].toInt() : -1;
    const int kinds = int(sizeof kKindTexts / sizeof kKindTexts[0]);
    const QString kind = index >= 0 && index < kinds ? QString::fromLatin1(kKindTexts[index])
                                                     : QStringLiteral("Unknown");
    return QStringList{LoadStringFromID(kTypeLineTextId).arg(kind),
                       LoadStringFromID(kTimeLineTextId).arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                       LoadStringFromID(kFolderLineTextId).arg(info.absolutePath()),
                       LoadStringFromID(kFileNameTextId) + info.fileName()}
        .join(QLatin1Char('\n'));
}

QString FileSearch::getRecordSnapName(const QString& path, bool jpg)
{
    const QStringList pictures = captureSuffixs();
    return path.left(path.lastIndexOf(QLatin1Char('.')) + 1) + (jpg ? pictures[0] : pictures[1]);
}

QString FileSearch::captureFilter()
{
    return PictureSuffixes::nameFilter();
}

QString FileSearch::recordFilter()
{
    return filterOf(recordSuffixs());
}

bool FileSearch::IsPictureFile(const QString& name)
{
    return pictureName(QStringRef(&name));
}

bool FileSearch::IsRecordFile(const QString& name)
{
    return recordName(QStringRef(&name));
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
    return PictureSuffixes::list();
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

namespace {

// The kind folder searched for searchType, or empty (the root itself) for a kind the search
// has no folder for.
QString searchedKindFolder(int searchType, bool records)
{
    switch (searchType) {
    case 1: return records ? QStringLiteral("Manual Record") : QStringLiteral("Manual Capture");
    case 2: return records ? QStringLiteral("Download Record") : QString();
    case 3: return records ? QStringLiteral("Alarm Record") : QStringLiteral("Alarm Capture");
    default: return QString();
    }
}

QDateTime requestTime(const DateTime& value)
{
    const QDate date(value.year, value.month, value.day);
    const QTime time(value.hour, value.minute, value.second);
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QFileInfoList sortedEntries(const QString& path, QDir::Filters filters)
{
    return QDir(path).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace

namespace {

quint64 channelOf(const QStringRef& fileName)
{
    const int end = fileName.indexOf(QLatin1Char('_'));
    const int length = end < 0 ? fileName.size() : end;
    if (length == 0) return 0;
    quint64 value = 0;
    for (int i = 0; i < length; ++i) {
        const ushort c = fileName.at(i).unicode();
        if (c < '0' || c > '9') return 0;
        const quint64 digit = c - '0';
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

quint64 FileSearch::nameChannel(const QString& fileName)
{
    return channelOf(QStringRef(&fileName));
}

namespace {

// yyyyMMddhhmmss of a valid time as one number, so that a window test is two comparisons.
qint64 timeKey(const QDateTime& time)
{
    if (!time.isValid()) return -1;
    const QDate d = time.date();
    const QTime t = time.time();
    if (d.year() < 0 || d.year() > 9999) return -1;
    return ((((qint64(d.year()) * 100 + d.month()) * 100 + d.day()) * 100 + t.hour()) * 100 + t.minute()) * 100 +
           t.second();
}

// The key of a name's time part: the last "_" part before the suffix, "-" left out, exactly
// fourteen ASCII digits making a valid date and time; -1 otherwise. Reads the name in place,
// since the search tests every file of every day folder in the window.
qint64 nameKey(const QStringRef& fileName)
{
    int end = fileName.lastIndexOf(QLatin1Char('.'));
    if (end < 0) end = fileName.size();
    const int start = fileName.lastIndexOf(QLatin1Char('_'), end - 1) + 1;
    int digits[14];
    int count = 0;
    for (int i = start; i < end; ++i) {
        const ushort c = fileName.at(i).unicode();
        if (c == '-') continue;
        if (c < '0' || c > '9' || count == 14) return -1;
        digits[count++] = c - '0';
    }
    if (count != 14) return -1;
    const auto field = [&digits](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) value = value * 10 + digits[i];
        return value;
    };
    const int year = field(0, 4), month = field(4, 2), day = field(6, 2);
    const int hour = field(8, 2), minute = field(10, 2), second = field(12, 2);
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second)) return -1;
    qint64 key = 0;
    for (int digit : digits) key = key * 10 + digit;
    return key;
}

bool keyMatches(const QStringRef& fileName, qint64 begin, qint64 end, const QSet<quint64>& channels, bool unlisted)
{
    const qint64 key = nameKey(fileName);
    if (key < 0 || begin < 0 || end < 0 || key < begin || key > end) return false;
    return channels.contains(channelOf(fileName)) != unlisted;
}

} // namespace

bool FileSearch::searchNameMatches(const QString& fileName, const QDateTime& begin, const QDateTime& end,
                                   const QSet<quint64>& channels, bool unlisted)
{
    return keyMatches(QStringRef(&fileName), timeKey(begin), timeKey(end), channels, unlisted);
}

QStringList FileSearch::fileManagementSearchRespone(VNFileSearch request)
{
    select_type = request.searchIn;
    searchFileWidget = request.fileKind;
    const VNAppSettings* config = settings();
    if (config == nullptr || (request.fileKind != 0 && request.fileKind != 1)) return QStringList();
    const bool records = request.fileKind == 1;
    const QString root = records ? config->getRecordPath() : config->getCapturePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) return QStringList();
    const bool kindFolders = request.searchType == 0;
    const QString folder = kindFolders ? root : root + QLatin1Char('/') + searchedKindFolder(request.searchType, records);
    const QList<QFileInfo> days = getSearchDirInfoList(folder, kindFolders);
    if (days.isEmpty()) return QStringList();
    channelIDLs = request.channelIDs;
    return getSearchDirLs(days, requestTime(request.beginTime), requestTime(request.endTime));
}

QList<QFileInfo> FileSearch::getSearchDirInfoList(const QString& path, bool kindFolders)
{
    if (!QFileInfo(path).isDir()) {
        QDir().mkdir(path);
        return QList<QFileInfo>();
    }
    QList<QFileInfo> folders;
    for (const QFileInfo& entry : sortedEntries(path, QDir::Dirs)) {
        if (entry.baseName().isEmpty()) continue;
        if (!kindFolders) {
            folders.append(entry);
        } else if (entry.isDir()) {
            folders.append(sortedEntries(entry.absoluteFilePath(), QDir::Dirs));
        }
    }
    return folders;
}

QStringList FileSearch::getSearchDirLs(const QList<QFileInfo>& dayFolders, const QDateTime& begin,
                                       const QDateTime& end)
{
    if (!begin.isValid() || !end.isValid()) return QStringList();
    QList<QFileInfo> kept;
    for (const QFileInfo& folder : dayFolders) {
        const QString name = folder.fileName();
        const QDate day = name.size() == 8 ? nameTime(name + QStringLiteral("000000")).date() : QDate();
        if (day.isValid() && day >= begin.date() && day <= end.date()) kept.append(folder);
    }
    return getSearchFileLs(kept, begin, end);
}

namespace {

// The order of a and b ignoring case, as QStringRef::compare gives it: equal code units are
// passed over and ASCII letters folded here, since the names of a folder share long runs of
// digits and the sort compares each name some ten times; from the first other difference on,
// Qt folds (starting one unit early, so that a surrogate pair is folded whole).
int compareIgnoringCase(QStringView a, QStringView b)
{
    const int common = int(std::min(a.size(), b.size()));
    for (int i = 0; i < common; ++i) {
        const ushort x = a[i].unicode();
        const ushort y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) {
            const int from = i > 0 ? i - 1 : 0;
            return a.mid(from).compare(b.mid(from), Qt::CaseInsensitive);
        }
        const int foldedX = x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x;
        const int foldedY = y >= 'A' && y <= 'Z' ? y + ('a' - 'A') : y;
        if (foldedX != foldedY) return foldedX - foldedY;
    }
    return int(a.size() - b.size());
}

// Folder listings order names ignoring case; names that differ only in case keep an order
// of their own.
bool nameBefore(QStringView a, QStringView b)
{
    const int order = compareIgnoringCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

// Whether QDir::Files lists the entry at path when its listing does not tell its kind (a
// link, or a file system that gives no types): a file, or a link that leads to anything but
// a folder; not a folder, a device, a pipe, a socket or a dangling link.
bool listedAsFile(const QString& path)
{
    const QFileInfo info(path);
    if (!(info.isFile() || info.isDir() || info.isSymLink())) return false;
    if (info.isSymLink() && !info.exists()) return false;
    return !info.isDir();
}

} // namespace

QStringList FileSearch::getSearchFileLs(const QList<QFileInfo>& dayFolders, const QDateTime& begin,
                                        const QDateTime& end)
{
    const QSet<quint64> channels(channelIDLs.begin(), channelIDLs.end());
    const bool unlisted = select_type == 1;
    const bool records = searchFileWidget == 1;
    const qint64 first = timeKey(begin);
    const qint64 last = timeKey(end);
    QStringList files;
    std::vector<QString> paths;
    for (const QFileInfo& folder : dayFolders) {
        // The folder is read with readdir, not QDirIterator: a year holds some 100,000 files,
        // and the iterator's file information for each costs more than the search itself.
        // The names are tested before anything else is made of them; only links and entries
        // of unknown type are looked at on disk for their kind, and record files for their
        // size.
        const QString folderPath = folder.absoluteFilePath();
        const QString prefix = folderPath + QLatin1Char('/');
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folderPath).constData()), ::closedir);
        if (dir == nullptr) continue;
        paths.clear();
        while (const dirent* entry = ::readdir(dir.get())) {
            // Hidden entries, "." and ".." are not listed.
            if (entry->d_name[0] == '.') continue;
            const unsigned char type = entry->d_type;
            if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;
            const QString name = QFile::decodeName(entry->d_name);
            const QStringRef ref(&name);
            if (!keyMatches(ref, first, last, channels, unlisted)) continue;
            if (records ? !recordName(ref) : !pictureName(ref)) continue;
            QString path;
            path.reserve(prefix.size() + name.size());
            path += prefix;
            path += name;
            if (type != DT_REG && !listedAsFile(path)) continue;
            if (records && QFileInfo(path).size() < kSmallestRecordFile) continue;
            paths.push_back(std::move(path));
        }
        const int nameStart = prefix.size();
        std::sort(paths.begin(), paths.end(), [nameStart](const QString& a, const QString& b) {
            return nameBefore(QStringView(a).mid(nameStart), QStringView(b).mid(nameStart));
        });
        for (QString& path : paths) files.append(std::move(path));
    }
    return files;
}
