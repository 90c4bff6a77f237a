// The per-device object against the simulated device over loopback: logins in both modes,
// the failures, the lock-out and the device's pushed reports end to end.

#include <QJsonObject>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "Model_ServiceLocator.h"
#include "QDataBaseEvent.h"
#include "VNEventTypes.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "devBase.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vngroupChTable.h"

using namespace devitemtest;

namespace {

constexpr uint16_t kReportRequest = 890;
constexpr int kLoginWaitMs = 20000;

// Returns null when the simulator cannot start, so each test must check Rig::sim before using it.
// The password of the default user matches the default password of Rig, which lets a plain Rig log
// in.
std::unique_ptr<devsim::CDevSim> StartNvr(std::vector<devsim::DevSimUser> users = {{"admin", "123456"}},
                                          bool alarmChns = true, uint8_t analog = 0)
{
    devsim::DevSimConfig config;
    config.users = std::move(users);
    config.channels = 4;
    config.login.kind = devsim::SimDeviceKind::Nvr;
    config.login.GetAlarmChns = alarmChns;
    config.login.AnalogChNum = analog;
    auto sim = std::make_unique<devsim::CDevSim>(config);
    if (!sim->Start(0)) return nullptr;
    return sim;
}

// One device object logging in to one simulated device.
struct Rig {
    // The parameter is not called sim, so the name means the member, which is already set because
    // sim is declared before dev. Port 1 only lets the object be built when the simulator did not
    // start; the test then ends at its check of sim.
    explicit Rig(int loginType, std::unique_ptr<devsim::CDevSim> device, const QString& password = "123456")
        : services(loginType), sim(std::move(device)), dev(MakeDevice(21, sim ? sim->Port() : 1, password)),
          log(dev.get())
    {
        services.addDevice(dev.get());
        dev->setTimerIntervals(DeviceIteminfo::kWaitDialogLimitMs, 50, DeviceIteminfo::kLockTickMs);
    }
    // Logs out and then delivers what is still posted while the simulator, the log and the
    // services are alive. Tests that logged out themselves pass through here a second time.
    ~Rig()
    {
        dev->logout();
        Drain();
    }

    ::testing::AssertionResult loginSucceeds()
    {
        // The log is not cleared first, so an earlier success would satisfy the wait at once.
        // Tests of a reconnect therefore count the "connect 1 0" entries instead of calling this
        // again.
        dev->login(true);
        if (!WaitUntil([&] { return log.has("connect 1 0"); }, kLoginWaitMs)) {
            return ::testing::AssertionFailure() << "no login success: " << log.joined();
        }
        return ::testing::AssertionSuccess();
    }

