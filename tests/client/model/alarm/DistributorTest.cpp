// The distributor: which reports it caches and in what order, the tick that hands them to
// the alarm list, the immediate cell effects, the switches and the one shared object.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QtTest>

#include <memory>

#include "AlarmTestSupport.h"
#include "DevMsgDistributor.h"
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"
#include "alarm_modelitem.h"
#include "alarm_tablemodel.h"
#include "vnChannelData.h"

using namespace alarmtest;

TEST(Distributor, ReportCodesMapToKindsOrAreDropped)
{
    AlarmBench bench;
    DevMsgDistributor distributor;
    // With its timer stopped, this distributor leaves the reports in its cache, where the checks
    // can read them.
    distributor.StopTimer();
    // Two codes, 272 and 861, share kind 14. The dropped ones include the direct neighbours of
    // mapped codes, 190 below 191 and 251 above 250, as well as zero and a negative code.
    const struct {
        int code;
        int kind;  // -1: dropped
    } kCodes[] = {{191, 0}, {192, 1}, {213, 3}, {218, 5}, {215, 6}, {216, 7}, {187, 8}, {207, 9}, {248, 10},
                  {249, 11}, {250, 12}, {259, 13}, {272, 14}, {861, 14}, {251, -1}, {190, -1}, {0, -1}, {-5, -1}};
    for (const auto& c : kCodes) {
        distributor.distributeAlarm(bench.device, c.code, 2, 1, At(1, 2, 3));
        const QList<AlarmCache> cached = distributor.cachedAlarms(bench.device);
        // A dropped code leaves the cache empty, so there is nothing to remove before the next
        // round.
        if (c.kind < 0) {
            EXPECT_TRUE(cached.isEmpty()) << c.code;
            continue;
        }
        ASSERT_EQ(cached.size(), 1) << c.code;
        EXPECT_EQ(cached[0].type, c.kind) << c.code;
        EXPECT_EQ(cached[0].chNo, 2u);
        EXPECT_EQ(cached[0].state, 1);
        EXPECT_EQ(cached[0].alarmTime.second, 3);
        // Without this the next mapped code would find two cached alarms and the size check would
        // fail.
        distributor.removeAlarmDev(bench.device);
    }
    // The disk path has its own filter: 213, which is kind 3 as a channel alarm, becomes a disk
    // alarm here, while 191 is refused. The single entry has channel 0 and keeps the reported
    // state 4.
    distributor.distributeHDDAlarm(bench.device, 213, 4, At(1, 2, 3));
    distributor.distributeHDDAlarm(bench.device, 191, 1, At(1, 2, 3));
    const QList<AlarmCache> disk = distributor.cachedAlarms(bench.device);
    ASSERT_EQ(disk.size(), 1);
    EXPECT_EQ(disk[0].type, ALARM_HDD);
    EXPECT_EQ(disk[0].chNo, 0u);
    EXPECT_EQ(disk[0].state, 4);
}

TEST(Distributor, JsonTextIsCopiedAndBadArgumentsCacheNothing)
{
    AlarmBench bench;
    DevMsgDistributor distributor;
    distributor.StopTimer();
    // A null text and a negative length are each refused before the device is entered, so the
    // device list stays empty as well.
    distributor.insertJsonAlarmData(bench.device, nullptr, 5);
    distributor.insertJsonAlarmData(bench.device, "{}", -1);
    EXPECT_TRUE(distributor.cachedAlarms(bench.device).isEmpty());
    EXPECT_TRUE(distributor.cachedDevices().isEmpty());

    // The length 7 covers exactly {"a":1} and cuts off the rest. Overwriting the first character
    // afterwards shows that the cache holds its own copy of the text.
    char text[] = "{\"a\":1}TRAILING";
    distributor.insertJsonAlarmData(bench.device, text, 7);
    text[0] = 'X';
    const QList<AlarmCache> cached = distributor.cachedAlarms(bench.device);
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0].type, ALARM_JSON);
    EXPECT_EQ(cached[0].jsonData, QByteArray("{\"a\":1}"));
    // Index 7 is one past the copied text: the terminator has to be there, not the T of the
    // source.
    EXPECT_EQ(cached[0].jsonData.constData()[7], '\0');
}

