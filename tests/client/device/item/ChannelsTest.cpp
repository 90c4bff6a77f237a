// Channel objects for new counts in both modes, their names, channel states, the device
// information query after login, and the device list's sort comparisons.

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

#include "DeviceItemTestSupport.h"
#include "VNEquipment.h"
#include "devBase.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

using namespace devitemtest;

namespace {

// The order of the list is kept, so a comparison with expected names also checks the order of the
// channels.
QStringList Names(const QList<vnChannelData*>& channels)
{
    QStringList out;
    for (vnChannelData* ch : channels) out << ch->itemName();
    return out;
}

// A tree channel of device `id` with channel number `no`, already stored.
vnChannelData* TreeChannel(vnTreeModel& tree, quint64 id, int no, quint64 rowId)
{
    // The channel goes straight into the tree's map under its row id, without a trip through the
    // store. Row ids must differ within a test, because inserting a used key replaces the earlier
    // channel.
    auto* ch = new vnChannelData(&tree);
    ch->m_nDeviceID = id;
    ch->m_nChannelNo = quint64(no);
    ch->m_nID = rowId;
    ch->setTreeItemName(QStringLiteral("stored%1").arg(no));
    tree.m_channelMap.insert(rowId, ch);
    return ch;
}

}  // namespace

// Growth from 2 to 4 channels. Channels 0 and 1 of device 5 are in the tree, so numbers 2 and 3
// are missing. Channel 2 of device 6 has one of those numbers and must not be taken for device
// 5's.
TEST(DeviceItemChannels, AccountModeCreatesOnlyTheMissingChannelsAndStoresThem)
{
    Services services(0);
    // Declared after the services, so the device is destroyed first, while the shared models are
    // still installed in the locator.
    auto dev = MakeDevice(5, 1);
    services.addDevice(dev.get());
    dev->m_dev = devBase::createDev(1);
    TreeChannel(*services.tree, 5, 0, 1000);
    TreeChannel(*services.tree, 5, 1, 1001);
    TreeChannel(*services.tree, 6, 2, 1002);  // another device's
    // The old counts match the two stored channels, so the update sees two more channels and no
    // change of the analog count.
    dev->ChannelNum = 2;
    dev->AnalogNum = 0;
    dev->updateGroupChannels(4, 0);
    // The new count holds at once. The tree gets the channels later, when the store's answer is
    // delivered by the event loop, which is why the tree is checked with a wait.
    EXPECT_EQ(dev->ChannelNum, 4u);
    ASSERT_EQ(dev->m_newChannels.size(), 2);
    // Channel numbers start at 0 and names at 1. With no analog channels, number 2 becomes IP3 and
    // number 3 becomes IP4.
    EXPECT_EQ(Names(dev->m_newChannels), QStringList({"IP3_dev5", "IP4_dev5"}));
    EXPECT_EQ(dev->m_newChannels[0]->m_nChannelNo, 2u);
    // The group comes from the device: MakeDevice puts it in group 1.
    EXPECT_EQ(dev->m_newChannels[0]->m_nGroupID, 1u);
    EXPECT_EQ(dev->m_newChannels[0]->m_nStreamType, 1u) << "gen/liveDefaultStream defaults to 1";
    // The store answers with 1032, operation 4.
    EXPECT_TRUE(WaitUntil([&] { return services.tree->getChannelbyDevID(5).size() == 4; }))
        << "stored channels join the tree";
    dev->logout();
}

// A second login that reports more channels before the store answered the first: each
// answer settles its own batch, no channel is stored twice, nothing is left unowned (the
// sanitizer build sees leaks).
TEST(DeviceItemChannels, StoreAnswersSettleTheirOwnBatches)
{
    Services services(0);
    auto dev = MakeDevice(5, 1);
    services.addDevice(dev.get());
    dev->m_dev = devBase::createDev(1);
    TreeChannel(*services.tree, 5, 0, 1000);
    dev->ChannelNum = 1;
    dev->AnalogNum = 0;
    // From 1 to 3 channels: numbers 1 and 2 go to the store as the first batch.
    dev->updateGroupChannels(3, 0);
    ASSERT_EQ(dev->m_newChannels.size(), 2);
    // The event loop has not turned since the first update, so the tree still has only channel 0.
    // The tree alone would make 1, 2 and 3 look missing; the batch being stored must count too,
    // which leaves only number 3.
    dev->updateGroupChannels(4, 0);
    ASSERT_EQ(dev->m_newChannels.size(), 1) << "channels 1 and 2 are already being stored";
    EXPECT_EQ(dev->m_newChannels[0]->m_nChannelNo, 3u);
    ASSERT_TRUE(WaitUntil([&] { return services.tree->getChannelbyDevID(5).size() == 4; }));
    // One more turn after the count is reached, so that a late answer adding a channel twice would
    // show in the numbers below.
    Drain();
    QList<quint64> numbers;
    for (vnChannelData* ch : services.tree->getChannelbyDevID(5)) numbers << ch->m_nChannelNo;
    // Sorted so that the check does not depend on the order in which the two batches joined the
    // tree.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, QList<quint64>({0, 1, 2, 3}));
    EXPECT_TRUE(dev->m_storingChannels.isEmpty());
    dev->logout();
}

