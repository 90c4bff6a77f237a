// Adding, modifying and deleting devices through the device list and the tree against the
// simulated device and the simulated ONVIF camera over loopback and the process's database worker: the rows of TDevice,
// TGroup and TGroupChannel, the tree's nodes, the device's login at the simulator, and what
// a refused update or a deleted device leaves behind.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <vector>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "DeviceIteminfo.h"
#include "OnvifSim.h"
#include "QDataBaseEvent.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentTable.h"
#include "VNOnvif.h"
#include "WorkerQueries.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

using namespace devitemtest;
using tabletest::Exec;
using tabletest::Select;

namespace {

// Upper bound in milliseconds for the waits on the database worker and on logins.
constexpr int kWaitMs = 20000;

// Counts the rows that match an SQL condition. A count always yields one row, so -1 means the
// query itself gave nothing, and a failed query cannot pass for an empty table where 0 is
// expected.
qint64 RowsIn(const QString& table, const QString& where = QString())
{
    const QList<QVariantList> rows =
        Select(QStringLiteral("SELECT count(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where));
    return rows.isEmpty() ? -1 : rows.first().value(0).toLongLong();
}

// Hears the device table's answers.
class Answers : public QObject
{
public:
    // Operation codes in the order they arrive. A batch add answers 4, the delete of the checked
    // devices answers 2.
    std::vector<int> operations;

protected:
    void customEvent(QEvent* e) override
    {
        if (auto* db = dynamic_cast<QDataBaseEvent*>(e)) operations.push_back(db->operation());
    }
};

// Each test starts from emptied tables with one running simulator. The fixture owns the devices,
// not the model, so a test may still read a device after the model has dropped it.
class DeviceEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Group 1 stays because it is the top group under which Add() hangs the device groups.
        // That is why the TGroup counts in the tests are one higher than the number of device
        // groups.
        for (const char* sql : {"DELETE FROM TDevice", "DELETE FROM TGroup WHERE ID <> 1", "DELETE FROM TGroupChannel",
                                "DELETE FROM TChannelAlarmConfig", "DELETE FROM TChannelRight"}) {
            ASSERT_TRUE(Exec(QString::fromLatin1(sql))) << sql;
        }
        services = std::make_unique<Services>(0);
        // Four channels, the first two of them analog. Devices made with (4, 2) match this and so
        // find their channels already in place at login.
        sim.SetChannelCount(4, 2);
        ASSERT_TRUE(sim.Start(0));
    }
    void TearDown() override
    {
        // Devices log out and go while the services still exist, then the services go, and the
        // simulator stops last so that the logouts still have their peer.
        for (DeviceIteminfo* dev : owned) {
            dev->logout();
            delete dev;
        }
        services.reset();
        sim.Stop();
    }

    VNEquipmentModel& model() { return *services->devices; }
    vnTreeModel& tree() { return *services->tree; }

    // A channel count of 0 stands for a device typed in by hand, whose channels are known only
    // after its first login. The device is recorded in the owned list at once, so it is deleted
    // even when the test ends early.
    DeviceIteminfo* NewDevice(const QString& name, quint32 channels = 0, int analog = 0)
    {
        auto* dev = new DeviceIteminfo(true, nullptr);
        owned.push_back(dev);
        dev->Name = name;
        dev->Address = QStringLiteral("127.0.0.1");
        dev->Port = sim.Port();
        dev->User = QStringLiteral("admin");
        dev->Password = QStringLiteral("123456");
        dev->AgreementType = QStringLiteral("private");
        dev->ChannelNum = channels;
        dev->AnalogNum = analog;
        return dev;
    }

    // The device table's road: one batch of devices, each with a group named after it and
    // its channels; on the answer the groups and channels join the tree and the devices the
    // list.
    void Add(const QList<DeviceIteminfo*>& devices)
    {
        // The key only numbers the entries. A QMap iterates by key, so the loop below meets the
        // devices in the order they were passed.
        QMap<unsigned int, vnDeviceInfos> batch;
        unsigned int key = 0;
        for (DeviceIteminfo* dev : devices) {
            auto* group = new vnGroupData(nullptr);
            group->m_strName = dev->Name;
            group->m_nParentID = 1;
            QList<vnChannelData*> channels;
            for (quint32 i = 0; i < dev->ChannelNum; ++i) {
                auto* ch = new vnChannelData(nullptr);
                // Names count from 1 while channel numbers count from 0: channel 0 of "IPC" is
                // called "ch1_IPC". The device name is appended after arg() has run, so a percent
                // sign in it is not taken for a placeholder.
                ch->m_strName = QStringLiteral("ch%1_").arg(i + 1) + dev->Name;
                ch->m_nChannelNo = i;
                channels << ch;
            }
            batch.insert(key++, {dev, group, channels});
        }
        Answers answers;
        // The answer comes back as an event, so the receiver has to live through the wait. Only
        // after it are the ids read that the tree and the list need.
        VNEquipmentTable().addDevices(batch, &answers);
        ASSERT_TRUE(WaitUntil([&] { return !answers.operations.empty(); }, kWaitMs));
        // Comparing the whole list also proves that the batch is answered once and not once per
        // device.
        ASSERT_EQ(answers.operations, std::vector<int>{4});
        for (const vnDeviceInfos& entry : qAsConst(batch)) {
            ASSERT_NE(entry.device->ID, 0u);
            // The group has to join before its channels, since addChannel skips channels whose
            // group the tree does not know. With false no row is written here: the batch has
            // stored the group already.
            ASSERT_TRUE(tree().addGroup(entry.group, false));
            tree().addChannel(entry.channels);
            model().addDeviceInfo(entry.device);
        }
    }

    // Gives -1 for a device that is not listed.
    int RowOf(DeviceIteminfo* dev) { return model().m_devList.indexOf(dev); }

    // Sorted, so that the comparisons do not depend on the order in which the tree returns the
    // channels.
    QStringList ChannelNames(quint64 deviceId)
    {
        QStringList names;
        for (vnChannelData* ch : tree().getChannelbyDevID(deviceId)) names << ch->m_strName;
        names.sort();
        return names;
    }

    devsim::CDevSim sim;
    std::unique_ptr<Services> services;
    std::vector<DeviceIteminfo*> owned;
};

}  // namespace