TEST(Distributor, TickWorksDevicesOffInReportOrderNewestFirst)
{
    AlarmBench bench;
    // Declared before the distributor, so it is destroyed after the cache that holds its pointer.
    DeviceIteminfo other(false, nullptr);
    other.ID = 99;
    DevMsgDistributor distributor;
    distributor.StopTimer();
    // The reports are interleaved on purpose. The bench's device reports first and third but is
    // listed once, at the place of its first report, and a null device is kept as an entry of its
    // own.
    distributor.distributeAlarm(bench.device, 191, 0, 1, At(1, 0, 1));
    distributor.distributeAlarm(&other, 191, 0, 1, At(1, 0, 2));
    distributor.distributeAlarm(bench.device, 192, 1, 1, At(1, 0, 3));
    distributor.distributeAlarm(nullptr, 191, 0, 1, At(1, 0, 4));
    EXPECT_EQ(distributor.cachedDevices(), (QList<DeviceIteminfo*>{bench.device, &other, nullptr}));
    const QList<AlarmCache> own = distributor.cachedAlarms(bench.device);
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own[0].type, ALARM_IO) << "newest first";

    // A stopped distributor keeps what arrives; an own one is made to tick here.
    distributor.processAlarmCache();
    // Ticking the stopped distributor by hand adds no rows and leaves all three devices cached.
    EXPECT_EQ(bench.rows(), 0);
    EXPECT_EQ(distributor.cachedDevices().size(), 3);

    // The rows are checked through the shared distributor, whose tick does pass alarms on to the
    // list and empties its cache.
    DevMsgDistributor* shared = DevMsgDistributor::getmsgDistributor();
    shared->distributeAlarm(bench.device, 191, 0, 1, At(1, 0, 1));
    shared->distributeAlarm(bench.device, 192, 1, 1, At(1, 0, 3));
    shared->processAlarmCache();
    ASSERT_EQ(bench.rows(), 2);
    // The newer alarm was worked off first, so the older one ends up on top.
    EXPECT_EQ(bench.cell(0, 0), QStringLiteral("2026-03-04 01:00:01"));
    EXPECT_EQ(bench.cell(1, 0), QStringLiteral("2026-03-04 01:00:03"));
    EXPECT_TRUE(shared->cachedDevices().isEmpty());
    EXPECT_TRUE(shared->cachedAlarms(bench.device).isEmpty());
}

TEST(Distributor, RowsArriveAtTheTickNotBefore)
{
    AlarmBench bench;
    DevMsgDistributor* shared = DevMsgDistributor::getmsgDistributor();
    // Shortens the wait for the timer. The distributor is shared by the process, so the normal
    // interval is set again at the end.
    shared->setTickInterval(50);
    shared->distributeAlarm(bench.device, 191, 3, 1, At(1, 0, 1));
    // Nothing has spun the event loop since the report, so a row here would mean that the alarm
    // had bypassed the tick.
    EXPECT_EQ(bench.rows(), 0);
    EXPECT_TRUE(WaitUntil([&bench] { return bench.rows() == 1; }));
    // The text joins the device's name with the name of the channel whose number was reported.
    EXPECT_EQ(bench.cell(0, 1), QStringLiteral("Door Cam3"));
    shared->setTickInterval(DevMsgDistributor::kTickMs);
}

