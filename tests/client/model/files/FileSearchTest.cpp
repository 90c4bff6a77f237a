// FileSearch's naming: every kind's index, folder and suffix, characters no file name may
// hold, download folders, the numbered time part, and the empty name that refuses a capture
// or a record whose folder cannot be made.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>
#include <memory>

#include "DeviceIteminfo.h"
#include "FileSearch.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "vnChannelData.h"
#include "TestParts.h"
#include "ZoneScope.h"

namespace {

const QDateTime kTime(QDate(2024, 3, 5), QTime(14, 7, 9));

// A home of the test's own, taken before anything builds the settings object.
class FilesHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        GlobalArg::initFromExecutable(m_home.path() + QStringLiteral("/VnClient"));
        VNAppSettingItemBase::reopenSettings();
    }
    void TearDown() override
    {
        VNAppSettingItemBase::reopenSettings();
        qputenv("HOME", m_oldHome);
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

::testing::Environment* const kHome = VN_ADD_TEST_ENVIRONMENT(new FilesHome);

class FileNaming : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folders.isValid());
        settings = Model_ServiceLocator::getSettings();
        ASSERT_NE(settings, nullptr);
        Model_ServiceLocator::vn_nLoginType = 0;
        settings->filePicture.setValue(pictures());
        settings->fileVideo.setValue(videos());
        settings->fileCaptureType.setValue(2);
        settings->fileRecordType.setValue(2);
        Model_ServiceLocator::setPlaybackVideoPath(QString());
        channel.m_nID = 1024;
        channel.setTreeItemName(QStringLiteral("Gate: North"));
    }
    void TearDown() override
    {
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::vn_DevForDevLogin = nullptr;
        Model_ServiceLocator::setPlaybackVideoPath(QString());
        settings->m_bPrivateRecordLf = false;
    }

    QString pictures() const { return folders.path() + QStringLiteral("/data/picture"); }
    QString videos() const { return folders.path() + QStringLiteral("/data/video"); }

    QTemporaryDir folders;
    VNAppSettings* settings = nullptr;
    vnChannelData channel;
};

TEST_F(FileNaming, EveryKindHasItsIndexFolderAndRoot)
{
    const struct {
        FileSearch::FileType type;
        int index;
        bool record;
        const char* folder;
    } kinds[] = {
        {FileSearch::MainViewCapture, 0, false, "Manual Capture"}, {FileSearch::MainViewRecord, 1, true, "Manual Record"},
        {FileSearch::PlaybackCapture, 2, false, "Manual Capture"}, {FileSearch::PlaybackRecord, 3, true, "Manual Record"},
        {FileSearch::TimeCapture, 4, false, "Manual Capture"},     {FileSearch::TimeRecord, 5, true, "Manual Record"},
        {FileSearch::AlarmRecord, 6, true, "Alarm Record"},        {FileSearch::AlarmCapture, 7, false, "Alarm Capture"},
        {FileSearch::DownloadRecord, 8, true, "Download Record"},  {FileSearch::VideoCapture, 9, false, "Manual Capture"},
        {FileSearch::VideoRecord, 10, true, "Manual Record"},      {FileSearch::LocalCapture, 11, false, "Manual Capture"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.index);
        int index = -1;
        const QString day = (k.record ? videos() : pictures()) + '/' + k.folder + QStringLiteral("/20240305");
        EXPECT_EQ(FileSearch::generateFilePath(kTime, k.type, index), day);
        EXPECT_EQ(index, k.index);
        EXPECT_TRUE(QFileInfo(day).isDir()) << "the day folder is made";
        const QString name = day + QStringLiteral("/1024_") + QString::number(k.index) + QStringLiteral("_Gate_ North_20240305140709");
        if (k.record) {
            EXPECT_EQ(FileSearch::getRecordFileName(kTime, &channel, k.type, false), name + ".mp4");
        } else {
            // Alarm pictures are JPEG whatever the setting says.
            EXPECT_EQ(FileSearch::getCaptureFileName(kTime, &channel, k.type, false, false),
                      name + (k.type == FileSearch::AlarmCapture ? ".jpg" : ".png"));
        }
    }
    // A value that is no kind: no kind folder, and the caller's index stays.
    int index = 42;
    EXPECT_EQ(FileSearch::generateFilePath(kTime, FileSearch::FileType(0x4), index), pictures() + "/20240305");
    EXPECT_EQ(index, 42);
}