TEST_F(DeviceEditing, AHandAddedDeviceIsStoredWithItsGroupAndGetsItsChannelsAtItsFirstLogin)
{
    DeviceIteminfo* dev = NewDevice(QStringLiteral("Lobby"));
    // No channels are passed here, so the ones found further down can only come from the login.
    Add({dev});
    const auto rows = Select(QStringLiteral("SELECT Name, User, Password, GroupID FROM TDevice"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Lobby"));
    // Neither value is stored as typed: "admin" has 5 characters and "123456" has 6, yet both
    // columns hold 44.
    EXPECT_EQ(rows[0][1].toString().size(), 44);
    EXPECT_EQ(rows[0][2].toString().size(), 44);
    EXPECT_EQ(rows[0][3].toULongLong(), dev->GroupID);
    const auto groups = Select(QStringLiteral("SELECT Name, parentID FROM TGroup WHERE ID = ?"), {dev->GroupID});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0][0].toString(), QStringLiteral("Lobby"));
    EXPECT_EQ(groups[0][1].toULongLong(), 1u);
    vnGroupData* group = tree().getGroupByGrpID(dev->GroupID);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->parent(), tree().getGroupByGrpID(1));
    EXPECT_EQ(model().getDevItemByID(dev->ID), dev);
    EXPECT_EQ(model().rowCount(), 1);

    // The login runs on its own after the device has joined the list, so both the online state and
    // the four channels are waited for.
    ASSERT_TRUE(WaitUntil([&] { return dev->m_isOnline && tree().getChannelbyDevID(dev->ID).size() == 4; }, kWaitMs));
    EXPECT_EQ(sim.LoginCount(), 1);
    // Two analog channels first, then the others numbered from 1 again.
    EXPECT_EQ(ChannelNames(dev->ID), QStringList({"A1_Lobby", "A2_Lobby", "IP1_Lobby", "IP2_Lobby"}));
    for (vnChannelData* ch : tree().getChannelbyDevID(dev->ID)) EXPECT_EQ(ch->parent(), group);
    // The device was added with both counts at 0. The row has to follow what the login reported,
    // and that write may come later than the change in memory.
    EXPECT_TRUE(WaitUntil([&] { return RowsIn("TDevice", "ChannelNum = 4 AND AnalogNum = 2") == 1; }, kWaitMs));
    EXPECT_EQ(RowsIn("TGroupChannel", QStringLiteral("DeviceID = %1").arg(dev->ID)), 4);
}