    Services services;
    std::unique_ptr<devsim::CDevSim> sim;
    std::unique_ptr<DeviceIteminfo> dev;
    SignalLog log;
};

// Records the capability wrapper's alarm and channel signals as short texts.
struct WrapLog : QObject {
    // Using this object as the context ends the connections when it is destroyed, so it may be
    // created in the middle of a test and go before the wrapper. The times are dropped from the
    // texts because they would differ from run to run.
    explicit WrapLog(VNDevParamWrap* wrap)
    {
        connect(wrap, &VNDevParamWrap::updatePreviewAlarmPic, this, [this](qulonglong ch, int type, int state, DateTime) {
            lines.push_back("pic " + std::to_string(ch) + " " + std::to_string(type) + " " + std::to_string(state));
        });
        connect(wrap, &VNDevParamWrap::updateChAlaram, this, [this](qulonglong ch, int type, int state, DateTime) {
            lines.push_back("alarm " + std::to_string(ch) + " " + std::to_string(type) + " " + std::to_string(state));
        });
        connect(wrap, &VNDevParamWrap::updateChState, this, [this](int ch, int type) {
            lines.push_back("state " + std::to_string(ch) + " " + std::to_string(type));
        });
        connect(wrap, &VNDevParamWrap::queryDevStatus, this, [this]() { lines.push_back("query"); });
        connect(wrap, &VNDevParamWrap::videoLossReq, this, [this](bool lost, int ch) {
            lines.push_back("loss " + std::to_string(int(lost)) + " " + std::to_string(ch));
        });
    }
    // Compares only the start of each line: "alarm" counts the alarms of all channels, "state 1 0"
    // just the state lines of channel 1 with type 0. Lines shorter than the prefix do not match.
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    std::string joined() const
    {
        std::string out;
        for (const auto& l : lines) out += l + "; ";
        return out;
    }
    std::vector<std::string> lines;
};

// The stored rows of TGroupChannel for one device, as "number name" in number order.
std::vector<std::string> StoredChannels(quint64 deviceId)
{
    struct Receiver : QObject {
        bool done = false;
        // Qt passes events of user-defined types to customEvent(). Only operation 3 on the channel
        // table ends the wait; other events are ignored.
        void customEvent(QEvent* e) override
        {
            if (int(e->type()) == VNEvent::DbGroupChannel && static_cast<QDataBaseEvent*>(e)->operation() == 3) {
                done = true;
            }
        }
    } receiver;
    QMap<quint64, vnChannelData*> rows;
    vngroupChTable().getChannel(rows, &receiver);
    EXPECT_TRUE(WaitUntil([&] { return receiver.done; })) << "the channel table did not answer";
    std::map<quint64, std::string> byNumber;
    for (vnChannelData* ch : rows) {
        // The query is not limited to one device, so the rows are filtered here; the map then puts
        // them in number order, whatever order they came in.
        if (ch->m_nDeviceID == deviceId) byNumber[ch->m_nChannelNo] = ch->itemName().toStdString();
    }
    // The rows handed out by getChannel() are the caller's to delete. Their names have been copied
    // into strings by now, so nothing refers to them any more.
    qDeleteAll(rows);
    std::vector<std::string> out;
    for (const auto& entry : byNumber) out.push_back(std::to_string(entry.first) + " " + entry.second);
    return out;
}

// The device's channels in the tree, as "number name" in number order.
std::vector<std::string> TreeChannels(vnTreeModel& tree, quint64 deviceId)
{
    std::map<quint64, std::string> byNumber;
    // These channel objects stay with the tree and are not deleted, unlike the rows read from the
    // table above.
    for (vnChannelData* ch : tree.getChannelbyDevID(deviceId)) byNumber[ch->m_nChannelNo] = ch->itemName().toStdString();
    std::vector<std::string> out;
    for (const auto& entry : byNumber) out.push_back(std::to_string(entry.first) + " " + entry.second);
    return out;
}

}  // namespace

// A recorder whose four channels were named comes back once answering no channel count:
// the tree and the stored rows keep all four with their names. It comes back again with
// two channels: channels 3 and 4 (numbers 2 and 3) go, from the tree and the table.
TEST(DeviceItemSimLogin, ALoginWithoutAChannelCountKeepsTheStoredChannels)
{
    Rig r(0, StartNvr());
    ASSERT_TRUE(r.sim);
    ASSERT_TRUE(r.loginSucceeds());
    vnTreeModel& tree = *r.services.tree;
    ASSERT_TRUE(WaitUntil([&] { return tree.getChannelbyDevID(21).size() == 4; })) << "the channels were not stored";
    for (vnChannelData* ch : tree.getChannelbyDevID(21)) {
        // The name is set in the tree item and then written to the table, so both hold it. A
        // channel deleted and created again would come back without this name, which is how the
        // later checks notice it.
        ch->setTreeItemName(QStringLiteral("Gate %1").arg(ch->m_nChannelNo));
        ASSERT_TRUE(vngroupChTable().modChannel(*ch));
    }
    const std::vector<std::string> named{"0 Gate 0", "1 Gate 1", "2 Gate 2", "3 Gate 3"};
    ASSERT_EQ(StoredChannels(21), named);

    // The count has to change before the links drop, or the reconnect could still be answered with
    // four channels.
    r.sim->SetLoginChannelCount(0);
    r.sim->DropLinks();
    // The first login already logged one success, so the second entry marks the automatic
    // reconnect.
    ASSERT_TRUE(WaitUntil([&] { return r.log.count("connect 1 0") == 2; }, 60000)) << r.log.joined();
    Spin(300);
    EXPECT_EQ(r.dev->m_loginRsp.value("ChannelNum").toInt(), 0) << "the device answered no channels";
    EXPECT_EQ(r.dev->ChannelNum, 4u);
    EXPECT_EQ(TreeChannels(tree, 21), named);
    EXPECT_EQ(StoredChannels(21), named);

    // A count of 2 is taken as a real answer, unlike 0: numbers 0 and 1 stay with their names, 2
    // and 3 are removed.
    r.sim->SetLoginChannelCount(2);
    r.sim->DropLinks();
    ASSERT_TRUE(WaitUntil([&] { return r.log.count("connect 1 0") == 3; }, 60000)) << r.log.joined();
    Spin(300);
    EXPECT_EQ(r.dev->ChannelNum, 2u);
    const std::vector<std::string> kept{"0 Gate 0", "1 Gate 1"};
    EXPECT_EQ(TreeChannels(tree, 21), kept);
    EXPECT_EQ(StoredChannels(21), kept);
}

