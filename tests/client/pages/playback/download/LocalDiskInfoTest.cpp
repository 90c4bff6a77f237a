// The disk space service on a volume of the test's choosing: which path is measured, which
// free figure each call reports, failures, and the low-space check's two thresholds.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>

#include "Model_ServiceLocator.h"
#include "TemporarySettingsHome.h"
#include "VNAppSettings.h"
#include "VNLocalDiskInfo.h"
#include "TestParts.h"

namespace {

class DiskHome : public ::testing::Environment {
public:
    // This runs before the first test, because the tests write the disk limit into the settings.
    void SetUp() override { devicemanagementtest::UseTemporarySettingsHome(); }
};

VN_TEST_ENVIRONMENT(new DiskHome);

constexpr quint64 kMiB = 1024 * 1024;

// A volume of 4 KiB blocks; records the paths it was asked about.
class DiskInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The measuring function belongs to the class, not to one object, so every VNLocalDiskInfo
        // made in a test uses this one. It reads the members through this at each call, so a test
        // can change the figures or the failure flag at any time.
        VNLocalDiskInfo::setMeasure([this](const QByteArray& path, VNLocalDiskInfo::VolumeStats& stats) {
            asked.append(QString::fromUtf8(path));
            if (failing) return false;
            stats.blockSize = 4096;
            // One MiB is 256 blocks of 4 KiB. The 8 TiB total makes 2^31 blocks, and multiplying
            // them back by the block size needs 64 bits.
            stats.totalBlocks = totalMiB * kMiB / 4096;
            stats.freeBlocks = freeMiB * kMiB / 4096;
            stats.availableBlocks = availableMiB * kMiB / 4096;
            return true;
        });
        Model_ServiceLocator::getSettings()->fileDiskFree.setValue(600);
    }
    // The function holds a pointer to this fixture, which gtest destroys after the test, so it has
    // to be taken out of the class first.
    void TearDown() override { VNLocalDiskInfo::setMeasure({}); }

    QStringList asked;
    bool failing = false;
    quint64 totalMiB = 8 * 1024 * 1024; // 8 TiB: products beyond 32 bits
    quint64 freeMiB = 5000;
    // Differs from freeMiB on purpose, so a result of 4000 shows that the blocks open to the user
    // were counted, not all the free ones.
    quint64 availableMiB = 4000;
};

TEST(DiskVolume, VolumeTextIsThePartBeforeTheSecondSlash)
{
    const struct {
        const char* path;
        const char* volume;
    } cases[] = {
        {"/Volumes/Rec/video", "/Volumes"}, {"D:/rec", "D:"}, {"/rec", "/rec"},
        {"/", "/"},                         {"", ""},         {"//share/x", "/"},
    };
    // The cut falls at the first slash after the first character. For D:/rec that is at position 2
    // and leaves D:, for //share/x it is at position 1 and leaves one slash, and /rec has none and
    // stays whole.
    for (const auto& c : cases)
        EXPECT_EQ(VNLocalDiskInfo::volumeOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.volume)) << c.path;
}

// The free space a download dialog shows is what a save into its folder may take: the
// folder's own file system, the blocks this user may take.
TEST_F(DiskInfo, FreeSpaceCountsTheUserBlocksOfTheFolderItself)
{
    VNLocalDiskInfo info;
    EXPECT_EQ(info.getDiskFreeSpace(QStringLiteral("/Volumes/Rec")), 4000u);
    // There is one measurement, and it asks about the folder itself, not the volume text /Volumes.
    EXPECT_EQ(asked, QStringList{QStringLiteral("/Volumes/Rec")});
}

TEST_F(DiskInfo, SizeInfoMeasuresTheFolderItselfAndCountsOnlyUserBlocks)
{
    VNLocalDiskInfo info;
    quint64 total = 0;
    quint64 free = 0;
    ASSERT_TRUE(info.getDiskSizeInfo(QStringLiteral("/Volumes/Rec/video"), total, free));
    EXPECT_EQ(asked, QStringList{QStringLiteral("/Volumes/Rec/video")});
    EXPECT_EQ(total, totalMiB);
    EXPECT_EQ(free, 4000u);
    // The pair holds the free space first and the total second, the other way round from the two
    // outputs above.
    EXPECT_EQ(info.getDiskInfo(QStringLiteral("/Volumes/Rec")), qMakePair(quint64(4000), totalMiB));
}

