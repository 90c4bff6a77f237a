// The face-device part of the tree: a node per face-capable device with "Snapped faces" and
// the device's face groups, face groups of a wrong shape left out, and the page operations
// that start from the top group while face-device nodes stand before it.

#include <QJsonArray>
#include <QJsonObject>

#include "DeviceIteminfo.h"
#include "TreeOpsSupport.h"
#include "VNDevParamWrap.h"

using namespace checktest;
using namespace treeops;

namespace {

// Extends the grouped device tree with face data: each device gets a parameter wrap and a
// logged-in state, and device 1 gets two face groups. The nodes themselves appear only when a test
// calls initFaceDevModel.
class FaceTree : public DeviceGroupsTree
{
protected:
    // Devices 1 and 3 take face requests; 2 does not.
    void SetUp() override
    {
        // A failed base setup ends this one too, so the device pointers below are not used without
        // their devices.
        ASSERT_NO_FATAL_FAILURE(DeviceGroupsTree::SetUp());
        for (quint64 id : {1, 2, 3}) {
            DeviceIteminfo* dev = device(id);
            dev->Name = QStringLiteral("dev%1").arg(id);
            dev->m_paramWrap = new VNDevParamWrap(dev);
            // The value 0x80 in ControlBitArray makes a device face-capable here; device 2 gets 0
            // and therefore no node until a test initializes it again.
            QJsonObject login{{QStringLiteral("ControlBitArray"), QJsonArray{id == 2 ? 0 : 0x80}}};
            dev->m_paramWrap->init(4, login, 0);
            dev->m_connState = DeviceIteminfo::kConnLoggedIn;
        }
        // The map keys differ from the ids on purpose: rows follow the key order, so Staff under 3
        // comes before Guests under 5, and the number shown is the Id, 7 and 9.
        device(1)->m_faceGroups.insert(5, group("Guests", 9));
        device(1)->m_faceGroups.insert(3, group("Staff", 7));
    }

    static QJsonObject group(const char* name, int id)
    {
        return QJsonObject{{QStringLiteral("Name"), QString::fromUtf8(name)}, {QStringLiteral("Id"), id}};
    }

