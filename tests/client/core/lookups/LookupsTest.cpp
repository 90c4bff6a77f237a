// The locator's shared look-ups: packed date-times, icons and pictures by status or index,
// channel names and vendor types.
#include "Model_ServiceLocator.h"

#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "ResFun.h"
#include "VNAppSettingItem.h"
#include "VNChannelNameSource.h"
#include "VNNet.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ZoneScope.h"

#include <cstring>

namespace {

// Handed to the loaders as their name-to-path function and also used to build the expected paths
// below, so both sides of a comparison resolve a picture name the same way.
QString pngPath(const QString& name)
{
    return ResFun::GetPngResUrlByName(name, true);
}

class LookupsTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The icon pointers are static members that the
    // tests dereference, so both loads have to be done before any test body starts.
    static void SetUpTestSuite()
    {
        Model_ServiceLocator::loadTreeIcons(pngPath);
        Model_ServiceLocator::loadLookupPictures(pngPath);
    }
};

// Copies the record's bits into one integer, so a single comparison covers all fields and the
// unused top byte too. memcpy keeps this clear of the aliasing rules that a pointer cast would
// break.
quint64 raw(const DateTime& d)
{
    quint64 v = 0;
    static_assert(sizeof(DateTime) == sizeof(v), "the packed record is 8 bytes");
    std::memcpy(&v, &d, sizeof v);
    return v;
}

TEST_F(LookupsTest, DateTimePacksLocalTimeFieldsAndBack)
{
    const DateTime packed = Model_ServiceLocator::getDateTime("2019-03-05 07:08:09");
    // The year takes the low 16 bits, then month, day, hour, minute and second take 8 bits each.
    // 2019 is 0x07E3, so the whole value is 0x00090807050307E3.
    EXPECT_EQ(raw(packed), 2019ull | 3ull << 16 | 5ull << 24 | 7ull << 32 | 8ull << 40 | 9ull << 48);
    EXPECT_EQ(Model_ServiceLocator::getQDateTime(packed), QDateTime(QDate(2019, 3, 5), QTime(7, 8, 9)));

    // The hour that summer time skips keeps its fields.
    {
        // In Berlin the clocks go from 02:00 to 03:00 on this date, so 02:30 does not exist there.
        // Normalising it through local time would move the hour to 3 and change the bits compared
        // below. The seconds are 0 and add no term.
        const vntest::ZoneScope berlin("Europe/Berlin");
        const DateTime skipped = Model_ServiceLocator::getDateTime("2026-03-29 02:30:00");
        EXPECT_EQ(raw(skipped), 2026ull | 3ull << 16 | 29ull << 24 | 2ull << 32 | 30ull << 40);
    }

    // Another form: the invalid date's zeros and the invalid time's fields cut to 8 bits.
    for (const char* bad : {"2019/03/05 07:08:09", "", "2019-03-05", "2019-02-30 07:08:09", "2019-03-05 24:00:00"}) {
        const DateTime d = Model_ServiceLocator::getDateTime(bad);
        // An invalid QDate reports year, month and day as 0, which clears the low 32 bits. An
        // invalid QTime reports -1 for hour, minute and second, and each becomes 0xFF in 8 bits. A
        // valid date does not survive a bad time: "2019-03-05 24:00:00" gives the same value as an
        // empty text.
        EXPECT_EQ(raw(d), 0x00FFFFFF00000000ull) << bad;
    }

    DateTime impossible = packed;
    impossible.month = 13;
    EXPECT_FALSE(Model_ServiceLocator::getQDateTime(impossible).isValid());
    // Starts again from the good record, so that the hour is the one bad field and the month set
    // above cannot cause the result.
    impossible = packed;
    impossible.hour = 24;
    EXPECT_FALSE(Model_ServiceLocator::getQDateTime(impossible).isValid());
}

TEST_F(LookupsTest, IconsByStatusAndColour)
{
    using L = Model_ServiceLocator;
    struct Case {
        const char* what;
        QIcon icon;
        QIcon* expected;
    };
    // A second argument of 0 picks from the plain set, while 1 and 2 both pick from the vn_Ball
    // set. Status -1 falls back to the alarm-playing icon of the set chosen. Colours 0 and 7, just
    // outside 1 to 6, both give red.
    const Case cases[] = {
        {"alarm playing", L::getChIconForStatus(5, 0), L::vn_ChAlarmPlay},
        {"unknown status", L::getChIconForStatus(-1, 0), L::vn_ChAlarmPlay},
        {"unknown status, dome", L::getChIconForStatus(-1, 2), L::vn_BallChAlarmPlay},
        {"offline on map, dome", L::getChIconForStatus(10, 1), L::vn_BallChOfflineMap},
        {"local recording online", L::getChIconForStatus(7, 0), L::vn_ChLocalRecOnline},
        {"group alarm", L::getGrpIconForStatus(2), L::vn_GrpAlarm},
        {"colour 0", L::getColorIcon(0), L::vn_RedColorIcon},
        {"colour 7", L::getColorIcon(7), L::vn_RedColorIcon},
        {"colour 1", L::getColorIcon(1), L::vn_GreenColorIcon},
        {"colour 6", L::getColorIcon(6), L::vn_WhiteColorIcon},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.expected, nullptr) << c.what;
        // QIcon has no equality operator. Copies of one icon share its cache key, so equal keys
        // prove that this very icon was returned and not another that looks alike.
        EXPECT_EQ(c.icon.cacheKey(), c.expected->cacheKey()) << c.what;
    }
}