TEST(DeviceItemSimLogin, LoginToAFourChannelRecorderInBothModes)
{
    for (int loginType : {0, 1}) {
        SCOPED_TRACE(loginType == 0 ? "account mode" : "device-login mode");
        Rig r(loginType, StartNvr());
        ASSERT_TRUE(r.sim);
        // Set before the login so that the first status report already shows channel 3 offline;
        // getChState() then gives -1 for it and 2 for the three others.
        r.sim->Channels().SetOnline(3, false);
        ASSERT_TRUE(r.loginSucceeds());
        EXPECT_EQ(r.dev->m_loginStatus, 1);
        EXPECT_EQ(r.dev->m_connState, 0);
        EXPECT_EQ(r.dev->m_devType, 3);
        EXPECT_EQ(r.dev->ChannelNum, 4u);
        EXPECT_TRUE(r.dev->m_isOnline);
        EXPECT_FALSE(r.dev->m_lastLoginTime.isEmpty());
        EXPECT_EQ(r.dev->m_loginRsp.value("ChannelNum").toInt(), 4);
        // The wrapper asks once at login, the object once more through the worker.
        EXPECT_TRUE(WaitUntil([&] {
            return r.sim->SeenCount(kReportRequest, 611) >= 2 && r.sim->SeenCount(kReportRequest, 610) >= 2;
        })) << r.sim->SeenCount(kReportRequest, 611) << " " << r.sim->SeenCount(kReportRequest, 610);
        EXPECT_TRUE(WaitUntil([&] { return r.dev->getChState(0) == 2 && r.dev->getChState(3) == -1; }));
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(r.dev->getChState(ch), 2) << ch;
        EXPECT_FALSE(r.dev->m_queryAfterLogin);
        // The modes keep channels in different places: device-login mode holds them in the object
        // itself with an online status of 1 or 0, account mode stores them in the tree.
        if (loginType == 1) {
            ASSERT_EQ(r.dev->m_channels.size(), 4);
            EXPECT_TRUE(r.log.has("open -1")) << r.log.joined();
            EXPECT_EQ(r.dev->m_channels[0]->m_nPreviewStatus, 1) << "online";
            EXPECT_EQ(r.dev->m_channels[3]->m_nPreviewStatus, 0) << "offline";
        } else {
            EXPECT_EQ(r.services.tree->getChannelbyDevID(21).size(), 4) << "the new channels were stored";
        }
        r.dev->logout();
        EXPECT_EQ(r.dev->m_connState, 1);
        EXPECT_EQ(r.dev->m_dev, nullptr);
    }
}

