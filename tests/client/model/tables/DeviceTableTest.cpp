// The device table: credentials with and without a stored form, what the insert and the
// update write, the load round trip, rows a load must survive, the AnalogNum repair and the
// deletes.

#include <QSqlQuery>
#include <QThread>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "PasswordCipher.h"
#include "QDataBaseEvent.h"
#include "TablesTestSupport.h"
#include "VNEquipmentTable.h"
#include "vnDataBase.h"

using namespace tabletest;

namespace {

// Runs addDevice inside a job on the database thread, as the tree's import does.
bool AddOnConnection(DeviceIteminfo& device)
{
    bool ok = false;
    DataBaseWrap::getDbWrap()->sendSqlexec([&](QSqlQuery*, bool) {
        vnDataBase db;
        ok = VNEquipmentTable().addDevice(device, &db);
    });
    return ok;
}

std::vector<std::unique_ptr<DeviceIteminfo>> Load(bool* ok = nullptr, QList<DeviceIteminfo*> start = {})
{
    QList<DeviceIteminfo*> list = start;
    EventLog log;
    VNEquipmentTable().getDevices(list, &log);
    EXPECT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events.at(0).type, 1030);
    EXPECT_EQ(log.events.at(0).operation, 3);
    if (ok != nullptr) *ok = log.events.at(0).ok;
    std::vector<std::unique_ptr<DeviceIteminfo>> out;
    for (DeviceIteminfo* d : list) {
        if (!start.contains(d)) out.emplace_back(d);
    }
    return out;
}

class DeviceTableTest : public TablesTest
{
};

// A user name or password has a stored form when it is empty (stored empty) or holds 1 to
// 32 UTF-8 bytes without a zero character (stored as 44 characters). Otherwise neither the
// insert nor either update writes anything, and the failure is reported.
TEST_F(DeviceTableTest, CredentialsWithoutStoredFormAreRefusedBeforeAnyWrite)
{
    struct Case {
        const char* what;
        QString secret;
        bool storable;
    };
    const QString threeByte = QString::fromUtf8("\xe5\xaf\x86");  // one character, three UTF-8 bytes
    const Case cases[] = {
        {"empty", QString(), true},
        {"32 bytes", QString(32, QLatin1Char('a')), true},
        {"quote and placeholder", QStringLiteral("p'w %1"), true},
        {"ten 3-byte characters", threeByte.repeated(10), true},
        {"33 bytes", QString(33, QLatin1Char('a')), false},
        {"eleven 3-byte characters", threeByte.repeated(11), false},
        {"zero character", QString::fromUtf16(u"ab\0cd", 5), false},
    };
    for (const Case& c : cases) {
        for (bool inUser : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inUser ? " as user" : " as password"));
            SetUp();
            auto dev = MakeDevice(QStringLiteral("cam"), QStringLiteral("admin"), QStringLiteral("pw"));
            (inUser ? dev->User : dev->Password) = c.secret;
            EXPECT_EQ(AddOnConnection(*dev), c.storable);
            EXPECT_EQ(Count("TDevice"), c.storable ? 1 : 0);
            if (c.storable) {
                const auto row = Select("SELECT User, Password FROM TDevice WHERE ID = ?", {dev->ID});
                const QString stored = row.value(0).value(inUser ? 0 : 1).toString();
                EXPECT_EQ(stored.size(), c.secret.isEmpty() ? 0 : 44);
                EXPECT_EQ(PasswordCipher::MDecrypt(stored), c.secret);
            }

            // Updating a stored device to this credential.
            auto kept = MakeDevice(QStringLiteral("kept"), QStringLiteral("admin"), QStringLiteral("pw"));
            ASSERT_TRUE(AddOnConnection(*kept));
            const auto before = Select("SELECT * FROM TDevice WHERE ID = ?", {kept->ID});
            kept->Name = QStringLiteral("renamed");
            (inUser ? kept->User : kept->Password) = c.secret;
            EXPECT_EQ(VNEquipmentTable().modifyDevice(*kept), c.storable);
            EventLog log;
            VNEquipmentTable().modifyDevice(*kept, &log);
            ASSERT_TRUE(log.waitFor(1));
            EXPECT_EQ(log.events[0].type, 1030);
            EXPECT_EQ(log.events[0].operation, 1);
            EXPECT_EQ(log.events[0].ok, c.storable);
            if (!c.storable) {
                EXPECT_EQ(Select("SELECT * FROM TDevice WHERE ID = ?", {kept->ID}), before) << "row untouched";
            }
        }
    }
}

