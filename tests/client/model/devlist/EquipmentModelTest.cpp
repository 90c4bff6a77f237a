// The device list as a table model: Qt's model contract, columns and roles, the header check
// state, the take-over of loaded devices and the lookups.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

#include "DevListTestSupport.h"
#include "DeviceIteminfo.h"
#include "PlainText.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"

using namespace devlisttest;

namespace {

// A model checked by a fatal tester from before its first row.
struct Checked {
    // The tester is attached while the model is still empty, so it sees the first insertions too.
    // In Fatal mode a breach of the contract ends the test program instead of failing one
    // expectation.
    Checked() : tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal) {}

    // Lists the devices as the loader's take-over would, then shows them.
    void show(const std::vector<DevSpec>& specs)
    {
        // InitListParam is not run here, so the ID map has to be filled by hand beside the list.
        // Both hold the same pointer, which is why a test that deletes a device must take it out
        // of both.
        for (const DevSpec& spec : specs) {
            DeviceIteminfo* dev = MakeDevice(spec);
            model.m_devList.append(dev);
            model.m_devMap.insert(dev->ID, dev);
        }
        // This call makes the rows visible and sorts them too, so row numbers follow the names and
        // not the order of the specs.
        model.InitModel();
    }

    // The tester holds this model's address. Members are built in the order declared and destroyed
    // in reverse, so the model exists before the tester and outlives it.
    OwningEquipmentModel model;
    QAbstractItemModelTester tester;
};

// Collects the first argument of every recorded signal in order of emission. Comparing the whole
// sequence at once also catches a signal that is missing or sent once too often. The signal spied
// on must have at least one argument.
std::vector<int> States(const QSignalSpy& spy)
{
    std::vector<int> out;
    for (const QList<QVariant>& call : spy) {
        out.push_back(call.at(0).toInt());
    }
    return out;
}

}  // namespace