TEST(DeviceItemSimLogin, RefusedLoginsGiveTheirCodes)
{
    {
        SCOPED_TRACE("wrong password, account mode");
        Rig r(0, StartNvr(), "wrong");
        ASSERT_TRUE(r.sim);
        r.dev->login(true);
        ASSERT_TRUE(WaitUntil([&] { return r.log.has("connect 5 0"); }, kLoginWaitMs)) << r.log.joined();
        EXPECT_EQ(r.dev->m_connState, 1);
        EXPECT_EQ(r.dev->m_dev, nullptr);
        // The attempts are counted after the logout; the facade is gone, so 1.5 seconds must pass
        // without one more login at the simulator.
        const int attempts = r.sim->LoginCount();
        Spin(1500);
        EXPECT_EQ(r.sim->LoginCount(), attempts) << "a logged-out device does not retry";
    }
    {
        SCOPED_TRACE("wrong password, device-login mode");
        Rig r(1, StartNvr(), "wrong");
        ASSERT_TRUE(r.sim);
        r.dev->login(true);
        ASSERT_TRUE(WaitUntil([&] { return r.log.has("connect 5 0"); }, kLoginWaitMs)) << r.log.joined();
        EXPECT_EQ(r.dev->m_connState, 2);
        EXPECT_NE(r.dev->m_dev, nullptr);
    }
    {
        SCOPED_TRACE("disabled user");
        Rig r(1, StartNvr({{"admin", "123456", devsim::SimLoginAck::kUserDisabled}}));
        ASSERT_TRUE(r.sim);
        r.dev->login(true);
        ASSERT_TRUE(WaitUntil([&] { return r.log.has("connect 9 0"); }, kLoginWaitMs)) << r.log.joined();
        EXPECT_EQ(r.dev->m_loginStatus, 9);
    }
}

// A device whose links drop and which refuses new ones is reported lost only after the
// third "close" in a row; it then keeps its facade, which goes on reconnecting.
TEST(DeviceItemSimLogin, ALostDeviceIsMarkedOfflineAndKeepsReconnecting)
{
    Rig r(0, StartNvr());
    ASSERT_TRUE(r.sim);
    ASSERT_TRUE(r.loginSucceeds());
    // New links are refused before the old ones drop; the other way round, the first reconnect
    // could succeed before three closes had come.
    ASSERT_TRUE(r.sim->SetRefuseLinks(true));
    r.sim->DropLinks();
    // The entry ends in 1 for a device lost after a successful login; the same loss on an object
    // that never logged in ends in 0.
    ASSERT_TRUE(WaitUntil([&] { return r.log.has("connect 2 1"); }, 60000)) << r.log.joined();
    EXPECT_EQ(r.log.count("connect 2"), 1) << "one loss: " << r.log.joined();
    EXPECT_EQ(r.dev->m_connState, 2);
    EXPECT_FALSE(r.dev->m_isOnline);
    EXPECT_NE(r.dev->m_dev, nullptr);
    // No login() follows: the second success must come from the facade that was kept.
    ASSERT_TRUE(r.sim->SetRefuseLinks(false));
    EXPECT_TRUE(WaitUntil([&] { return r.log.count("connect 1 0") == 2; }, 60000)) << r.log.joined();
}

TEST(DeviceItemSimLogin, ALockedOutDeviceCountsDown)
{
    Rig r(1, StartNvr());
    ASSERT_TRUE(r.sim);
    r.dev->setTimerIntervals(DeviceIteminfo::kWaitDialogLimitMs, 50, 5);
    devsim::SimLockoutRecord lockout;
    lockout.times = 30;
    lockout.loginlimitcount = 5;
    r.sim->SetLockout(lockout);
    r.dev->login(true);
    ASSERT_TRUE(WaitUntil([&] { return r.dev->m_loginStatus == 12; }, kLoginWaitMs)) << r.log.joined();
    EXPECT_EQ(r.dev->m_loginLimit, QStringLiteral("5"));
    EXPECT_TRUE(r.log.has("connect 12 0")) << r.log.joined();
    ASSERT_NE(r.dev->m_lockTimer, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !r.dev->m_lockTimer->isActive(); }, 10000));
    EXPECT_EQ(r.dev->m_lockSeconds, QStringLiteral("0"));
}