TEST_F(LookupsTest, LayoutIconPathsByIndex)
{
    // The index is a position in a table, not a number of panes: 15 stands for layout32 and 0 for
    // layout1_2. The Ex variant reads other pictures by the same range of indexes.
    EXPECT_EQ(Model_ServiceLocator::getViewPicPath(15), pngPath("view/layout32"));
    EXPECT_EQ(Model_ServiceLocator::getViewPicPath(0), pngPath("view/layout1_2"));
    EXPECT_EQ(Model_ServiceLocator::getViewPicPathEx(6), pngPath("cruise/Cruise_10-1"));
    EXPECT_EQ(Model_ServiceLocator::getViewPicPathEx(17), pngPath("cruise/Cruise_128"));
    // Valid indexes run from 0 to 17, so 18 is the first past the end. Such an index must give an
    // empty path rather than a read outside the table.
    for (int outside : {18, -1, 1000}) {
        EXPECT_TRUE(Model_ServiceLocator::getViewPicPath(outside).isEmpty()) << outside;
        EXPECT_TRUE(Model_ServiceLocator::getViewPicPathEx(outside).isEmpty()) << outside;
    }
}

TEST_F(LookupsTest, EveryIconAndPictureLoads)
{
    using L = Model_ServiceLocator;
    QIcon* const icons[] = {
        L::vn_ChOnline, L::vn_ChOffline, L::vn_ChAlarm, L::vn_ChSleep, L::vn_ChOnlinePlay, L::vn_ChOfflinePlay,
        L::vn_ChAlarmPlay, L::vn_BallChOnline, L::vn_BallChOffline, L::vn_BallChAlarm, L::vn_BallChSleep,
        L::vn_BallChOnlinePlay, L::vn_BallChOfflinePlay, L::vn_BallChAlarmPlay, L::vn_GrpOnline, L::vn_GrpOffline,
        L::vn_GrpAlarm, L::vn_ChLocalRecOnline, L::vn_ChLocalRecOffline, L::vn_BallChLocalRecOnline,
        L::vn_BallChLocalRecOffline, L::vn_ChOnlineMap, L::vn_ChOfflineMap, L::vn_BallChOnlineMap,
        L::vn_BallChOfflineMap, L::vn_RedColorIcon, L::vn_GreenColorIcon, L::vn_GrayColorIcon,
        L::vn_BlackColorIcon, L::vn_YellowColorIcon, L::vn_BlueColorIcon, L::vn_WhiteColorIcon,
    };
    int n = 0;
    for (QIcon* icon : icons) {
        ASSERT_NE(icon, nullptr) << "icon " << n;
        // Asking for a pixmap needs the picture itself, so a wrong resource name shows up here
        // even though the icon object exists.
        EXPECT_FALSE(icon->pixmap(16, 16).isNull()) << "icon " << n;
        ++n;
    }
    const QList<QImage> preview = L::getPicList();
    const QList<QImage> dravo = L::getDravoPicList();
    EXPECT_EQ(preview.size(), 12);
    EXPECT_EQ(dravo.size(), 8);
    for (const QImage& picture : preview + dravo) {
        EXPECT_FALSE(picture.isNull());
        // Format_ARGB32 keeps one non-premultiplied 32-bit value per pixel, so a picture left in
        // the format of its file would fail here.
        EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    }
    // Decodes the picture behind each index, where the path test above compares text for a few of
    // them.
    for (int layout = 0; layout < 18; ++layout) {
        EXPECT_FALSE(QImage(L::getViewPicPath(layout)).isNull()) << layout;
        EXPECT_FALSE(QImage(L::getViewPicPathEx(layout)).isNull()) << layout;
    }
}