TEST_F(FileNaming, SettingsAndTheDeviceChooseTheSuffix)
{
    const struct {
        int captureType;
        const char* capture;
    } captures[] = {{0, ".jpg"}, {1, ".bmp"}, {2, ".png"}, {3, ".png"}, {-1, ".png"}};
    for (const auto& c : captures) {
        settings->fileCaptureType.setValue(c.captureType);
        EXPECT_EQ(FileSearch::getLocalCaptureFileType(), c.capture) << c.captureType;
        EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false).endsWith(c.capture));
    }
    const struct {
        int recordType;
        bool lf;
        const char* record;
    } records[] = {{0, false, ".rf"}, {0, true, ".lf"}, {1, false, ".avi"}, {2, false, ".mp4"}, {7, true, ".rf"}};
    for (const auto& r : records) {
        settings->fileRecordType.setValue(r.recordType);
        settings->m_bPrivateRecordLf = r.lf;
        EXPECT_TRUE(FileSearch::getRecordFileName(kTime, &channel, FileSearch::MainViewRecord, false).endsWith(r.record))
            << r.recordType << ' ' << r.lf;
    }

    // Another vendor's device takes JPEG pictures.
    settings->fileCaptureType.setValue(1);
    DeviceIteminfo device(false, nullptr);
    device.FactoryType = 1;
    Model_ServiceLocator::vn_nLoginType = 1;
    Model_ServiceLocator::vn_DevForDevLogin = &device;
    EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false).endsWith(".jpg"));
    device.FactoryType = 0;
    EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false).endsWith(".bmp"));
}

TEST_F(FileNaming, ForbiddenCharactersLeaveTheNameButNotTheFolders)
{
    settings->filePicture.setValue(pictures() + QStringLiteral("/a:b*c"));
    channel.setTreeItemName(QStringLiteral("A/B:C*D<E>F|G\"H\\I\nJ_K"));
    const QString path = FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false);
    EXPECT_EQ(path, pictures() + QStringLiteral("/a:b*c/Manual Capture/20240305/1024_0_A_B_C_D_E_F_G_H_I_J_K_20240305140709.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << "the name can be written";
}

TEST_F(FileNaming, AFolderThatCannotBeMadeGivesNoName)
{
    QFile blocker(folders.path() + QStringLiteral("/plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings->filePicture.setValue(blocker.fileName() + QStringLiteral("/picture"));
    settings->fileVideo.setValue(blocker.fileName());
    int index = -1;
    EXPECT_EQ(FileSearch::generateFilePath(kTime, FileSearch::MainViewCapture, index), QString());
    EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false).isNull());
    EXPECT_TRUE(FileSearch::getRecordFileName(kTime, &channel, FileSearch::MainViewRecord, false).isNull());
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile()) << "nothing was replaced";

    settings->filePicture.setValue(pictures());
    EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, nullptr, FileSearch::MainViewCapture, false, false).isNull());
    EXPECT_TRUE(FileSearch::getRecordFileName(kTime, nullptr, FileSearch::MainViewRecord, false).isNull());
}

