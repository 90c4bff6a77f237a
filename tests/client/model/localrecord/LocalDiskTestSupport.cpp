#include "LocalDiskTestSupport.h"

#include <QDir>
#include <QSettings>

#include "TemporarySettingsHome.h"
#include "VNAppSettingItem.h"
#include "VNLocalDiskInfo.h"

namespace localdisktest {

namespace {
constexpr quint64 kMiB = 1024 * 1024;
}

DiskSpace::DiskSpace()
{
    devicemanagementtest::UseTemporarySettingsHome();
    VNLocalDiskInfo::setMeasure([this](const QByteArray& path, VNLocalDiskInfo::VolumeStats& stats) {
        const QString folder = QDir::cleanPath(QString::fromUtf8(path));
        if (!QFileInfo::exists(folder)) return false;
        const quint64 free = freeOf.value(folder, defaultFree);
        stats.blockSize = 4096;
        stats.totalBlocks = total * kMiB / 4096;
        stats.freeBlocks = free * kMiB / 4096;
        stats.availableBlocks = free * kMiB / 4096;
        return true;
    });
}

DiskSpace::~DiskSpace() { VNLocalDiskInfo::setMeasure({}); }

QString MakeFolder(const QString& name)
{
    devicemanagementtest::UseTemporarySettingsHome();
    const QString path = QDir::homePath() + QStringLiteral("/folders/") + name;
    QDir().mkpath(path);
    return path;
}

void StorePaths(const QList<StoredPath>& paths, int sizeEntry)
{
    QSettings* store = VNAppSettingItemBase::settings();
    store->remove(QStringLiteral("LocalRecordSaveMng"));
    store->beginWriteArray(QStringLiteral("LocalRecordSaveMng"));
    for (int i = 0; i < paths.size(); ++i) {
        store->setArrayIndex(i);
        const StoredPath& p = paths.at(i);
        const QList<QPair<const char*, QString>> fields = {
            {"Filepath", p.Filepath}, {"status", p.status}, {"reservedSize", p.reservedSize}, {"retainSize", p.retainSize}};
        for (const auto& f : fields) {
            if (!f.second.isEmpty()) store->setValue(QString::fromLatin1(f.first), f.second);
        }
    }
    store->endArray();
    if (sizeEntry >= 0) store->setValue(QStringLiteral("LocalRecordSaveMng/size"), sizeEntry);
    store->sync();
}

} // namespace localdisktest