// Insert and update: DeviceID only by the update, GroupID only by the insert, P2PID only
// when the device has one; the load gives back every other field, sets the P2P flag, and
// its objects have no parent and belong to the loading thread.
TEST_F(DeviceTableTest, StoredDevicesLoadBackAsTheyWereWritten)
{
    auto a = MakeDevice(QStringLiteral("a 'quoted' %1 name"), QStringLiteral("ad'min"), QStringLiteral("p%1w"));
    a->Address = QStringLiteral("cam.example.test");
    a->DeviceID = QStringLiteral("written by the update");
    a->IDType = -2;
    a->Port = 65535;
    a->ChannelNum = 256;
    a->IsVirtualDevice = true;
    a->FactoryType = 3;
    a->encode = false;
    a->AgreementType = QStringLiteral("ONVIF");
    a->EquipmentType = QStringLiteral("IPC");
    a->LoginType = 2;
    a->P2PID = QStringLiteral("P2P-'1'");
    a->GroupID = 9;
    a->SupportFaceOP = true;
    a->AnalogNum = 4;
    auto b = MakeDevice(QString::fromUtf16(u"b\0tail", 6), QString(), QString());
    b->encode = true;
    ASSERT_TRUE(AddOnConnection(*a));
    ASSERT_TRUE(AddOnConnection(*b));
    EXPECT_EQ(Select("SELECT DeviceID, P2PID FROM TDevice WHERE ID = ?", {b->ID}).value(0),
              QVariantList({QString(""), QString("")}));
    EXPECT_EQ(Select("SELECT DeviceID FROM TDevice WHERE ID = ?", {a->ID}).value(0).value(0).toString(), "");

    a->GroupID = 10;         // never written by the update
    a->P2PID.clear();        // the update without P2PID keeps the stored one
    a->Name = QStringLiteral("a renamed 'x' %2");
    ASSERT_TRUE(VNEquipmentTable().modifyDevice(*a));
    EXPECT_EQ(Select("SELECT DeviceID, P2PID, GroupID, Name FROM TDevice WHERE ID = ?", {a->ID}).value(0),
              QVariantList({QString("written by the update"), QString("P2P-'1'"), 9, a->Name}));

    bool ok = false;
    auto loaded = Load(&ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(loaded.size(), 2u);
    const DeviceIteminfo& la = *loaded[0];
    const DeviceIteminfo& lb = *loaded[1];
    EXPECT_EQ(la.ID, a->ID);
    EXPECT_EQ(la.Name, a->Name);
    EXPECT_EQ(la.Address, a->Address);
    EXPECT_EQ(la.DeviceID, QString()) << "never read back";
    EXPECT_EQ(la.IDType, -2);
    EXPECT_EQ(la.Port, 65535);
    EXPECT_EQ(la.User, a->User);
    EXPECT_EQ(la.Password, a->Password);
    EXPECT_EQ(la.ChannelNum, 256u);
    EXPECT_TRUE(la.IsVirtualDevice);
    EXPECT_EQ(la.FactoryType, 3);
    EXPECT_FALSE(la.encode);
    EXPECT_EQ(la.AgreementType, "ONVIF");
    EXPECT_EQ(la.EquipmentType, "IPC");
    EXPECT_EQ(la.LoginType, 2);
    EXPECT_EQ(la.P2PID, "P2P-'1'");
    EXPECT_TRUE(la.m_hasP2PId);
    EXPECT_EQ(la.GroupID, 9u);
    EXPECT_TRUE(la.SupportFaceOP);
    EXPECT_EQ(la.AnalogNum, 4);
    EXPECT_EQ(lb.Name, b->Name) << "a zero character in a name is kept";
    EXPECT_EQ(lb.Name.size(), 6);
    EXPECT_TRUE(lb.User.isEmpty());
    EXPECT_TRUE(lb.encode);
    EXPECT_FALSE(lb.m_hasP2PId);
    for (const auto& d : loaded) {
        EXPECT_EQ(d->parent(), nullptr);
        EXPECT_EQ(d->thread(), QThread::currentThread());
        EXPECT_NE(d->m_paramWrap, nullptr) << "built with its connections";
    }
}

// Rows that no client wrote: out-of-range counts and ports, credentials that are not
// Base64 or too long, unknown groups, and an ID the caller's list already holds. All load
// (the repeated ID excepted) without a crash, and the stored rows stay as they were.
TEST_F(DeviceTableTest, RowsOutOfRangeLoadCheckedAndStayStored)
{
    const QString longText(65, QLatin1Char('A'));
    const QString insert = QStringLiteral(
        "INSERT INTO TDevice(ID, Name, Port, User, Password, ChannelNum, AnalogNum, GroupID) VALUES(?,?,?,?,?,?,?,?)");
    ASSERT_TRUE(Exec(insert, {50, "huge", 80, "", "", 100000, 999, 1}));
    ASSERT_TRUE(Exec(insert, {51, "negative", 70000, "", "", -3, -1, 1}));
    ASSERT_TRUE(Exec(insert, {52, "bad credentials", 80, "!!not base64!!", longText, 8, 0, 1}));
    ASSERT_TRUE(Exec(insert, {53, "unknown group", 80, "", "", 4, 0, 999}));
    ASSERT_TRUE(Exec(insert, {54, "held already", 80, "", "", 4, 0, 1}));
    ASSERT_TRUE(Exec("INSERT INTO TDevice(ID, Name, AnalogNum) VALUES(55, 'no analog count', NULL)"));
    const auto storedBefore = Select("SELECT * FROM TDevice ORDER BY ID");

    DeviceIteminfo held(false, nullptr);
    held.ID = 54;
    held.Name = QStringLiteral("mine");
    bool ok = false;
    auto loaded = Load(&ok, {&held});
    EXPECT_TRUE(ok);
    ASSERT_EQ(loaded.size(), 5u);
    struct Expect {
        quint64 id;
        quint32 channels;
        int analog;
        quint16 port;
        quint64 group;
    };
    const Expect expected[] = {
        {50, 256, 256, 80, 1}, {51, 0, 0, 0, 1}, {52, 8, 0, 80, 1}, {53, 4, 0, 80, 999}, {55, 0, 0, 0, 0}};
    for (size_t i = 0; i < loaded.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(loaded[i]->ID, expected[i].id);
        EXPECT_EQ(loaded[i]->ChannelNum, expected[i].channels);
        EXPECT_EQ(loaded[i]->AnalogNum, expected[i].analog);
        EXPECT_EQ(loaded[i]->Port, expected[i].port);
        EXPECT_EQ(loaded[i]->GroupID, expected[i].group);
    }
    EXPECT_TRUE(loaded[2]->Password.isEmpty()) << "a stored form over 64 characters deciphers to nothing";
    EXPECT_EQ(held.Name, "mine") << "the caller's object is left alone";
    EXPECT_EQ(Select("SELECT * FROM TDevice ORDER BY ID"), storedBefore);
}

// A load whose select fails still answers, with the flag false and no devices.
TEST_F(DeviceTableTest, AFailedLoadReportsFalse)
{
    SwapTable("TDevice", "CREATE TABLE TDevice(ID INTEGER PRIMARY KEY, Name TEXT)");
    bool ok = true;
    EXPECT_TRUE(Load(&ok).empty());
    EXPECT_FALSE(ok);
}

// The repair adds AnalogNum (0 in every row) to a table without it and changes nothing
// in one that has it.
TEST_F(DeviceTableTest, RepairAddsAnalogNumOnlyWhenMissing)
{
    SwapTable("TDevice", "CREATE TABLE TDevice(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)");
    ASSERT_TRUE(Exec("INSERT INTO TDevice(Name) VALUES('a'), ('b')"));
    auto repair = [](bool withQuery) {
        DataBaseWrap::getDbWrap()->sendSqlexec(
            [withQuery](QSqlQuery* q, bool) { VNEquipmentTable::repairEmapObjTable(withQuery ? q : nullptr); });
    };
    repair(false);
    EXPECT_TRUE(Select("SELECT AnalogNum FROM TDevice").isEmpty()) << "a null query does nothing";
    repair(true);
    EXPECT_EQ(Select("SELECT AnalogNum FROM TDevice"), QList<QVariantList>({{0}, {0}}));
    ASSERT_TRUE(Exec("UPDATE TDevice SET AnalogNum = 3"));
    repair(true);
    EXPECT_EQ(Select("SELECT AnalogNum FROM TDevice"), QList<QVariantList>({{3}, {3}}));
}

// Deletes run in one job and one transaction, the device rows included, on copies of the
// lists; the flag is false when any delete failed.
TEST_F(DeviceTableTest, DeletesRemoveDeviceGroupsAndChannelsInOneJob)
{
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Exec("INSERT INTO TDevice(ID, Name) VALUES(?, 'd')", {100 + i}));
        ASSERT_TRUE(Exec("INSERT INTO TGroup(ID, Name, parentID) VALUES(?, 'g', 1)", {200 + i}));
        for (int c = 0; c < 2; ++c) {
            ASSERT_TRUE(Exec("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID) VALUES(?, 'c', ?, ?)",
                             {300 + 2 * i + c, 200 + i, 100 + i}));
        }
    }
    EventLog log;
    bool deviceGoneAtEvent = false;
    log.onEvent = [&](const QDataBaseEvent&) { deviceGoneAtEvent = CommittedCount("TDevice") == 2; };
    const quint32 commits = Commits();
    {
        QList<quint64> groups{200}, channels{300, 301};
        VNEquipmentTable().deleteDevice(100, groups, channels, &log);
        groups.clear();
        channels.clear();
    }
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events[0].type, 1030);
    EXPECT_EQ(log.events[0].operation, 2);
    EXPECT_TRUE(log.events[0].ok);
    EXPECT_TRUE(deviceGoneAtEvent) << "the device row goes inside the job";
    EXPECT_EQ(Commits(), commits + 1);
    EXPECT_EQ(Count("TDevice", "ID = 100") + Count("TGroup", "ID = 200") + Count("TGroupChannel", "GroupID = 200"), 0);

    // One refused device delete among two.
    ASSERT_TRUE(Exec("CREATE TRIGGER test_keep BEFORE DELETE ON TDevice WHEN OLD.ID = 101 "
                     "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    VNEquipmentTable().deleteDevices({201, 202}, {101, 102}, {302, 303, 304, 305}, &log);
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.events[1].operation, 2);
    EXPECT_FALSE(log.events[1].ok);
    EXPECT_EQ(Select("SELECT ID FROM TDevice"), QList<QVariantList>({{101}}));
    EXPECT_EQ(Count("TGroup"), 1);
    EXPECT_EQ(Count("TGroupChannel"), 0);
}

}  // namespace