// From 4 to 2 channels nothing is created, and the device count drops at once. The tree is checked
// after a turn of the event loop and then gives 2 channels for the device.
TEST(DeviceItemChannels, AccountModeFewerChannelsOnlyLowerTheCount)
{
    Services services(0);
    auto dev = MakeDevice(5, 1);
    services.addDevice(dev.get());
    for (int i = 0; i < 4; ++i) TreeChannel(*services.tree, 5, i, 2000 + i);
    dev->ChannelNum = 4;
    dev->updateGroupChannels(2, 0);
    EXPECT_EQ(dev->ChannelNum, 2u);
    EXPECT_TRUE(dev->m_newChannels.isEmpty());
    Drain();
    EXPECT_EQ(services.tree->getChannelbyDevID(5).size(), 2);
}

// The total stays 4 while the analog count goes from 0 to 2. Numbers 0 and 1 become A1 and A2, and
// the IP names start again after them: number 2 gives 2 - 2 + 1, so IP1, and number 3 gives IP2.
// The stored names are replaced.
TEST(DeviceItemChannels, AccountModeAnalogCountChangeRenamesEveryChannel)
{
    Services services(0);
    auto dev = MakeDevice(5, 1);
    services.addDevice(dev.get());
    for (int i = 0; i < 4; ++i) TreeChannel(*services.tree, 5, i, 3000 + i);
    dev->ChannelNum = 4;
    dev->AnalogNum = 0;
    dev->updateGroupChannels(4, 2);
    EXPECT_EQ(dev->AnalogNum, 2);
    EXPECT_TRUE(dev->m_newChannels.isEmpty());
    EXPECT_EQ(Names(services.tree->getChannelbyDevID(5)), QStringList({"A1_dev5", "A2_dev5", "IP1_dev5", "IP2_dev5"}));
}

// After a login whose counts need no new channels, account mode asks for the device
// information at once instead of waiting for a store answer that never comes.
TEST(DeviceItemChannels, ALoginWithoutNewChannelsRunsTheDeviceInformationQueryAtOnce)
{
    // Fewer channels than stored; the analog count alone changed.
    struct Case {
        // The channel count before the login, which is also how many channels are put in the tree.
        quint32 channels;
        // The analog count before the login. The reply gives 2 channels and 0 analog, so {4, 0}
        // loses two channels and {2, 1} keeps its total but loses the analog one.
        int analog;
    } cases[] = {{4, 0}, {2, 1}};
    for (const Case& c : cases) {
        Services services(0);
        auto dev = MakeDevice(5, 1);
        services.addDevice(dev.get());
        // The facade's getchNums answers 0 and 0, so a count of 2 after the login can only come
        // from this reply.
        dev->m_dev = new ReplyFacade(R"({"HighType": 1447953152, "ChannelNum": 2, "AnalogChNum": 0})");
        for (quint32 no = 0; no < c.channels; ++no) TreeChannel(*services.tree, 5, int(no), 1100 + no);
        dev->ChannelNum = c.channels;
        dev->AnalogNum = c.analog;
        // Set by hand as a pending request. Finding it cleared after the login is the sign that
        // the query was not left waiting for the store.
        dev->m_queryAfterLogin = true;
        // The facade has to be in place before this call, because the report is stamped with the
        // serial of the facade the device has now.
        PostStatus(dev.get(), "success");
        Drain();
        EXPECT_EQ(dev->ChannelNum, 2u);
        EXPECT_EQ(dev->AnalogNum, 0);
        EXPECT_FALSE(dev->m_queryAfterLogin) << c.channels << " " << c.analog;
        dev->logout();
    }
}

