/*
 * Loads the recording folders from the settings into two parallel lists: m_savePaths, which the
 * disk rotation works on, and m_rows, the copy the table shows and the operator edits. Edits stay
 * in the rows until SaveDiskChangeState copies them into the paths, picks the current folder and
 * writes the store. In the other direction SwitchPath brings back the current mark and
 * UpdataDiskFreesize the free sizes. Row k stands for path k, which holds because the watched
 * folders are appended behind the stored and default ones; code that inserts or reorders paths has
 * to keep that.
 */
#include "vnLocalRecDiskModel.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

#include <sys/stat.h>

#include <algorithm>

#include "GlobalArg.h"
#include "LocalDiskLinks.h"
#include "Model_MsgHelper.h"
#include "VNAppSettingItem.h"
#include "VNAppSettings.h"
#include "Model_ServiceLocator.h"
#include "VNLocalDiskInfo.h"
#include "XmlLanguage.h"

// Not recursive: reload and UpdataDiskFreesize lock it themselves, so calling either while holding
// it hangs the thread.
QMutex vnLocalRecDiskModel::s_localSaveMutex;

namespace {

const QString kArray = QStringLiteral("LocalRecordSaveMng");
constexpr qint64 kDefaultReserveMiB = 3072;
// More elements than any operator sets up: a larger stored count is a damaged file.
constexpr int kMaxStoredPaths = 64;
constexpr int kMaxPathLength = 4096;
// Default folder: below this much free space the reserve leaves 1,024 MiB to recordings.
constexpr quint64 kSmallVolumeMiB = 12288;
constexpr qint64 kLargeVolumeReserveMiB = 9216;
constexpr quint64 kMinMeasuredTotalMiB = 100;

// One empty heading for the check box column plus the seven ids of kHeaderIds; a further column
// needs a heading there and a case in data().
constexpr int kColumnCount = 8;
constexpr int kAlignCentre = Qt::AlignCenter;
constexpr int kTextCurrent = 1120;
constexpr int kTextSaveRefused = 1121;
constexpr int kTextSaved = 1122;
const int kHeaderIds[] = {107, 1115, 1116, 1117, 1118, 1119, 1174};

QString gibText(quint64 mib) { return QString::number(double(mib) / 1024.0, 'f', 3); }

// Compares the device numbers of the folder and of the root. A folder that stat cannot reach
// counts as another volume, for which setData accepts a reserve down to 0 instead of 3 GiB.
bool onRootVolume(const QString& folder)
{
    struct stat own {};
    struct stat root {};
    return ::stat(folder.toUtf8().constData(), &own) == 0 && ::stat("/", &root) == 0 && own.st_dev == root.st_dev;
}

QString retainTextOf(qint64 reserve) { return QStringLiteral("%1.%2").arg(reserve / 1024).arg(reserve % 1024); }

// Screens a stored reserve text before it is shown: "3.000" passes, "abc" and "-1" fail, and
// initSaveVideoPath then derives the text from reservedSize.
bool isPlainNumber(const QString& text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    return ok && x >= 0 && text.size() <= 16;
}

} // namespace

vnLocalRecDiskModel* vnLocalRecDiskModel::getInstance()
{
    // The first call runs reload, which takes s_localSaveMutex, so it must not come from a thread
    // already holding that mutex. The instance is not deleted before the process ends.
    static vnLocalRecDiskModel* const s_vnLocalRecDiskModel = new vnLocalRecDiskModel(nullptr);
    return s_vnLocalRecDiskModel;
}

vnLocalRecDiskModel::vnLocalRecDiskModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_headers << QString();
    for (int id : kHeaderIds) m_headers << LoadStringFromID(id);
    reload();
    // Emitted on another thread, the signal is queued to the model's thread. Emitted on the
    // model's own thread it runs the slot at once, so the emitter must not hold s_localSaveMutex
    // there.
    connect(this, &vnLocalRecDiskModel::UpdataFreesize, this, &vnLocalRecDiskModel::UpdataDiskFreesize);
}

vnLocalRecDiskModel::~vnLocalRecDiskModel() { clearPaths(); }

void vnLocalRecDiskModel::clearPaths()
{
    qDeleteAll(m_savePaths);
    m_savePaths.clear();
    qDeleteAll(m_rows);
    m_rows.clear();
}

void vnLocalRecDiskModel::reload()
{
    // Announced before the old rows are freed, because existing indexes carry pointers to them.
    // Both reset signals go out without the lock, so a connected slot may take it.
    beginResetModel();
    {
        QMutexLocker lock(&s_localSaveMutex);
        InitSavePath();
        InitChecked();
    }
    endResetModel();
}

QString vnLocalRecDiskModel::defaultFolder()
{
    return QDir::homePath() + QLatin1Char('/') + *GlobalArg::programName() + QStringLiteral("/localRecordFile");
}

