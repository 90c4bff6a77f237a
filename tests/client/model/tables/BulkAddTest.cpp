// The bulk add of devices: every entry's group, device, channels, alarm linkage and rights in
// one job, credentials enciphered, an entry without a stored form for its password refused
// whole, and the receiver told only after the commit, with the new IDs already in the nodes.

#include <QSet>

#include "CoreTestSupport.h"
#include "QDataBaseEvent.h"

#include "DeviceIteminfo.h"
#include "PasswordCipher.h"
#include "TablesTestSupport.h"
#include "VNChannelRightTable.h"
#include "VNEquipmentTable.h"
#include "vnChannelData.h"
#include "vnGroupData.h"

using namespace tabletest;

namespace {

// One device of a bulk add with its group and four channels.
struct Entry {
    // The entry owns its nodes and Batch hands out bare pointers to them, so it has to outlive any
    // use of the map.
    std::unique_ptr<DeviceIteminfo> device;
    std::unique_ptr<vnGroupData> group;
    std::vector<std::unique_ptr<vnChannelData>> channels;
};

Entry MakeEntry(const QString& name, const QString& user, const QString& password, int channels = 4)
{
    Entry e;
    e.device = MakeDevice(name, user, password);
    e.group = MakeGroup(name);
    e.channels = MakeChannels(name, channels);
    return e;
}

QMap<unsigned int, vnDeviceInfos> Batch(const std::vector<Entry*>& entries)
{
    QMap<unsigned int, vnDeviceInfos> map;
    // Three entries get keys 10, 9 and 8, and QMap walks them as 8, 9, 10, so the entry listed
    // last comes first. The key is unsigned: after eleven entries it would wrap from 0 to the
    // largest value.
    unsigned int key = 10;
    for (Entry* e : entries) {
        map.insert(key--, {e->device.get(), e->group.get(), Raw(e->channels)});  // keys descend
    }
    return map;
}

// The entry is stored whole: its device row (credentials enciphered), its group row, its
// channel rows, five alarm-linkage rows per channel and one right row per user and channel.
testing::AssertionResult StoredWhole(const Entry& e, const QList<qint64>& users)
{
    const DeviceIteminfo& d = *e.device;
    // Checked first because the queries below look rows up by these IDs; a zero means the job
    // never wrote back to the node.
    if (d.ID == 0 || d.GroupID == 0 || e.group->m_nID != d.GroupID) {
        return testing::AssertionFailure() << "IDs " << d.ID << " " << d.GroupID << " " << e.group->m_nID;
    }
    const auto dev = Select("SELECT Name, User, Password, GroupID, ChannelNum FROM TDevice WHERE ID = ?", {d.ID});
    if (dev.size() != 1) return testing::AssertionFailure() << "device rows " << dev.size();
    const QVariantList& row = dev.first();
    if (row[0].toString() != d.Name) return testing::AssertionFailure() << "name " << row[0].toString().toStdString();
    // 44 characters is the Base64 length of 32 bytes. An empty credential is stored empty and
    // would fail here, so this helper suits only entries with both a user and a password.
    if (row[1].toString().size() != 44 || row[2].toString().size() != 44)
        return testing::AssertionFailure() << "stored credentials " << row[1].toString().size() << " "
                                           << row[2].toString().size() << " characters";
    if (PasswordCipher::MDecrypt(row[1].toString()) != d.User || PasswordCipher::MDecrypt(row[2].toString()) != d.Password)
        return testing::AssertionFailure() << "credentials do not decipher to the device's";
    if (row[3].toULongLong() != d.GroupID) return testing::AssertionFailure() << "GroupID " << row[3].toULongLong();
    const auto group = Select("SELECT Name, parentID FROM TGroup WHERE ID = ?", {d.GroupID});
    if (group.size() != 1 || group[0][0].toString() != e.group->m_strName || group[0][1].toULongLong() != 1)
        return testing::AssertionFailure() << "group row";
    // Ordering by NO lines row i up with e.channels[i], which the loop below depends on.
    const auto chans = Select("SELECT ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2 FROM TGroupChannel "
                              "WHERE DeviceID = ? ORDER BY NO", {d.ID});
    if (chans.size() != int(e.channels.size())) return testing::AssertionFailure() << "channel rows " << chans.size();
    for (int i = 0; i < chans.size(); ++i) {
        const vnChannelData& ch = *e.channels[size_t(i)];
        const QVariantList& c = chans[i];
        // NO must equal the index, and Reserve2 must alternate 0, 1, 0, 1 over the four channels.
        if (c[0].toULongLong() != ch.m_nID || c[1].toString() != ch.m_strName || c[2].toULongLong() != d.GroupID ||
            ch.m_nGroupID != d.GroupID || ch.m_nDeviceID != d.ID || c[4].toInt() != i || c[6].toInt() != i % 2)
            return testing::AssertionFailure() << "channel " << i;
        // The zero flags are part of the filter, so a row with one of them set drops out and
        // leaves the list below too short.
        const auto types = Select("SELECT AlarmType FROM TChannelAlarmConfig WHERE ChannelID = ? AND TriggerCapture = 0 "
                                  "AND TriggerRecord = 0 AND TriggerPopup = 0 AND TriggerSound = 0 AND "
                                  "IntelligentBit = 0 ORDER BY ID", {ch.m_nID});
        QList<int> seen;
        for (const auto& t : types) seen << t[0].toInt();
        // The order counts as well: by ascending ID, type 8 comes before type 4.
        if (seen != QList<int>({0, 1, 2, 8, 4})) return testing::AssertionFailure() << "alarm rows of channel " << i;
        // With an empty users list this loop does nothing, so right rows are then neither demanded
        // nor ruled out.
        for (qint64 user : users) {
            // Exactly one row must match, so a duplicate fails just as a missing row does. A NULL
            // in one of the eight columns makes the sum NULL and fails too.
            if (Count("TChannelRight", QString("UserID = %1 AND GroupChannelID = %2 AND LiveView + PTZControl + "
                                               "Capture + Record + Playback + DownloadRecord + RemoteRecord + "
                                               "LocalPlayBack = 8").arg(user).arg(ch.m_nID)) != 1)
                return testing::AssertionFailure() << "right of user " << user << " on channel " << i;
        }
    }
    return testing::AssertionSuccess();
}

class BulkAddTest : public TablesTest
{
};

TEST_F(BulkAddTest, ThreeDevicesInOneJobTheOneWithA33BytePasswordLeftOutWhole)
{
    const QList<qint64> users{1, 7};
    // Set before the add, since the job takes from this list the users that get a right row per
    // channel.
    VNChannelRightTable::setUsersListIds(users);
    // The quotes and %1 would break a statement pieced together as text or with QString::arg.
    Entry first = MakeEntry(QStringLiteral("O'Brien's %1 gate"), QStringLiteral("admin"), QStringLiteral("pa'ss %1"));
    // 33 one-byte characters are one over the limit; the third entry's password sits exactly on it
    // with 32.
    Entry second = MakeEntry(QStringLiteral("50%2 ' yard"), QStringLiteral("admin"), QString(33, QLatin1Char('x')));
    // The explicit length of 8 is needed, because without it the conversion would stop at the zero
    // character after "hall".
    Entry third = MakeEntry(QString::fromUtf16(u"hall\0'%1", 8), QStringLiteral("%1'--"),
                            QString(32, QLatin1Char('y')));
    // Listed in descending key order: the job takes them in ascending key order.
    QMap<unsigned int, vnDeviceInfos> batch = Batch({&third, &second, &first});

    EventLog log;
    bool idsAtEvent = false;
    qint64 committedAtEvent = -1;
    log.onEvent = [&](const QDataBaseEvent&) {
        // Sampled inside the handler, because a check after waitFor could not tell IDs set before
        // the event from IDs set shortly after it.
        idsAtEvent = first.device->ID != 0 && third.device->ID != 0 && first.channels[3]->m_nID != 0 &&
                     third.channels[3]->m_nID != 0;
        // Two stored devices with four channels each give 8; an event sent ahead of the commit
        // would not see them yet.
        committedAtEvent = CommittedCount("TGroupChannel");
    };
    const quint32 commitsBefore = Commits();
    VNEquipmentTable().addDevices(batch, &log);
    ASSERT_TRUE(log.waitFor(1));
    // A second event gets 300 ms to show up, and the expected result is that the wait runs out.
    EXPECT_FALSE(log.waitFor(2, 300)) << "one event";
    EXPECT_EQ(log.events[0].type, 1030);
    EXPECT_EQ(log.events[0].operation, 4);
    // One refused entry turns the flag false for the whole job, yet the other two are still
    // committed.
    EXPECT_FALSE(log.events[0].ok);
    EXPECT_TRUE(idsAtEvent) << "the nodes have their IDs when the receiver hears of the job";
    EXPECT_EQ(committedAtEvent, 8) << "the receiver hears of the job after its commit";
    EXPECT_EQ(Commits(), commitsBefore + 1) << "one transaction";

    EXPECT_TRUE(StoredWhole(first, users));
    EXPECT_TRUE(StoredWhole(third, users));
    // The first entry was listed last and so holds key 8 against the third's 10; its lower ID
    // shows it was inserted earlier.
    EXPECT_LT(first.device->ID, third.device->ID) << "ascending key order";
    EXPECT_EQ(Count("TDevice"), 2);
    // Two groups come from the job, and one was in the table before it.
    EXPECT_EQ(Count("TGroup"), 3);
    EXPECT_EQ(Count("TGroupChannel"), 8);
    // 8 channels with 5 alarm rows each make 40; the same 8 with 2 users make the 16 right rows
    // below.
    EXPECT_EQ(Count("TChannelAlarmConfig"), 40);
    EXPECT_EQ(Count("TChannelRight"), 16);
    // Nothing of the second: no rows, no IDs, no credential in any form.
    EXPECT_EQ(second.device->ID, 0u);
    EXPECT_EQ(second.device->GroupID, 0u);
    EXPECT_EQ(second.group->m_nID, 0u);
    for (const auto& ch : second.channels) EXPECT_EQ(ch->m_nID, 0u);
    // Looks for both ways a refused password could leak into a row: blanked out, or stored as
    // plain text.
    EXPECT_EQ(Count("TDevice", "Password = '' OR User = '' OR Password LIKE 'xxx%'"), 0);
    // A group row written before the password was refused would be left behind and show up here.
    EXPECT_EQ(Select("SELECT ID FROM TGroup WHERE Name = ?", {second.group->m_strName}).size(), 0);
}

// Entries without channels and a users list that is empty: the flag stays true and no
// channel, alarm-linkage or right rows appear.
TEST_F(BulkAddTest, EntriesWithoutChannelsOrUsersWriteNoChannelRows)
{
    struct Case {
        const char* what;
        int channels;
        QList<qint64> users;
        // Totals over both entries: 2 x 4 channels = 8, 8 x 5 alarm rows = 40, and 8 x 3 users =
        // 24 rights.
        qint64 channelRows, alarmRows, rightRows;
    };
    const Case cases[] = {
        {"no channels, users", 0, {1, 2, 3}, 0, 0, 0},
        {"channels, no users", 4, {}, 8, 40, 0},
        {"channels, three users", 4, {1, 2, 3}, 8, 40, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest calls SetUp once per test, not per loop pass. Without this call the second case
        // would find four devices instead of two.
        SetUp();
        // Set in every pass, also when empty, so that the second case does not inherit the three
        // users of the first.
        VNChannelRightTable::setUsersListIds(c.users);
        Entry a = MakeEntry(QStringLiteral("a"), QStringLiteral("u"), QStringLiteral("p"), c.channels);
        Entry b = MakeEntry(QStringLiteral("b"), QStringLiteral("u"), QStringLiteral("p"), c.channels);
        QMap<unsigned int, vnDeviceInfos> batch = Batch({&a, &b});
        EventLog log;
        VNEquipmentTable().addDevices(batch, &log);
        ASSERT_TRUE(log.waitFor(1));
        EXPECT_TRUE(log.events[0].ok);
        EXPECT_EQ(Count("TDevice"), 2);
        EXPECT_EQ(Count("TGroupChannel"), c.channelRows);
        EXPECT_EQ(Count("TChannelAlarmConfig"), c.alarmRows);
        EXPECT_EQ(Count("TChannelRight"), c.rightRows);
    }
}

// The job works on copies taken at the call: the caller's later changes and deletions do
// not reach the database, and a node deleted meanwhile is simply not given its ID.
TEST_F(BulkAddTest, TheJobStoresWhatTheNodesHeldAtTheCall)
{
    Entry a = MakeEntry(QStringLiteral("at call"), QStringLiteral("u"), QStringLiteral("p"));
    QMap<unsigned int, vnDeviceInfos> batch = Batch({&a});
    EventLog log;
    VNEquipmentTable().addDevices(batch, &log);
    a.device->Name = QStringLiteral("later");
    a.channels[0]->m_strName = QStringLiteral("later");
    // Destroys a node the job was given. A plain pointer kept for handing back the ID would dangle
    // from here on.
    a.channels[1].reset();
    batch.clear();
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_TRUE(log.events[0].ok);
    // value(0) yields an empty default when there is no row, so a missing device fails the
    // comparison instead of crashing.
    EXPECT_EQ(Select("SELECT Name FROM TDevice").value(0).value(0).toString(), QStringLiteral("at call"));
    EXPECT_EQ(Count("TGroupChannel", "Name = 'later'"), 0);
    // The deleted node's channel is still stored, because its row comes from the copy.
    EXPECT_EQ(Count("TGroupChannel"), 4);
    // This node comes after the deleted one, so the gap must not stop the IDs from reaching the
    // rest.
    EXPECT_NE(a.channels[2]->m_nID, 0u);
}

// Without a receiver the job still runs and nothing is posted.
TEST_F(BulkAddTest, WithoutReceiverTheRowsAreStored)
{
    Entry a = MakeEntry(QStringLiteral("quiet"), QStringLiteral("u"), QStringLiteral("p"));
    QMap<unsigned int, vnDeviceInfos> batch = Batch({&a});
    VNEquipmentTable().addDevices(batch, nullptr);
    // There is no event to wait for, so the ID appearing in the node serves as the sign that the
    // job got through.
    ASSERT_TRUE(coretest::waitUntil([&] { return a.device->ID != 0; }, 10000));
    EXPECT_EQ(Count("TGroupChannel"), 4);
}

}  // namespace

namespace {

// An entry without device or group is refused; the others are stored.
TEST_F(BulkAddTest, EntriesWithoutDeviceOrGroupAreRefused)
{
    Entry a = MakeEntry(QStringLiteral("kept"), QStringLiteral("u"), QStringLiteral("p"));
    auto orphanGroup = MakeGroup(QStringLiteral("orphan group"));
    auto lonelyDevice = MakeDevice(QStringLiteral("lonely"), QStringLiteral("u"), QStringLiteral("p"));
    QMap<unsigned int, vnDeviceInfos> batch;
    // The complete entry has the middle key, so it must survive a refusal before it and another
    // after it.
    batch.insert(1, {nullptr, orphanGroup.get(), {}});
    batch.insert(2, {a.device.get(), a.group.get(), Raw(a.channels)});
    batch.insert(3, {lonelyDevice.get(), nullptr, {}});
    EventLog log;
    VNEquipmentTable().addDevices(batch, &log);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_FALSE(log.events[0].ok);
    // An empty users list skips the rights check, as this test sets no users.
    EXPECT_TRUE(StoredWhole(a, {}));
    EXPECT_EQ(Count("TDevice"), 1);
    // The group present beforehand and the kept entry's group; the orphan group adds none.
    EXPECT_EQ(Count("TGroup"), 2);
    EXPECT_EQ(orphanGroup->m_nID, 0u);
    EXPECT_EQ(lonelyDevice->ID, 0u);
}

}  // namespace