TEST_F(DeviceEditing, FoundDevicesNamedLikeAConfiguredOneGetSuffixesAndKeepTheirChannels)
{
    Add({NewDevice(QStringLiteral("IPC"), 4, 2)});
    QList<DeviceIteminfo*> found;
    for (int i = 0; i < 2; ++i) {
        DeviceIteminfo* dev = NewDevice(QStringLiteral("IPC"), 4, 2);
        // Each answer is reserved at once. "IPC" is configured, so the first call gives "IPC(1)";
        // the second finds that taken as well and gives "IPC(2)", although neither device is
        // listed yet.
        dev->Name = model().getNewDevName(dev->Name, dev->Name);
        found << dev;
    }
    // Ends the naming batch and drops the reservations that no listed device bears, these two
    // included. Adding the devices has to register their names again, which the last check of the
    // test relies on.
    model().InitVerifyStringList();
    EXPECT_EQ(found[0]->Name, QStringLiteral("IPC(1)"));
    EXPECT_EQ(found[1]->Name, QStringLiteral("IPC(2)"));
    Add(found);
    EXPECT_EQ(RowsIn("TDevice"), 3);
    for (DeviceIteminfo* dev : found) {
        EXPECT_EQ(RowsIn("TGroup", QStringLiteral("Name = '%1'").arg(dev->Name)), 1) << dev->Name.toStdString();
    }
    ASSERT_TRUE(WaitUntil([&] { return found[0]->m_isOnline && found[1]->m_isOnline; }, kWaitMs));
    // Nothing signals that a change did not happen, so channels added or renamed late get some
    // time to show up.
    Spin(300);
    // The logins found the channels of the batch: none added, none renamed.
    for (DeviceIteminfo* dev : found) {
        EXPECT_EQ(ChannelNames(dev->ID), QStringList({"ch1_" + dev->Name, "ch2_" + dev->Name, "ch3_" + dev->Name,
                                                      "ch4_" + dev->Name}));
        EXPECT_EQ(RowsIn("TGroupChannel", QStringLiteral("DeviceID = %1").arg(dev->ID)), 4);
    }
    // The batch's names are now the devices' own.
    EXPECT_EQ(model().getNewDevName(QStringLiteral("IPC(1)"), QStringLiteral("IPC")), QStringLiteral("IPC(3)"));
}

TEST_F(DeviceEditing, ARenameIsStoredAndTheDeviceLogsInAgain)
{
    DeviceIteminfo* dev = NewDevice(QStringLiteral("Lobby"), 4, 2);
    Add({dev});
    ASSERT_TRUE(WaitUntil([&] { return dev->m_isOnline; }, kWaitMs));
    ASSERT_EQ(sim.LoginCount(), 1);

    // The dialog filled the row's own object.
    dev->Name = QStringLiteral("Hall");
    // The edited object is also the listed one, so the new values are already in the list before
    // the call. What is tested is the stored row and the new login.
    model().ModifyDeviceInfo(RowOf(dev), dev);
    vnGroupData* group = tree().getGroupByGrpID(dev->GroupID);
    ASSERT_NE(group, nullptr);
    // The group's name lives in a row of its own. The test renames the node and has modGroup write
    // it, instead of expecting the device update to do so.
    group->m_strName = dev->Name;
    ASSERT_TRUE(tree().modGroup(group));

    // Read without a wait: the new name has to be in the table by the time ModifyDeviceInfo
    // returns.
    EXPECT_EQ(Select(QStringLiteral("SELECT Name FROM TDevice WHERE ID = ?"), {dev->ID}).value(0).value(0).toString(),
              QStringLiteral("Hall"));
    EXPECT_EQ(RowsIn("TGroup", QStringLiteral("Name = 'Hall' AND ID = %1").arg(dev->GroupID)), 1);
    EXPECT_EQ(model().m_devList, QList<DeviceIteminfo*>{dev});
    // The online flag alone could still stem from the first login. The count tells them apart: one
    // login after the add, the second after the change.
    ASSERT_TRUE(WaitUntil([&] { return dev->m_isOnline && sim.LoginCount() == 2; }, kWaitMs));
    // Both names stay taken until the next start.
    EXPECT_EQ(model().m_devNameMap.value(QStringLiteral("Hall")), dev->ID);
    EXPECT_EQ(model().m_devNameMap.value(QStringLiteral("Lobby")), dev->ID);
}