// In device-login mode the channels are in the device's own list and their names carry no device
// suffix. Three channels with one analog give A1, IP1, IP2.
TEST(DeviceItemChannels, DeviceLoginModeMakesItsOwnChannels)
{
    Services services(1);
    auto dev = MakeDevice(5, 1);
    services.addDevice(dev.get());
    dev->updateGroupChannels(3, 1);
    ASSERT_EQ(dev->m_channels.size(), 3);
    EXPECT_EQ(Names(dev->m_channels), QStringList({"A1", "IP1", "IP2"}));
    EXPECT_EQ(dev->getDevRemoteChannel(2), dev->m_channels[2]);
    // Valid positions are 0 to 2 here; one below and one past the end give null.
    EXPECT_EQ(dev->getDevRemoteChannel(-1), nullptr);
    EXPECT_EQ(dev->getDevRemoteChannel(3), nullptr);
    QList<vnChannelData*> one;
    dev->getChsForDev(one, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0]->m_nChannelNo, 1u);

    // In this mode addDevice replaces the device-login device, so this object takes the place of
    // the first.
    DeviceIteminfo none(true, nullptr);
    services.addDevice(&none);
    none.updateGroupChannels(-1, -1);
    // The count is unsigned, so a -1 stored as it is would read as a huge number of channels.
    EXPECT_EQ(none.ChannelNum, 0u) << "counts the facade could not read are none";
    EXPECT_TRUE(none.m_channels.isEmpty());
}

// Own channel states: online channels by the device's report, offline ones by the
// connection state; the live view opens the channels once the device is logged in.
TEST(DeviceItemChannels, OwnChannelStatesFollowTheDeviceAndTheConnection)
{
    Services services(1);
    auto dev = MakeDevice(5, 1);
    services.addDevice(dev.get());
    SignalLog log(dev.get());
    dev->updateGroupChannels(2, 0);
    dev->m_devType = 4;  // an IP camera: its channels are online with the device
    dev->m_isOnline = true;
    dev->m_connState = 0;
    // The online state gives 2 here, and the offline state further down gives -1.
    EXPECT_EQ(dev->getChState(0), 2);
    // A channel of -1 stands for all channels of the device, and the signal that opens the live
    // view carries the same -1.
    dev->updateChannelsStates(-1, 0, true);
    for (vnChannelData* ch : dev->m_channels) {
        EXPECT_EQ(ch->m_nPreviewStatus, 1) << "online";
        EXPECT_TRUE(ch->m_bOnline);
    }
    EXPECT_TRUE(log.has("open -1"));
    dev->m_isOnline = false;
    EXPECT_EQ(dev->getChState(0), -1);
    dev->updateChannelsStates(-1, 0, true);
    EXPECT_EQ(dev->m_channels[0]->m_nPreviewStatus, 0) << "offline";
    EXPECT_FALSE(dev->m_channels[0]->m_bOnline);
    dev->m_connState = 1;
    // Neither the online value 1 nor the offline value 0, so it is plain which of the next two
    // calls changes it.
    dev->m_channels[1]->m_nPreviewStatus = 2;
    log.lines.clear();
    dev->updateChannelsStates(1, 1, false);
    EXPECT_EQ(dev->m_channels[1]->m_nPreviewStatus, 2) << "type 1 leaves the preview status";
    dev->updateChannelsStates(1, 0, false);
    EXPECT_EQ(dev->m_channels[1]->m_nPreviewStatus, 0) << "logged out";
    EXPECT_FALSE(log.has("open 1")) << "not logged in: nothing opens";
}

TEST(DeviceItemChannels, NamesPulledFromTheDeviceByPosition)
{
    Services services(0);
    auto dev = MakeDevice(5, 1);
    services.addDevice(dev.get());
    for (int i = 0; i < 3; ++i) TreeChannel(*services.tree, 5, i, 4000 + i);
    // Four entries for three channels. The first gives its ChnName, the second its NewChName
    // because NewNameFlag is 165, the empty third leaves "stored2" in place, and the fourth has no
    // channel at its position.
    dev->m_chInfoDoc = QJsonDocument::fromJson(R"([{"ChnName":"front"},
        {"ChnName":"old","NewNameFlag":165,"NewChName":"garage"},{"ChnName":""},{"ChnName":"extra"}])");
    dev->updateChNameByDev();
    EXPECT_EQ(Names(services.tree->getChannelbyDevID(5)), QStringList({"front", "garage", "stored2"}));
}

