// Channel and group states in the tree as a simulated device logs in, drops its links and
// reports channels going away and coming back.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

using namespace devitemtest;

namespace {

constexpr int kLoginWaitMs = 20000;
constexpr quint64 kDeviceID = 21;
constexpr quint64 kGroupID = 8;

// A four-channel recorder whose group and channels were loaded into the tree, logged in
// with the rest of the device list.
struct SimTree {
    SimTree()
    {
        devsim::DevSimConfig config;
        config.users = {{"admin", "123456"}};
        config.channels = 4;
        config.login.kind = devsim::SimDeviceKind::Nvr;
        sim = std::make_unique<devsim::CDevSim>(config);
        started = sim->Start(0);
        dev = MakeDevice(kDeviceID, sim->Port());
        dev->GroupID = kGroupID;
        dev->ChannelNum = 4;
        dev->AnalogNum = 0;
        services.addDevice(dev.get());

        vnTreeModel& tree = *services.tree;
        auto* group = new vnGroupData;
        group->m_nID = kGroupID;
        group->m_nParentID = 1;
        group->m_strName = QStringLiteral("recorder");
        tree.m_groupMap.insert(kGroupID, group);
        tree.addChild(static_cast<vnItemData*>(nullptr), group);
        for (quint64 no = 0; no < 4; ++no) {
            auto* ch = new vnChannelData;
            ch->m_nID = 500 + no;
            ch->m_nGroupID = kGroupID;
            ch->m_nDeviceID = kDeviceID;
            ch->m_nChannelNo = no;
            ch->m_strName = QStringLiteral("ch%1").arg(no);
            EXPECT_TRUE(tree.addChannel(ch, false));
        }
    }
    ~SimTree()
    {
        vnTreeModel::setOpenPreviewHook(nullptr);
        dev->logout();
        Drain();
    }

    vnChannelData* channel(quint64 no) { return services.tree->getChForID(500 + no); }
    vnGroupData* group() { return services.tree->getGroupByGrpID(kGroupID); }

    ::testing::AssertionResult logsIn()
    {
        services.devices->LoginAllDevice();
        if (!WaitUntil([&] { return dev->m_loginStatus == DeviceIteminfo::kStatusSuccess && channel(3)->m_bOnline; },
                       kLoginWaitMs)) {
            return ::testing::AssertionFailure() << "no login, status " << dev->m_loginStatus;
        }
        return ::testing::AssertionSuccess();
    }

    Services services{0};
    std::unique_ptr<devsim::CDevSim> sim;
    bool started = false;
    std::unique_ptr<DeviceIteminfo> dev;
};

}  // namespace

TEST(TreeSimStates, LoginTurnsChannelsAndTheGroupIconOnline)
{
    QList<vnChannelData*> restarted;  // outlives the device and its hook
    SimTree t;
    ASSERT_TRUE(t.started);
    vnTreeModel::setOpenPreviewHook([&](vnChannelData* ch) { restarted << ch; });
    EXPECT_EQ(t.group()->m_nStatus, 1) << "offline before the login";
    ASSERT_TRUE(t.logsIn());
    ASSERT_TRUE(WaitUntil([&] { return t.group()->m_nStatus == 0; }));
    for (quint64 no = 0; no < 4; ++no) {
        EXPECT_EQ(t.channel(no)->m_nPreviewStatus, 1) << no;
        EXPECT_TRUE(t.channel(no)->m_bOnline) << no;
    }
    const QModelIndex groupIndex = t.services.tree->getModelIndex(t.group());
    const QIcon icon = t.services.tree->data(groupIndex, Qt::DecorationRole).value<QIcon>();
    EXPECT_EQ(icon.cacheKey(), Model_ServiceLocator::vn_GrpOnline->cacheKey());
    ASSERT_GE(restarted.size(), 4) << "each login restarts the previews of the device's channels";
    EXPECT_EQ(restarted.mid(0, 4), QList<vnChannelData*>({t.channel(0), t.channel(1), t.channel(2), t.channel(3)}));

    // A channel reported offline, and a record-state report that changes no row.
    ASSERT_TRUE(t.sim->SetChannelOnline(2, false));
    ASSERT_TRUE(WaitUntil([&] { return t.channel(2)->m_nPreviewStatus == 0; }));
    EXPECT_FALSE(t.channel(2)->m_bOnline);
    QSignalSpy rows(t.services.tree.get(), &QAbstractItemModel::dataChanged);
    t.channel(1)->m_nPreviewStatus = 2;
    t.services.tree->updateChStates(t.dev.get(), 1, true, 1);
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(t.channel(1)->m_nPreviewStatus, 2);
    EXPECT_TRUE(t.channel(1)->m_bOnline);

    t.dev->logout();
    for (quint64 no = 0; no < 4; ++no) EXPECT_EQ(t.channel(no)->m_nPreviewStatus, 0) << no;
    EXPECT_EQ(t.group()->m_nStatus, 1);
}