TEST_F(DeviceEditing, AnUpdateThatCannotBeStoredPutsTheStoredValuesBackAndLogsInAgain)
{
    DeviceIteminfo* dev = NewDevice(QStringLiteral("Lobby"), 4, 2);
    Add({dev});
    ASSERT_TRUE(WaitUntil([&] { return dev->m_isOnline; }, kWaitMs));
    // Taken before the edit, so that a higher count later proves a new login and not the one from
    // the add.
    const int logins = sim.LoginCount();

    // A password without stored form: the update is refused before it is written.
    dev->Name = QStringLiteral("Hall");
    dev->Password = QString(33, QLatin1Char('p'));
    // Name and port change too, to show that the whole edit is taken back and not just the
    // password. If port 1 stayed, the login awaited at the end could not reach the simulator.
    dev->Port = 1;
    model().ModifyDeviceInfo(RowOf(dev), dev);
    EXPECT_EQ(model().m_devList, QList<DeviceIteminfo*>{dev});
    EXPECT_EQ(model().getDevItemByID(dev->ID), dev);
    EXPECT_EQ(dev->Name, QStringLiteral("Lobby"));
    EXPECT_EQ(dev->Password, QStringLiteral("123456"));
    EXPECT_EQ(dev->Port, sim.Port());
    EXPECT_EQ(RowsIn("TDevice", "Name = 'Lobby'"), 1);
    // Unlike a stored rename, a refused one must not leave its name taken.
    EXPECT_FALSE(model().m_devNameMap.contains(QStringLiteral("Hall")));
    ASSERT_TRUE(WaitUntil([&] { return dev->m_isOnline && sim.LoginCount() > logins; }, kWaitMs));
}