TEST_F(FileNaming, DownloadsGoWhereTheDownloadDialogSaid)
{
    const QString standard = videos() + QStringLiteral("/Download Record/20240305/1024_8_Gate_ North_20240305140709.mp4");
    EXPECT_EQ(FileSearch::getRecordFileName(kTime, &channel, FileSearch::DownloadRecord, false), standard) << "never set";
    Model_ServiceLocator::setPlaybackVideoPath(videos());
    EXPECT_EQ(FileSearch::getRecordFileName(kTime, &channel, FileSearch::DownloadRecord, false), standard) << "the record folder";
    const QString chosen = folders.path() + QStringLiteral("/chosen/deep");
    Model_ServiceLocator::setPlaybackVideoPath(chosen);
    EXPECT_EQ(FileSearch::getRecordFileName(kTime, &channel, FileSearch::DownloadRecord, false),
              chosen + QStringLiteral("/1024_8_Gate_ North_20240305140709.mp4"));
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    Model_ServiceLocator::setPlaybackVideoPath(QStringLiteral(""));
    EXPECT_TRUE(FileSearch::getRecordFileName(kTime, &channel, FileSearch::DownloadRecord, false).isNull());
    // Only downloads read the download folder.
    EXPECT_TRUE(FileSearch::getRecordFileName(kTime, &channel, FileSearch::MainViewRecord, false).startsWith(videos()));
}

TEST_F(FileNaming, UniqueNamesAreNumberedWithinOneSecond)
{
    // A second of its own, so that earlier names do not count.
    const QDateTime t(QDate(2024, 3, 6), QTime(1, 2, 3, 456));
    EXPECT_EQ(FileSearch::createGeneralFileName(t), "_20240306010203");
    EXPECT_EQ(FileSearch::createGeneralFileName(t), "_20240306010203_001");
    EXPECT_EQ(FileSearch::createFileName(t), "_20240306010203") << "a plain name never counts";
    EXPECT_TRUE(FileSearch::getCaptureFileName(t, &channel, FileSearch::MainViewCapture, false, true).endsWith("_20240306010203_002.png"));
    // Only the time of day is compared.
    EXPECT_EQ(FileSearch::createGeneralFileName(t.addDays(1)), "_20240307010203_003");
    for (int n = 4; n <= 999; ++n) FileSearch::createGeneralFileName(t);
    EXPECT_EQ(FileSearch::createGeneralFileName(t), "_20240306010204") << "the thousandth moves on one second";
    EXPECT_EQ(FileSearch::createGeneralFileName(t.addSecs(1)), "_20240306010204_001");
    EXPECT_EQ(FileSearch::createGeneralFileName(t.addSecs(5)), "_20240306010208");
}

TEST_F(FileNaming, PlayerCapturesTakeTheSourcesNameAndTheShownTime)
{
    struct Case {
        const char* source;
        const char* time;
        const char* expected;  // under the picture folder; empty: no name
    };
    const Case cases[] = {
        {"1024_3_Gate_20240305140709.mp4", "2024-03-05 14:10:00",
         "/Manual Capture/20240305/1024_0_Gate_20240305140709_20240305141000.png"},
        // A last part with "-" is a time part of another form: it is left out.
        {"1024_3_Gate_2024-03-05.avi", "2024-03-05 14:10:00", "/Manual Capture/20240305/1024_0_Gate_20240305141000.png"},
        // A time that does not parse: no stamp and no day folder.
        {"1024_3_Gate_20240305140709.mp4", "", "/Manual Capture/1024_0_Gate_20240305140709_.png"},
        {"missing.mp4", "2024-03-05 14:10:00", ""},
    };
    const QString sources = videos() + QStringLiteral("/src");
    ASSERT_TRUE(QDir().mkpath(sources));
    for (const Case& c : cases) {
        const QString source = sources + QLatin1Char('/') + QLatin1String(c.source);
        if (QLatin1String(c.source) != QLatin1String("missing.mp4")) {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString expected = *c.expected == '\0' ? QString() : pictures() + QLatin1String(c.expected);
        EXPECT_EQ(FileSearch::getLocalCaptureFileName(source, QLatin1String(c.time)), expected) << c.source << " " << c.time;
    }
}

TEST(FileSuffixes, ListsInTheirOrder)
{
    EXPECT_EQ(FileSearch::captureSuffixs(), QStringList({"jpg", "png", "bmp", "tiff"}));
    EXPECT_EQ(FileSearch::recordSuffixs(), QStringList({"rf", "mp4", "avi", "lf"}));
    EXPECT_EQ(FileSearch::fileSuffixs(), QStringList({"txt", "xml", "xlsx"}));
}

}  // namespace