TEST(TreeSimStates, APreviewedChannelStopsOneSecondAfterTheLinksDrop)
{
    SimTree t;
    ASSERT_TRUE(t.started);
    ASSERT_TRUE(t.logsIn());
    vnChannelData* ch = t.channel(0);
    ch->setPreviewStatus(2, true);
    QSignalSpy video(ch, &vnChannelData::videoState);
    ASSERT_TRUE(t.sim->SetRefuseLinks(true));
    t.sim->DropLinks();
    ASSERT_TRUE(WaitUntil([&] { return ch->m_nPreviewStatus == 3; }, 60000));
    // The stop waits for the one-second timer (its timing is the node test's business; a
    // loaded machine may notice status 3 late).
    EXPECT_TRUE(ch->m_alarmTimer.isActive() || video.count() > 0);
    EXPECT_EQ(ch->m_alarmTimer.interval(), 1000);
    ASSERT_TRUE(WaitUntil([&] { return video.count() > 0; }, 5000));
    EXPECT_TRUE(video.at(0).at(0).toBool());
    EXPECT_FALSE(ch->m_alarmTimer.isActive());
    EXPECT_EQ(t.channel(1)->m_nPreviewStatus, 0) << "an unpreviewed channel only goes offline";
    EXPECT_EQ(t.group()->m_nStatus, 1);
    ASSERT_TRUE(t.sim->SetRefuseLinks(false));
}

// Links that drop and come back at once: the channel passes through 3 and resumes with
// videoState(false) instead of being stopped.
TEST(TreeSimStates, LinksBackWithinTheSecondResumeInsteadOfStopping)
{
    SimTree t;
    ASSERT_TRUE(t.started);
    ASSERT_TRUE(t.logsIn());
    vnChannelData* ch = t.channel(1);
    ch->setPreviewStatus(2, true);
    // However slowly the links come back on a loaded machine, they come back before the stop.
    ch->m_alarmTimer.setInterval(60000);
    // The statuses the channel's row showed, each change once.
    QList<int> seen{2};
    QObject watcher;
    QObject::connect(t.services.tree.get(), &QAbstractItemModel::dataChanged, &watcher, [&](const QModelIndex& idx) {
        if (t.services.tree->objectPointFromIndex(idx) == ch && seen.last() != ch->m_nPreviewStatus) {
            seen << ch->m_nPreviewStatus;
        }
    });
    QSignalSpy video(ch, &vnChannelData::videoState);
    QElapsedTimer clock;
    clock.start();
    t.sim->DropLinks();
    ASSERT_TRUE(WaitUntil([&] { return video.count() > 0; }, 20000));
    qint64 at = clock.elapsed();
    Spin(1500);
    ASSERT_EQ(video.count(), 1) << "after " << at << " ms";
    EXPECT_FALSE(video.at(0).at(0).toBool()) << "after " << at << " ms";
    EXPECT_EQ(seen, QList<int>({2, 3, 1}));
    EXPECT_EQ(ch->m_nPreviewStatus, 1);
}