// Alarm reports of the long form: the picture signal comes before the alarm signal of the
// same channel; a repeated report repeats only the channel that is still on.
TEST(DeviceItemSimLogin, PushedAlarmReportsReachTheSignals)
{
    Rig r(0, StartNvr());
    ASSERT_TRUE(r.sim);
    ASSERT_TRUE(r.loginSucceeds());
    // The login itself triggers two status queries. Their answers must be through before the
    // recorder is attached, or their signals could mix with those of the pushed report.
    ASSERT_TRUE(WaitUntil([&] { return r.sim->SeenCount(kReportRequest, 610) >= 2; }));
    Spin(300);
    WrapLog wrap(r.dev->m_paramWrap);
    devsim::SimAlarmReport report;
    // Bits stand for channels: 0x5 covers channels 0 and 2, and 0x4 turns the alarm on for channel
    // 2 only. Channel 0 is therefore announced with state 0, channel 2 with state 1, and channels
    // 1 and 3 not at all.
    report.enable[0] = 0x5;
    report.alarm[0] = 0x4;
    r.sim->PushAlarm(191, report);
    ASSERT_TRUE(WaitUntil([&] { return wrap.count("alarm") >= 2; })) << wrap.joined();
    Spin(200);
    EXPECT_EQ(wrap.lines, std::vector<std::string>({"pic 0 191 0", "alarm 0 191 0", "pic 2 191 1", "alarm 2 191 1"}))
        << wrap.joined();
    EXPECT_TRUE(r.log.has("report 191"));
    wrap.lines.clear();
    // Channel 0 was already announced as off, so the same report is silent about it; channel 2 is
    // still on and is announced again.
    r.sim->PushAlarm(191, report);
    ASSERT_TRUE(WaitUntil([&] { return wrap.count("alarm") >= 1; })) << wrap.joined();
    Spin(200);
    EXPECT_EQ(wrap.lines, std::vector<std::string>({"pic 2 191 1", "alarm 2 191 1"})) << wrap.joined();
}

// A channel-state report asks for the all-status report once, after the delay; a second
// request while it waits is absorbed.
TEST(DeviceItemSimLogin, ChannelStateReportsQueryTheStatusOnceAfterTheDelay)
{
    Rig r(1, StartNvr());
    ASSERT_TRUE(r.sim);
    // Longer than the 50 ms of Rig, so the check that no query has gone out yet can run before the
    // delay ends.
    r.dev->setTimerIntervals(DeviceIteminfo::kWaitDialogLimitMs, 400, DeviceIteminfo::kLockTickMs);
    ASSERT_TRUE(r.loginSucceeds());
    ASSERT_TRUE(WaitUntil([&] { return r.sim->SeenCount(kReportRequest, 610) >= 2; }));
    Spin(300);
    WrapLog wrap(r.dev->m_paramWrap);
    const int before = r.sim->SeenCount(kReportRequest, 610);
    ASSERT_TRUE(r.sim->SetChannelOnline(1, true));
    // The second call sets the same state again but still sends a report, which gives two "state 1
    // 0" lines and two query requests for one status query.
    ASSERT_TRUE(r.sim->SetChannelOnline(1, true));
    ASSERT_TRUE(WaitUntil([&] { return wrap.count("query") >= 2; })) << wrap.joined();
    EXPECT_EQ(wrap.count("state 1 0"), 2) << wrap.joined();
    EXPECT_EQ(r.sim->SeenCount(kReportRequest, 610), before) << "nothing before the delay";
    EXPECT_TRUE(WaitUntil([&] { return r.sim->SeenCount(kReportRequest, 610) == before + 1; }));
    // Twice the delay, so a second query, had it been queued, would have been sent by now.
    Spin(800);
    EXPECT_EQ(r.sim->SeenCount(kReportRequest, 610), before + 1) << "the second request was absorbed";
}