    // The face-device rows below the root with their children and channel numbers.
    QString faceRows()
    {
        QStringList rows;
        for (vnItemData* top : tree->getRoot()->children()) {
            // Ordinary groups stand below the same root and are skipped.
            if (top->m_nTreeItemType != vnItemData::kTypeFaceDevice) continue;
            QStringList children;
            for (vnItemData* child : top->children()) {
                // The cast relies on the children of a face-device node being channel nodes.
                children << child->m_strName + QLatin1Char('=') + QString::number(static_cast<vnChannelData*>(child)->m_nChannelNo);
            }
            rows << top->m_strName + QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        return rows.join(QLatin1Char(' '));
    }
};

}  // namespace

TEST_F(FaceTree, ADeviceNodeHoldsSnappedFacesAndItsGroups)
{
    tree->initFaceDevModel();
    EXPECT_EQ(faceRows(), "dev1(Snapped faces=0 Staff=7 Guests=9) dev3(Snapped faces=0)");
    // Four entries: one "Snapped faces" for each of the two devices plus the two groups of device
    // 1.
    EXPECT_EQ(tree->m_faceChnList.size(), 4);
    EXPECT_EQ(tree->m_faceDevNodeMap.keys(), (QList<quint64>{1, 3}));

    // A second init adds only devices without a node; the existing keep their children.
    device(1)->m_faceGroups.clear();
    QJsonObject faceLogin{{QStringLiteral("ControlBitArray"), QJsonArray{0x80}}};
    // Device 2 becomes face-capable after the first build, so the next init must add its node
    // between the two that exist, while dev1 keeps the groups just removed from its device.
    device(2)->m_paramWrap->init(4, faceLogin, 0);
    tree->initFaceDevModel();
    EXPECT_EQ(faceRows(), "dev1(Snapped faces=0 Staff=7 Guests=9) dev2(Snapped faces=0) dev3(Snapped faces=0)");

    tree->delFaceDevModel();
    EXPECT_EQ(faceRows(), "");
    EXPECT_TRUE(tree->m_faceChnList.isEmpty());
    EXPECT_TRUE(tree->m_faceDevNodeMap.isEmpty());
    // After the deletion nodes are built from the current data, so dev1 now comes back without its
    // groups.
    tree->initFaceDevModel();
    EXPECT_EQ(faceRows(), "dev1(Snapped faces=0) dev2(Snapped faces=0) dev3(Snapped faces=0)");
}

TEST_F(FaceTree, FaceGroupsOfAnotherShapeAreLeftOut)
{
    // A reference, so the inserts below change the device's own map. They leave out the name, give
    // the id as text, the name as a number, an id beyond the integer range, a fractional id and an
    // empty object; the entry under key 6 alone is well formed.
    QMap<qint64, QJsonObject>& groups = device(3)->m_faceGroups;
    groups.insert(1, QJsonObject{{QStringLiteral("Id"), 4}});
    groups.insert(2, QJsonObject{{QStringLiteral("Name"), QStringLiteral("text id")}, {QStringLiteral("Id"), QStringLiteral("4")}});
    groups.insert(3, QJsonObject{{QStringLiteral("Name"), 12}, {QStringLiteral("Id"), 4}});
    groups.insert(4, QJsonObject{{QStringLiteral("Name"), QStringLiteral("huge")}, {QStringLiteral("Id"), 1e300}});
    groups.insert(5, QJsonObject{{QStringLiteral("Name"), QStringLiteral("half")}, {QStringLiteral("Id"), 2.5}});
    groups.insert(6, QJsonObject{{QStringLiteral("Name"), QStringLiteral("kept")}, {QStringLiteral("Id"), 6}});
    groups.insert(7, QJsonObject{});
    tree->initFaceDevModel();
    // One malformed entry does not stop the rest: "kept" comes after five of them and still gets
    // its row, and device 1 is unaffected.
    EXPECT_EQ(faceRows(), "dev1(Snapped faces=0 Staff=7 Guests=9) dev3(Snapped faces=0 kept=6)");
}

TEST_F(FaceTree, PageOperationsFindTheTopGroupBehindFaceDevices)
{
    tree->initFaceDevModel();
    // The test depends on this order: an operation that took the first child of the root for the
    // top group would land on a face device and leave the ticks in place.
    ASSERT_EQ(tree->getRoot()->childAt(0)->m_nTreeItemType, vnItemData::kTypeFaceDevice);

    joinStrategy({101}, 4);
    ASSERT_TRUE(tick(202, Qt::Checked, vnItemData::kRoleLocalRecordCheck));
    // The page is set to the members of strategy 4, so 101 gets ticked and the stray tick on 202
    // goes.
    tree->updateTreeForLocalRecordStategyID(4);
    EXPECT_EQ(ticked(vnItemData::kRoleLocalRecordCheck), (QList<quint64>{101}));

    ASSERT_TRUE(tick(kD2, Qt::Checked, vnItemData::kRoleFaceCheck));
    tree->ClearTreeForFaceOrVehicle(true);
    EXPECT_TRUE(listed(vnItemData::kRoleFaceCheck).isEmpty());
    // The list and the node's own tick are stored separately, so both are checked after a clear.
    EXPECT_EQ(state(201, vnItemData::kRoleFaceCheck), Qt::Unchecked);

    ASSERT_TRUE(tick(kD2, Qt::Checked, vnItemData::kRoleAttendanceCheck));
    tree->clearChkForAttendance();
    EXPECT_TRUE(listed(vnItemData::kRoleAttendanceCheck).isEmpty());
    EXPECT_EQ(state(202, vnItemData::kRoleAttendanceCheck), Qt::Unchecked);
}
