// The alarm road in the whole client: the simulated device's motion report and the ONVIF
// camera's motion event reach the live alarm list at the first tick after they arrive, and a
// channel's stored linkage takes a picture on the device, records a file, pops the channel up
// in the alarm video screen and plays the alarm sound. The files are read back by Qt's
// picture reader and ffprobe; the sound is captured.

#include <gtest/gtest.h>

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardItemModel>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "AlarmVideoScreen.h"
#include "CapturingAlarmSound.h"
#include "DevMsgDistributor.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "LiveClientSupport.h"
#include "MediaTools.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VNPreviewVideoForEmap.h"
#include "VideoViewProbe.h"
#include "WindowServices.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "alarm_tablemodel.h"
#include "vnChannelData.h"

namespace {

using namespace liveview_client;

constexpr int kMotionReport = 191;
constexpr int kRowWaitMs = 10000;
constexpr int kOnvifPullWaitMs = 30000;
// From the camera's event to its row in the alarm list.
constexpr qint64 kOnvifEventLimitMs = 2000;
constexpr int kBetweenPullsMs = 21000;
constexpr int kLinkageWaitMs = 20000;

// Counts the distributor's 500 ms ticks and notes the tick at which each alarm of the
// devices' wrappers arrived and at which the list first grew past a row count.
class TickCounter
{
public:
    TickCounter()
    {
        for (QTimer* timer : DevMsgDistributor::getmsgDistributor()->findChildren<QTimer*>()) {
            if (timer->interval() == 500) {
                // Connected after the distributor's own slot: runs once the tick's rows are in.
                QObject::connect(timer, &QTimer::timeout, [this] { ++ticks; });
                found = true;
            }
        }
    }
    void watch(DeviceIteminfo* device)
    {
        QObject::connect(device->m_paramWrap, &VNDevParamWrap::updateChAlaram,
                         [this](qulonglong, int, int, DateTime) { arrivals.append(ticks); });
    }
    // Waits for the list to hold rows rows; the tick count then.
    int ticksAtRows(int rows, int waitMs = kRowWaitMs)
    {
        QStandardItemModel* model = alarm_tablemodel::getATModel()->model();
        if (!liveclient::WaitUntil([&] { return model->rowCount() >= rows; }, waitMs)) return -1;
        return ticks;
    }

