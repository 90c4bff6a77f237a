// Settings store and keys: defaults in a fresh home folder, conversions, outside edits,
// the folder tree, login-dependent folders and the mappings the settings carry.
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "ProgramFiles.h"
#include "VNAppSettings.h"
#include "vnDataBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Gives false when the file can't be opened as well as when the text is absent, so a true answer
// also proves that the file exists.
bool apptestFileContains(const QString& file, const char* text)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
}

// A file that can't be opened gives a null array and an empty file an empty one. QByteArray's ==
// treats the two as equal, so a caller that must tell them apart has to check existence or
// permissions separately.
QByteArray apptestReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test its own home and program folders. HOME, the GlobalArg paths, the opened settings
// and the login type are process-wide, so SetUp redirects them and TearDown resets the settings,
// HOME and the login type before the next test. The temporary folders are members and so outlive
// TearDown.
class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(program.isValid());
        // Kept for TearDown, because later tests in the same process would otherwise inherit a
        // HOME that points into a removed temporary folder.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        GlobalArg::initFromExecutable(program.path() + QStringLiteral("/VnClient"));
        // Comes after initFromExecutable, which sets the path of the settings file. Reopening
        // earlier would leave the shared settings on the file of the previous test.
        VNAppSettingItemBase::reopenSettings();
        Model_ServiceLocator::vn_nLoginType = 0;
    }

    void TearDown() override
    {
        // The settings object goes first, while HOME and both temporary folders are still the ones
        // it was built with.
        settings.reset();
        VNAppSettingItemBase::reopenSettings();
        qputenv("HOME", m_oldHome);
        Model_ServiceLocator::vn_nLoginType = 0;
    }

    // Writes raw bytes instead of going through QSettings, so a test can store malformed text. The
    // QFile closes on return, which puts the bytes on disk before the settings are read. A failed
    // ASSERT leaves only this helper, not the calling test.
    void writeIni(const QByteArray& text)
    {
        QFile f(*GlobalArg::settingConfigPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Replaces the object of an earlier call. The new one is built before the old one is
    // destroyed, and references returned before then dangle, so a test must stop using them once
    // it calls this again.
    VNAppSettings& make()
    {
        settings = std::make_unique<VNAppSettings>();
        return *settings;
    }

    // The data folder under HOME keeps the letter case of the executable's name, unlike the
    // settings file, which is lower-cased.
    QString base() const { return home.path() + QStringLiteral("/VnClient"); }

    QTemporaryDir home;
    QTemporaryDir program;
    std::unique_ptr<VNAppSettings> settings;
    QByteArray m_oldHome;
};

// The executable is given as "VnClient": programName keeps that spelling, while the settings file
// becomes "vnclient.ini".
TEST_F(AppSettingsTest, ProgramFilesUseOneLowerCasedName)
{
    EXPECT_EQ(*GlobalArg::programName(), QStringLiteral("VnClient"));
    EXPECT_EQ(*GlobalArg::settingConfigPath(), program.path() + QStringLiteral("/vnclient.ini"));
    EXPECT_EQ(*GlobalArg::statusConfigPath(), program.path() + QStringLiteral("/statusConfig.ini"));
    EXPECT_EQ(*GlobalArg::windowIconPath(), program.path() + QStringLiteral("/window.png"));
    EXPECT_EQ(*GlobalArg::supportPlayBackWnd(), 16);
    EXPECT_EQ(make().fileName(), program.path() + QStringLiteral("/vnclient.ini"));
    // Only the file's own suffix changes; folder names keep theirs.
    const struct {
        const char* settings;
        const char* database;
    } paths[] = {
        {"/a/x.ini.d/vnclient.ini", "/a/x.ini.d/vnclient.db"},
        {"/opt/vn.initial/vnclient.ini", "/opt/vn.initial/vnclient.db"},
        {"/opt/vn/vnclient.ini.ini", "/opt/vn/vnclient.ini.db"},
        {"/opt/vn/vnclient", "/opt/vn/vnclient.db"},
    };
    // Only the last suffix of the last path part is replaced: "vnclient.ini.ini" becomes
    // "vnclient.ini.db", and the ".ini" inside "x.ini.d" stays. A name without a suffix gets ".db"
    // appended.
    for (const auto& p : paths) {
        EXPECT_EQ(vnDataBase::databaseFileFor(QString::fromLatin1(p.settings)), QString::fromLatin1(p.database));
    }
}

// SetUp leaves the program folder empty, so there is no settings file and each value read here has
// to come from the item's own default.
TEST_F(AppSettingsTest, FreshHomeReadsEveryDefault)
{
    VNAppSettings& s = make();
    // The default sound lies beside the running test executable, not in the fixture's program
    // folder, because it is derived from QCoreApplication and not from GlobalArg.
    const QString alarm = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() +
                          QStringLiteral("/Alarm.WAV");

    const struct {
        const VNAppSettingItem<int>* item;
        int expected;
    } ints[] = {
        {&s.genLogkeepingtime, 0},  {&s.genLiveDefaultStream, 1}, {&s.localRecordOverwriteIndex, 0},
        {&s.localRecordDurationDays, 30}, {&s.screenAutoSwitchInterval, 1}, {&s.fileDiskFree, 600},
        {&s.fileRecordType, 2},     {&s.fileMaxSize, 0},          {&s.fileCaptureType, 2},
        {&s.genGpunumber, 0},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(c.item->value(), c.expected) << c.item->key().toStdString();
    }
    // The default 1 is the bit that languageCodeFor maps to "ENU".
    for (const auto* item : {&s.languageMask, &s.languageCurrent, &s.languageDefault}) {
        EXPECT_EQ(item->value(), 1u) << item->key().toStdString();
    }
    const struct {
        const VNAppSettingItem<bool>* item;
        bool expected;
    } bools[] = {
        {&s.alarmSound, false},           {&s.twoLevelPermission, false},
        {&s.autoCreateSuper, false},      {&s.mainwindowFullscreen, false},
        {&s.genAutologin, false},         {&s.genEnablemultisound, false},
        {&s.genAutoopensound, false},     {&s.genLiveviewstatus, true},
        {&s.genAutolive, false},          {&s.genAutoswitch, true},
        {&s.genSubstream, false},         {&s.screenAutoSwitchForceSync, false},
        {&s.screenAutoSwitchIsOn, false}, {&s.localRecordSaveIsCover, true},
        {&s.localRecordAutoCover, true},  {&s.privacy, false},
        {&s.fileIsSetDiskFree, true},     {&s.alarmPopup, false},
        {&s.genSynchronize, false},       {&s.loginLastLoginType, false},
    };
    for (const auto& c : bools) {
        EXPECT_EQ(c.item->value(), c.expected) << c.item->key().toStdString();
    }
    const struct {
        const VNAppSettingItem<QString>* item;
        QString expected;
    } texts[] = {
        {&s.autoLoginUsername, QString()},
        {&s.filePicture, base() + "/picture"},
        {&s.fileVideo, base() + "/video"},
        {&s.fileReport, base() + "/report"},
        {&s.fileLog, base() + "/log"},
        {&s.soundMotiondetection, alarm},
        {&s.soundVideoexception, alarm},
        {&s.soundAlarminput, alarm},
        {&s.soundDeviceexception, alarm},
        {&s.fileDeviceVideo, base() + "/device/video"},
        {&s.fileDevicePicture, base() + "/device/picture"},
        {&s.customizeVersion, QStringLiteral("v1.0.0")},
    };
    for (const auto& c : texts) {
        EXPECT_EQ(c.item->value(), c.expected) << c.item->key().toStdString();
    }
    EXPECT_EQ(s.mainwindowSize.value(), QSize(1024, 768));
    EXPECT_TRUE(s.alarmSubscribedDeviceValues.value().isEmpty());
    // The spelling "facePicChche" is the folder's name on disk. The folder tree test expects the
    // same one, so the two have to change together.
    EXPECT_EQ(s.facePicCacheFolder(), base() + "/facePicChche");
    // Reading defaults writes nothing.
    EXPECT_FALSE(QFile::exists(*GlobalArg::settingConfigPath()));
}

TEST_F(AppSettingsTest, FirstUseLeavesTheFolderTree)
{
    // Constructing the object is enough to create the folders; no method is called on it.
    make();
    const char* const folders[] = {
        "picture/Manual Capture", "picture/Alarm Capture", "picture/Download Capture",
        "video/Manual Record", "video/Alarm Record", "video/Download Record",
        "config", "log", "alarmConfig", "facePicChche",
        "device/picture/Manual Capture", "device/picture/Alarm Capture",
        "device/picture/Download Capture", "device/video/Manual Record",
        "device/video/Alarm Record", "device/video/Download Record",
    };
    for (const char* f : folders) {
        EXPECT_TRUE(QDir(base() + "/" + f).exists()) << f;
    }
    // The report folder has a default path like the others, but construction doesn't create it.
    EXPECT_FALSE(QDir(base() + "/report").exists());
}

TEST_F(AppSettingsTest, StoredValuesConvertToTheItemType)
{
    // The values differ from the defaults where that matters: autolive defaults to false,
    // autoswitch to true and liveDefaultStream to 1, so a default returned by mistake would show.
    writeIni("[gen]\nlogkeepingtime=abc\nautolive=true\nautoswitch=false\nliveDefaultStream=7\n"
             "[function-customize]\nLanguageCurrent=256\n");
    VNAppSettings& s = make();
    EXPECT_EQ(s.genLogkeepingtime.value(), 0); // not its default either
    EXPECT_TRUE(s.genAutolive.value());
    EXPECT_FALSE(s.genAutoswitch.value());
    // The item applies no range of its own: 7 comes back just as stored.
    EXPECT_EQ(s.genLiveDefaultStream.value(), 7);
    // 256 is 0x100, the bit that languageCodeFor maps to "FRA".
    EXPECT_EQ(s.languageCurrent.value(), 256u);
}

TEST_F(AppSettingsTest, SyncSeesOutsideEdits)
{
    writeIni("[file]\nDiskFree=100\n");
    VNAppSettings& s = make();
    EXPECT_EQ(s.fileDiskFree.value(), 100);
    // Another program rewrites the file; the value has another length so the change shows
    // in the file's size as well as its time.
    QThread::msleep(20);
    writeIni("[file]\nDiskFree=123456\n");
    // QSettings caches what it has read. sync is what makes it look at the file again and pick up
    // the new number.
    s.sync();
    EXPECT_EQ(s.fileDiskFree.value(), 123456);
}

TEST_F(AppSettingsTest, WritesAreSeenAtOnceAndReachTheFile)
{
    VNAppSettings& s = make();
    s.fileMaxSize.setValue(3);
    EXPECT_EQ(s.fileMaxSize.value(), 3);
    // setValue changes the value in memory at once, but QSettings writes the file later. Without
    // sync the check of the file could run before the write.
    s.sync();
    EXPECT_TRUE(apptestFileContains(*GlobalArg::settingConfigPath(), "MaxSize=3"));
}

TEST_F(AppSettingsTest, GarbageLinesAreReadWithoutHarm)
{
    // Broken lines stand before, between and after good ones: control bytes, a section header
    // without its bracket, a bare "==", bytes that aren't UTF-8 and a value without a key. The two
    // good settings must survive them, and the second sits in a properly closed [gen] after the
    // unclosed one.
    const QByteArray text = "\x01\x02 garbage\n[gen\n==\n[file]\nDiskFree=42\n\xff\xfe\n=novalue\n"
                            "[gen]\nautolive=true\n";
    writeIni(text);
    VNAppSettings& s = make();
    EXPECT_EQ(s.fileDiskFree.value(), 42);
    EXPECT_TRUE(s.genAutolive.value());
    // This key isn't in the text, so the damage around it must not disturb the default.
    EXPECT_EQ(s.fileCaptureType.value(), 2);
    s.sync();
    QFile f(*GlobalArg::settingConfigPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text); // reading never rewrites the file
}

TEST_F(AppSettingsTest, UnwritableSettingsFileIsReportedWithoutHarm)
{
    // The settings "folder" is a plain file: nothing can be written below it.
    const QString blocker = program.path() + QStringLiteral("/blocker");
    QFile plain(blocker);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("keep");
    plain.close();
    *GlobalArg::settingConfigPath() = blocker + QStringLiteral("/vnclient.ini");
    // The path has just been changed behind the settings' back. Without reopening, the write below
    // would go to the ordinary file and succeed.
    VNAppSettingItemBase::reopenSettings();
    VNAppSettings& s = make();
    s.fileDiskFree.setValue(5);
    s.sync();
    // A failed write raises nothing; it shows only in the QSettings status, which sync updates.
    EXPECT_NE(VNAppSettingItemBase::settings()->status(), QSettings::NoError);
    EXPECT_EQ(s.fileCaptureType.value(), 2);
    EXPECT_EQ(apptestReadAll(blocker), QByteArray("keep"));
}

// Runs prepareSettingsFile over pairs of settings file and spare copy. A sound file refreshes the
// spare, a damaged one is replaced from a sound spare or else emptied, and whatever was damaged is
// kept under another name. Files left behind must be readable by their owner alone.
TEST_F(AppSettingsTest, DamagedSettingsFilesAreKeptAsideAndPairedOwnerOnly)
{
    using Check = VNAppSettings::SettingsFileCheck;
    const QByteArray sound = "[function-customize]\ncomplete_version=true\n";
    const QByteArray soundSpare = "[gen]\nautolive=true\n";
    // Starts with a good setting and ends in a line without "=", so a file counts as damaged even
    // though part of it could still be read.
    const QByteArray damaged("[gen]\nautolive=true\n\x01\x02 no setting\n", 31);
    // A null array stands for "no file", while "" in the table is an empty file that exists. The
    // isNull checks below depend on this difference.
    const QByteArray none;  // no such file
    const struct {
        const char* name;
        QByteArray file;
        QByteArray spare;
        Check::Outcome outcome;
        QByteArray fileAfter;
        QByteArray spareAfter;  // empty: no spare copy afterwards
        QByteArray keptAside;   // empty: nothing kept aside
    } cases[] = {
        {"sound file, no spare", sound, none, Check::Sound, sound, sound, {}},
        {"damaged file, sound spare", damaged, soundSpare, Check::ReplacedFromSpare, soundSpare, soundSpare, damaged},
        {"damaged file, no spare", damaged, none, Check::ResetToDefaults, "", none, damaged},
        {"no file, damaged spare", none, damaged, Check::ResetToDefaults, "", none, damaged},
        {"sound file, damaged spare", sound, damaged, Check::SpareReplaced, sound, sound, damaged},
        {"neither", none, none, Check::Sound, "", none, {}},
    };
    const QString file = program.filePath(QStringLiteral("vnclient.ini"));
    const QString spare = program.filePath(QStringLiteral("vnclientEx.ini"));
    // Owner, group and others; Qt's "user" bits repeat the owner's for the file's owner.
    const auto mode = [](const QString& path) { return int(QFileInfo(path).permissions() & 0x7077); };
    const int ownerOnly = int(ProgramFiles::kOwnerOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder. A copy kept aside by an earlier case would otherwise be
        // counted in the next.
        for (const QString& old : QDir(program.path()).entryList(QDir::Files)) {
            QFile::remove(program.filePath(old));
        }
        for (const auto& [path, bytes] : {std::make_pair(file, c.file), std::make_pair(spare, c.spare)}) {
            if (bytes.isNull()) continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            // Opens the file to group and others first, so the owner-only checks prove that the
            // permissions were narrowed and not merely left alone.
            ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ReadOther | QFile::ReadGroup));
        }
        const Check check = VNAppSettings::prepareSettingsFile(file, spare);
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_EQ(apptestReadAll(file), c.fileAfter);
        // Also proves that the file exists: a missing one would read as empty above and pass where
        // fileAfter is "", but it has no owner permissions.
        EXPECT_EQ(mode(file), ownerOnly);
        EXPECT_EQ(QFileInfo::exists(spare), !c.spareAfter.isNull());
        if (!c.spareAfter.isNull()) {
            EXPECT_EQ(apptestReadAll(spare), c.spareAfter);
            EXPECT_EQ(mode(spare), ownerOnly);
        }
        const QStringList aside = QDir(program.path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
        EXPECT_EQ(aside.size(), c.keptAside.isEmpty() ? 0 : 1) << aside.join(QLatin1Char(' ')).toStdString();
        // The size is tested again because EXPECT_EQ lets the test go on after a failure, and
        // aside[0] needs an entry.
        if (!c.keptAside.isEmpty() && aside.size() == 1) {
            EXPECT_EQ(check.keptAs, program.filePath(aside[0]));
            EXPECT_EQ(apptestReadAll(check.keptAs), c.keptAside);
            EXPECT_EQ(mode(check.keptAs), ownerOnly);
        }
    }
}

