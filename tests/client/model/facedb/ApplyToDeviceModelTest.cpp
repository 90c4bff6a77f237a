// The target device check list of the face database dialogs: rows from the face-capable
// devices, the checks of the dialog's own device, the header check state, the targets of an
// operation and the outcome text settled per device.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "DeviceIteminfo.h"
#include "FaceDbModelTestSupport.h"
#include "FaceOperateObj.h"
#include "VNApplyToDeviceModel.h"

using namespace facedbtest;

namespace {

constexpr int kTargetCheck = VNApplyToDeviceModel::kCheckRole;

// Two devices share the name "A"; one is not face-capable, one has no engine yet, one is
// logged out.
std::vector<FaceDevSpec> MixedDevices()
{
    // Given out of id order so that the sorting shows: the rows become 2, 5, 7 and 9, and device 3
    // is left out. The three flags say face-capable, logged in and engine present.
    return {
        {9, "D", true, true, false},
        {5, "B", true, true, true},
        {3, "C", false, true, true},
        {7, "A", true, true, true},
        {2, "A", true, false, true},
    };
}

// Members are built in the order declared and destroyed in reverse: the devices come before the
// model, and the tester and the signal spy come after the model they watch. In Fatal mode the
// tester ends the process at the first breach of the model rules it finds.
struct TargetsUnderTest {
    explicit TargetsUnderTest(const std::vector<FaceDevSpec>& specs)
        : devices(specs),
          tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal),
          header(&model, &VNApplyToDeviceModel::checkStateToHeaderView)
    {
    }

    bool check(int row, int value) { return model.setData(model.index(row, 0), value, kTargetCheck); }

    InstalledDevices devices;
    VNApplyToDeviceModel model;
    QAbstractItemModelTester tester;
    QSignalSpy header;
};

std::vector<quint64> TargetIds(const QList<ApplyToDevice>& rows)
{
    std::vector<quint64> out;
    for (const ApplyToDevice& row : rows) {
        out.push_back(row.devId);
    }
    return out;
}

}  // namespace