TEST(Distributor, OverlaysAndVideoLossReachTheCellsAtOnce)
{
    AlarmBench bench;
    std::vector<std::tuple<vnChannelData*, int, int>> overlays;
    std::vector<std::tuple<quint64, int, bool>> losses;
    // Both hooks are static and write into vectors of this function, so they have to be reset
    // before it returns. The checks in between are EXPECTs, which do not leave the function early.
    DevMsgDistributor::setPreviewPicHook([&overlays](vnChannelData* ch, int code, int state) {
        overlays.emplace_back(ch, code, state);
    });
    DevMsgDistributor::setVideoLossHook([&losses](quint64 id, int ch, bool lost) { losses.emplace_back(id, ch, lost); });
    DevMsgDistributor distributor;
    distributor.StopTimer();
    distributor.updatePreviewDrawPic(bench.device, 191, 1, 1, At(0, 0, 0));
    // The bench has channels 0 to 3, so number 9 matches none and must not reach the hook.
    distributor.updatePreviewDrawPic(bench.device, 191, 9, 1, At(0, 0, 0));
    EXPECT_EQ(overlays, (std::vector<std::tuple<vnChannelData*, int, int>>{{bench.channel(1), 191, 1}}));
    EXPECT_EQ(bench.channel(1)->m_alarmList, QList<int>{191});

    // A recorder with four analogue channels of eight: video loss of a digital channel is dropped.
    constexpr int kRecorderType = 3;
    // Channel 2 lies below the analogue count of 4 and passes; channel 5 exists among the 8 but is
    // digital, so it reaches neither the hook nor the cache.
    QJsonObject login{{"ChannelNum", 8}, {"AnalogChNum", 4}};
    bench.device->m_paramWrap = new VNDevParamWrap(bench.device);
    bench.device->m_paramWrap->init(kRecorderType, login, 0);
    distributor.distributeAlarm(bench.device, 189, 2, 1, At(0, 0, 0));
    distributor.distributeAlarm(bench.device, 189, 2, 0, At(0, 0, 0));
    distributor.distributeAlarm(bench.device, 189, 5, 1, At(0, 0, 0));
    // The first value is the device's ID 7, not the channel's ID 22; the channel is given by its
    // number.
    EXPECT_EQ(losses, (std::vector<std::tuple<quint64, int, bool>>{{7, 2, true}, {7, 2, false}}));
    // The start and the end of the loss are cached as two separate alarms.
    EXPECT_EQ(distributor.cachedAlarms(bench.device).size(), 2);
    DevMsgDistributor::setPreviewPicHook(nullptr);
    DevMsgDistributor::setVideoLossHook(nullptr);
}

TEST(Distributor, SwitchesStartOffAndSoundNeedsAnOutput)
{
    // The sound system is asked when a sound is first wanted, not when the distributor is
    // built, and only once.
    Sound().SetHasOutputDevice(true);
    DevMsgDistributor mute;
    DevMsgDistributor loud;
    Sound().SetHasOutputDevice(false);
    // This is the first time the sound is wanted, at a moment without an output. The answer
    // sticks, so the output that returns below does not help this distributor.
    mute.alarmSoundControl(true);
    EXPECT_FALSE(mute.getAlarmSoundSwitch()) << "no output when the sound was first wanted";
    Sound().SetHasOutputDevice(true);
    EXPECT_FALSE(mute.isAlarmPopupOn());
    // An output exists again at this point, so the silence comes from the switch that starts off,
    // not from a missing device.
    EXPECT_FALSE(loud.isAlarmSoundOn());
    EXPECT_FALSE(loud.getAlarmSoundSwitch());
    loud.alarmSoundControl(true);
    EXPECT_TRUE(loud.getAlarmSoundSwitch());
    EXPECT_FALSE(mute.getAlarmSoundSwitch()) << "decided once";
    Sound().SetHasOutputDevice(false);
    EXPECT_TRUE(loud.getAlarmSoundSwitch()) << "decided once";
    // The sound object is shared with the tests that follow, so it is left with an output.
    Sound().SetHasOutputDevice(true);
}

TEST(Distributor, TheAccessorHandsOutTheServiceLocatorsObject)
{
    DevMsgDistributor* before = Model_ServiceLocator::vn_msgDistributor;
    DevMsgDistributor own;
    Model_ServiceLocator::vn_msgDistributor = &own;
    EXPECT_EQ(DevMsgDistributor::getmsgDistributor(), &own);
    // Put back before the local object goes out of scope, or the locator would be left with a
    // dangling pointer.
    Model_ServiceLocator::vn_msgDistributor = before;
    // Asked first, the accessor makes the one the service locator then hands out.
    DevMsgDistributor* made = DevMsgDistributor::getmsgDistributor();
    EXPECT_EQ(made, Model_ServiceLocator::getMsgDistributor());
}
