// The file-management search over a temporary folder tree: kinds and their folders, the time
// window to the second, day folders and names that break the naming, 64-bit channel ids,
// the smallest record file, and links that point in circles.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

#include "FileSearch.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNFileSearch.h"
#include "ZoneScope.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

constexpr quint64 kWide = Q_UINT64_C(8589934593); // 2^33 + 1: the same low 32 bits as channel 1

DateTime fields(int year, int month, int day, int hour, int minute, int second)
{
    DateTime value{};
    value.year = quint16(year);
    value.month = quint8(month);
    value.day = quint8(day);
    value.hour = quint8(hour);
    value.minute = quint8(minute);
    value.second = quint8(second);
    return value;
}

// One path a line, so that a failure shows what was found.
std::string lines(const QStringList& list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

class FileManagementSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        settings = Model_ServiceLocator::getSettings();
        ASSERT_NE(settings, nullptr);
        settings->filePicture.setValue(pictures());
        settings->fileVideo.setValue(videos());
        ASSERT_TRUE(QDir().mkpath(pictures()));
        ASSERT_TRUE(QDir().mkpath(videos()));
        request.fileKind = 0;
        request.searchType = 0;
        request.searchIn = 1; // every channel
        request.beginTime = fields(2024, 3, 5, 8, 0, 0);
        request.endTime = fields(2024, 3, 5, 18, 0, 0);
    }

    QString pictures() const { return home.path() + QStringLiteral("/picture"); }
    QString videos() const { return home.path() + QStringLiteral("/video"); }

    // Makes root/relative with size bytes; answers the path as the search reports it.
    QString file(const QString& root, const QString& relative, qint64 size = 0)
    {
        const QString path = root + '/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.resize(size);
        return QFileInfo(path).absoluteFilePath();
    }

    // The found paths relative to root, so that failures read short.
    std::string search(const QString& root) const
    {
        QStringList found = FileSearch::fileManagementSearchRespone(request);
        for (QString& path : found) path.remove(0, QFileInfo(root).absoluteFilePath().size() + 1);
        return lines(found);
    }

    QTemporaryDir home;
    VNAppSettings* settings = nullptr;
    VNFileSearch request;
};

TEST_F(FileManagementSearch, TheWindowHoldsBothEndsToTheSecond)
{
    const char* const names[] = {
        "Manual Capture/20240304/1_0_c_20240305120000.png", // the name's day inside, the folder's outside
        "Manual Capture/20240305/1_0_c_20240305075959.png",
        "Manual Capture/20240305/1_0_c_20240305080000.png",
        "Manual Capture/20240305/1_0_c_20240305120000_001.png", // a numbered name has no time
        "Manual Capture/20240305/1_0_c_20240305-120000.jpg",
        "Manual Capture/20240305/1_0_c_20240305180000.PNG",
        "Manual Capture/20240305/1_0_c_20240305180001.png",
        "Manual Capture/20240305/1_0_c_20240305120000.mp4", // a record file in a picture search
        "Manual Capture/20240306/1_0_c_20240305120000.png",
        "Manual Capture/2024-03-05/1_0_c_20240305120000.png",
        "Manual Capture/20240305x/1_0_c_20240305120000.png",
        "Manual Capture/20241305/1_0_c_20240305120000.png",
    };
    for (const char* name : names) file(pictures(), name);
    EXPECT_EQ(search(pictures()), lines(QStringList({"Manual Capture/20240305/1_0_c_20240305-120000.jpg",
                                               "Manual Capture/20240305/1_0_c_20240305080000.png",
                                               "Manual Capture/20240305/1_0_c_20240305180000.PNG"})));
    EXPECT_EQ(search(pictures()), search(pictures())) << "the same request, the same list";

    // A window across midnight takes both day folders, each to its own end.
    request.beginTime = fields(2024, 3, 5, 18, 0, 1);
    request.endTime = fields(2024, 3, 6, 12, 0, 0);
    EXPECT_EQ(search(pictures()), lines(QStringList({"Manual Capture/20240305/1_0_c_20240305180001.png"})));
    // A window whose end lies before its begin, or which is no time at all, finds nothing.
    request.endTime = fields(2024, 3, 5, 8, 0, 0);
    EXPECT_EQ(search(pictures()), "");
    request.endTime = fields(2024, 2, 30, 8, 0, 0);
    EXPECT_EQ(search(pictures()), "");
}