// Microsecond times become UTC date-times rounded to the nearest second, across the whole
// 64-bit range: neither cut to a 32-bit count of seconds nor wrapped by the rounding.
TEST(FileTimes, MicrosecondsBecomeUtcSecondsOverTheWholeRange)
{
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    const struct {
        quint64 micros;
        qint64 seconds;
    } cases[] = {
        {0, 0},
        {499999, 0},
        {1499999, 1},
        {1500000, 2},
        {Q_UINT64_C(1702512000) * 1000000 + 250000, 1702512000},  // 2023-12-14
        {Q_UINT64_C(4294967296) * 1000000, Q_INT64_C(4294967296)}, // 2106-02-07, past 32 bits
        {std::numeric_limits<quint64>::max(), Q_INT64_C(18446744073710)},
    };
    for (const auto& c : cases) {
        const QDateTime time = FileSearch::changeQuint64ToTime(c.micros);
        EXPECT_EQ(time.timeSpec(), Qt::UTC) << c.micros;
        EXPECT_EQ(epoch.secsTo(time), c.seconds) << c.micros;
    }
    EXPECT_EQ(FileSearch::changeQuint64ToTime(1500000).toString(QStringLiteral("yyyyMMdd hh:mm:ss")),
              QStringLiteral("19700101 00:00:02"));
}


// A date-time's wall-clock fields become microseconds as if they were UTC, half a second
// before their second, whatever zone the date-time carries, and come back unchanged.
TEST(FileTimes, WallClockFieldsBecomeMicrosecondsHalfASecondEarly)
{
    vntest::ZoneScope berlin("Europe/Berlin");
    const struct {
        QDate date;
        QTime time;
        quint64 micros;
    } cases[] = {
        {QDate(2024, 3, 5), QTime(14, 7, 9), Q_UINT64_C(1709647628500000)},
        {QDate(2024, 3, 5), QTime(14, 7, 9, 999), Q_UINT64_C(1709647628500000)}, // milliseconds dropped
        {QDate(1970, 1, 1), QTime(0, 0, 1), Q_UINT64_C(500000)},
        {QDate(2024, 7, 1), QTime(8, 5, 0), Q_UINT64_C(1719821099500000)},        // summer time in the zone
        {QDate(2024, 3, 31), QTime(2, 30, 0), Q_UINT64_C(1711852199500000)},      // an hour the zone skips
        {QDate(2038, 1, 19), QTime(3, 14, 8), Q_UINT64_C(2147483647500000)},      // past 31 bits
        {QDate(2040, 1, 1), QTime(0, 0, 0), Q_UINT64_C(2208988799500000)},
        {QDate(2106, 2, 7), QTime(6, 28, 16), Q_UINT64_C(4294967295500000)},      // past 32 bits
        {QDate(2200, 1, 1), QTime(0, 0, 0), Q_UINT64_C(7258118399500000)},
    };
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    for (const auto& c : cases) {
        SCOPED_TRACE(QDateTime(c.date, c.time, Qt::UTC).toString(format).toStdString());
        const QDateTime local(c.date, c.time, Qt::LocalTime);
        const QDateTime utc(c.date, c.time, Qt::UTC);
        const QDateTime offset(c.date, c.time, Qt::OffsetFromUTC, -5 * 3600);
        EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(utc), c.micros);
        EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(offset), c.micros);
        EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(local), c.micros);
        const QDateTime back = FileSearch::changeQuint64ToTime(c.micros);
        EXPECT_EQ(back.timeSpec(), Qt::UTC);
        EXPECT_EQ(back.toString(format), utc.toString(format));
    }
}

TEST(FileTimes, TimesWithoutMicrosecondsGiveZero)
{
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime()), 0u);
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)), 0u);
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC)), 0u);
    // Beyond what 64-bit microseconds hold.
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime(QDate(600000, 1, 1), QTime(0, 0), Qt::UTC)), 0u);
}
