/*
 * Gives the tree tests their shared steps: putting channels into strategies, logging in a user
 * with chosen rights and handing channels to the record engine. The engine is watched indirectly:
 * its InsertChannelInfo signal fills the channel map of LocalRecShowModel, and engineChannels
 * reads that map's keys. Engine, show model and current user are shared beyond one fixture, so
 * SetUp and TearDown both empty the map, and TearDown also cuts the link and drops the user and
 * the rights. The login writes one rights row per channel, so the tree must be loaded first.
 */
#include "TreeOpsSupport.h"

#include "LocalRecShowModel.h"
#include "Model_ServiceLocator.h"
#include "VNLocalRecordOperator.h"
#include "VNUser.h"
#include "WorkerQueries.h"

namespace treeops {

namespace {
constexpr qint64 kOrdinaryID = 2;
}

void OpsTree::SetUp()
{
    // A fatal failure in the base leaves SetUp here, before the link is made.
    ASSERT_NO_FATAL_FAILURE(CheckTree::SetUp());
    // As the main window connects them: the engine announces each channel it takes on.
    m_engineLink = QObject::connect(VNLocalRecordOperator::getLocalRecOperator(),
                                    &VNLocalRecordOperator::InsertChannelInfo, LocalRecShowModel::getRecShowModel(),
                                    &LocalRecShowModel::InsertRecChnInfo);
    LocalRecShowModel::getRecShowModel()->m_channels.clear();
}

void OpsTree::TearDown()
{
    // Cut first, so that no late signal refills the map cleared on the next line.
    QObject::disconnect(m_engineLink);
    LocalRecShowModel::getRecShowModel()->m_channels.clear();
    Model_ServiceLocator::setCurUser(nullptr);
    EXPECT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TChannelRight")));
    CheckTree::TearDown();
}

void OpsTree::joinStrategy(const QList<quint64>& channels, int strategy)
{
    for (quint64 id : channels) {
        // Sets only the channel's field, without any tick; each ID must belong to a channel of the
        // tree.
        tree->getChForID(id)->m_nLocalRecordStrategy = strategy;
    }
}

QList<int> OpsTree::strategies(const QList<quint64>& channels)
{
    QList<int> out;
    for (quint64 id : channels) {
        out << tree->getChForID(id)->m_nLocalRecordStrategy;
    }
    return out;
}

QList<quint64> OpsTree::ticked(int role)
{
    QList<quint64> out;
    for (vnChannelData* ch : tree->m_channelMap) {
        if (state(ch->m_nID, role) == Qt::Checked) {
            out << ch->m_nID;
        }
    }
    return out;
}

void OpsTree::loginOrdinary(const QList<quint64>& schedulable)
{
    // Old rows go first, so a second login within a test replaces the rights instead of adding to
    // them.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TChannelRight")));
    for (vnChannelData* ch : tree->m_channelMap) {
        // Every right but the schedule right, which only the listed channels get.
        ASSERT_TRUE(tabletest::Exec(
            QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, Record, "
                           "Playback, DownloadRecord, RemoteRecord, LocalPlayBack) VALUES(?, ?, 1, 1, 1, 1, 1, 1, ?, 1)"),
            {kOrdinaryID, ch->m_nID, int(schedulable.contains(ch->m_nID))}));
    }
    auto* user = new VNUser();
    user->m_nID = kOrdinaryID;
    user->m_nType = VNUser::kTypeOrdinary;
    user->m_strName = QStringLiteral("op1");
    Model_ServiceLocator::vn_nLoginType = 0;
    // Comes after the rights rows, so whatever looks up the new user's rights finds them.
    Model_ServiceLocator::setCurUser(user);
}

void OpsTree::scheduleInEngine(const QList<quint64>& channels)
{
    for (quint64 id : channels) {
        VNLocalRecordOperator::getLocalRecOperator()->InsertNewRow(tree->getChForID(id), 10);
    }
}

QList<quint64> OpsTree::engineChannels()
{
    return LocalRecShowModel::getRecShowModel()->m_channels.keys();
}

void DeviceGroupsTree::loadTree()
{
    for (quint64 id = 1; id <= 6; ++id) {
        addDevice(id);
    }
    // A group row holds ID, parent and name; a channel row starts with ID, group and device. #103
    // sits in D1 but belongs to device 2.
    tree.load({{checktest::kTop, 0, "Top"},
               {kD1, checktest::kTop, "D1"},
               {kD2, checktest::kTop, "D2"},
               {kD3, checktest::kTop, "D3"},
               {kD4, checktest::kTop, "D4"},
               {kParent, checktest::kTop, "P"},
               {kD5, kParent, "D5"},
               {kOffline, checktest::kTop, "OFF"}},
              {{101, kD1, 1, 0},
               {102, kD1, 1, 1},
               {103, kD1, 2, 5},
               {201, kD2, 2, 0},
               {202, kD2, 2, 1},
               {301, kD3, 3, 0},
               {302, kD3, 3, 1},
               {401, kD4, 4, 0},
               {501, kD5, 5, 0},
               {601, kOffline, 6, 0}});
    ASSERT_EQ(treetest::Shape(*tree), "Top(D1(#101 #102 #103) D2(#201 #202) D3(#301 #302) D4(#401) OFF(#601) P(D5(#501)))");
    for (vnGroupData* group : tree->m_groupMap) {
        // Status 1 stands for offline. It is set by hand after the load, and P, which holds no
        // channel itself, counts as online.
        group->m_nStatus = group->m_nID == kOffline ? 1 : 0;
    }
}

DeviceIteminfo* DeviceGroupsTree::device(quint64 id)
{
    return devices.m_devMap.value(id);
}

}  // namespace treeops
