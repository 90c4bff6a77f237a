/*
 * Replaces the disk measurement and the record index with in-memory data that a test can set and
 * read back. DiskSpace installs a volume measure and FakeIndex fills the current LocalDiskLinks
 * with lambdas; both destructors put the hooks back. The lambdas capture this, so the object has
 * to live as long as any code that measures or rotates. StorePaths writes the configured folders
 * into the settings, and does not switch to the temporary settings home itself: DiskSpace and
 * MakeFolder do that.
 */
#include "LocalDiskTestSupport.h"

#include <QDir>
#include <QSettings>

#include "TemporarySettingsHome.h"
#include "VNAppSettingItem.h"
#include "LocalDiskLinks.h"
#include "VNLocalDiskInfo.h"
#include "VNLocalRecordFileInfo.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace localdisktest {

namespace {
constexpr quint64 kMiB = 1024 * 1024;
}

DiskSpace::DiskSpace()
{
    devicemanagementtest::UseTemporarySettingsHome();
    VNLocalDiskInfo::setMeasure([this](const QByteArray& path, VNLocalDiskInfo::VolumeStats& stats) {
        // The lookup in freeOf is by exact text, so "/x/a/" is cleaned to "/x/a" first; a
        // subfolder of a listed folder gets defaultFree.
        const QString folder = QDir::cleanPath(QString::fromUtf8(path));
        // A folder that does not exist fails the measurement and leaves stats as it was.
        if (!QFileInfo::exists(folder)) return false;
        const quint64 free = freeOf.value(folder, defaultFree);
        stats.blockSize = 4096;
        // One MiB is 256 blocks of 4096 bytes, so the default total of 100000 becomes 25,600,000
        // blocks.
        stats.totalBlocks = total * kMiB / 4096;
        stats.freeBlocks = free * kMiB / 4096;
        stats.availableBlocks = free * kMiB / 4096;
        return true;
    });
}

DiskSpace::~DiskSpace() { VNLocalDiskInfo::setMeasure({}); }

FakeIndex::FakeIndex()
{
    LocalDiskLinks& links = LocalDiskLinks::current();
    links.recordingChannels = [this] { return channels; };
    links.oldestFiles = [this](QList<VNLocalRecordFileInfo*>& files, int, const QStringList&) {
        if (tables.isEmpty()) return QString();
        // QMap sorts by key, so names that differ only in their yyyyMMdd ending come oldest first.
        const QString name = tables.firstKey();
        // The requested count and the string list are ignored: the table's rows are handed over
        // whole, as new objects that nothing here keeps or frees.
        for (const Row& r : tables.first()) {
            auto* f = new VNLocalRecordFileInfo;
            f->ID = r.id;
            f->filePath = r.path;
            f->SaveTime = QDateTime(QDate::fromString(name.right(8), QStringLiteral("yyyyMMdd")), QTime(1, 0));
            f->bComplete = r.complete;
            files.append(f);
        }
        return name;
    };
    links.deleteRows = [this](const QString& table, const QList<quint64>& ids) {
        QStringList parts;
        for (quint64 id : ids) parts << QString::number(id);
        calls << QStringLiteral("delete %1 %2").arg(table, parts.join(QLatin1Char(',')));
        // Deleting the last row leaves an empty table behind, which oldestFiles still names,
        // without files, until dropTable removes it.
        auto& rows = tables[table];
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&ids](const Row& r) { return ids.contains(r.id); }), rows.end());
        return true;
    };
    links.dropTable = [this](const QString& table) {
        calls << QStringLiteral("drop %1").arg(table);
        tables.remove(table);
        return true;
    };
}

FakeIndex::~FakeIndex() { LocalDiskLinks::reset(); }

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
    // Without this, elements of a longer earlier list would stay in the store.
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
    // Comes after endArray, which writes the real element count; a sizeEntry of 5 with two paths
    // then claims five elements.
    if (sizeEntry >= 0) store->setValue(QStringLiteral("LocalRecordSaveMng/size"), sizeEntry);
    store->sync();
}

} // namespace localdisktest