TEST_F(DeviceEditing, ADeletedDeviceLeavesNoRowNodeLinkTimerOrReference)
{
    DeviceIteminfo* kept = NewDevice(QStringLiteral("Kept"), 4, 2);
    DeviceIteminfo* dev = NewDevice(QStringLiteral("Lobby"), 4, 2);
    Add({kept, dev});
    // Both links have to be counted before the delete, or the later fall from 2 to 1 would prove
    // nothing.
    ASSERT_TRUE(WaitUntil([&] { return dev->m_isOnline && kept->m_isOnline && sim.LoggedInLinkCount() == 2; }, kWaitMs));
    const quint64 id = dev->ID;
    const quint64 groupId = dev->GroupID;
    // A sub-group of the device's group holding a channel of the other device goes too.
    auto* sub = new vnGroupData(nullptr);
    sub->m_strName = QStringLiteral("Sub");
    sub->m_nParentID = groupId;
    // With true the group is written as well and gets its id, which the moved channel needs below.
    ASSERT_TRUE(tree().addGroup(sub, true));
    vnChannelData* moved = tree().getChannelbyDevID(kept->ID).first();
    // The channel changes groups in steps: detach the node without freeing it, set the new group
    // id, store it, then attach it to the new parent. With false the node stays alive for the
    // lines that follow.
    tree().delChild(moved, false);
    moved->m_nGroupID = sub->m_nID;
    ASSERT_TRUE(tree().modChannel(moved));
    tree().addChild(sub, moved);
    const quint64 movedId = moved->m_nID;
    const quint64 subId = sub->m_nID;  // the delete frees the sub-group
    // A lock-out count-down, a status query and the in-use list hold the device.
    dev->m_lockSeconds = QStringLiteral("30");
    dev->startDevLockTimedown();
    dev->queryDevStatusReq();
    dev->m_nCheckState = Qt::Checked;
    model().m_playingDevList = {dev};
    // Set up before the delete, so that exactly one signal for the one device can be checked.
    QSignalSpy deleted(&model(), &VNEquipmentModel::delDevForVMSOpReq);

    model().deleteDeviceInfo(RowOf(dev));
    model().SetDeviceInfo(0);
    EXPECT_EQ(deleted.size(), 1);
    EXPECT_EQ(model().m_devList, QList<DeviceIteminfo*>{kept});
    EXPECT_EQ(model().getDevItemByID(id), nullptr);
    EXPECT_FALSE(model().m_devNameMap.contains(QStringLiteral("Lobby")));
    EXPECT_FALSE(model().m_playingDevList.contains(dev));
    // A timer that was never made is as good as a stopped one. Reading the device here is valid
    // only because the fixture still owns it.
    EXPECT_FALSE(dev->m_lockTimer && dev->m_lockTimer->isActive());
    EXPECT_FALSE(dev->m_statusTimer && dev->m_statusTimer->isActive());
    EXPECT_EQ(tree().getGroupByGrpID(groupId), nullptr);
    EXPECT_EQ(tree().getGroupByGrpID(subId), nullptr);
    EXPECT_TRUE(tree().getChannelbyDevID(id).isEmpty());
    EXPECT_EQ(tree().getChForID(movedId), nullptr);
    // The kept device had four channels; the one moved into the deleted sub-group is gone, which
    // leaves three.
    EXPECT_EQ(tree().getChannelbyDevID(kept->ID).size(), 3);
    EXPECT_EQ(tree().getGroupByGrpID(1)->childCount(), 1);
    EXPECT_TRUE(WaitUntil([&] {
        // Two groups remain, the top one and that of the kept device. Of eight channel rows, four
        // went with the device and one with the sub-group, leaving three. The moved channel is
        // looked up by its own id because its DeviceID is that of the kept device.
        return RowsIn("TDevice") == 1 && RowsIn("TGroup") == 2 && RowsIn("TGroupChannel") == 3 &&
               RowsIn("TGroupChannel", QStringLiteral("DeviceID = %1 OR ID = %2").arg(id).arg(movedId)) == 0;
    }, kWaitMs));
    // The simulator sees the closed link a little later, so this is waited for. The other device
    // must not lose its session over it.
    EXPECT_TRUE(WaitUntil([&] { return sim.LoggedInLinkCount() == 1; }, kWaitMs));
    EXPECT_TRUE(kept->m_isOnline);
}

TEST_F(DeviceEditing, RowsOutsideTheListAreRefusedAndNothingCheckedDeletesNothing)
{
    DeviceIteminfo* dev = NewDevice(QStringLiteral("Lobby"), 4, 2);
    Add({dev});
    QSignalSpy deleted(&model(), &VNEquipmentModel::delDevForVMSOpReq);
    // The only device sits in row 0. So -1 is what RowOf gives for an unlisted device, 1 is the
    // first row past the end, and 1000 lies far outside.
    for (int row : {-1, 1, 1000}) model().deleteDeviceInfo(row);
    Answers answers;
    // Nothing is checked, so no job may start and the receiver must hear nothing. The pause gives
    // a wrong answer time to arrive.
    model().deletepartInfo(&answers);
    Spin(300);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(answers.operations.empty());
    EXPECT_EQ(model().m_devList, QList<DeviceIteminfo*>{dev});
    EXPECT_EQ(tree().getChannelbyDevID(dev->ID).size(), 4);
    EXPECT_EQ(RowsIn("TDevice"), 1);
    EXPECT_EQ(RowsIn("TGroupChannel"), 4);
}