TEST_F(FileManagementSearch, ChannelsAreMatchedByTheirWhole64BitId)
{
    const QString day = QStringLiteral("Manual Capture/20240305/");
    for (const char* name : {"1_0_c_20240305120000.png", "8589934593_0_c_20240305120000.png", "0_1_x_20240305120000.png",
                             "abc_0_c_20240305120000.png", "18446744073709551616_0_c_20240305120000.png",
                             "+1_0_c_20240305120000.png"}) {
        file(pictures(), day + name);
    }
    // Listed by name ignoring case, as the folder listing sorts them.
    const struct {
        int searchIn;
        QList<quint64> channels;
        QStringList found;
    } cases[] = {
        {0, {kWide}, {"8589934593_0_c_20240305120000.png"}},
        {0, {1}, {"1_0_c_20240305120000.png"}},
        // Names that do not start with a number count as channel 0, so does an id past 64 bits.
        {0, {0}, {"+1_0_c_20240305120000.png", "0_1_x_20240305120000.png", "18446744073709551616_0_c_20240305120000.png",
                  "abc_0_c_20240305120000.png"}},
        {0, {}, {}},
        {1, {}, {"+1_0_c_20240305120000.png", "0_1_x_20240305120000.png", "18446744073709551616_0_c_20240305120000.png",
                 "1_0_c_20240305120000.png", "8589934593_0_c_20240305120000.png",
                 "abc_0_c_20240305120000.png"}},
        {1, {0, 1}, {"8589934593_0_c_20240305120000.png"}},
    };
    for (const auto& c : cases) {
        request.searchIn = c.searchIn;
        request.channelIDs.clear();
        for (quint64 id : c.channels) request.addChannelID(id);
        QStringList expected;
        for (const QString& name : c.found) expected << day + name;
        EXPECT_EQ(search(pictures()), lines(expected)) << c.searchIn << " " << c.channels.size();
    }
}