TEST(EquipmentModel, KeepsQtsModelContractThroughLoadSortChecksAndResets)
{
    Checked c;
    EXPECT_EQ(c.model.rowCount(), 0);
    EXPECT_FALSE(c.model.index(0, 0).isValid());
    // The names are given out of order, so the first display already has to rearrange the devices
    // under the tester's eyes.
    c.show({{3, "c"}, {1, "a"}, {2, "b"}});
    ASSERT_EQ(c.model.rowCount(), 3);
    ASSERT_EQ(c.model.columnCount(), 11);

    const QModelIndex first = c.model.index(0, 2);
    ASSERT_TRUE(first.isValid());
    // Nothing lies outside the table or under one of its cells.
    EXPECT_FALSE(c.model.index(3, 0).isValid());
    EXPECT_FALSE(c.model.index(0, 11).isValid());
    EXPECT_FALSE(c.model.index(-1, 0).isValid());
    EXPECT_FALSE(c.model.index(0, -1).isValid());
    // A valid cell given as parent must have no children; otherwise a view would take the flat
    // table for a tree.
    EXPECT_FALSE(c.model.index(0, 0, first).isValid());
    EXPECT_EQ(c.model.rowCount(first), 0);
    EXPECT_EQ(c.model.columnCount(first), 0);
    // Views know the model only through this base class, so these two questions are put the same
    // way.
    const QAbstractItemModel& base = c.model;
    EXPECT_FALSE(base.hasChildren(first));
    EXPECT_FALSE(base.parent(first).isValid());

    // From here on the tester does most of the checking: it listens to the signals of each change
    // and inspects the model again, while the test itself expects little more than the final row
    // count.
    EXPECT_TRUE(c.model.setData(c.model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    c.model.onCheckStateChange(Qt::Checked);
    c.model.sort(2, Qt::DescendingOrder);
    c.model.sort(3, Qt::AscendingOrder);
    c.model.SetDeviceInfo(0);
    // The device leaves the list and the map before it is deleted, so neither keeps a dangling
    // pointer. The rows follow with the next SetDeviceInfo, going from 3 to 2.
    DeviceIteminfo* gone = c.model.m_devList.takeAt(0);
    c.model.m_devMap.remove(gone->ID);
    delete gone;
    c.model.SetDeviceInfo(0);
    EXPECT_EQ(c.model.rowCount(), 2);
}

TEST(EquipmentModel, LoadedDevicesAreTakenOverButShownOnlyFromInitModel)
{
    OwningEquipmentModel model;
    QSignalSpy resets(&model, &VNEquipmentModel::modelReset);
    // What the loader hands over: objects made elsewhere, in load order.
    std::vector<QPointer<DeviceIteminfo>> loaded;
    // The load order 7, 5, 9 is neither the order of the names nor of the IDs, so any sorting
    // during the take-over would show. The name b comes twice on purpose.
    for (const DevSpec& spec : std::vector<DevSpec>{{7, "b", "10.0.0.7"}, {5, "a", "10.0.0.5"}, {9, "b", "10.0.0.9"}}) {
        DeviceIteminfo* dev = MakeDevice(spec);
        // A QPointer turns null when its object is destroyed, which lets the test see that the
        // loaded objects are gone without touching freed memory.
        loaded.emplace_back(dev);
        model.m_devList.append(dev);
    }
    DeviceIteminfo* full = model.m_devList.at(0);
    // The numbers set here all differ, so a field that is lost or mixed up with another while
    // being copied shows below. The pointer itself must not be used after InitListParam, which
    // replaces the object.
    full->IDType = 2;
    full->Port = 6036;
    full->User = "admin";
    full->Password = "p'w%1";
    full->ChannelNum = 16;
    full->IsVirtualDevice = true;
    full->FactoryType = 3;
    full->encode = false;
    full->LoginType = 4;
    full->P2PID = "P2P-1";
    full->GroupID = 33;
    full->m_hasP2PId = true;
    full->SupportFaceOP = true;
    full->AnalogNum = 8;

    model.InitListParam();

    // The take-over must stay invisible to a view: no rows and no reset signal until InitModel.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets.count(), 0);
    for (const auto& old : loaded) {
        EXPECT_TRUE(old.isNull()) << "a loaded object outlived the take-over";
    }
    EXPECT_EQ(Ids(model.m_devList), (std::vector<quint64>{7, 5, 9}));
    ASSERT_EQ(model.m_devMap.size(), 3);
    for (quint64 id : {7, 5, 9}) {
        ASSERT_NE(model.getDevItemByID(id), nullptr) << id;
        EXPECT_EQ(model.getDevItemByID(id)->ID, id);
    }
    EXPECT_EQ(model.getDevItemByID(8), nullptr);
    // A later device of an equal name holds the name.
    EXPECT_EQ(model.m_devNameMap, (QMap<QString, quint64>{{"a", 5}, {"b", 9}}));

    // Looked up anew, because the object that was filled in above no longer exists.
    const DeviceIteminfo* dev = model.getDevItemByID(7);
    EXPECT_NE(dev->m_paramWrap, nullptr) << "made with its connection objects";
    EXPECT_EQ(dev->Name, "b");
    EXPECT_EQ(dev->Address, "10.0.0.7");
    EXPECT_EQ(dev->IDType, 2);
    EXPECT_EQ(dev->Port, 6036);
    EXPECT_EQ(dev->User, "admin");
    EXPECT_EQ(dev->Password, "p'w%1");
    EXPECT_EQ(dev->ChannelNum, 16u);
    EXPECT_TRUE(dev->IsVirtualDevice);
    EXPECT_EQ(dev->FactoryType, 3);
    EXPECT_FALSE(dev->encode);
    // The test never sets these two texts: they are what MakeDevice gives a spec that names no
    // type or protocol, and they have to survive the copying as well.
    EXPECT_EQ(dev->AgreementType, "Private");
    EXPECT_EQ(dev->EquipmentType, "NVR");
    EXPECT_EQ(dev->LoginType, 4);
    EXPECT_EQ(dev->P2PID, "P2P-1");
    EXPECT_EQ(dev->GroupID, 33u);
    EXPECT_TRUE(dev->m_hasP2PId);
    EXPECT_TRUE(dev->SupportFaceOP);
    EXPECT_EQ(dev->AnalogNum, 8);

    model.InitModel();
    EXPECT_EQ(model.rowCount(), 3);
    // The device named a comes first, then the two named b in their load order, 7 before 9.
    EXPECT_EQ(Ids(model.m_showDevList), (std::vector<quint64>{5, 7, 9}));
    // Nothing has asked for a sort yet, so this is the starting state: the name column, with
    // ascending order reported as 0.
    EXPECT_EQ(model.getCurrentSortColumn(), 2);
    EXPECT_EQ(model.getCurrentSortOrder(), 0);
}

TEST(EquipmentModel, ColumnsAndRolesOfARow)
{
    Checked c;
    c.show({{1, "cam", "192.168.1.20"}, {2, "nvr", ""}});
    DeviceIteminfo* cam = c.model.getDevItemByID(1);
    DeviceIteminfo* nvr = c.model.getDevItemByID(2);
    cam->Port = 80;
    cam->ChannelNum = 1;
    cam->m_devType = 4;
    // Both devices hold upgrade state 2, yet the table below expects Qt::UserRole + 4 to give 0
    // for cam and 2 for nvr: the role does not simply pass the field on.
    cam->m_upgradeState = 2;
    cam->m_isOnline = true;
    cam->m_nCheckState = Qt::Checked;
    cam->FactoryType = 5;
    cam->m_loginStatus = 12;
    cam->m_loginLimit = "3";
    cam->m_lockSeconds = "17";
    nvr->ChannelNum = 32;
    nvr->m_devType = 3;
    nvr->m_upgradeState = 2;
    nvr->m_hasP2PId = true;
    // The row numbers in the table below rest on this order: row 0 is cam and row 1 is nvr.
    ASSERT_EQ(Ids(c.model.m_showDevList), (std::vector<quint64>{1, 2}));

    QJsonObject status;
    // The connection status goes in as a number and the other two as strings. JSON keeps these
    // kinds apart, so "3" and 3 would not compare equal.
    status.insert("m_nConnStatus", 12);
    status.insert("loginlimitcount", "3");
    status.insert("times", "17");
    const struct {
        int row;
        int column;
        int role;
        // Three kinds of nothing occur here: QVariant() is invalid, QString() is a null string and
        // QString("") is empty but not null. The two strings compare equal, so validity and
        // nullness are checked separately from the value.
        QVariant expected;
    } cases[] = {
        {0, 0, Qt::DisplayRole, QVariant()},
        {0, 1, Qt::DisplayRole, 1},
        {1, 1, Qt::DisplayRole, 2},
        {0, 2, Qt::DisplayRole, "cam"},
        {0, 3, Qt::DisplayRole, "192.168.1.20"},
        {1, 3, Qt::DisplayRole, QString()},
        {0, 4, Qt::DisplayRole, "NVR"},
        {0, 5, Qt::DisplayRole, "Private"},
        {0, 6, Qt::DisplayRole, QVariant()},
        {0, 7, Qt::DisplayRole, 80},
        {1, 8, Qt::DisplayRole, 32u},
        {0, 9, Qt::DisplayRole, QString("")},
        {1, 9, Qt::DisplayRole, QVariant()},
        {0, 10, Qt::DisplayRole, QVariant()},
        {0, 5, Qt::TextAlignmentRole, int(Qt::AlignHCenter | Qt::AlignVCenter)},
        {0, 0, Qt::CheckStateRole, 2},
        {1, 0, Qt::CheckStateRole, 0},
        {0, 2, Qt::CheckStateRole, QVariant()},
        {0, 4, Qt::UserRole + 1, true},
        {1, 4, Qt::UserRole + 1, false},
        {0, 4, Qt::UserRole + 2, false},
        {1, 4, Qt::UserRole + 2, true},
        {0, 6, Qt::UserRole + 3, status},
        {0, 6, Qt::UserRole + 4, 0},
        {1, 6, Qt::UserRole + 4, 2},
        {0, 6, Qt::UserRole + 5, 5},
        // A name, address, type or protocol cell holds its whole text as its tool tip, as plain text.
        {0, 2, Qt::ToolTipRole, PlainText::toolTip("cam")},
        {0, 6, Qt::ToolTipRole, QVariant()},
        // The status column's picture is read out as the status text.
        {0, 6, Qt::AccessibleTextRole, DeviceIteminfo::statusText(12, "3", "17")},
        {1, 6, Qt::AccessibleTextRole, DeviceIteminfo::statusText(nvr->m_loginStatus, "", "")},
        {0, 2, Qt::AccessibleTextRole, QVariant()},
        {0, 2, Qt::UserRole + 6, QVariant()},
    };
    for (const auto& k : cases) {
        const QVariant got = c.model.data(c.model.index(k.row, k.column), k.role);
        // JSON values are unpacked before they are compared. An answer of another type unpacks to
        // an empty object, which still differs from the three members expected.
        if (k.expected.userType() == QMetaType::QJsonObject) {
            EXPECT_EQ(got.toJsonObject(), k.expected.toJsonObject()) << "row " << k.row << " role " << k.role;
            continue;
        }
        EXPECT_EQ(got, k.expected) << "row " << k.row << " column " << k.column << " role " << k.role;
        EXPECT_EQ(got.isValid(), k.expected.isValid()) << "row " << k.row << " column " << k.column;
        EXPECT_EQ(got.isNull(), k.expected.isNull()) << "row " << k.row << " column " << k.column;
    }
    // The rows the roles read may be fewer than those shown until the next refresh.
    delete c.model.m_devList.takeLast();
    // The device just deleted is ID 2, since the list is in name order and nvr comes last.
    c.model.m_devMap.remove(2);
    // Row 1 is still shown, so its index is valid, but the list now holds one device. Reading must
    // give nothing and writing must be refused, instead of reaching past the end of the list.
    EXPECT_FALSE(c.model.data(c.model.index(1, 0), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(c.model.setData(c.model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    c.model.SetDeviceInfo(0);

    // Only the first column offers a check box; the other cells can just be selected.
    EXPECT_EQ(c.model.flags(c.model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    EXPECT_EQ(c.model.flags(c.model.index(0, 3)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(c.model.flags(QModelIndex()), Qt::NoItemFlags);

    // The entries belong to sections 1 to 10, hence the index section - 1; section 0 has a blank
    // title instead of a text ID. Comparing with the looked-up string keeps the test independent
    // of the language.
    const int textIds[] = {157, 746, 726, 727, 728, 268, 747, 748, 580, 817};
    EXPECT_EQ(c.model.headerData(0, Qt::Horizontal).toString(), " ");
    for (int section = 1; section <= 10; ++section) {
        EXPECT_EQ(c.model.headerData(section, Qt::Horizontal).toString(), LoadStringFromID(textIds[section - 1]));
    }
    EXPECT_FALSE(c.model.headerData(11, Qt::Horizontal).isValid());
    EXPECT_FALSE(c.model.headerData(-1, Qt::Horizontal).isValid());
    EXPECT_FALSE(c.model.headerData(2, Qt::Vertical).isValid());
    EXPECT_FALSE(c.model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

TEST(EquipmentModel, HeaderCheckStateFollowsTheRows)
{
    Checked c;
    // The signal carries a Qt::CheckState as a number: 0 for no row checked, 1 for some and 2 for
    // all.
    QSignalSpy header(&c.model, &VNEquipmentModel::checkStateToHeaderView);
    c.model.SetDeviceInfo(0);
    EXPECT_EQ(States(header), (std::vector<int>{0})) << "an empty list has none checked";
    header.clear();

    c.show({{1, "a"}, {2, "b"}, {3, "c"}});
    EXPECT_EQ(States(header), (std::vector<int>{0}));
    header.clear();
    auto check = [&](int row, int state) {
        return c.model.setData(c.model.index(row, 0), state, Qt::CheckStateRole);
    };
    EXPECT_TRUE(check(0, Qt::Checked));
    EXPECT_TRUE(check(1, Qt::Checked));
    EXPECT_TRUE(check(2, Qt::Checked));
    EXPECT_TRUE(check(1, Qt::Unchecked));
    EXPECT_TRUE(check(0, Qt::PartiallyChecked));
    // One and then two of three rows checked give 1, and the third gives 2. Unchecking row 1
    // brings back 1, and a partly checked row 0 leaves it there because row 2 is still checked.
    EXPECT_EQ(States(header), (std::vector<int>{1, 1, 2, 1, 1}));
    EXPECT_EQ(c.model.getDevItemByID(1)->m_nCheckState, 1);
    header.clear();

    // Refused: no value, no row, another role; the online role sets without a signal.
    EXPECT_FALSE(c.model.setData(c.model.index(0, 0), QVariant(), Qt::CheckStateRole));
    EXPECT_FALSE(c.model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(c.model.setData(c.model.index(0, 2), "x", Qt::EditRole));
    // The online role is accepted on a column other than the status column, so the role decides
    // here and not the cell.
    EXPECT_TRUE(c.model.setData(c.model.index(2, 3), true, Qt::UserRole + 1));
    EXPECT_TRUE(c.model.getDevItemByID(3)->m_isOnline);
    EXPECT_TRUE(header.isEmpty());

    // The header box sets every row and hears nothing back; the next refresh tells it.
    QSignalSpy resets(&c.model, &VNEquipmentModel::modelReset);
    c.model.onCheckStateChange(Qt::PartiallyChecked);
    // One reset covers all the rows, rather than a change signal for each.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(header.isEmpty());
    for (const DeviceIteminfo* dev : c.model.m_devList) EXPECT_EQ(dev->m_nCheckState, 1);
    c.model.SetDeviceInfo(0);
    c.model.onCheckStateChange(Qt::Checked);
    c.model.sort(3, Qt::AscendingOrder);
    c.model.onCheckStateChange(Qt::Unchecked);
    c.model.SetDeviceInfo(0);
    // With every row partly checked the first refresh reports 0, so only fully checked rows count.
    // The sort, which also tells the header, finds all rows checked and reports 2; the last
    // refresh finds none and reports 0.
    EXPECT_EQ(States(header), (std::vector<int>{0, 2, 0}));
}

TEST(EquipmentModel, LookupsByRowIdAndGroup)
{
    Checked c;
    c.show({{1, "d", "10.0.0.1", "NVR", "Private", false, 40},
            {2, "a", "10.0.0.2", "NVR", "Private", false, 41},
            {3, "b", "10.0.0.3", "NVR", "Private", false, 40}});
    // Two devices in group 40: the one later in the current order.
    EXPECT_EQ(c.model.getDevItemByGrpID(40)->ID, 1u);
    // By name the order is 2, 3, 1, and descending it is 1, 3, 2. The last device of group 40
    // therefore changes from ID 1 to ID 3, while group 41 has a single device and is not affected.
    c.model.sort(2, Qt::DescendingOrder);
    EXPECT_EQ(c.model.getDevItemByGrpID(40)->ID, 3u);
    EXPECT_EQ(c.model.getDevItemByGrpID(41)->ID, 2u);
    EXPECT_EQ(c.model.getDevItemByGrpID(42), nullptr);
    EXPECT_EQ(c.model.getDeviceByRow(0)->ID, 1u);
    EXPECT_EQ(c.model.getDeviceByRow(2)->ID, 2u);
    // Row 3 is one past the end and -1 is what an invalid index gives as its row; both must answer
    // null.
    EXPECT_EQ(c.model.getDeviceByRow(3), nullptr);
    EXPECT_EQ(c.model.getDeviceByRow(-1), nullptr);
    EXPECT_EQ(c.model.getDevItemByID(2)->Name, "a");
    EXPECT_EQ(c.model.getDevItemByID(4), nullptr);
}

TEST(EquipmentModel, AFirmwareNoticeRepaintsItsRowWhileShown)
{
    Checked c;
    c.show({{1, "a"}, {2, "b"}});
    ASSERT_EQ(c.model.m_showDevList.size(), 2);
    DeviceIteminfo* second = c.model.m_showDevList.at(1);
    second->m_upgrade.m_silentCheck = true;
    // The spy starts only after the rows are shown, so whatever it records comes from the notice.
    QSignalSpy changed(&c.model, &QAbstractItemModel::dataChanged);
    second->recvUpgradeInfo(QJsonObject{{"OldVersion", "V1"}, {"NewVersion", "V2"}});
    ASSERT_FALSE(changed.isEmpty()) << "the row lights up as the notice arrives";
    // Both corners of the changed range are checked, so repainting the whole table would fail. The
    // const view keeps the loop from detaching the spy's list.
    for (const QList<QVariant>& change : qAsConst(changed)) {
        EXPECT_EQ(change.at(0).toModelIndex().row(), 1);
        EXPECT_EQ(change.at(1).toModelIndex().row(), 1);
    }
    EXPECT_EQ(c.model.index(1, 0).data(VNEquipmentModel::kRoleUpgradeState).toInt(), 1);
}