// With 20,480 MiB free the reserve is 9,216; with 5,000 it is 3,976, which leaves 1,024 for
// recordings; with 800 it is 0.
qint64 vnLocalRecDiskModel::defaultReserve(quint64 free)
{
    if (free >= kSmallVolumeMiB) return kLargeVolumeReserveMiB;
    // A small volume keeps 1,024 MiB back; one with less than that keeps nothing back.
    return free > 1024 ? qint64(free - 1024) : 0;
}

bool vnLocalRecDiskModel::isAcceptablePath(const QString& path)
{
    if (path.isEmpty() || path.size() > kMaxPathLength || !QDir::isAbsolutePath(path)) return false;
    // A null character would also end the path early where onRootVolume passes it to stat as a C
    // string.
    if (path.contains(QLatin1Char('\'')) || path.contains(QLatin1Char('"')) || path.contains(QChar(0))) return false;
    // Compares whole components, with backslashes counted as separators: "/data/../x" is refused,
    // "/data/..x" is accepted.
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

// Frees the old entries, so a pointer taken from savePaths() must not be kept across a reload.
void vnLocalRecDiskModel::InitSavePath()
{
    qDeleteAll(m_savePaths);
    m_savePaths.clear();
    initSaveVideoPath();
}

void vnLocalRecDiskModel::initSaveVideoPath()
{
    QSettings* store = VNAppSettingItemBase::settings();
    int size = store->beginReadArray(kArray);
    if (size > kMaxStoredPaths) {
        qWarning() << "save paths: stored count" << size << "cut to" << kMaxStoredPaths;
        size = kMaxStoredPaths;
    }
    for (int i = 0; i < size; ++i) {
        store->setArrayIndex(i);
        const QString path = store->value(QStringLiteral("Filepath")).toString();
        if (!isAcceptablePath(path)) {
            if (!path.isEmpty()) qWarning() << "save paths: refused element" << i << path.left(200);
            continue;
        }
        // A folder absent at load is dropped from the list, and the next WriteSaveVideoPath, which
        // stores just the list, removes it from the settings too.
        if (!QFileInfo(path).isDir()) continue;
        auto* info = new SavePathInfo;
        info->Filepath = path;
        bool ok = false;
        const qint64 status = store->value(QStringLiteral("status"), 0).toLongLong(&ok);
        // A stored 3 must not get through: it would turn a save path into a watched folder, which
        // has no row and is not written back.
        info->status = ok && status >= 0 && status <= 2 ? int(status) : 0;
        const qint64 reserve = store->value(QStringLiteral("reservedSize"), kDefaultReserveMiB).toLongLong(&ok);
        info->reservedSize = ok && reserve >= 0 ? reserve : kDefaultReserveMiB;
        const QString retain = store->value(QStringLiteral("retainSize"), 3.0).toString();
        info->retainSize = isPlainNumber(retain) ? retain : gibText(quint64(info->reservedSize));
        info->isSystemDisk = onRootVolume(path);
        quint64 total = 0;
        quint64 free = 0;
        if (VNLocalDiskInfo::getFolderSpace(path, total, free)) {
            info->totalSize = total;
            info->freeSize = free;
            info->hasSpace = qint64(free) > info->reservedSize ? 1 : 0;
        }
        // Refused elements leave i ahead of the list, and qMin closes the gap: if element 0 is
        // skipped, element 1 lands at position 0.
        m_savePaths.insert(qMin(i, m_savePaths.size()), info);
    }
    store->endArray();

    const QString folder = defaultFolder();
    // Created before it is measured; if the measurement fails, no default entry is added.
    QDir().mkpath(folder);
    quint64 total = 0;
    quint64 free = 0;
    // A stored unselected element already stands for the default folder: appending it again
    // would add one more row at every start once the paths are saved.
    const bool storedUnselected = std::any_of(m_savePaths.cbegin(), m_savePaths.cend(), [&folder](const SavePathInfo* p) {
        return p->status == 0 && QDir::cleanPath(p->Filepath) == folder;
    });
    if (!storedUnselected && VNLocalDiskInfo::getFolderSpace(folder, total, free)) {
        auto* info = new SavePathInfo;
        info->Filepath = folder;
        info->totalSize = total;
        const qint64 reserve = defaultReserve(free);
        info->hasSpace = free == 0 ? 0 : qint64(free) > reserve ? 1 : 2;
        // Starts as the space above the reserve, not the whole free space: 20,480 MiB free gives
        // 11,264. The status stays 0, so the row appears unchecked.
        info->freeSize = qint64(free) > reserve ? free - quint64(reserve) : 0;
        info->reservedSize = reserve;
        info->retainSize = retainTextOf(reserve);
        m_savePaths.append(info);
    }

    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    const QStringList watched = config == nullptr
                                    ? QStringList()
                                    : QStringList{config->filePicture.value(), config->fileVideo.value(),
                                                  config->fileDevicePicture.value(), config->fileDeviceVideo.value()};
    // Must stay the last entries added: the loops over both lists stop at the first status 3 or at
    // the end of the rows.
    for (const QString& path : watched) {
        auto* info = new SavePathInfo;
        info->Filepath = path;
        info->status = 3;
        m_savePaths.append(info);
    }
}

void vnLocalRecDiskModel::InitChecked()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    // Stays empty when no path has status 2.
    m_curPath.clear();
    for (const SavePathInfo* info : qAsConst(m_savePaths)) {
        if (info->status == 3) continue;
        auto* row = new SavePathRow;
        row->Filepath = info->Filepath;
        row->totalSize = info->totalSize;
        row->freeSize = info->freeSize;
        row->reservedSize = info->reservedSize;
        row->retainSize = info->retainSize;
        row->isSystemDisk = info->isSystemDisk;
        row->checkState = info->status != 0 ? Qt::Checked : Qt::Unchecked;
        row->isCurrent = info->status == 2 ? 1 : 0;
        if (info->status == 2) m_curPath = info->Filepath;
        m_rows.append(row);
    }
}