TEST_F(DeviceEditing, CheckedDevicesGoInOneJobThatAnswersTheReceiver)
{
    QList<DeviceIteminfo*> devices;
    for (const char* name : {"One", "Two", "Three"}) devices << NewDevice(QString::fromLatin1(name), 4, 2);
    Add(devices);
    // The first and third are checked with an unchecked one between them, so a removal that loses
    // its place when the rows move up would take the wrong device.
    devices[0]->m_nCheckState = Qt::Checked;
    devices[2]->m_nCheckState = Qt::Checked;
    Answers answers;
    model().deletepartInfo(&answers);
    ASSERT_TRUE(WaitUntil([&] { return !answers.operations.empty(); }, kWaitMs));
    // A single 2 for two devices: they went in one job.
    EXPECT_EQ(answers.operations, std::vector<int>{2});
    EXPECT_EQ(model().m_devList, QList<DeviceIteminfo*>{devices[1]});
    // These counts need no wait, because the answer must not come before the rows are gone. Left
    // are the top group and the one of "Two", and of twelve channel rows the four of "Two".
    EXPECT_EQ(RowsIn("TDevice"), 1);
    EXPECT_EQ(RowsIn("TGroup"), 2);
    EXPECT_EQ(RowsIn("TGroupChannel", QStringLiteral("DeviceID <> %1").arg(devices[1]->ID)), 0);
    EXPECT_EQ(RowsIn("TGroupChannel"), 4);
    EXPECT_EQ(tree().getGroupByGrpID(1)->childCount(), 1);
    EXPECT_EQ(tree().getChannelbyDevID(devices[1]->ID).size(), 4);
}

TEST_F(DeviceEditing, GroupsAndChannelsJoinAndLeaveTheTree)
{
    vnGroupData* top = tree().getGroupByGrpID(1);
    auto* stored = new vnGroupData(nullptr);
    stored->m_strName = QStringLiteral("Stored");
    stored->m_nParentID = 1;
    // With true the group is stored and receives its id; with false, as for the orphan below, the
    // caller sets the id itself.
    ASSERT_TRUE(tree().addGroup(stored, true));
    EXPECT_NE(stored->m_nID, 0u);
    EXPECT_EQ(stored->parent(), top);
    EXPECT_EQ(RowsIn("TGroup", QStringLiteral("Name = 'Stored' AND parentID = 1")), 1);
    // A group whose parent is unknown is kept in the map and shown nowhere.
    auto* orphan = new vnGroupData(nullptr);
    orphan->m_nID = 9000;
    orphan->m_nParentID = 8999;
    ASSERT_TRUE(tree().addGroup(orphan, false));
    EXPECT_EQ(tree().getGroupByGrpID(9000), orphan);
    EXPECT_EQ(orphan->parent(), nullptr);

    // Channels of a known group join; one of an unknown group is skipped.
    std::vector<std::unique_ptr<vnChannelData>> made;
    QList<vnChannelData*> channels;
    for (quint64 group : {stored->m_nID, stored->m_nID, quint64(7777)}) {
        // The test owns each channel until the tree has taken it. The first two are released
        // further down, while the skipped third stays here and is freed with the vector.
        made.push_back(std::make_unique<vnChannelData>(nullptr));
        vnChannelData* ch = made.back().get();
        ch->m_nGroupID = group;
        ch->m_nDeviceID = 55;
        // The size is read before the channel is appended, so the three get the numbers 0, 1 and 2
        // and the ids 5000, 5001 and 5002.
        ch->m_nChannelNo = quint64(channels.size());
        ch->m_strName = QStringLiteral("ch%1").arg(channels.size());
        ch->m_nID = 5000 + quint64(channels.size());
        channels << ch;
    }
    tree().addChannel(channels);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tree().getChForID(channels[i]->m_nID), channels[i]);
        EXPECT_EQ(channels[i]->parent(), stored);
        made[size_t(i)].release();  // the tree owns them now
    }
    EXPECT_EQ(tree().getChForID(channels[2]->m_nID), nullptr);
    EXPECT_EQ(channels[2]->parent(), nullptr);

    // The group goes with its channels, without any statement.
    const quint64 storedId = stored->m_nID;  // the delete frees the group
    // With false only the tree changes, which is why the row of the group is still found at the
    // end.
    tree().delGroup(storedId, false);
    EXPECT_EQ(tree().getGroupByGrpID(storedId), nullptr);
    EXPECT_EQ(tree().getChForID(5000), nullptr);
    EXPECT_TRUE(tree().getChannelbyDevID(55).isEmpty());
    // The orphan never hung below the top group, so no child is left there.
    EXPECT_EQ(top->childCount(), 0);
    // Gives a statement queued by mistake the time to run before the row is looked for.
    Spin(100);
    EXPECT_EQ(RowsIn("TGroup", QStringLiteral("Name = 'Stored'")), 1);
    tree().delGroup(424242, false);  // unknown: nothing happens
}

