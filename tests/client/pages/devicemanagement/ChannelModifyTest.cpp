// The channel modify dialog checks the name against every channel node and stores the node
// before anything else: a store that fails leaves the tree, and the device, with what the
// database keeps.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "TreeTestSupport.h"
#include "VNEquipmentModel.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "widget_channel_modify.h"

namespace {

// Two sibling channels, 10 "Door" and 11 "Yard", and one device with ID 7, reachable through the
// global equipment model. The tests edit "Yard", which leaves "Door" as the name already taken.
class ChannelModifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitXmlLanguage(QStringLiteral(VN_SOURCE_DIR "/resources/lang/ENU.xml"));
        tree.load({{1, 0, "root"}, {2, 1, "Hall"}}, {{10, 2, 7, 0}, {11, 2, 7, 1}});
        tree->getChForID(10)->setTreeItemName(QStringLiteral("Door"));
        edited = tree->getChForID(11);
        edited->setTreeItemName(QStringLiteral("Yard"));
        // Marked online so that an empty push list in the failed-store test cannot be put down to
        // an offline channel.
        edited->m_nPreviewStatus = vnChannelData::kPreviewOnline;
        device = new DeviceIteminfo(false, nullptr);
        device->ID = 7;
        devices.m_devList.append(device);
        devices.m_devMap.insert(7, device);
        Model_ServiceLocator::vn_equipmentModel = &devices;
    }

    void TearDown() override
    {
        // The global pointer goes first and the containers are emptied before the delete, because
        // the model is a fixture member and outlives this function. It must not keep a pointer to
        // the deleted device.
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        devices.m_devMap.clear();
        devices.m_devList.clear();
        delete device;
        UnInitXmlLanguage();
    }

    treetest::CheckedTree tree;
    VNEquipmentModel devices;
    DeviceIteminfo* device = nullptr;
    vnChannelData* edited = nullptr;
};

TEST_F(ChannelModifyTest, ANameInUseOrEmptyKeepsTheDialogOpen)
{
    // Text 578 answers an empty name and 579 one that another channel has.
    const struct {
        QString name;
        int tip;
    } cases[] = {{QString(), 578}, {QStringLiteral("Door"), 579}};
    for (const auto& c : cases) {
        widget_channel_modify dialog(edited);
        EXPECT_EQ(dialog.m_plinedit->text(), QStringLiteral("Yard"));
        int done = 0;
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&] { ++done; });
        dialog.m_plinedit->setText(c.name);
        // The ball type is changed along with the bad name, so a save that wrote the other
        // settings before checking the name would show up below.
        dialog.m_radioball->setChecked(true);
        QTest::mouseClick(dialog.m_btnSave, Qt::LeftButton);
        EXPECT_EQ(done, 0) << c.tip;
        EXPECT_EQ(QToolTip::text(), LoadStringFromID(c.tip));
        EXPECT_EQ(edited->itemName(), QStringLiteral("Yard"));
        EXPECT_EQ(edited->m_nBallType, 0);
    }
}

TEST_F(ChannelModifyTest, AFailedStoreRestoresTheNodeAndSendsNothing)
{
    // No database worker runs here, so the store fails.
    widget_channel_modify dialog(edited);
    int done = 0;
    // The dialog still ends as finished when the store fails; the failure is told only by the
    // popup checked below.
    QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject*) {
        ++done;
        EXPECT_EQ(r, kResultFinished);
    });
    // The name check must let this through, otherwise the dialog would stay open and the store
    // would never be tried.
    dialog.m_plinedit->setText(QStringLiteral("door"));  // differs from "Door" in case only
    dialog.m_radioball->setChecked(true);
    QTest::mouseClick(dialog.m_btnSave, Qt::LeftButton);
    ASSERT_EQ(done, 1);
    EXPECT_EQ(Msg()->popup() != nullptr ? Msg()->popup()->text() : QString(), LoadStringFromID(1171));
    EXPECT_EQ(edited->itemName(), QStringLiteral("Yard"));
    EXPECT_EQ(edited->m_nBallType, 0);
    EXPECT_TRUE(device->m_pushChannels.isEmpty()) << "the device is not asked to rename the channel";
}

}  // namespace