void vnLocalRecDiskModel::updataCheck()
{
    analyseDataChange();
    beginResetModel();
    endResetModel();
}

void vnLocalRecDiskModel::analyseDataChange()
{
    int checked = 0;
    for (const SavePathRow* row : qAsConst(m_rows)) checked += row->checkState == Qt::Checked ? 1 : 0;
    // The test for 0 comes first, so an empty table reports 0 and not "all checked". With three
    // rows, one or two checked give 1 and three give 2.
    emit checkStateToHeaderView(checked == 0 ? 0 : checked == m_rows.size() ? 2 : 1);
}

void vnLocalRecDiskModel::onCheckStateChange(int state)
{
    beginResetModel();
    for (SavePathRow* row : qAsConst(m_rows)) row->checkState = state;
    endResetModel();
}

// Works in two passes: the first may refuse the whole save before anything has changed, the second
// copies the rows into the paths. The signals at the end go out with the caller's lock held, so a
// directly connected slot must not take it.
void vnLocalRecDiskModel::SaveDiskChangeState()
{
    for (int k = 0; k < m_savePaths.size() && k < m_rows.size(); ++k) {
        const SavePathInfo* info = m_savePaths.at(k);
        if (info->status != 2) continue;
        const SavePathRow* row = m_rows.at(k);
        // While a recording runs, the current folder must keep its path, its reserve and its check
        // mark; a difference in one of them refuses the save.
        if (row->Filepath == info->Filepath && row->reservedSize == info->reservedSize && row->checkState == Qt::Checked) {
            continue;
        }
        // An unset hook counts as not recording.
        const auto& recording = LocalDiskLinks::current().isRecording;
        if (recording && recording()) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextSaveRefused);
            return;
        }
    }
    bool first = true;
    for (int k = 0; k < m_savePaths.size() && k < m_rows.size(); ++k) {
        SavePathInfo* info = m_savePaths.at(k);
        if (info->status == 3) break;
        SavePathRow* row = m_rows.at(k);
        if (row->checkState == Qt::Checked) {
            // The first checked row becomes current and later checked ones stay in waiting:
            // unchecked, checked, checked gives the statuses 0, 2, 1 and m_curSavePathIndex 1.
            info->status = first ? 2 : 1;
            row->isCurrent = first ? 1 : 0;
            if (first) m_curSavePathIndex = k;
            first = false;
        } else {
            info->status = 0;
            row->isCurrent = 0;
        }
        info->Filepath = row->Filepath;
        info->reservedSize = row->reservedSize;
        info->retainSize = row->retainSize;
    }
    if (first) m_curSavePathIndex = -1;
    WriteSaveVideoPath();
    analyseDataChange();
    beginResetModel();
    endResetModel();
    *Msg() << ToastKind::Success << LoadStringFromID(kTextSaved);
}

void vnLocalRecDiskModel::WriteSaveVideoPath()
{
    QSettings* store = VNAppSettingItemBase::settings();
    // Clears the whole group first; otherwise elements of a formerly longer list would remain in
    // the store behind the new ones.
    store->beginGroup(kArray);
    store->remove(QString());
    store->endGroup();
    store->beginWriteArray(kArray);
    for (int k = 0; k < m_savePaths.size(); ++k) {
        const SavePathInfo* info = m_savePaths.at(k);
        if (info->status == 3) continue;
        // The indexes stay without gaps because the skipped watched folders are at the end.
        store->setArrayIndex(k);
        store->setValue(QStringLiteral("Filepath"), info->Filepath);
        store->setValue(QStringLiteral("status"), info->status);
        store->setValue(QStringLiteral("reservedSize"), quint64(qMax<qint64>(info->reservedSize, 0)));
        store->setValue(QStringLiteral("retainSize"), info->retainSize);
    }
    store->endArray();
    // Written after endArray, since inside the array the key would get an element's prefix, and
    // after the removal above, which covers this key as well.
    store->setValue(kArray + QStringLiteral("/curSavePathInfoIndex"), m_curSavePathIndex);
    store->sync();
}