TEST_F(DeviceEditing, ARenamedChannelIsStoredAndTheDeviceViewLosesADeletedDevice)
{
    DeviceIteminfo* dev = NewDevice(QStringLiteral("Lobby"), 4, 2);
    DeviceIteminfo* other = NewDevice(QStringLiteral("Hall"), 4, 2);
    Add({dev, other});
    vnChannelData* ch = tree().getChannelbyDevID(dev->ID).first();
    ch->m_strName = QStringLiteral("Door");
    ASSERT_TRUE(tree().modChannel(ch));
    EXPECT_EQ(RowsIn("TGroupChannel", QStringLiteral("Name = 'Door' AND ID = %1").arg(ch->m_nID)), 1);

    // Builds the second view, which files the channels under their devices instead of their
    // groups: two devices with four channels each make eight entries.
    tree().initDeviceModel();
    ASSERT_EQ(tree().m_devChnList.size(), 8);
    // Takes the node of this device and its four channels out of the device view; the other
    // device's entries must stay as they are.
    tree().Synctogroup(dev->ID);
    EXPECT_FALSE(tree().m_devNodeMap.contains(dev->ID));
    EXPECT_TRUE(tree().m_devNodeMap.contains(other->ID));
    EXPECT_EQ(tree().m_devChnList.size(), 4);
    for (vnChannelData* node : qAsConst(tree().m_devChnList)) EXPECT_EQ(node->m_nDeviceID, other->ID);
    // The root holds the top group and the other device's node.
    EXPECT_EQ(tree().getRoot()->childCount(), 2);
}

TEST_F(DeviceEditing, AnOnvifCameraAddedByHandGetsItsChannelAtLoginAndGoesWhole)
{
    // The ONVIF library has to be initialised before the camera can be logged in to; 0 means
    // success.
    ASSERT_EQ(VNOnvifInit(), 0);
    onvifsim::OnvifSim camera;
    ASSERT_TRUE(camera.Start());
    DeviceIteminfo* dev = NewDevice(QStringLiteral("Gate"));
    // Type 3 makes this an ONVIF device. Port and password are replaced because NewDevice filled
    // in those of the other simulator.
    dev->FactoryType = 3;
    dev->Port = camera.Port();
    dev->Password = QStringLiteral("admin123");
    Add({dev});
    // The device was added without channels, so the single one awaited here is what the login
    // found at the camera.
    ASSERT_TRUE(WaitUntil([&] { return dev->m_isOnline && tree().getChannelbyDevID(dev->ID).size() == 1; }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return RowsIn("TDevice", "ChannelNum = 1 AND FactoryType = 3") == 1; }, kWaitMs));
    EXPECT_EQ(tree().getChannelbyDevID(dev->ID).first()->parent(), tree().getGroupByGrpID(dev->GroupID));

    model().deleteDeviceInfo(RowOf(dev));
    // Checked without a wait: the session has to be gone when the call returns. The device object
    // itself still exists, as the fixture owns it.
    EXPECT_EQ(dev->m_dev, nullptr);
    EXPECT_TRUE(tree().getChannelbyDevID(dev->ID).isEmpty());
    // One group is left, the top one, so the camera's own group went along with its device and
    // channel rows.
    EXPECT_TRUE(WaitUntil([&] { return RowsIn("TDevice") == 0 && RowsIn("TGroupChannel") == 0 && RowsIn("TGroup") == 1; },
                          kWaitMs));
}
