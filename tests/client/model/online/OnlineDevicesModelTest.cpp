// The found-device model: rows appear at the reset that ends a search, sort by name,
// address (octets as numbers) or added state, and the header check box follows the rows.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "DevinceInfo.h"
#include "VNEquipment.h"
#include "VNOnlineDevicesModel.h"

namespace {

// The tester is in fatal mode, so a change the model signals wrongly stops the whole run, even
// where no expectation looks at it. Members are destroyed in reverse order, so the tester goes
// before the model it watches.
class OnlineDevicesModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<VNOnlineDevicesModel>();
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // The info lives only for this call, so the model must have taken what it needs from the
    // pointer by the time addDevice returns.
    void Add(const QString& name, const QString& ip, quint16 protocol = 0)
    {
        DevinceInfo info;
        info.deviceName = name;
        info.ip = ip;
        info.mediaPort = 6000;
        info.protocolType = protocol;
        model->addDevice(&info);
    }

    // Reads the display text in row order, so one comparison checks both the content and the
    // current sort.
    QStringList Column(int column) const
    {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row) out << model->index(row, column).data().toString();
        return out;
    }

    std::unique_ptr<VNOnlineDevicesModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(OnlineDevicesModelTest, RowsAppearAtTheResetAndSortByTheSortableColumnsOnly)
{
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    Add("b", "10.0.0.10");
    Add("a", "10.0.0.9");
    Add("C", "9.255.255.255");
    EXPECT_EQ(resets.count(), 0);
    model->updateModel();
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(model->rowCount(), 3);

    model->sort(VNOnlineDevicesModel::kAddress, Qt::AscendingOrder);
    EXPECT_EQ(Column(VNOnlineDevicesModel::kAddress), QStringList({"9.255.255.255", "10.0.0.9", "10.0.0.10"}));
    model->sort(VNOnlineDevicesModel::kName, Qt::DescendingOrder);
    // Names compare with case: 'b' and 'a' lie above 'C' in character code, so descending order
    // puts "C" last.
    EXPECT_EQ(Column(VNOnlineDevicesModel::kName), QStringList({"b", "a", "C"}));
    // Sorting by one of these columns must change neither the row order nor the remembered sort
    // column.
    for (int column : {0, 3, 4, 5, 6, 7, 9}) {
        model->sort(column, Qt::AscendingOrder);
        EXPECT_EQ(Column(VNOnlineDevicesModel::kName), QStringList({"b", "a", "C"})) << column;
        EXPECT_EQ(model->getCurrentSortColumn(), VNOnlineDevicesModel::kName);
    }
    // The number is the row's position and not part of the device, so it still counts from 1 after
    // the sorts.
    EXPECT_EQ(Column(VNOnlineDevicesModel::kNumber), QStringList({"1", "2", "3"}));
}

TEST_F(OnlineDevicesModelTest, AddedRowsHaveNoCheckBoxAndAreNeverHandedOn)
{
    Add("a", "10.0.0.1");
    Add("b", "10.0.0.2", 3);
    Add("c", "10.0.0.3");
    model->updateModel();
    QSignalSpy header(model.get(), &VNOnlineDevicesModel::checkStateToHeaderView);
    QSignalSpy selected(model.get(), &VNOnlineDevicesModel::selectedCount);

    const QModelIndex first = model->index(0, VNOnlineDevicesModel::kCheck);
    ASSERT_TRUE(model->setData(first, Qt::Checked, Qt::CheckStateRole));
    // One of three rows checked gives 1, Qt::PartiallyChecked.
    EXPECT_EQ(header.last().at(0).toInt(), 1);
    EXPECT_EQ(selected.last().at(0).toInt(), 1);
    EXPECT_FALSE(model->setData(model->index(0, 1), Qt::Checked, Qt::EditRole));

    QList<VNEquipment*> checked;
    model->getCheckDevices(checked);
    ASSERT_EQ(checked.size(), 1);
    // The list holds the model's own rows, so the state is written behind its back;
    // afterAddOnlineDevice then brings order and check boxes up to date.
    checked[0]->addStatus = 1;
    model->afterAddOnlineDevice();
    // Sorted by added state, the added row is now the last one.
    EXPECT_EQ(Column(VNOnlineDevicesModel::kName).last(), "a");
    EXPECT_FALSE(model->index(2, VNOnlineDevicesModel::kCheck).data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model->index(2, 0).data(VNOnlineDevicesModel::kAddedRole).toBool());

    // Checking all from the header passes over the added row, hence two selected and not three.
    model->onCheckStateChange(Qt::Checked);
    EXPECT_EQ(selected.last().at(0).toInt(), 2);
    checked.clear();
    model->getCheckDevices(checked);
    EXPECT_EQ(checked.size(), 2);
    for (VNEquipment* row : checked) EXPECT_EQ(row->addStatus, 0);

    // Column 8 ascending puts the rows that can still be added first.
    model->sort(VNOnlineDevicesModel::kOperation, Qt::AscendingOrder);
    EXPECT_EQ(Column(VNOnlineDevicesModel::kName).last(), "a");
    // Rows "b" (3) and "c" (0) are equal in added state, so the sum avoids relying on their order.
    EXPECT_EQ(model->index(1, 0).data(VNOnlineDevicesModel::kProtocolRole).toLongLong() +
                  model->index(0, 0).data(VNOnlineDevicesModel::kProtocolRole).toLongLong(),
              3);
    EXPECT_EQ(model->getDeviceP2PID(7), QString());

    for (VNEquipment* row : model->toList()) row->addStatus = 1;
    model->afterAddOnlineDevice();
    // With every row added, the header shows 2, Qt::Checked.
    EXPECT_EQ(header.last().at(0).toInt(), 2);
    model->clearModel();
    EXPECT_EQ(header.last().at(0).toInt(), 0);
    EXPECT_EQ(model->rowCount(), 0);
}

}  // namespace
