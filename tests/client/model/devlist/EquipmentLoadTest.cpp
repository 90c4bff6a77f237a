// The device list loads the stored devices through the database worker and stores a device
// again when a login changed its channel count.

#include <gtest/gtest.h>

#include <memory>

#include "CoreTestSupport.h"
#include "DevListTestSupport.h"
#include "DeviceIteminfo.h"
#include "QDataBaseEvent.h"
#include "TablesTestSupport.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentTable.h"

using namespace tabletest;

namespace {

// Takes stored devices from the test database into a device list and follows a changed channel
// count back into the table. Store inserts with the device table's own statement; the load then
// reports through an event, so both tests wait for that event before they read the list.
// InitListParam comes next, as the step that prepares the loaded devices for lookup by ID. Rows
// appear later still, after a sort or a login's signal.
class EquipmentLoadTest : public TablesTest
{
protected:
    // Stores a device as the device table writes it; answers its ID.
    quint64 Store(const QString& name, const QString& address, const QString& p2pId = QString(), bool isVirtual = true)
    {
        DeviceIteminfo dev(false, nullptr);
        dev.Name = name;
        dev.Address = address;
        dev.Port = 6036;
        dev.User = "admin";
        // The quote would end an SQL text literal and %1 is a placeholder to QString::arg, so this
        // password reads back unchanged only if neither is interpreted on the way.
        dev.Password = "p'w%1";
        dev.ChannelNum = 8;
        dev.AnalogNum = 2;
        dev.FactoryType = 3;
        dev.LoginType = p2pId.isEmpty() ? 0 : 2;
        dev.P2PID = p2pId;
        dev.GroupID = 77;
        dev.SupportFaceOP = !p2pId.isEmpty();
        dev.IsVirtualDevice = isVirtual;
        dev.AgreementType = "private";
        dev.EquipmentType = "NVR";
        const SqlStatement insert = VNEquipmentTable::getAddStr(dev);
        EXPECT_TRUE(Exec(insert.sql, insert.values)) << insert.sql.toStdString();
        // The new row's ID is taken to be the highest one, which holds while IDs ascend and
        // nothing else inserts in between. An empty table gives 0.
        const QList<QVariantList> rows = Select("SELECT max(ID) FROM TDevice");
        return rows.isEmpty() ? 0 : rows.first().first().toULongLong();
    }
};

}  // namespace

TEST_F(EquipmentLoadTest, StoredDevicesAreListedOnTheLoadEventAndShownFromInitModel)
{
    const quint64 b = Store("b", "10.0.0.10");
    const quint64 a = Store("a", "10.0.0.9", "P2P-A");
    const quint64 b2 = Store("b", "10.0.0.2");
    ASSERT_NE(b2, 0u);

    devlisttest::OwningEquipmentModel model;
    EventLog locator;
    // The service locator takes the devices over when the load event arrives.
    locator.onEvent = [&](const QDataBaseEvent& e) {
        if (int(e.type()) == VNEquipmentModel::kDeviceLoadEvent && e.operation() == VNEquipmentModel::kOperationLoad) {
            model.InitListParam();
        }
    };
    model.InitData(&locator);
    ASSERT_TRUE(locator.waitFor(1));
    EXPECT_EQ(locator.events.at(0).type, 1030);
    EXPECT_EQ(locator.events.at(0).operation, 3);
    EXPECT_TRUE(locator.events.at(0).ok);

    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_EQ(model.m_devList.size(), 3);
    // Three devices give two names: b was stored twice, and the map keeps the ID of the later row.
    EXPECT_EQ(model.m_devNameMap, (QMap<QString, quint64>{{"a", a}, {"b", b2}}));
    DeviceIteminfo* dev = model.getDevItemByID(a);
    ASSERT_NE(dev, nullptr);
    EXPECT_NE(dev->m_paramWrap, nullptr);
    EXPECT_EQ(dev->Name, "a");
    EXPECT_EQ(dev->Address, "10.0.0.9");
    EXPECT_EQ(dev->User, "admin");
    EXPECT_EQ(dev->Password, "p'w%1");
    EXPECT_EQ(dev->ChannelNum, 8u);
    EXPECT_EQ(dev->AnalogNum, 2);
    EXPECT_EQ(dev->FactoryType, 3);
    EXPECT_EQ(dev->LoginType, 2);
    EXPECT_EQ(dev->P2PID, "P2P-A");
    EXPECT_TRUE(dev->m_hasP2PId);
    EXPECT_TRUE(dev->SupportFaceOP);
    EXPECT_TRUE(dev->IsVirtualDevice);
    EXPECT_EQ(dev->GroupID, 77u);

    model.sort(3, Qt::AscendingOrder);
    EXPECT_EQ(devlisttest::Ids(model.m_showDevList), (std::vector<quint64>{b2, a, b}));
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), "10.0.0.9");
}

TEST_F(EquipmentLoadTest, AChangedChannelCountIsStoredAgain)
{
    const quint64 id = Store("cam", "127.0.0.1", QString(), false);
    devlisttest::OwningEquipmentModel model;
    EventLog locator;
    // Loading through the table directly bypasses InitData, so InitListParam has to be called by
    // hand once the event is in.
    VNEquipmentTable().getDevices(model.m_devList, &locator);
    ASSERT_TRUE(locator.waitFor(1));
    model.InitListParam();
    DeviceIteminfo* dev = model.getDevItemByID(id);
    ASSERT_NE(dev, nullptr);
    // Nothing answers on port 1: the login stays pending or fails, which is all this needs.
    dev->Port = 1;

    model.LoginAllDevice();
    dev->ChannelNum = 16;
    // Emitted by hand in place of a login's answer. This first signal, with false, is expected to
    // bring up the row; the stored count is checked only after the one with true.
    emit dev->updateChannelNumAndDevType(dev, false);
    EXPECT_EQ(model.rowCount(), 1) << "the rows follow a login's counts";
    emit dev->updateChannelNumAndDevType(dev, true);
    // The row still holds 8 until the update has run, so the table is polled, up to a limit,
    // rather than read once.
    EXPECT_TRUE(coretest::waitUntil(
        [&] { return Select("SELECT ChannelNum FROM TDevice WHERE ID = ?", {id}).value(0).value(0).toInt() == 16; },
        10000));
    model.LogoutAllDevice();
    EXPECT_EQ(dev->m_dev, nullptr);
}
