// FileSearch's naming: every kind's index, folder and suffix, characters no file name may
// hold, download folders, the numbered time part, and the empty name that refuses a capture
// or a record whose folder cannot be made.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include <sys/resource.h>
#include <memory>

#include "DeviceIteminfo.h"
#include "FileSearch.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "TestParts.h"
#include "ZoneScope.h"

namespace {

// Checks how FileSearch builds paths for pictures and recordings, reads them back, and converts
// between date-times and microseconds. FilesHome first moves HOME and the settings into a
// temporary folder, then the FileNaming fixture points the picture and video roots at a new folder
// for each test. The naming functions read those settings and the Model_ServiceLocator globals
// when called, so a test sets them first and TearDown puts the globals back. The FileSuffixes and
// FileTimes suites work on plain values and need no fixture. Expected names are written out in
// full, as id, kind index, channel name, time and suffix.
const QDateTime kTime(QDate(2024, 3, 5), QTime(14, 7, 9));

// A home of the test's own, taken before anything builds the settings object.
class FilesHome : public ::testing::Environment {
public:
    // The order matters: HOME and the executable path are changed first and the settings reopened
    // last, so that the reopened settings are looked up under the temporary home and not under the
    // one of the user running the tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        GlobalArg::initFromExecutable(m_home.path() + QStringLiteral("/VnClient"));
        VNAppSettingItemBase::reopenSettings();
    }
    // Reopens the settings while HOME still names the temporary folder, and only then gives HOME
    // its old value back.
    void TearDown() override
    {
        VNAppSettingItemBase::reopenSettings();
        qputenv("HOME", m_oldHome);
    }

private:
    // QTemporaryDir deletes its folder when it is destroyed, so as a member it lasts from before
    // SetUp until after TearDown.
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

VN_TEST_ENVIRONMENT(new FilesHome);

// Googletest builds a new fixture object for each test, so files and day folders made by one test
// are not there for the next. The settings object and the Model_ServiceLocator values are shared
// by the whole process, which is why SetUp writes them again every time.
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
        // Value 2 means ".png" for pictures, and on the next line ".mp4" for recordings. The full
        // names expected in the other tests rest on these two values.
        settings->fileCaptureType.setValue(2);
        settings->fileRecordType.setValue(2);
        // A null path stands for a download folder that was never set. It is not the same as an
        // empty one, for which a download gets no name at all.
        Model_ServiceLocator::setPlaybackVideoPath(QString());
        channel.m_nID = 1024;
        // The colon may not stand in a file name, so this channel shows up as "Gate_ North" in the
        // expected names.
        channel.setTreeItemName(QStringLiteral("Gate: North"));
    }
    // Runs after the test body, when a device declared there is already gone, so the global
    // pointer to it has to be cleared before another test makes a name.
    void TearDown() override
    {
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::vn_DevForDevLogin = nullptr;
        Model_ServiceLocator::setPlaybackVideoPath(QString());
        settings->m_bPrivateRecordLf = false;
    }

    // Neither root is created here. Both lie two levels below the temporary folder, so a test that
    // finds a day folder shows that FileSearch made the whole chain.
    QString pictures() const { return folders.path() + QStringLiteral("/data/picture"); }
    QString videos() const { return folders.path() + QStringLiteral("/data/video"); }

    QTemporaryDir folders;
    VNAppSettings* settings = nullptr;
    vnChannelData channel;
};

TEST_F(FileNaming, EveryKindHasItsIndexFolderAndRoot)
{
    // The index is the number written as the second part of a file name, and it is not the enum
    // value: FileType(0x4) further down is no kind, although index 4 exists. The record flag picks
    // the video or picture root and the function that is called.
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
        // Starts at a value no kind has, so an index left unwritten cannot pass for a right one.
        int index = -1;
        const QString day = (k.record ? videos() : pictures()) + '/' + k.folder + QStringLiteral("/20240305");
        EXPECT_EQ(FileSearch::generateFilePath(kTime, k.type, index), day);
        EXPECT_EQ(index, k.index);
        EXPECT_TRUE(QFileInfo(day).isDir()) << "the day folder is made";
        // For MainViewCapture this gives "1024_0_Gate_ North_20240305140709": channel id, kind
        // index, cleaned channel name, then the time without separators.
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
    // With no kind folder to add, the day folder stands directly under the root, and that root is
    // the picture one.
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
        // The lf flag counts only together with record type 0, where it turns ".rf" into ".lf".
        // The unknown type 7 falls back to ".rf" even with the flag set.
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
    // The global holds the address of a local object, and FileSearch looks at the device on each
    // call. Changing FactoryType in place is therefore enough to switch the next name from ".jpg"
    // back to the ".bmp" of the setting.
    Model_ServiceLocator::vn_DevForDevLogin = &device;
    EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false).endsWith(".jpg"));
    device.FactoryType = 0;
    EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false).endsWith(".bmp"));
}