    bool found = false;
    int ticks = 0;
    QList<int> arrivals;
};

QString cell(int row, int column)
{
    return alarm_tablemodel::getATModel()->model()->index(row, column).data().toString();
}

bool blue(int row, int column)
{
    const QVariant foreground = alarm_tablemodel::getATModel()->model()->index(row, column).data(Qt::ForegroundRole);
    const QColor colour = foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color() : foreground.value<QColor>();
    return colour == QColor(Qt::blue);
}

DeviceIteminfo* onvifDevice(vnChannelData* channel)
{
    return channel != nullptr ? channel->getDevice() : nullptr;
}

TEST(AlarmClient, MotionOfTheDeviceAndOfTheOnvifCameraEachGiveARowAtTheFirstTickTheCamerasWithinTwoSeconds)
{
    liveclient::Options options;
    options.onvifCamera = true;
    options.onvifCameraListed = true;
    runClient(
        [](Live& live) {
            vnChannelData* camera = onvifCameraChannel();
            ASSERT_NE(camera, nullptr);
            TickCounter ticks;
            ASSERT_TRUE(ticks.found);
            ticks.watch(device());
            ticks.watch(onvifDevice(camera));

            ASSERT_TRUE(live.run.sim().PushAlarm(kMotionReport, 0, true));
            const int deviceRowTick = ticks.ticksAtRows(1);
            ASSERT_EQ(ticks.arrivals.size(), 1);
            EXPECT_EQ(deviceRowTick, ticks.arrivals.at(0) + 1);
            const QString deviceRow = QStringLiteral("%1 %2").arg(device()->Name, live.channels.at(0)->itemName());
            EXPECT_EQ(cell(0, 1), deviceRow);
            EXPECT_EQ(cell(0, 2), LoadStringFromID(148));
            EXPECT_EQ(cell(0, 3), LoadStringFromID(147));
            const QDateTime time = QDateTime::fromString(cell(0, 0), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            ASSERT_TRUE(time.isValid()) << cell(0, 0).toStdString();
            EXPECT_LE(std::llabs(time.secsTo(QDateTime::currentDateTime())), 60);

            // The camera queues events only for a subscription the client has made.
            ASSERT_TRUE(liveclient::WaitUntil(
                [&] { return live.run.onvif().Events().Dump().rfind("0 subscription(s)", 0) != 0; }, kRowWaitMs))
                << live.run.onvif().Events().Dump();
            // The event comes when a pull point pulled once per session pass (held up to 20 s,
            // the passes 22 s apart) would have had no pull outstanding.
            liveclient::Spin(kBetweenPullsMs);
            QElapsedTimer raised;
            raised.start();
            live.run.onvif().RaiseMotion(true, std::time(nullptr));
            // A pull is always outstanding at the camera, which answers it at once.
            const int cameraRowTick = ticks.ticksAtRows(2, kOnvifPullWaitMs);
            ASSERT_NE(cameraRowTick, -1) << live.run.onvif().Events().Dump();
            EXPECT_LE(raised.elapsed(), kOnvifEventLimitMs);
            ASSERT_EQ(ticks.arrivals.size(), 2) << cell(0, 1).toStdString();
            EXPECT_EQ(cameraRowTick, ticks.arrivals.at(1) + 1);
            // The newest row is at the top.
            EXPECT_EQ(cell(0, 1), QStringLiteral("%1 %2").arg(onvifDevice(camera)->Name, camera->itemName()));
            EXPECT_EQ(cell(0, 2), LoadStringFromID(148));
            EXPECT_EQ(cell(0, 3), LoadStringFromID(147));
            EXPECT_EQ(cell(1, 1), deviceRow);

        },
        options);
}

TEST(AlarmClient, ALinkedMotionAlarmTakesAPictureRecordsPopsUpAndSoundsOnce)
{
    auto sound = std::make_shared<vn::audio::CapturingAlarmSound>(true);
    vn::audio::InstallAlarmSound(sound);
    liveclient::Options options;
    // Channel 0 links everything, channel 1 the sound alone.
    options.alarmLinkages = {"0:0:0:crps", "0:1:0:s"};
    runClient(
        [&](Live& live) {
            DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
            distributor->alarmSoundControl(true);
            distributor->alarmPopupControl(true);
            alarm_tablemodel* list = alarm_tablemodel::getATModel();
            // Recording and popup end a few seconds after the channel's last alarm.
            list->setLinkageInterval(6000);
            vnChannelData* ch0 = live.channels.at(0);
            // The client runs inside this test program, so the default tone beside "the
            // executable" would be looked for beside the test: the home's own copy of the
            // generated tone is named instead.
            const QString tone = live.run.folder() + QStringLiteral("/Alarm.WAV");
            Model_ServiceLocator::getSettings()->soundMotiondetection.setValue(tone);

            // Two alarms within a second: one sound, a second after the first alarm's row. The
            // delay is taken from the row's arrival, which a loaded machine may hold back.
            std::vector<std::chrono::steady_clock::time_point> rowsAt;
            const QMetaObject::Connection rowsWatch = QObject::connect(
                list->model(), &QAbstractItemModel::rowsInserted,
                [&] { rowsAt.push_back(std::chrono::steady_clock::now()); });
            ASSERT_TRUE(live.run.sim().PushAlarm(kMotionReport, 0, true));
            liveclient::Spin(300);
            ASSERT_TRUE(live.run.sim().PushAlarm(kMotionReport, 1, true));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return list->model()->rowCount() >= 2; }, kRowWaitMs));
            QObject::disconnect(rowsWatch);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !sound->Plays().empty(); }, kRowWaitMs));
            ASSERT_EQ(rowsAt.size(), 2u);
            const auto firstRowAt = rowsAt.front();
            // A loaded machine may hand the second alarm over after the first one's sound: the
            // second then sounds on its own, and the two were not within the sound's delay.
            const bool bothBeforeTheSound = rowsAt.back() < sound->Plays().front().at;
            if (bothBeforeTheSound) {
                // Long enough for a second play a second after the second alarm's row.
                liveclient::Spin(1500);
            } else {
                liveclient::WaitUntil([&] { return sound->Plays().size() >= 2; }, kRowWaitMs);
            }
            const auto plays = sound->Plays();
            ASSERT_EQ(plays.size(), bothBeforeTheSound ? 1u : 2u) << "the second row came "
                << std::chrono::duration_cast<std::chrono::milliseconds>(rowsAt.back() - firstRowAt).count()
                << " ms after the first";
            EXPECT_EQ(QString::fromStdString(plays.front().path), tone);
            QFile wav(tone);
            ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
            const QByteArray header = wav.read(12);
            EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE"));
            const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(plays.front().at - firstRowAt);
            // Not before the sound's delay. How long after it depends on the GUI thread, which
            // the popup's start may hold for seconds on a loaded machine.
            EXPECT_GE(delay.count(), 900);

            // The popup: the dialog at (200, 100), the channel painting in cell 0.
            Dialog_Base* popup = WindowServices::alarmPopupDialog();
            AlarmVideoScreen* screen = WindowServices::alarmVideoScreen();
            ASSERT_NE(popup, nullptr);
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(popup->isVisible());
            EXPECT_EQ(popup->pos(), QPoint(200, 100));
            ASSERT_FALSE(screen->videos().isEmpty());
            VNPreviewVideoForEmap* first = screen->videos().at(0);
            EXPECT_EQ(first->channel(), ch0);
            ASSERT_NE(first->video(), nullptr);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return vntest::ShowsThePattern(first->video()->m_pVideoWidget); },
                                              kPictureWaitMs));
            EXPECT_EQ(screen->videos().value(1) != nullptr ? screen->videos().at(1)->channel() : nullptr, nullptr);

            // The picture: a JPEG in "Alarm Capture", named in blue in column 4 of its row.
            alarm_modelitem* row = nullptr;
            for (alarm_modelitem* item : list->items()) {
                if (item->chName == ch0->itemName()) row = item;
            }
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return row->picDone; }, kLinkageWaitMs));
            const QFileInfo picture(row->picPath);
            EXPECT_TRUE(row->picPath.contains(QStringLiteral("Alarm Capture"))) << row->picPath.toStdString();
            EXPECT_EQ(picture.suffix(), QStringLiteral("jpg"));
            QImageReader reader(row->picPath);
            EXPECT_FALSE(reader.read().isNull()) << reader.errorString().toStdString();
            const int rowIndex = list->items().size() - 1 - list->items().indexOf(row);
            EXPECT_EQ(cell(rowIndex, 4), picture.fileName());
            EXPECT_TRUE(blue(rowIndex, 4));

            // The end: recording and popup stop after the last alarm, the dialog hides, and the
            // recording is a file ffprobe reads, named in column 5.
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !popup->isVisible(); }, kLinkageWaitMs));
            EXPECT_EQ(first->channel(), nullptr);
            ASSERT_TRUE(liveclient::WaitUntil(
                [&] {
                    const alarm_tablemodel::_AlarmProcess_s* process = list->process(ch0);
                    return process == nullptr || process->stream == nullptr;
                },
                kLinkageWaitMs));
            EXPECT_TRUE(row->recPath.contains(QStringLiteral("Alarm Record"))) << row->recPath.toStdString();
            const auto probe = vn::testmedia::ProbeStream(row->recPath.toStdString(), "v");
            const auto codec = probe.find("codec_name");
            EXPECT_TRUE(codec != probe.end() && !codec->second.empty()) << row->recPath.toStdString();
            EXPECT_EQ(cell(rowIndex, 5), QFileInfo(row->recPath).fileName());
            EXPECT_TRUE(blue(rowIndex, 5));
        },
        options);
    vn::audio::InstallAlarmSound(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
