// The disk rotation on two real 64 MiB volumes (InTmpfs.sh) measured by statfs on the folders
// themselves, a 40 MiB reserve each: a full current volume hands over to the other, two full
// volumes free room by deleting the oldest recording, and with overwrite -1 nothing goes.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "LocalDiskTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "vnLocalDiskMng.h"
#include "vnLocalRecDiskModel.h"

using namespace localdisktest;

namespace {

// A file of mib MiB in folder's day folder.
QString Fill(const QString& folder, const QString& day, const QString& name, int mib)
{
    QDir().mkpath(folder + QLatin1Char('/') + day);
    const QString path = folder + QLatin1Char('/') + day + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    const QByteArray chunk(1 << 20, 'v');
    for (int i = 0; i < mib; ++i) f.write(chunk);
    return path;
}

TEST(TmpfsRotation, RealVolumesHandOverThenFreeTheOldestRecording)
{
    const QString root = qEnvironmentVariable("VN_TMPFS");
    if (root.isEmpty()) GTEST_SKIP() << "needs two private tmpfs volumes (run through InTmpfs.sh); mount namespaces are refused here";
    MakeFolder(QStringLiteral("home"));
    const QString a = root + QStringLiteral("/a");
    const QString b = root + QStringLiteral("/b");
    ASSERT_GT(vnLocalDiskMng::folderFree(a), 60u);
    FakeIndex fake;
    Model_ServiceLocator::getSettings()->localRecordOverwriteIndex.setValue(0);
    StorePaths({{a, "2", "40", "0.40"}, {b, "1", "40", "0.40"}});
    vnLocalRecDiskModel::getInstance()->reload();
    vnLocalDiskMng* mng = vnLocalDiskMng::getInstance();
    QSignalSpy changes(mng, &vnLocalDiskMng::diskPathChange);

    const QString day = QDate::currentDate().addDays(-2).toString(QStringLiteral("yyyyMMdd"));
    const QString table = QStringLiteral("TLocalRecordFileInfo_") + day;
    const QString oldA = Fill(a, day, QStringLiteral("a1.mp4"), 12);
    Fill(a, day, QStringLiteral("a2.mp4"), 12);
    ASSERT_LE(vnLocalDiskMng::folderFree(a), 40u);
    mng->scanDisk();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), b);

    Fill(b, day, QStringLiteral("b1.mp4"), 30);
    fake.tables[table] = {{1, oldA, true}};
    mng->scanDisk(); // both full: the oldest recording goes
    EXPECT_FALSE(QFile::exists(oldA));
    EXPECT_GT(vnLocalDiskMng::folderFree(a), 40u);
    EXPECT_EQ(fake.calls, QStringList{QStringLiteral("drop ") + table});
    EXPECT_EQ(changes.size(), 1);

    Model_ServiceLocator::getSettings()->localRecordOverwriteIndex.setValue(-1);
    const QString more = Fill(a, day, QStringLiteral("a3.mp4"), 12);
    fake.tables[table] = {{2, more, true}};
    mng->scanDisk();
    mng->scanDisk();
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.at(2).at(0).toString(), QString());
    EXPECT_TRUE(QFile::exists(more));
    Model_ServiceLocator::getSettings()->localRecordOverwriteIndex.setValue(0);
    StorePaths({});
}

} // namespace