TEST_F(FileNaming, ForbiddenCharactersLeaveTheNameButNotTheFolders)
{
    // The colon and star are legal in a folder name on this platform. Cleaning the joined path
    // instead of the name alone would send the picture to a folder the user did not choose.
    settings->filePicture.setValue(pictures() + QStringLiteral("/a:b*c"));
    // Each forbidden character, the line break included, becomes one "_", and the "_" already
    // there stays. The slash matters most, because left in it would split the name into a folder
    // and a file.
    channel.setTreeItemName(QStringLiteral("A/B:C*D<E>F|G\"H\\I\nJ_K"));
    const QString path = FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false);
    EXPECT_EQ(path, pictures() + QStringLiteral("/a:b*c/Manual Capture/20240305/1024_0_A_B_C_D_E_F_G_H_I_J_K_20240305140709.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << "the name can be written";
}

TEST_F(FileNaming, AFolderThatCannotBeMadeGivesNoName)
{
    // A plain file standing where a folder is needed makes folder creation fail whatever rights
    // the test runs with, which taking away write permission would not do for root.
    QFile blocker(folders.path() + QStringLiteral("/plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings->filePicture.setValue(blocker.fileName() + QStringLiteral("/picture"));
    settings->fileVideo.setValue(blocker.fileName());
    int index = -1;
    EXPECT_EQ(FileSearch::generateFilePath(kTime, FileSearch::MainViewCapture, index), QString());
    // The null name is how a caller learns that there is nowhere to write. A QString compares
    // equal to QString() when it is merely empty, so isNull is the stricter test.
    EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false).isNull());
    EXPECT_TRUE(FileSearch::getRecordFileName(kTime, &channel, FileSearch::MainViewRecord, false).isNull());
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile()) << "nothing was replaced";

    // With a usable picture root again, the missing channel is the only reason left for the
    // capture to get no name.
    settings->filePicture.setValue(pictures());
    EXPECT_TRUE(FileSearch::getCaptureFileName(kTime, nullptr, FileSearch::MainViewCapture, false, false).isNull());
    EXPECT_TRUE(FileSearch::getRecordFileName(kTime, nullptr, FileSearch::MainViewRecord, false).isNull());
}

TEST_F(FileNaming, DownloadsGoWhereTheDownloadDialogSaid)
{
    const QString standard = videos() + QStringLiteral("/Download Record/20240305/1024_8_Gate_ North_20240305140709.mp4");
    EXPECT_EQ(FileSearch::getRecordFileName(kTime, &channel, FileSearch::DownloadRecord, false), standard) << "never set";
    // A download folder equal to the record folder counts as the standard place, so the "Download
    // Record" and day folders are still added.
    Model_ServiceLocator::setPlaybackVideoPath(videos());
    EXPECT_EQ(FileSearch::getRecordFileName(kTime, &channel, FileSearch::DownloadRecord, false), standard) << "the record folder";
    // A folder of the user's own is used as it is: the file goes straight into it with no kind or
    // day folder, and missing levels are made.
    const QString chosen = folders.path() + QStringLiteral("/chosen/deep");
    Model_ServiceLocator::setPlaybackVideoPath(chosen);
    EXPECT_EQ(FileSearch::getRecordFileName(kTime, &channel, FileSearch::DownloadRecord, false),
              chosen + QStringLiteral("/1024_8_Gate_ North_20240305140709.mp4"));
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    // Empty but not null: the path was set, to nothing. The standard folder is not used in its
    // place, and the download is refused.
    Model_ServiceLocator::setPlaybackVideoPath(QStringLiteral(""));
    EXPECT_TRUE(FileSearch::getRecordFileName(kTime, &channel, FileSearch::DownloadRecord, false).isNull());
    // Only downloads read the download folder.
    EXPECT_TRUE(FileSearch::getRecordFileName(kTime, &channel, FileSearch::MainViewRecord, false).startsWith(videos()));
}