TEST_F(LookupsTest, ChannelNamesAndVendorOfTheChannelsDevice)
{
    InitXmlLanguage(QStringLiteral(VN_SOURCE_DIR "/resources/lang/ENU.xml"));
    VNChannelNameSource names;
    // Registered by address, so it has to be unregistered before this local object goes out of
    // scope. The same holds for the device set below.
    Model_ServiceLocator::setChannelNameSource(&names);
    // In device-login mode every channel belongs to the device-login device.
    Model_ServiceLocator::vn_nLoginType = 1;
    DeviceIteminfo device(false, nullptr);
    // Splits the zero-based channel numbers: 0 to 3 are analog and 4 onwards are IP. Channel 3 is
    // therefore shown as 3 + 1 = 4, and channel 4 as 4 - 4 + 1 = 1.
    device.AnalogNum = 4;
    Model_ServiceLocator::vn_DevForDevLogin = &device;

    vnChannelData lastAnalog;
    lastAnalog.m_nChannelNo = 3;
    vnChannelData firstIp;
    firstIp.m_nChannelNo = 4;
    EXPECT_EQ(Model_ServiceLocator::getChName(&lastAnalog), LoadStringFromID(1161) + "4");
    EXPECT_EQ(Model_ServiceLocator::getChName(&firstIp), LoadStringFromID(1162) + "1");
    // Pins the final text as well, since the comparison above would also hold if both sides loaded
    // a wrong string. It depends on the ENU language file.
    EXPECT_EQ(Model_ServiceLocator::getChName(&firstIp), "IP 1");

    struct Case {
        int factory;
        bool zoom;
    };
    // The channel stays the same while the device's type changes, which shows that the vendor is
    // read from the device at each call. Types 0 and 3 allow zoom, 1 and 2 do not.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}}) {
        device.FactoryType = c.factory;
        EXPECT_EQ(Model_ServiceLocator::getChFactoryType(&firstIp), c.factory);
        EXPECT_EQ(Model_ServiceLocator::isSupportVideoZoom(&firstIp), c.zoom) << c.factory;
    }
    // Without a channel, or without a device further down, the answer is 4, which is none of the
    // four device types tried above, and zoom is refused.
    EXPECT_EQ(Model_ServiceLocator::getChFactoryType(nullptr), 4);
    EXPECT_FALSE(Model_ServiceLocator::isSupportVideoZoom(nullptr));

    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    EXPECT_EQ(Model_ServiceLocator::getChFactoryType(&firstIp), 4);
    EXPECT_FALSE(Model_ServiceLocator::isSupportVideoZoom(&firstIp));
    // The login type is static state shared with the other tests in this process, so it goes back
    // to 0.
    Model_ServiceLocator::vn_nLoginType = 0;
    Model_ServiceLocator::setChannelNameSource(nullptr);
    UnInitXmlLanguage();
}

TEST_F(LookupsTest, RecordFileVendorFromTheLastPieceOfItsName)
{
    // A folder whose path has no "_" and no letters that could match.
    QDir folder(QDir::tempPath() + "/" + QString::number(QCoreApplication::applicationPid()) + "-lookups");
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files.
    ASSERT_TRUE(folder.mkpath("."));
    struct Case {
        const char* name;
        bool exists;
        int expected;
    };
    // A piece holding "hik" gives 1, "dh" gives 2, no match gives 0 and a file that does not exist
    // gives 4, whatever its name says. "rec_hik_other.avi" ends in the piece "other.avi", hence 0.
    const Case cases[] = {
        {"rec_20260101_hik.avi", true, 1},
        {"rec_dh.mp4", true, 2},
        {"rec_hik_other.avi", true, 0},   // only the last piece counts
        {"rec_HIK.avi", true, 0},         // case-sensitive
        {"rec_.avi_", true, 0},           // empty last piece
        {"dhcamera.avi", true, 2},        // no "_": the whole path is searched
        {"rec_missing_hik.avi", false, 4},
    };
    for (const Case& c : cases) {
        const QString file = folder.filePath(c.name);
        if (c.exists) {
            QFile f(file);
            // Opening for writing creates an empty file, so the vendor can come from the name
            // alone and not from any content.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(Model_ServiceLocator::getFileFactoryType(file), c.expected) << c.name;
    }
    folder.removeRecursively();
}

TEST_F(LookupsTest, RecordFileSizeLimitFollowsTheFileSetting)
{
    // The settings singleton of this test process lives in a home and program folder of
    // the test's own.
    QTemporaryDir home;
    // The home, program name and settings path must be in place before the first settings() call
    // below, because the singleton is made from them.
    qputenv("HOME", home.path().toUtf8());
    *GlobalArg::programName() = QStringLiteral("vnclient");
    *GlobalArg::settingConfigPath() = home.filePath(QStringLiteral("vnclient.ini"));
    const struct {
        int stored;
        int megabytes;
    } cases[] = {{0, 1024}, {3, 4096}, {4, 512}, {-1, 512}};
    for (const auto& c : cases) {
        VNAppSettingItemBase::settings()->setValue(QStringLiteral("file/MaxSize"), c.stored);
        // Each value is written through the settings and asked for again at once, so the limit
        // must follow the current setting. Stored 0 gives 1024, 3 gives 4096, and both 4 and -1
        // give 512.
        EXPECT_EQ(Model_ServiceLocator::getVideoMaxSize(), c.megabytes) << c.stored;
    }
}

} // namespace