TEST_F(AppSettingsTest, CaptureAndRecordPathsFollowTheLoginType)
{
    VNAppSettings& s = make();
    EXPECT_EQ(s.getCapturePath(), base() + "/picture");
    EXPECT_EQ(s.getRecordPath(), base() + "/video");
    // The same object is asked again, so the login type has to be looked up on each call and not
    // remembered from construction.
    Model_ServiceLocator::vn_nLoginType = 1;
    EXPECT_EQ(s.getCapturePath(), base() + "/device/picture");
    EXPECT_EQ(s.getRecordPath(), base() + "/device/video");
    // A stored folder is answered as it is, also when it does not exist.
    s.fileDeviceVideo.setValue(QStringLiteral("/nonexistent/videos"));
    EXPECT_EQ(s.getRecordPath(), QStringLiteral("/nonexistent/videos"));
    EXPECT_FALSE(QDir(QStringLiteral("/nonexistent/videos")).exists());
}

TEST_F(AppSettingsTest, MaxSizeMapsToMegabytes)
{
    const struct {
        int index;
        int mb;
    } cases[] = {{0, 1024}, {1, 2048}, {2, 3072}, {3, 4096}, {4, 512}, {-1, 512}, {100, 512}};
    // Indexes 0 to 3 give (index + 1) * 1024, so 2 gives 3072. Index 4 gives 512, and so do the
    // out-of-range values -1 and 100.
    for (const auto& c : cases) {
        EXPECT_EQ(VNAppSettings::videoMaxSizeMBFor(c.index), c.mb) << c.index;
    }
    VNAppSettings& s = make();
    EXPECT_EQ(s.getVideoMaxSizeMB(), 1024);
    s.fileMaxSize.setValue(3);
    EXPECT_EQ(s.getVideoMaxSizeMB(), 4096);
}