TEST_F(FileNaming, UniqueNamesAreNumberedWithinOneSecond)
{
    // A second of its own, so that earlier names do not count.
    const QDateTime t(QDate(2024, 3, 6), QTime(1, 2, 3, 456));
    // The counter lives in FileSearch and outlasts a call, so these lines depend on their order.
    // The first name in a new second carries no number, and the second gets "_001".
    EXPECT_EQ(FileSearch::createGeneralFileName(t), "_20240306010203");
    EXPECT_EQ(FileSearch::createGeneralFileName(t), "_20240306010203_001");
    EXPECT_EQ(FileSearch::createFileName(t), "_20240306010203") << "a plain name never counts";
    // The last argument set to true takes the time part from the same counter, so this picture
    // uses up number 002.
    EXPECT_TRUE(FileSearch::getCaptureFileName(t, &channel, FileSearch::MainViewCapture, false, true).endsWith("_20240306010203_002.png"));
    // Only the time of day is compared.
    EXPECT_EQ(FileSearch::createGeneralFileName(t.addDays(1)), "_20240307010203_003");
    // Uses up numbers 004 to 999. The next call would need a fourth digit, so it takes the
    // following second, 01:02:04, without a number.
    for (int n = 4; n <= 999; ++n) FileSearch::createGeneralFileName(t);
    EXPECT_EQ(FileSearch::createGeneralFileName(t), "_20240306010204") << "the thousandth moves on one second";
    // The counter now stands on 01:02:04, the second it moved to by itself. A real time in that
    // second therefore continues with "_001" and does not repeat the plain name just given.
    EXPECT_EQ(FileSearch::createGeneralFileName(t.addSecs(1)), "_20240306010204_001");
    // A time of day the counter does not stand on starts afresh with a plain name.
    EXPECT_EQ(FileSearch::createGeneralFileName(t.addSecs(5)), "_20240306010208");
}

// A file of the given name in its own folder, so that getFileInfo and the player's capture
// find it.
QString makeFile(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    QFile file(folder + '/' + name);
    // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
    // and the path is still returned. Opening for writing also empties a file that already exists.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return file.fileName();
}

TEST_F(FileNaming, FileInfoReadsKindAndTimeFromTheName)
{
    // The description reads as the operator sees it, in the English texts.
    InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE));
    const QString folder = folders.path() + QStringLiteral("/v");
    // The kind is read from the second part between underscores and the time from the last part
    // before the suffix, so "1024_3_A_B_20240305140709.mp4" still gives kind 3 and its time.
    // Indexes outside 0 to 11 read as "Unknown". A last part that is no valid time leaves the
    // "Time: " line empty but keeps the other lines.
    const struct {
        const char* name;
        const char* kind;
        const char* time;
    } cases[] = {
        {"1024_0_Gate_20240305140709.png", "Live view capture", "2024-03-05 14:07:09"},
        {"1024_6_Gate_20240305140709.avi", "Alarm recording", "2024-03-05 14:07:09"},
        {"1024_7_Gate_20240305140709.jpg", "Alarm capture", "2024-03-05 14:07:09"},
        {"1024_11_Gate_20240305140709.png", "Local capture", "2024-03-05 14:07:09"},
        {"1024_x_Gate_20240305140709.png", "Live view capture", "2024-03-05 14:07:09"}, // not a number reads 0
        {"1024_12_Gate_20240305140709.png", "Unknown", "2024-03-05 14:07:09"},
        {"1024_-1_Gate_20240305140709.png", "Unknown", "2024-03-05 14:07:09"},
        {"1024_3_Gate_20240305-140709.mp4", "Playback recording", "2024-03-05 14:07:09"}, // dashes dropped
        {"1024_3_A_B_20240305140709.mp4", "Playback recording", "2024-03-05 14:07:09"},   // "_" in the channel name
        {"1024_3_Gate_20240305140709_001.mp4", "Playback recording", ""},                 // numbered: no time
        {"1024_3_Gate_20241305140709.mp4", "Playback recording", ""},                     // month 13
        {"1024_3_Gate_+0240305140709.mp4", "Playback recording", ""},
        {"plain.png", "Unknown", ""},                                              // no second part
        {"1_2", "Playback capture", ""},                                                // no suffix
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFile(folder, QString::fromUtf8(c.name));
        const QString expected = QStringLiteral("Type: ") + c.kind + QStringLiteral("\nTime: ") + c.time +
                                 QStringLiteral("\nFolder: ") + QFileInfo(folder).absoluteFilePath() +
                                 QStringLiteral("\nFile name: ") + c.name;
        EXPECT_EQ(FileSearch::getFileInfo(path), expected);
    }
    // The name itself is well formed, so the null result comes from the file not being there.
    EXPECT_TRUE(FileSearch::getFileInfo(folder + QStringLiteral("/missing_0_x_20240305140709.png")).isNull());
    UnInitXmlLanguage();
}

