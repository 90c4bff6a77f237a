// Saving a record file as AVI converts it through the facade of its channel's device, logged
// in to the simulated device over loopback, with the player's converter; ffprobe judges the
// result. Once the device has logged out there is no facade and nothing is written.

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>

#include "ClientHome.h"
#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "FileManagementWork.h"
#include "MediaTools.h"
#include "Model_MsgHelper.h"
#include "PlayLibraryEnvironment.h"
#include "TestParts.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnDevWrap.h"
#include "vnGroupData.h"

using namespace devitemtest;

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

constexpr int kLoginWaitMs = 20000;
constexpr int kSimConverted = 1791;
constexpr int kSimNotLoggedIn = 1793;
// Above 2^32: the file name must lead to this channel and no other.
constexpr quint64 kChannelId = (quint64(1) << 32) + 9;

// A ten-second MP4 written by the project's record-file writers, named for kChannelId.
QString WriteRecording(const QString& folder)
{
    const QString db = folder + QStringLiteral("/index.db");
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("convert-index"));
        base.setDatabaseName(db);
        base.open();
        QSqlQuery query(base);
        query.exec(QStringLiteral("CREATE TABLE TDevice (ID INTEGER PRIMARY KEY)"));
        query.exec(QStringLiteral(
            "CREATE TABLE TGroupChannel (ID INTEGER PRIMARY KEY, Name TEXT, NO INTEGER, DeviceID INTEGER)"));
        query.exec(QStringLiteral("INSERT INTO TDevice (ID) VALUES (41)"));
        query.exec(QStringLiteral("INSERT INTO TGroupChannel (ID, Name, NO, DeviceID) VALUES (%1, 'Gate', 0, 41)")
                       .arg(kChannelId));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("convert-index"));
    ClientHome::LocalRecording recording;
    recording.channel = 0;
    recording.begin = QDateTime(QDate(2025, 3, 10), QTime(8, 0, 0));
    recording.end = QDateTime(QDate(2025, 3, 10), QTime(8, 0, 10));
    QStringList paths;
    QString error;
    if (!ClientHome::writeLocalRecordings(db, folder + QStringLiteral("/video"), {recording}, &paths, &error) ||
        paths.size() != 1) {
        ADD_FAILURE() << error.toStdString();
        return QString();
    }
    return paths.first();
}

TEST(FileConvertSim, AnMp4BecomesAnAviThroughTheLoggedInFacadeAndNotWithoutOne)
{
    InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = WriteRecording(folder.path());
    ASSERT_FALSE(source.isEmpty());
    ASSERT_TRUE(QFileInfo(source).fileName().startsWith(QString::number(kChannelId) + QLatin1Char('_')))
        << source.toStdString();

    vnDevWrap::getDevWrap();
    devsim::DevSimConfig config;
    config.users = {{"admin", "123456"}};
    config.channels = 4;
    config.login.kind = devsim::SimDeviceKind::Nvr;
    devsim::CDevSim sim(config);
    ASSERT_TRUE(sim.Start(0));
    Services services{0};
    std::unique_ptr<DeviceIteminfo> dev = MakeDevice(41, sim.Port());
    SignalLog log(dev.get());
    services.addDevice(dev.get());
    dev->login(false);
    ASSERT_TRUE(WaitUntil([&] { return log.has("connect 1 0"); }, kLoginWaitMs)) << log.joined();
    ASSERT_NE(dev->m_dev, nullptr);

    vnGroupData group;
    group.m_nID = 3;
    auto* channel = new vnChannelData;
    channel->m_nID = kChannelId;
    channel->m_nDeviceID = dev->ID;
    channel->setTreeItemType(vnItemData::kTypeChannel);
    group.appendChild(channel);

    FileManagementWork work;
    work.setGroupData(&group);
    const QString target = folder.path() + QStringLiteral("/saved.avi");
    work.copyFileWorker({source, target}, true);
    ASSERT_NE(Msg()->popup(), nullptr);
    EXPECT_EQ(Msg()->popup()->text(), LoadStringFromID(kSimConverted).arg(target));

    const auto format = vn::testmedia::RunCommand("ffprobe -v error -show_entries format=format_name -of "
                                                  "default=nw=1:nk=1 '" + target.toStdString() + "'");
    EXPECT_EQ(format.status, 0) << format.output;
    EXPECT_EQ(format.output.substr(0, 3), "avi") << format.output;
    auto video = vn::testmedia::ProbeStream(target.toStdString(), "v:0");
    EXPECT_EQ(video["codec_name"], "h264") << video["error"];
    EXPECT_GE(std::stoi(video["nb_read_frames"].empty() ? "0" : video["nb_read_frames"]), 50) << video["error"];
    EXPECT_EQ(vn::testmedia::DecodeErrors(target.toStdString()), "");

    // A logout while a conversion runs takes the facade away; the conversion, which needs no
    // device once started, ends as usual and is stopped without it.
    const QString during = folder.path() + QStringLiteral("/during.avi");
    QTimer::singleShot(0, dev.get(), [&dev] { dev->logout(); });
    work.copyFileWorker({source, during}, true);
    Drain();
    EXPECT_EQ(dev->m_dev, nullptr);
    EXPECT_EQ(Msg()->popup()->text(), LoadStringFromID(kSimConverted).arg(during));
    EXPECT_TRUE(QFile::exists(during));

    // Logged out, the device has no facade to convert through.
    dev->logout();
    Drain();
    ASSERT_EQ(dev->m_dev, nullptr);
    const QString second = folder.path() + QStringLiteral("/again.avi");
    work.copyFileWorker({source, second}, true);
    EXPECT_EQ(Msg()->popup()->text(), LoadStringFromID(kSimNotLoggedIn).arg(source));
    EXPECT_FALSE(QFile::exists(second));
    UnInitXmlLanguage();
}

}  // namespace