TEST(DeviceItemSimLogin, VideoLossInTheFirstStatusReportIsAnnouncedOnce)
{
    // Video loss is reported for analog channels only.
    Rig r(0, StartNvr({{"admin", "123456"}}, true, 4));
    ASSERT_TRUE(r.sim);
    r.sim->Channels().SetVideoLoss(1, true);
    std::vector<std::string> losses;
    // Connected before the login, because the loss is already part of the first status report.
    QObject::connect(r.dev->m_paramWrap, &VNDevParamWrap::videoLossReq, [&](bool lost, int ch) {
        losses.push_back(std::to_string(int(lost)) + " " + std::to_string(ch));
    });
    ASSERT_TRUE(r.loginSucceeds());
    ASSERT_TRUE(WaitUntil([&] { return !losses.empty(); })) << "no video loss announced";
    Spin(500);
    // Status is queried twice after a login, and both answers can carry the loss, yet it is
    // announced once: lost is 1 on channel 1.
    EXPECT_EQ(losses, std::vector<std::string>({"1 1"}));
}

// In device-login mode an administrator who still has the factory password is sent to
// change it: the login is cancelled without status signals.
TEST(DeviceItemSimLogin, AnAdministratorWithTheFactoryPasswordIsSentToChangeIt)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    ASSERT_NE(settings, nullptr);
    settings->m_bFactoryPasswordCheck = true;
    for (int loginType : {1, 0}) {
        SCOPED_TRACE(loginType == 1 ? "device-login mode" : "account mode");
        Rig r(loginType, StartNvr({{"admin", DeviceIteminfo::kFactoryPassword}}), DeviceIteminfo::kFactoryPassword);
        ASSERT_TRUE(r.sim);
        r.dev->login(true);
        if (loginType == 1) {
            ASSERT_TRUE(WaitUntil([&] { return r.log.has("cancel"); }, kLoginWaitMs)) << r.log.joined();
            Spin(100);
            EXPECT_FALSE(r.log.has("connect 1 0")) << "no success is announced: " << r.log.joined();
            EXPECT_FALSE(r.dev->m_isOnline);
        } else {
            // login() was already called above; the call inside loginSucceeds() finds a facade or
            // an online device and does nothing, so only the wait matters.
            ASSERT_TRUE(r.loginSucceeds()) << "account mode does not check";
            EXPECT_FALSE(r.log.has("cancel"));
        }
    }
    settings->m_bFactoryPasswordCheck = false;
}

// A face-capable device is stored as such at login and announces its face alarms.
TEST(DeviceItemSimLogin, FaceSupportComesFromTheLoginResponse)
{
    devsim::DevSimConfig config;
    config.channels = 4;
    config.login.kind = devsim::SimDeviceKind::Nvr;
    config.login.ControlBitArray[0] = 0xC0;  // face alarms and face requests
    auto sim = std::make_unique<devsim::CDevSim>(config);
    ASSERT_TRUE(sim->Start(0));
    Services services(0);
    auto dev = MakeDevice(61, sim->Port());
    dev->ChannelNum = 4;  // counts as stored: only the face support changes
    services.addDevice(dev.get());
    SignalLog log(dev.get());
    int faceAlarmSignals = 0;
    QObject::connect(dev.get(), &DeviceIteminfo::supportFaceAlarm, [&] { ++faceAlarmSignals; });
    dev->login(true);
    ASSERT_TRUE(WaitUntil([&] { return log.has("connect 1 0"); }, kLoginWaitMs)) << log.joined();
    EXPECT_TRUE(dev->SupportFaceOP);
    EXPECT_TRUE(DeviceIteminfo::b_supportFaceAlarm);
    EXPECT_EQ(faceAlarmSignals, 1);
    EXPECT_TRUE(log.has("channels 1")) << "the changed face support is stored: " << log.joined();
    // There is no Rig here, so its clean-up is repeated by hand while the log and the simulator
    // still exist.
    dev->logout();
    Drain();
}