// Takes over just the current mark after the statuses have changed; check marks, paths and
// reserves the operator has edited but not saved stay as they are.
void vnLocalRecDiskModel::SwitchPath()
{
    for (int k = 0; k < m_rows.size() && k < m_savePaths.size(); ++k) {
        const SavePathInfo* info = m_savePaths.at(k);
        if (info->status == 3) break;
        m_rows.at(k)->isCurrent = info->status == 2 ? 1 : 0;
        analyseDataChange();
        beginResetModel();
        endResetModel();
    }
}

void vnLocalRecDiskModel::UpdataDiskFreesize()
{
    {
        QMutexLocker lock(&s_localSaveMutex);
        // Copies nothing but the free size, so unsaved edits in the rows survive a refresh.
        for (int k = 0; k < m_savePaths.size() && k < m_rows.size(); ++k) m_rows.at(k)->freeSize = m_savePaths.at(k)->freeSize;
    }
    beginResetModel();
    endResetModel();
}

// Measures the watched folders too. It takes no lock itself, so the caller must hold
// s_localSaveMutex.
void vnLocalRecDiskModel::updateDiskSizeRsp()
{
    for (SavePathInfo* info : qAsConst(m_savePaths)) {
        quint64 total = 0;
        quint64 free = 0;
        // A failed measurement or a total below 100 MiB keeps the previous values, so one bad
        // reading does not mark a folder as full.
        if (VNLocalDiskInfo::getFolderSpace(info->Filepath, total, free) && total >= kMinMeasuredTotalMiB) {
            info->hasSpace = qint64(free) > info->reservedSize ? 1 : 0;
            info->freeSize = free;
        }
    }
}

int vnLocalRecDiskModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int vnLocalRecDiskModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QModelIndex vnLocalRecDiskModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= kColumnCount) return {};
    // The index carries the row object, which reload deletes; data() and setData() therefore go by
    // the row number.
    return createIndex(row, column, m_rows.at(row));
}

QVariant vnLocalRecDiskModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const SavePathRow* row = m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole) return kAlignCentre;
    if (role == Qt::EditRole) return row->retainSize;
    if (role == Qt::CheckStateRole) return index.column() == 0 ? QVariant(row->checkState) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 1: return index.row() + 1;
    case 2: return row->Filepath;
    case 4: return gibText(row->totalSize);
    case 5: return gibText(row->freeSize);
    case 6: return row->retainSize;
    // Needs both the mark and the recording flag, so the text disappears when recording stops even
    // though the folder remains current.
    case 7: return row->isCurrent == 1 && m_isRecording ? LoadStringFromID(kTextCurrent) : QVariant();
    default: return {};
    }
}

// Changes the row alone; the path and the store follow in SaveDiskChangeState.
bool vnLocalRecDiskModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size()) return false;
    SavePathRow* row = m_rows.at(index.row());
    if (role == Qt::EditRole) {
        bool ok = false;
        const double x = value.toString().toDouble(&ok);
        // The input is in GiB, freeSize in MiB. With 10,240 MiB free, 10.5 is refused; 2.5 is
        // stored as "2.500" and 2,560 MiB, but refused on the system disk.
        if (!ok || x > double(row->freeSize) / 1024.0 || x < (row->isSystemDisk ? 3.0 : 0.0)) return false;
        row->retainSize = QString::number(x, 'f', 3);
        row->reservedSize = qint64(x * 1024);
        return true;
    }
    if (role == Qt::CheckStateRole) {
        row->checkState = value.toInt();
        analyseDataChange();
        return true;
    }
    return false;
}

bool vnLocalRecDiskModel::setRowPath(int row, const QString& path)
{
    if (row < 0 || row >= m_rows.size() || !isAcceptablePath(path)) return false;
    // The path entry keeps the old folder, which is how SaveDiskChangeState notices a change to
    // the current one.
    m_rows.at(row)->Filepath = path;
    const QModelIndex cell = index(row, 2);
    emit dataChanged(cell, cell);
    return true;
}

Qt::ItemFlags vnLocalRecDiskModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    if (index.column() == 6) f |= Qt::ItemIsEditable;
    return f;
}

QVariant vnLocalRecDiskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size()) return {};
    return m_headers.at(section);
}
