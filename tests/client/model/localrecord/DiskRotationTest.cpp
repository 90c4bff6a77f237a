// The disk rotation over save folders whose free space the test sets and an index held in
// memory: handing over to the next folder, deleting the oldest files a few per scan, dropping
// the emptied day, stopping with overwrite -1, and what it must never delete.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "LocalDiskLinks.h"
#include "LocalDiskTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNLocalRecordFileInfo.h"
#include "vnLocalDiskMng.h"
#include "vnLocalRecDiskModel.h"

using namespace localdisktest;

namespace {

QStringList g_warnings;

// Qt takes a plain function as message handler, so the texts go into a global list. While it is
// installed, messages of other kinds are dropped.
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg) g_warnings << text;
}

class Rotation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter gives each test its own folder names, as the disk manager and the folder
        // model are single objects that live through all tests. It is raised once, so both folders
        // share the number.
        a = MakeFolder(QStringLiteral("rotA%1").arg(++s_run));
        b = MakeFolder(QStringLiteral("rotB%1").arg(s_run));
        // Index 0 lets the rotation delete old files; the test for -1 sets its own value after
        // this.
        Model_ServiceLocator::getSettings()->localRecordOverwriteIndex.setValue(0);
        g_warnings.clear();
        previous = qInstallMessageHandler(keepWarnings);
    }

    void TearDown() override
    {
        // The handler that was there before is put back first, and the stored folders are emptied
        // so that the next test begins with none.
        qInstallMessageHandler(previous);
        StorePaths({});
    }

    // Both folders selected, a current; free space by the test.
    void selectFolders(quint64 freeA, quint64 freeB)
    {
        // The free space must be known before the reload, because the model reads the stored
        // folders and may ask for their space at once. In the stored entries "2" marks the current
        // folder and "1" one that is selected but not in use.
        space.freeOf[a] = freeA;
        space.freeOf[b] = freeB;
        StorePaths({{a, "2", "40", "0.40"}, {b, "1", "40", "0.40"}});
        vnLocalRecDiskModel::getInstance()->reload();
    }

    // A record file with its picture in folder's day folder.
    static QString recording(const QString& folder, const QString& day, const QString& name)
    {
        QDir().mkpath(folder + QLatin1Char('/') + day);
        const QString path = folder + QLatin1Char('/') + day + QLatin1Char('/') + name;
        // The picture has the video's name with .png in place of its last extension; the rotation
        // is expected to remove both together.
        for (const QString& p : {path, path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png")}) {
            QFile f(p);
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        return path;
    }

    static int status(const QString& folder)
    {
        for (const SavePathInfo* info : vnLocalRecDiskModel::getInstance()->savePaths()) {
            // The model is asked each time and not remembered, as a scan changes the states. A
            // folder that is not in the list gives -1.
            if (info->Filepath == folder) return info->status;
        }
        return -1;
    }

    static inline int s_run = 0;
    DiskSpace space;
    FakeIndex fake;
    // These are references into fake, so that a test can fill tables and read calls directly.
    // Members are initialised in the order they are declared, which is why fake stands before
    // them.
    QMap<QString, QList<FakeIndex::Row>>& index = fake.tables;
    QStringList& calls = fake.calls;
    int& channels = fake.channels;
    QString a;
    QString b;
    QtMessageHandler previous = nullptr;
};

TEST_F(Rotation, AFullCurrentFolderHandsOverOnce)
{
    selectFolders(40, 500);
    vnLocalDiskMng* mng = vnLocalDiskMng::getInstance();
    QSignalSpy changes(mng, &vnLocalDiskMng::diskPathChange);
    // The first scan finds a full and moves on to b, so the two states change places. The second
    // scan finds a current folder with room and must stay silent, or the engine would be told to
    // switch files for nothing.
    mng->scanDisk();
    mng->scanDisk();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), b);
    EXPECT_EQ(status(a), 1);
    EXPECT_EQ(status(b), 2);
    // As long as another folder has room, nothing in the index is touched.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(Rotation, EveryFolderFullDeletesTheOldestDayAFewFilesPerScan)
{
    selectFolders(10, 10);
    const QString day = QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyyMMdd"));
    const QString table = QStringLiteral("TLocalRecordFileInfo_") + day;
    QList<FakeIndex::Row> rows;
    QStringList paths;
    for (int i = 1; i <= 3; ++i) {
        paths << recording(a, day, QStringLiteral("f%1.mp4").arg(i));
        rows.append({quint64(i), paths.last(), true});
    }
    index[table] = rows;
    // The number of channels sets how many files one scan may take: with 2, the first scan removes
    // f1 and f2 and leaves f3 to the next.
    channels = 2;
    vnLocalDiskMng* mng = vnLocalDiskMng::getInstance();
    QSignalSpy changes(mng, &vnLocalDiskMng::diskPathChange);

    mng->scanDisk();
    EXPECT_FALSE(QFile::exists(paths[0]));
    EXPECT_FALSE(QFile::exists(paths[1]));
    EXPECT_FALSE(QFile::exists(paths[0].left(paths[0].size() - 4) + QStringLiteral(".png")));
    EXPECT_TRUE(QFile::exists(paths[2]));
    // Two files are gone, but the index has not been called yet. It is brought up to date when the
    // day's list is worked through.
    EXPECT_TRUE(calls.isEmpty());

    mng->scanDisk();
    EXPECT_FALSE(QFile::exists(paths[2]));
    // With f3 gone the day is empty, so the table is dropped as a whole instead of deleting rows
    // one by one, and its day folder goes as well.
    EXPECT_EQ(calls, QStringList{QStringLiteral("drop ") + table});
    EXPECT_FALSE(QFileInfo::exists(a + QLatin1Char('/') + day));
    EXPECT_TRUE(changes.isEmpty());
    // A deletion gives the folder room again; with no current folder left it becomes current.
    EXPECT_EQ(status(a), 2);
}