TEST(DeviceItemChannels, DeviceListSortIsAStrictOrdering)
{
    std::vector<std::unique_ptr<DeviceIteminfo>> devs;
    // The repeated address makes a tie, and the mix of host names and numbers exercises both ways
    // of comparing.
    const char* addresses[] = {"10.0.0.2", "10.0.0.10", "camera.local", "10.0.0.2", "alpha.local", "9.1.1.1"};
    for (int i = 0; i < 6; ++i) {
        devs.push_back(std::make_unique<DeviceIteminfo>(false, nullptr));
        // Names run from n5 down to n0, against the order of creation, so a sort that did nothing
        // would be noticed.
        devs.back()->Name = QStringLiteral("n%1").arg(5 - i);
        devs.back()->Address = QString::fromLatin1(addresses[i]);
        devs.back()->EquipmentType = i % 2 ? QStringLiteral("NVR") : QStringLiteral("IPC");
        devs.back()->m_isOnline = i == 2;
    }
    // Sortline is static and read by the comparisons, so it has to be set before them. std::sort
    // needs a strict ordering: an item is never before itself, and two items are never each before
    // the other.
    for (int column : {2, 3, 4, 5, 6}) {
        DeviceIteminfo::Sortline = column;
        for (auto& a : devs) {
            EXPECT_FALSE(DeviceIteminfo::AscendingtoData(a.get(), a.get())) << column;
            EXPECT_FALSE(DeviceIteminfo::DescendingtoData(a.get(), a.get())) << column;
            for (auto& b : devs) {
                EXPECT_FALSE(DeviceIteminfo::AscendingtoData(a.get(), b.get()) &&
                             DeviceIteminfo::AscendingtoData(b.get(), a.get()))
                    << column << " " << a->Name.toStdString() << " " << b->Name.toStdString();
            }
        }
    }
    std::vector<DeviceIteminfo*> rows;
    for (auto& d : devs) rows.push_back(d.get());
    DeviceIteminfo::Sortline = 3;
    std::sort(rows.begin(), rows.end(), DeviceIteminfo::AscendingtoData);
    QStringList order;
    for (auto* d : rows) order << d->Address;
    EXPECT_EQ(order, QStringList({"alpha.local", "camera.local", "9.1.1.1", "10.0.0.2", "10.0.0.2", "10.0.0.10"}));
    DeviceIteminfo::Sortline = 6;
    std::sort(rows.begin(), rows.end(), DeviceIteminfo::AscendingtoData);
    // The online device is the one with index 2, named n3. Without the online rule n5 would be
    // last.
    EXPECT_EQ(rows.back()->Name, QStringLiteral("n3")) << "online devices last, the rest by name";
    EXPECT_EQ(rows.front()->Name, QStringLiteral("n0"));
}

TEST(DeviceItemChannels, IpSortComparesOctetsThenText)
{
    struct Case {
        const char* a;
        const char* b;
        bool ascending;
        int depth;
        // Equal addresses give false in both directions, as a strict ordering needs.
        bool expected;
    } cases[] = {
        {"10.0.0.2", "10.0.0.10", true, 0, true},  {"10.0.0.2", "10.0.0.10", false, 0, false},
        {"10.0.0.10", "10.0.0.2", false, 0, true}, {"1.2.3.4", "1.2.3.4", true, 0, false},
        {"1.2.3.4", "1.2.3.4", false, 0, false},   {"host-b", "host-a", true, 0, false},
        {"host-a", "host-b", true, 0, true},       {"host-a", "host-b", false, 0, false},
        {"9.9.9.1", "1.1.1.2", true, 3, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VNEquipment::IpSort(c.a, c.b, c.ascending, c.depth), c.expected)
            << c.a << " " << c.b << " " << c.ascending << " " << c.depth;
    }
}

TEST(DeviceItemChannels, StaticListsAreFilledOnceAndSmallQueries)
{
    DeviceIteminfo a(false, nullptr);
    DeviceIteminfo b(false, nullptr);
    // Two devices exist by now. Lists filled by each constructor would hold 18 and 14 entries.
    EXPECT_EQ(DeviceIteminfo::s_devtype.size(), 9);
    EXPECT_EQ(DeviceIteminfo::s_vendertype.size(), 7);
    EXPECT_EQ(DeviceIteminfo::s_vendertype.at(2), QStringLiteral("mirvo"));
    EXPECT_EQ(a.m_paramWrap, nullptr);
    a.CreateConnection();
    VNDevParamWrap* wrap = a.m_paramWrap;
    a.CreateConnection();
    EXPECT_EQ(a.m_paramWrap, wrap) << "a second wiring makes nothing new";
    for (int type = 0; type < 7; ++type) {
        a.LoginType = type;
        // Login types 2 to 5 count as P2P; 0, 1 and 6 do not.
        EXPECT_EQ(a.isP2pLogin(), type >= 2 && type <= 5) << type;
    }
    for (int vendor = 0; vendor < 5; ++vendor) {
        a.FactoryType = vendor;
        EXPECT_EQ(a.isSupportVideoZoom(), vendor == 0 || vendor == 3) << vendor;
    }
}
