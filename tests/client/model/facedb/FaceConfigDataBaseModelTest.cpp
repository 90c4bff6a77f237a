// The database device list of the face database page: one numbered row per face-capable
// device in id order, its online state, and the rebuild after logins change.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "DeviceIteminfo.h"
#include "FaceDbModelTestSupport.h"
#include "FaceOperateObj.h"
#include "VNFaceConfigDateBaseModel.h"

using namespace facedbtest;

TEST(FaceConfigDataBaseModel, ListsFaceCapableDevicesByIdNumberedFromOne)
{
    InstalledDevices devices({
        {8, "Gate", true, true, true},
        {3, "Hall", false, true, true},
        {5, "Lobby", true, true, false},
        {1, "Yard", true, false, true},
    });
    VNFaceConfigDateBaseModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 4);

    model.initData();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(Column(model, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(model, 1), QStringList({"Yard", "Lobby", "Gate"}));
    // Logged in without a face engine still reads as offline.
    EXPECT_EQ(Column(model, 2), QStringList({"0", "0", "1"}));
    EXPECT_EQ(Column(model, 3), QStringList({"-", "-", "-"}));
    EXPECT_EQ(Column(model, 3, Qt::TextAlignmentRole), QStringList({"132", "132", "132"}));
    EXPECT_EQ(Column(model, 1, Qt::EditRole), QStringList({"-", "-", "-"}));
    EXPECT_EQ(model.deviceNameAt(1), "Lobby");
    EXPECT_EQ(model.deviceNameAt(3), QString());
    EXPECT_FALSE(model.index(3, 0).isValid());
    EXPECT_FALSE(model.index(0, 4).isValid());
    EXPECT_FALSE(model.index(0, 0, model.index(0, 0)).isValid());

    QStringList headers;
    for (int section = 0; section < 4; ++section) {
        headers.append(model.headerData(section, Qt::Horizontal).toString());
    }
    EXPECT_EQ(headers, QStringList({"No", "Device Name", "Status", "Operation"}));
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());
    EXPECT_EQ(model.headerData(6, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_TRUE(model.flags(model.index(0, 3)).testFlag(Qt::ItemIsEnabled));

    // A login change shows once the page rebuilds the list.
    devices.device(1)->m_isOnline = true;
    devices.device(8)->m_isOnline = false;
    EXPECT_EQ(Column(model, 2), QStringList({"0", "0", "1"}));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.initData();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(Column(model, 2), QStringList({"1", "0", "0"}));

    // Emptied when the page goes, in one reset; a later page rebuilds the list.
    model.clearRows();
    EXPECT_EQ(reset.size(), 2);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.deviceNameAt(0), QString());
    model.initData();
    EXPECT_EQ(Column(model, 1), QStringList({"Yard", "Lobby", "Gate"}));
}

TEST(FaceConfigDataBaseModel, WithoutADeviceListTheTableIsEmpty)
{
    VNFaceConfigDateBaseModel model;
    model.initData();
    EXPECT_EQ(model.rowCount(), 0);
}