TEST_F(Rotation, FilesOutsideTheSaveFoldersAndFilesThatStayKeepTheirRows)
{
    selectFolders(10, 10);
    const QString day = QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyyMMdd"));
    const QString table = QStringLiteral("TLocalRecordFileInfo_") + day;
    const QString outsideFolder = MakeFolder(QStringLiteral("outside%1").arg(s_run));
    const QString outside = recording(outsideFolder, day, QStringLiteral("o.mp4"));
    // As text this path begins with the save folder, yet ".." leads out of it to the same file as
    // outside. Comparing the beginnings of paths would let it through, so it has to be resolved
    // first.
    const QString sneaking = a + QStringLiteral("/../outside") + QString::number(s_run) + QLatin1Char('/') + day
                             + QStringLiteral("/o.mp4");
    // A name the file system will not remove as a file.
    const QString stuck = a + QLatin1Char('/') + day + QStringLiteral("/stuck.mp4");
    // A folder that is not empty stands where the file should be, so removing it as a file fails
    // on any system and for any user.
    QDir().mkpath(stuck + QStringLiteral("/inner"));
    const QString normal = recording(a, day, QStringLiteral("n.mp4"));
    const QString gone = a + QLatin1Char('/') + day + QStringLiteral("/gone.mp4");
    index[table] = {{1, outside, true}, {2, sneaking, true}, {3, stuck, true}, {4, normal, true}, {5, gone, true}};
    // Ten is more than the five rows, so one scan gets through the whole list and the outcome does
    // not depend on where a scan stops.
    channels = 10;
    vnLocalDiskMng* mng = vnLocalDiskMng::getInstance();

    mng->scanDisk();
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo(stuck).isDir());
    EXPECT_FALSE(QFile::exists(normal));
    // The removed and the missing file's rows go; the others and the table stay.
    EXPECT_EQ(calls, QStringList{QStringLiteral("delete %1 4,5").arg(table)});
    // Rows 1 to 3 stay because their files were not deleted; dropping them would leave files on
    // the disk that no index knows of.
    EXPECT_EQ(index[table].size(), 3);
    EXPECT_TRUE(QFileInfo::exists(a + QLatin1Char('/') + day));

    // Nothing more can go: no folder left, and each skipped file was logged once.
    QSignalSpy changes(mng, &vnLocalDiskMng::diskPathChange);
    mng->scanDisk();
    mng->scanDisk();
    // Each of the two scans announces an empty path, which tells the engine that there is no
    // folder to record to.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0).at(0).toString(), QString());
    // There are two such rows, outside and sneaking, and three scans have met them, so a warning
    // per scan would have given six.
    EXPECT_EQ(g_warnings.filter(QStringLiteral("outside every save folder")).size(), 2) << g_warnings.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(outside));

    // Empty day folders go only inside a save folder.
    QDir().mkpath(outsideFolder + QStringLiteral("/20200101"));
    QDir().mkpath(a + QStringLiteral("/20200101"));
    // The call takes the path of a file, which need not exist, and removes the day folder around
    // it.
    mng->delEmptyDir(outsideFolder + QStringLiteral("/20200101/x.mp4"));
    mng->delEmptyDir(a + QStringLiteral("/20200101/x.mp4"));
    EXPECT_TRUE(QFileInfo::exists(outsideFolder + QStringLiteral("/20200101")));
    EXPECT_FALSE(QFileInfo::exists(a + QStringLiteral("/20200101")));
}

TEST_F(Rotation, OverwriteMinusOneDeletesNothingAndReportsNoFolderEveryScan)
{
    // Both folders are full and there is an old file that could go, so the setting alone keeps it.
    Model_ServiceLocator::getSettings()->localRecordOverwriteIndex.setValue(-1);
    selectFolders(10, 10);
    const QString day = QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyyMMdd"));
    const QString file = recording(a, day, QStringLiteral("k.mp4"));
    index[QStringLiteral("TLocalRecordFileInfo_") + day] = {{1, file, true}};
    vnLocalDiskMng* mng = vnLocalDiskMng::getInstance();
    QSignalSpy changes(mng, &vnLocalDiskMng::diskPathChange);
    mng->scanDisk();
    mng->scanDisk();
    // Unlike the handover to another folder, this report is repeated by each scan: two scans, two
    // signals with an empty path.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(1).at(0).toString(), QString());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(Rotation, TodaysUnfinishedFilesAreNotDeleted)
{
    selectFolders(10, 10);
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString table = QStringLiteral("TLocalRecordFileInfo_") + day;
    const QString writing = recording(a, day, QStringLiteral("w.mp4"));
    const QString done = recording(a, day, QStringLiteral("d.mp4"));
    // The false marks a file without its end time, which the engine may still be writing. It comes
    // first in the list, so the scan has to step over it and go on to the finished one.
    index[table] = {{1, writing, false}, {2, done, true}};
    channels = 5;
    vnLocalDiskMng* mng = vnLocalDiskMng::getInstance();
    mng->scanDisk();
    EXPECT_TRUE(QFile::exists(writing));
    EXPECT_FALSE(QFile::exists(done));
    // The spy is created after the first scan, so it counts the second one alone. That scan finds
    // nothing but the unfinished file and reports that no folder is left.
    QSignalSpy changes(mng, &vnLocalDiskMng::diskPathChange);
    mng->scanDisk();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), QString());
    EXPECT_TRUE(QFile::exists(writing));
}

} // namespace