// Channel names of any length and characters: every name FileSearch makes, with the cover
// picture of a record file and a picture taken from it in the player, fits 255 bytes of whole
// UTF-8 characters and reads back the channel, kind and time the search and file details use.
TEST_F(FileNaming, LongAndStrangeChannelNamesGiveNamesTheSearchReadsBack)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* label;
        QString name;
    };
    // The first name is 301 bytes, since its last character takes two. The single "a" in the
    // second shifts the four-byte characters, so that a cut can fall inside one. The percent signs
    // would be altered if the name were used as a pattern for QString::arg. The last name holds
    // half of a surrogate pair, which has no UTF-8 form.
    const Case cases[] = {
        {"300 characters", QStringLiteral("x").repeated(299) + QChar(0xE9)},
        {"10,000 multi-byte characters", QStringLiteral("a") + face.repeated(9999)},
        {"markup and %1", QStringLiteral("<b>%1</b>%2") + QString(300, QLatin1Char('%'))},
        {"control and non-characters", QStringLiteral("A") + QChar(0) + QChar(0x1B) + QChar(0xFFFE) + QChar(0xD800) + "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        channel.setTreeItemName(c.name);
        const QString capture = FileSearch::getCaptureFileName(kTime, &channel, FileSearch::MainViewCapture, false, false);
        const QString record = FileSearch::getRecordFileName(kTime, &channel, FileSearch::MainViewRecord, false);
        // The cover picture's name is made from the record's name, so it must fit too once the
        // suffix is exchanged.
        for (const QString& path : {capture, record, FileSearch::getRecordSnapName(record, true)}) {
            const QString name = QFileInfo(path).fileName();
            const QByteArray bytes = name.toUtf8();
            EXPECT_LE(bytes.size(), 255) << path.toStdString();
            // Half a surrogate pair does not survive the way to UTF-8 and back, so equality shows
            // that none is left, whether from the channel name or from a cut between two halves.
            EXPECT_EQ(QString::fromUtf8(bytes), name);
            EXPECT_FALSE(name.contains(QChar(0)) || name.contains(QChar(0x1B)));
            EXPECT_EQ(FileSearch::nameChannel(name), 1024u);
            // The window is one second either side of kTime, so the match needs both the id and
            // the full time to have survived the shortening.
            EXPECT_TRUE(FileSearch::searchNameMatches(name, kTime.addSecs(-1), kTime.addSecs(1), {1024}, false))
                << name.toStdString();
        }
        EXPECT_TRUE(capture.endsWith(QStringLiteral("_20240305140709.png"))) << capture.toStdString();
        EXPECT_TRUE(record.endsWith(QStringLiteral("_20240305140709.mp4"))) << record.toStdString();
        // The file has to exist, because getFileInfo and getLocalCaptureFileName both return a
        // null string for a missing one.
        const QString written = makeFile(QFileInfo(record).absolutePath(), QFileInfo(record).fileName());
        ASSERT_FALSE(written.isEmpty());
        InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE));
        EXPECT_TRUE(FileSearch::getFileInfo(written).startsWith(QStringLiteral("Type: Live view recording\nTime: 2024-03-05 14:07:09\n")));
        UnInitXmlLanguage();
        // A picture from the player carries a second time, 15 bytes more than the source name. A
        // source already cut to fill 255 bytes would overflow, so the channel name has to be
        // shortened again while the id and both times stay whole.
        const QString picture = FileSearch::getLocalCaptureFileName(written, QStringLiteral("2024-03-05 14:10:00"));
        EXPECT_LE(QFileInfo(picture).fileName().toUtf8().size(), 255);
        EXPECT_TRUE(QFileInfo(picture).fileName().startsWith(QStringLiteral("1024_0_")));
        EXPECT_TRUE(picture.endsWith(QStringLiteral("_20240305140709_20240305141000.png"))) << picture.toStdString();
        QFile file(picture);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << picture.toStdString();
    }
}