TEST_F(AppSettingsTest, LanguageBitsMapToCodes)
{
    EXPECT_EQ(VNAppSettings::languageCodeFor(0x1), QStringLiteral("ENU"));
    EXPECT_EQ(VNAppSettings::languageCodeFor(0x100), QStringLiteral("FRA"));
    EXPECT_EQ(VNAppSettings::languageCodeFor(0x100000), QStringLiteral("ARA"));
    // From here on come values without a code of their own in this test: another single bit, no
    // bit, and two bits at once. Each gives "ENU".
    EXPECT_EQ(VNAppSettings::languageCodeFor(0x400), QStringLiteral("ENU"));
    EXPECT_EQ(VNAppSettings::languageCodeFor(0), QStringLiteral("ENU"));
    EXPECT_EQ(VNAppSettings::languageCodeFor(0x3), QStringLiteral("ENU"));
}

TEST_F(AppSettingsTest, EditionSelection)
{
    VNAppSettings& s = make();
    s.InitCampany(QStringLiteral("VANTELIS-LITE"), QStringLiteral("1.2.3"), true, true);
    EXPECT_TRUE(s.m_bInitCampany);
    for (bool flag : s.m_editionFlags) {
        EXPECT_FALSE(flag); // letter case matters
    }
    // Still the default. The lite edition, had it been matched, would have set 0, as the second
    // half shows.
    EXPECT_EQ(s.fileCaptureType.value(), 2);
    EXPECT_TRUE(s.alarmSound.value());
    EXPECT_TRUE(s.m_bCompleteVersion);
    EXPECT_EQ(s.m_strVersion, QStringLiteral("1.2.3"));
    EXPECT_EQ(VNAppSettings::s_filename, *GlobalArg::settingConfigPath());

    // This destroys the object behind s, so only lite may be used from here on.
    VNAppSettings& lite = make();
    lite.InitCampany(QStringLiteral("vantelis-lite"), QStringLiteral("1.0.0"), false, false);
    EXPECT_EQ(lite.fileCaptureType.value(), 0);
    // Lite turns two defaults round: multisound is false and liveviewstatus true in a fresh home.
    EXPECT_TRUE(lite.genEnablemultisound.value());
    EXPECT_FALSE(lite.genLiveviewstatus.value());
    EXPECT_FALSE(lite.alarmSound.value());
    EXPECT_FALSE(lite.m_bCustomerP2P);
}