// The order ignoring case is the one QString::compare gives, with names that differ only in
// case in code-unit order: letters outside ASCII, a sign that folds to an ASCII letter, a
// surrogate pair that folds to another, names that begin alike at length and one that is the
// start of another.
TEST_F(FileManagementSearch, NamesAreListedInFoldedOrder)
{
    const QString day = QStringLiteral("Manual Capture/20240305/");
    const QStringList middles = {QStringLiteral("k"), QStringLiteral("K"), QString(QChar(0x212A)), QStringLiteral("Ka"),
                                 QStringLiteral("kA"), QStringLiteral("kB"), QStringLiteral("\u00e9"), QStringLiteral("\u00c9"),
                                 QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("\U00010400"),
                                 QStringLiteral("\U00010428"), QStringLiteral("\U00010401"), QStringLiteral("[]"),
                                 QStringLiteral("_"), QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaZ"),
                                 QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaay"), QStringLiteral("1"),
                                 QStringLiteral("10")};
    QStringList names;
    for (const QString& middle : middles) {
        names << QStringLiteral("1_0_") + middle + QStringLiteral("_20240305120000.png");
        file(pictures(), day + names.last());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    QStringList expected;
    for (const QString& name : names) expected << day + name;
    EXPECT_EQ(search(pictures()), lines(expected));
}

TEST_F(FileManagementSearch, KindsChooseTheFoldersAndRecordFilesTheirSize)
{
    const qint64 full = FileSearch::kSmallestRecordFile;
    file(pictures(), "Manual Capture/20240305/1_0_c_20240305120000.png");
    file(pictures(), "Alarm Capture/20240305/1_7_c_20240305120000.jpg");
    file(pictures(), "Other/20240305/1_0_c_20240305120000.bmp");
    file(videos(), "Manual Record/20240305/1_1_c_20240305120000.mp4", full);
    file(videos(), "Manual Record/20240305/1_1_c_20240305120001.mp4", full - 1);
    file(videos(), "Manual Record/20240305/1_1_c_20240305120002.png", full);
    file(videos(), "Download Record/20240305/1_8_c_20240305120000.avi", full);
    file(videos(), "Alarm Record/20240305/1_6_c_20240305120000.RF", full + 1);
    file(videos(), "20240305/1_6_c_20240305120000.lf", full); // a day folder right in the root
    const struct {
        int fileKind;
        int searchType;
        QStringList found;
    } cases[] = {
        {0, 0, {"Alarm Capture/20240305/1_7_c_20240305120000.jpg", "Manual Capture/20240305/1_0_c_20240305120000.png",
                "Other/20240305/1_0_c_20240305120000.bmp"}},
        {0, 1, {"Manual Capture/20240305/1_0_c_20240305120000.png"}},
        {0, 2, {}},
        {0, 3, {"Alarm Capture/20240305/1_7_c_20240305120000.jpg"}},
        {0, 9, {}},
        {1, 0, {"Alarm Record/20240305/1_6_c_20240305120000.RF", "Download Record/20240305/1_8_c_20240305120000.avi",
                "Manual Record/20240305/1_1_c_20240305120000.mp4"}},
        {1, 1, {"Manual Record/20240305/1_1_c_20240305120000.mp4"}},
        {1, 2, {"Download Record/20240305/1_8_c_20240305120000.avi"}},
        {1, 3, {"Alarm Record/20240305/1_6_c_20240305120000.RF"}},
        // An unknown kind lists the root's own subfolders as day folders.
        {1, -1, {"20240305/1_6_c_20240305120000.lf"}},
        {2, 0, {}},
        {-1, 1, {}},
    };
    for (const auto& c : cases) {
        request.fileKind = c.fileKind;
        request.searchType = c.searchType;
        EXPECT_EQ(search(c.fileKind == 1 ? videos() : pictures()), lines(c.found)) << c.fileKind << "/" << c.searchType;
    }
}

TEST_F(FileManagementSearch, AMissingKindFolderIsMadeButNotAMissingRoot)
{
    request.searchType = 3;
    EXPECT_EQ(search(pictures()), "");
    EXPECT_TRUE(QFileInfo(pictures() + "/Alarm Capture").isDir());

    settings->filePicture.setValue(home.path() + "/none");
    EXPECT_EQ(search(pictures()), "");
    request.searchType = 0;
    EXPECT_EQ(search(pictures()), "");
    EXPECT_FALSE(QFileInfo(home.path() + "/none").exists());
}

TEST_F(FileManagementSearch, NamesAndFoldersOutsideTheSchemeGiveFewerResultsOnly)
{
    const QString day = pictures() + QStringLiteral("/Manual Capture/20240305");
    for (const char* name : {"nounderscore.png", "_.png", ".png", "-.png", "x_y_--------------.png", "1_0_x_2024030512000.png",
                             "1_0_x_202403051200000.png", "1_0_x_2024030512000a.png", "1_0_x_ 2024030512000.png",
                             "1_0_x_\xEF\xBC\x92" "024030512000.png", "1_0_x_20240305120000", "1_0_x_20240305250000.png",
                             ".1_0_x_20240305120000.png", "1_0_x_2024-03-05-12-00-00.png", "__20240305120000.png",
                             "B_0_x_20240305120000.png", "a_0_x_20240305120000.png"}) {
        file(day, QString::fromUtf8(name));
    }
    // Links in circles, between kind folders, day folders and files.
    ASSERT_EQ(::symlink(qPrintable(pictures()), qPrintable(pictures() + "/loop")), 0);
    ASSERT_EQ(::symlink(qPrintable(day), qPrintable(day + "/self")), 0);
    ASSERT_EQ(::symlink(qPrintable(pictures() + "/b"), qPrintable(pictures() + "/a")), 0);
    ASSERT_EQ(::symlink(qPrintable(pictures() + "/a"), qPrintable(pictures() + "/b")), 0);
    ASSERT_EQ(::symlink(qPrintable(day + "/c_0_x_20240305120000.png"), qPrintable(day + "/c_0_x_20240305120000.png.x")), 0);
    ASSERT_EQ(::symlink(qPrintable(day + "/f2_0_x_20240305120000.png"), qPrintable(day + "/f1_0_x_20240305120000.png")), 0);
    ASSERT_EQ(::symlink(qPrintable(day + "/f1_0_x_20240305120000.png"), qPrintable(day + "/f2_0_x_20240305120000.png")), 0);
    // Entries named like pictures: a link to a picture is listed; a folder, a link to one
    // and a pipe are not.
    ASSERT_EQ(::symlink(qPrintable(day + "/a_0_x_20240305120000.png"), qPrintable(day + "/g_0_x_20240305120000.png")), 0);
    ASSERT_TRUE(QDir().mkpath(day + "/d_0_x_20240305120000.png"));
    ASSERT_EQ(::symlink(qPrintable(day), qPrintable(day + "/e_0_x_20240305120000.png")), 0);
    ASSERT_EQ(::mkfifo(qPrintable(day + "/p_0_x_20240305120000.png"), 0600), 0);

    // Names by name ignoring case; those not starting with a number count as channel 0.
    EXPECT_EQ(search(pictures()), lines(QStringList({"Manual Capture/20240305/1_0_x_2024-03-05-12-00-00.png",
                                               "Manual Capture/20240305/__20240305120000.png",
                                               "Manual Capture/20240305/a_0_x_20240305120000.png",
                                               "Manual Capture/20240305/B_0_x_20240305120000.png",
                                               "Manual Capture/20240305/g_0_x_20240305120000.png"})));
    request.searchType = 1;
    const std::string manual = search(pictures());
    EXPECT_EQ(std::count(manual.begin(), manual.end(), '\n'), 4) << manual;
}

// Names carry the wall clock's fields; the machine's zone moves neither them nor the window.
TEST_F(FileManagementSearch, TimesAreWallClockFieldsWhateverTheZone)
{
    vntest::ZoneScope berlin("Europe/Berlin");
    file(pictures(), "Manual Capture/20240331/1_0_c_20240331015959.png");
    file(pictures(), "Manual Capture/20240331/1_0_c_20240331023000.png"); // an hour Berlin skips
    file(pictures(), "Manual Capture/20240331/1_0_c_20240331030000.png");
    request.beginTime = fields(2024, 3, 31, 2, 0, 0);
    request.endTime = fields(2024, 3, 31, 2, 59, 59);
    EXPECT_EQ(search(pictures()), lines(QStringList({"Manual Capture/20240331/1_0_c_20240331023000.png"})));
}

TEST(FileSearchRequest, ChannelsAreListedOnceAndTravelWhole)
{
    VNFileSearch request;
    // More channels than any fixed table held, some reached twice.
    for (quint64 id = 0; id < 5000; ++id) request.addChannelID(id * 7 + kWide);
    for (quint64 id = 0; id < 5000; id += 2) request.addChannelID(id * 7 + kWide);
    EXPECT_EQ(request.channelCount(), 5000u);
    EXPECT_EQ(request.channelIDs.first(), kWide);
    EXPECT_EQ(request.channelIDs.last(), 4999 * 7 + kWide);

    const int id = VNFileSearch::registerMetaType();
    EXPECT_EQ(QMetaType::type("VNFileSearch"), id);
    request.searchIn = 1;
    request.beginTime = fields(2024, 3, 5, 8, 0, 0);
    const QVariant copy(id, &request);
    const VNFileSearch back = copy.value<VNFileSearch>();
    EXPECT_EQ(back.searchIn, 1);
    EXPECT_EQ(back.beginTime.hour, 8);
    EXPECT_EQ(back.channelIDs, request.channelIDs);
}

}  // namespace