TEST_F(DiskInfo, AFailedMeasurementReportsNothingAndLeavesOutputs)
{
    failing = true;
    VNLocalDiskInfo info;
    // The odd starting values show that a failed call leaves the outputs alone instead of setting
    // them to 0.
    quint64 total = 7;
    quint64 free = 9;
    EXPECT_EQ(info.getDiskFreeSpace(QStringLiteral("/missing")), 0u);
    EXPECT_FALSE(info.getDiskSizeInfo(QStringLiteral("/missing/x"), total, free));
    EXPECT_EQ(total, 7u);
    EXPECT_EQ(free, 9u);
    EXPECT_EQ(info.getDiskInfo(QStringLiteral("/missing")), qMakePair(quint64(0), quint64(0)));
}

TEST_F(DiskInfo, LowSpaceCheckRaisesItsSignalsByTheLimitAndTheStopThreshold)
{
    const struct {
        int limit;
        quint64 free;
        bool measured;
        bool low;
        bool stop;
    } cases[] = {
        {600, 0, true, true, true},     {600, 600, true, false, false}, {600, 599, true, true, false},
        {600, 300, true, true, false},  {600, 299, true, true, true},   {200, 250, true, false, false},
        {200, 150, true, true, true},
        // A folder that cannot be measured is not a low one.
        {600, 0, false, false, false},
    };
    // Space is low when it is below the limit, so 600 of 600 is not low and 599 is. Recording is
    // stopped only if the space is low and also below 300: 299 stops and 300 does not, while 250
    // with a limit of 200 is not low and raises nothing.
    for (const auto& c : cases) {
        Model_ServiceLocator::getSettings()->fileDiskFree.setValue(c.limit);
        availableMiB = c.free;
        failing = !c.measured;
        asked.clear();
        // The object and both spies are new in each case, so the counts start from 0.
        VNLocalDiskInfo info;
        QSignalSpy shown(&info, &VNLocalDiskInfo::showMessageRequest);
        QSignalSpy stopped(&info, &VNLocalDiskInfo::stopRecordRequest);
        EXPECT_EQ(info.checkLoaclDiskFreespace(QStringLiteral("/Volumes/Rec/video")), c.low) << c.limit << " " << c.free;
        EXPECT_EQ(shown.count(), c.low ? 1 : 0) << c.free;
        EXPECT_EQ(stopped.count(), c.stop ? 1 : 0) << c.free;
        if (c.low) EXPECT_EQ(shown.at(0).at(0).toString(), QStringLiteral("/Volumes/Rec/video"));
        EXPECT_EQ(asked, QStringList{QStringLiteral("/Volumes/Rec/video")});
    }
}

// A folder measured again and again logs its failure once, with the path and errno, and
// again only when the outcome changes.
TEST_F(DiskInfo, AFailureIsLoggedWithPathAndErrnoOncePerChange)
{
    // A message handler is a plain function pointer, so its lambda cannot capture anything; a
    // static list can be used without capturing. It is cleared because it would keep its lines if
    // the test ran again in the same process.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QLatin1String("disk space"))) lines << text;
    });
    VNLocalDiskInfo info;
    const QString folder = QStringLiteral("/home/op/vnclient/video");
    int error = ENOTDIR;
    // This replaces the fixture's function, because here the test needs to choose the errno of
    // each failure.
    VNLocalDiskInfo::setMeasure([&error](const QByteArray&, VNLocalDiskInfo::VolumeStats& stats) {
        if (error == 0) {
            stats.blockSize = 4096;
            stats.totalBlocks = stats.availableBlocks = stats.freeBlocks = 1000;
            return true;
        }
        // errno is set right before returning, so no other call can change it before the service
        // reads it.
        errno = error;
        return false;
    });
    // Fifteen measurements in three groups must give three lines: one for ENOTDIR, one for EACCES,
    // as a different error counts as a change, and one for the recovery.
    for (int i = 0; i < 5; ++i) info.getDiskFreeSpace(folder);
    error = EACCES;
    for (int i = 0; i < 5; ++i) info.getDiskFreeSpace(folder);
    error = 0;
    for (int i = 0; i < 5; ++i) info.getDiskFreeSpace(folder);
    // The old handler is put back before the assertions, since a failed ASSERT leaves the test at
    // once and would skip it.
    qInstallMessageHandler(previous);
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(folder) && lines[0].contains(QString::number(ENOTDIR))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(folder) && lines[1].contains(QString::number(EACCES))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(folder)) << lines[2].toStdString();
}

// This test does not use the fixture, so no measuring function is set and the real file system
// answers. The exact figures are unknown, so it asks only for a total above 0, and for 0 free on a
// path that does not exist.
TEST(DiskReal, TheTemporaryFolderHasAMeasurableVolume)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    quint64 total = 0;
    quint64 free = 0;
    VNLocalDiskInfo info;
    EXPECT_TRUE(info.getDiskSizeInfo(dir.path(), total, free));
    EXPECT_GT(total, 0u);
    EXPECT_EQ(info.getDiskFreeSpace(QStringLiteral("/nonexistent-volume-xyz")), 0u);
}

} // namespace