// The cause of a snapshot or recording that failed, found by a trial write of its name: the
// trial leaves nothing behind and never touches a file that stands there.
TEST_F(FileNaming, AFileProblemIsNamedByTheSystemsWords)
{
    const QString folder = folders.path() + QStringLiteral("/trial");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = makeFile(folder, QStringLiteral("kept.png"));
    {
        // The block closes the file, so its content is on disk before the trials begin. The last
        // lines of the test read it back to show that a trial did not empty it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
    }
    const QString blocker = makeFile(folder, QStringLiteral("blocker"));
    // Builds the expected text from the system's own message, so the comparison holds in whatever
    // language the system reports errors.
    auto words = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    struct Case {
        const char* label;
        QString path;
        QString cause;
    };
    // An empty cause means that the name can be written. The 256-byte case is 252 letters and
    // ".png", one byte past what a file name may hold.
    const Case cases[] = {
        {"a new name", folder + QStringLiteral("/new.png"), QString()},
        {"a file stands there", existing, QString()},
        {"256 bytes", folder + QLatin1Char('/') + QString(252, QLatin1Char('x')) + QStringLiteral(".png"), words(ENAMETOOLONG)},
        {"a file for a folder", blocker + QStringLiteral("/a.png"), words(ENOTDIR)},
        {"a missing folder", folder + QStringLiteral("/missing/a.png"), words(ENOENT)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSearch::fileProblem(c.path), c.cause) << c.label;
    }
    // A write the system stops part-way (a full disk; here a file size limit).
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, the write that passes the
    // limit fails with EFBIG, which can be reported like any other error.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString stopped = FileSearch::fileProblem(folder + QStringLiteral("/big.png"));
    // The limit holds for the whole process, so it and the signal handler are put back before the
    // result is checked and anything else is written.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(stopped, words(EFBIG));

    // Neither new.png nor big.png is listed, so the trial file is removed both after a successful
    // write and after one that was stopped.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"blocker", "kept.png"}));
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("picture"));
}

TEST_F(FileNaming, PlayerCapturesKeepTheSourcesPartsAndAddTheirTime)
{
    const QString day = pictures() + QStringLiteral("/Manual Capture/20240305/");
    const QString source = makeFile(videos() + QStringLiteral("/Manual Record/20240305"),
                                     QStringLiteral("1024_3_Gate_20240305140709.mp4"));
    // The source's kind 3 becomes 0, its id, channel and time are kept, and the picture's own time
    // is added behind them. The day folder comes from the time text, as the unreadable text below
    // shows by losing it.
    EXPECT_EQ(FileSearch::getLocalCaptureFileName(source, QStringLiteral("2024-03-05 14:10:00")),
              day + QStringLiteral("1024_0_Gate_20240305140709_20240305141000.png"));
    // A channel id past 32 bits and an empty part pass as they are.
    const QString wide = makeFile(videos(), QStringLiteral("8589934593_3__20240305140709.rf"));
    EXPECT_EQ(FileSearch::getLocalCaptureFileName(wide, QStringLiteral("2024-03-05 14:10:00")),
              day + QStringLiteral("8589934593_0__20240305140709_20240305141000.png"));
    // A last part holding "-" is dropped.
    const QString dashed = makeFile(videos(), QStringLiteral("7_3_Gate_20240305-140709.mp4"));
    EXPECT_EQ(FileSearch::getLocalCaptureFileName(dashed, QStringLiteral("2024-03-05 14:10:00")),
              day + QStringLiteral("7_0_Gate_20240305141000.png"));
    // A time text that does not read leaves the picture in the kind folder, without a stamp.
    EXPECT_EQ(FileSearch::getLocalCaptureFileName(source, QStringLiteral("2024-03-05T14:10:00")),
              pictures() + QStringLiteral("/Manual Capture/1024_0_Gate_20240305140709_.png"));
    EXPECT_TRUE(FileSearch::getLocalCaptureFileName(videos() + QStringLiteral("/none.mp4"),
                                                    QStringLiteral("2024-03-05 14:10:00")).isNull());
}