// What each edition code switches on; an unlisted code, or one in another letter case, is
// the plain client. Each code is selected on an object that held another edition before, so
// a switch the earlier edition set and the later one does not shows.
TEST_F(AppSettingsTest, EachEditionCodeSelectsItsOwnSwitches)
{
    const struct {
        const char* code;
        int flag;  // the edition flag set, -1 none
        bool common;
        bool customerP2P;
        bool dravo;
        bool torva;
        bool faceConfigButton;
    } cases[] = {
        {"vantelis", -1, false, false, false, false, false},
        {"vantelis-p2p", 0, true, true, false, false, false},
        {"vantelis-lite", 1, false, false, false, false, false},
        {"dravo", 2, false, false, true, false, false},
        {"torva", 3, false, false, false, true, false},
        {"vantelis-ai", 4, false, false, false, false, true},
        {"VANTELIS-AI", -1, false, false, false, false, false},
        {"vantelis-ai ", -1, false, false, false, false, false},
        {"", -1, false, false, false, false, false},
    };
    // Each earlier edition differs from the case in every switch the case leaves off.
    const char* const earlier[] = {"vantelis-ai", "vantelis-p2p", "dravo", "torva"};
    // Nine codes after four earlier editions make 36 runs, each on a new object, so a leftover can
    // only come from the edition named in the message.
    for (const auto& c : cases) {
        for (const char* before : earlier) {
            VNAppSettings& s = make();
            s.InitCampany(QLatin1String(before), QStringLiteral("1.0.0"), false, false);
            s.InitCampany(QLatin1String(c.code), QStringLiteral("1.0.0"), false, false);
            const std::string where = std::string("\"") + c.code + "\" after \"" + before + "\"";
            for (int i = 0; i < s.m_editionFlags.size(); ++i) {
                // With flag -1 no index matches, so every flag must be false.
                EXPECT_EQ(s.m_editionFlags.at(i), i == c.flag) << where << " flag " << i;
            }
            // The code is stored as given, even when it selects no edition: "vantelis-ai " keeps
            // its trailing space.
            EXPECT_EQ(s.m_strCompany, QLatin1String(c.code)) << where;
            EXPECT_EQ(s.m_bCommonEdition, c.common) << where;
            EXPECT_EQ(s.m_bCustomerP2P, c.customerP2P) << where;
            EXPECT_EQ(s.isDravoEdition(), c.dravo) << where;
            EXPECT_EQ(s.isTorvaEdition(), c.torva) << where;
            EXPECT_EQ(s.m_bShowFaceConfigButton, c.faceConfigButton) << where;
            EXPECT_FALSE(s.m_bHideEmapButton) << where << ": no edition hides the map";
        }
    }
    // The loop above runs to the list's own size and would pass on an empty list; this check
    // closes that gap. A new edition needs a row in the table and a higher count here.
    EXPECT_EQ(make().m_editionFlags.size(), 5) << "a flag per edition of the table";
}

} // namespace