TEST(ApplyToDeviceModel, ListsFaceCapableDevicesByIdWithWhetherTheyCanBeUsed)
{
    TargetsUnderTest c(MixedDevices());
    c.model.init();
    ASSERT_EQ(c.model.rowCount(), 4);
    ASSERT_EQ(c.model.columnCount(), 4);
    EXPECT_EQ(Column(c.model, 1), QStringList({"A", "B", "A", "D"}));
    EXPECT_EQ(Column(c.model, 2), QStringList({"0", "1", "1", "0"}));
    EXPECT_EQ(Column(c.model, 3), QStringList({"", "", "", ""}));
    EXPECT_EQ(Column(c.model, 0), QStringList({"-", "-", "-", "-"}));
    // 132 is Qt::AlignCenter, 0x80 plus 0x04.
    EXPECT_EQ(Column(c.model, 2, Qt::TextAlignmentRole), QStringList({"132", "132", "132", "132"}));
    EXPECT_EQ(Column(c.model, 1, kTargetCheck), QStringList({"-", "-", "-", "-"}));
    EXPECT_EQ(c.model.rowAt(2).devId, 7u);
    // Past the last row rowAt() gives an entry with id 0, and a device that isn't listed has row
    // -1.
    EXPECT_EQ(c.model.rowAt(4).devId, 0u);
    EXPECT_EQ(c.model.rowOfDevice(9), 3);
    EXPECT_EQ(c.model.rowOfDevice(3), -1);

    QStringList headers;
    for (int section = 0; section < 4; ++section) {
        headers.append(c.model.headerData(section, Qt::Horizontal).toString());
    }
    EXPECT_EQ(headers, QStringList({"No", "Device", "Status", "Result"}));
    // The alignment depends on neither section nor orientation, while a caption past the last
    // column is invalid.
    EXPECT_EQ(c.model.headerData(7, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_FALSE(c.model.headerData(4, Qt::Horizontal).isValid());
    EXPECT_EQ(int(c.model.flags(c.model.index(0, 0))), int(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    // Column 0 can be checked by the user, the result column can't.
    EXPECT_EQ(int(c.model.flags(c.model.index(0, 3))), int(Qt::ItemIsSelectable | Qt::ItemIsEnabled));

    // Logins after init() show at the next init() only.
    c.devices.device(9)->m_faceOperate = new FaceOperateObj(c.devices.device(9));
    EXPECT_EQ(Column(c.model, 2), QStringList({"0", "1", "1", "0"}));
    c.model.init();
    EXPECT_EQ(Column(c.model, 2), QStringList({"0", "1", "1", "1"}));
}

TEST(ApplyToDeviceModel, InitChecksTheRowsOfTheDialogsDevice)
{
    struct Case {
        const char* name;
        std::vector<FaceDevSpec> devices;
        QString current;
        std::vector<int> checked;
        std::vector<int> header;
    };
    // The last field lists the header states sent, one per row checked: 1 for some rows, 2 for
    // all. "A" checks rows 0 and 2 of four and sends 1 twice; the only row sends 2 at once; no
    // match sends nothing.
    const std::vector<Case> cases = {
        {"one row among several", MixedDevices(), "B", {1}, {1}},
        {"every row of that name", MixedDevices(), "A", {0, 2}, {1, 1}},
        {"the only row", {{4, "B", true, true, true}}, "B", {0}, {2}},
        {"no row of that name", MixedDevices(), "Z", {}, {}},
        {"no face-capable device", {{3, "C", false, true, true}}, "C", {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TargetsUnderTest c(k.devices);
        c.model.setCurrentDeviceName(k.current);
        c.model.init();
        EXPECT_EQ(c.model.currentDeviceName(), k.current);
        EXPECT_EQ(Std(c.model.getChkLs()), k.checked);
        EXPECT_EQ(Ints(c.header), k.header);
    }
}

TEST(ApplyToDeviceModel, ChecksSurviveInitUntilTheOwnerClearsThem)
{
    TargetsUnderTest c(MixedDevices());
    c.model.setCurrentDeviceName("B");
    c.model.init();
    c.model.init();
    // The second init() checks row 1 again although it is already checked, so the list holds it
    // twice until clearChk().
    EXPECT_EQ(Std(c.model.getChkLs()), std::vector<int>({1, 1}));
    c.model.clearChk();
    EXPECT_TRUE(c.model.getChkLs().isEmpty());
    c.header.clear();
    c.model.updateHeaderView();
    EXPECT_EQ(Ints(c.header), std::vector<int>({0}));
}

TEST(ApplyToDeviceModel, CheckWritesDriveTheHeaderStateAndRefuseWhatIsNotACheck)
{
    TargetsUnderTest c(MixedDevices());
    c.model.init();
    QSignalSpy changed(&c.model, &QAbstractItemModel::dataChanged);
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(c.check(row, 2));
    }
    EXPECT_TRUE(c.check(2, 0));
    // 1 is not a full check, so it unchecks row 0. Had it left the row checked, the last header
    // state below would be 1 and not 0.
    EXPECT_TRUE(c.check(0, 1));
    EXPECT_TRUE(c.check(1, 0));
    EXPECT_TRUE(c.check(3, 0));
    // Checking rows 0 to 3 gives 1, 1, 1, 2; unchecking 2, 0, 1 and 3 gives 1, 1, 1, 0.
    EXPECT_EQ(Ints(c.header), std::vector<int>({1, 1, 1, 2, 1, 1, 1, 0}));
    EXPECT_EQ(changed.size(), 8);

    // Four refusals: a row past the end, a role the model doesn't take, the result text and an
    // invalid index. None may signal a change or leave a check.
    EXPECT_FALSE(c.check(4, 2));
    EXPECT_FALSE(c.model.setData(c.model.index(0, 0), 2, Qt::CheckStateRole));
    EXPECT_FALSE(c.model.setData(c.model.index(0, 3), "done", Qt::EditRole));
    EXPECT_FALSE(c.model.setData(QModelIndex(), 2, kTargetCheck));
    EXPECT_EQ(changed.size(), 8);
    EXPECT_TRUE(c.model.getChkLs().isEmpty());
}

TEST(ApplyToDeviceModel, HeaderBoxChecksEveryRowOrNone)
{
    for (int state : {2, 1, 0}) {
        SCOPED_TRACE(state);
        TargetsUnderTest c(MixedDevices());
        c.model.init();
        // Row 3 is checked beforehand, so the full check must still list the rows from 0 to 3
        // without a second 3, and the partial state 1 must clear it just like 0.
        c.check(3, 2);
        c.header.clear();
        QSignalSpy reset(&c.model, &QAbstractItemModel::modelReset);
        c.model.headerViewStateToTable(state);
        EXPECT_EQ(Std(c.model.getChkLs()), state == 2 ? std::vector<int>({0, 1, 2, 3}) : std::vector<int>());
        EXPECT_EQ(reset.size(), 1);
        // The state came from the header, so it isn't sent back.
        EXPECT_EQ(c.header.size(), 0);
    }
}

TEST(ApplyToDeviceModel, TargetsAreTheCheckedUsableDevicesEachOnceInCheckOrder)
{
    TargetsUnderTest c(MixedDevices());
    c.model.init();
    // Check order is rows 2, 3, 1, 1, 0, which are devices 7, 9, 5, 5, 2. Without the unusable 9
    // and 2 and the repeated 5, devices 7 and 5 remain.
    c.check(2, 2);
    c.check(3, 2);
    c.check(1, 2);
    c.check(1, 2);
    c.check(0, 2);
    // Rows 0 (logged out) and 3 (no engine) cannot be used.
    EXPECT_EQ(TargetIds(c.model.getChkUsableRows()), std::vector<quint64>({7, 5}));

    // Emptied rows leave no targets, although their checks stay until cleared.
    c.model.clearRows();
    EXPECT_EQ(c.model.rowCount(), 0);
    EXPECT_TRUE(c.model.getChkLs().isEmpty());
    EXPECT_TRUE(c.model.getChkUsableRows().isEmpty());
}

// Two devices of one name: the outcome of each lands in its own row only.
TEST(ApplyToDeviceModel, AnOutcomeSettlesTheRowOfItsDeviceOnly)
{
    TargetsUnderTest c(MixedDevices());
    c.model.init();
    QStringList changes;
    // Written as row:column-row:column, so a signal covering more than the one result cell would
    // fail the comparison.
    QObject::connect(&c.model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         changes.append(QStringLiteral("%1:%2-%3:%4").arg(from.row()).arg(from.column()).arg(to.row()).arg(to.column()));
                     });
    EXPECT_TRUE(c.model.setResultByDevice(7, "Adding face"));
    EXPECT_TRUE(c.model.setResultByDevice(2, "Failed to add"));
    // A later outcome for the same device replaces the earlier one. Devices 3 and 42, tried next,
    // have no row: both are refused and signal nothing.
    EXPECT_TRUE(c.model.setResultByDevice(7, "Adding complete"));
    EXPECT_FALSE(c.model.setResultByDevice(3, "Adding complete"));
    EXPECT_FALSE(c.model.setResultByDevice(42, "Adding complete"));
    EXPECT_EQ(Column(c.model, 3), QStringList({"Failed to add", "", "Adding complete", ""}));
    EXPECT_EQ(changes, QStringList({"2:3-2:3", "0:3-0:3", "2:3-2:3"}));
    EXPECT_EQ(c.model.rowAt(2).result, "Adding complete");

    // A new list starts with empty outcomes.
    c.model.init();
    EXPECT_EQ(Column(c.model, 3), QStringList({"", "", "", ""}));
}