TEST_F(FileNaming, PlayerCapturesAreNamedByTheFieldsWhateverTheZone)
{
    // 02:30 does not exist in Berlin on that day; the name still carries it.
    vntest::ZoneScope berlin("Europe/Berlin");
    const QString source = makeFile(videos(), QStringLiteral("5_3_c_20240331023000.mp4"));
    // Going through local time would shift 02:30 by an hour or give no valid time, and the stamp
    // would then no longer match the time shown in the player.
    EXPECT_EQ(FileSearch::getLocalCaptureFileName(source, QStringLiteral("2024-03-31 02:30:00")),
              pictures() + QStringLiteral("/Manual Capture/20240331/5_0_c_20240331023000_20240331023000.png"));
}

TEST(FileSuffixes, CoverPicturesFiltersAndSuffixTests)
{
    EXPECT_EQ(FileSearch::getRecordSnapName("/v/1_3_c_20240101000000.mp4", false), "/v/1_3_c_20240101000000.png");
    EXPECT_EQ(FileSearch::getRecordSnapName("/v/1_3_c_20240101000000.mp4", true), "/v/1_3_c_20240101000000.jpg");
    // The text up to and including the last dot is kept and the suffix put behind it. With no dot
    // at all nothing is kept, so "clip" on the next line becomes just "jpg".
    EXPECT_EQ(FileSearch::getRecordSnapName("/v.d/clip", false), "/v.png") << "the last dot, even in a folder";
    EXPECT_EQ(FileSearch::getRecordSnapName("clip", true), "jpg");
    // Every pattern is followed by a space, the last one too, so the text ends in a space.
    EXPECT_EQ(FileSearch::captureFilter(), "*.jpg *.png *.bmp *.tiff ");
    EXPECT_EQ(FileSearch::recordFilter(), "*.rf *.mp4 *.avi *.lf ");
    // What follows the last dot is compared with the list, ignoring case: "a.jpg.rf" is a
    // recording, and "x.tif" is nothing because only "tiff" is listed. Without a dot the whole
    // name is compared, so a file called "jpg" counts as a picture.
    const struct {
        const char* name;
        bool picture;
        bool record;
    } cases[] = {
        {"CLIP.MP4", false, true}, {"clip", false, false}, {"x.tif", false, false}, {"x.TIFF", true, false},
        {"a.jpg.rf", false, true}, {"a.rf.jpg", true, false}, {"jpg", true, false}, {"a.", false, false},
        {"/p.lf/x.LF", false, true}, {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSearch::IsPictureFile(c.name), c.picture) << c.name;
        EXPECT_EQ(FileSearch::IsRecordFile(c.name), c.record) << c.name;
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
    // Half a second rounds up: 1499999 gives 1 and 1500000 gives 2. For the largest value, adding
    // 500000 before dividing would wrap around to 499999 and give 0, where 18446744073710 is
    // right.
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
    // 14:07:09 on 2024-03-05 is second 1709647629 when read as UTC, and half a second less gives
    // 1709647628500000. The way back rounds that half up to the same second, so the round trip is
    // exact.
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
        // As a moment, 14:07:09 at five hours behind UTC is 19:07:09 UTC. The same result is
        // expected as for the other two, because only the fields count and the offset is ignored.
        const QDateTime offset(c.date, c.time, Qt::OffsetFromUTC, -5 * 3600);
        EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(utc), c.micros);
        EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(offset), c.micros);
        EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(local), c.micros);
        const QDateTime back = FileSearch::changeQuint64ToTime(c.micros);
        EXPECT_EQ(back.timeSpec(), Qt::UTC);
        // The format stops at seconds, so the case with 999 milliseconds compares equal although
        // they were dropped.
        EXPECT_EQ(back.toString(format), utc.toString(format));
    }
}

TEST(FileTimes, TimesWithoutMicrosecondsGiveZero)
{
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime()), 0u);
    // Half a second before the epoch would be negative and wrap around in an unsigned result, so
    // the epoch itself gives 0. The earliest time with a value of its own is one second later, at
    // 500000.
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)), 0u);
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC)), 0u);
    // Beyond what 64-bit microseconds hold.
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime(QDate(600000, 1, 1), QTime(0, 0), Qt::UTC)), 0u);
}
