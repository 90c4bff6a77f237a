// The face-recognition window in the whole client: the simulated face device logs in, the
// operator opens the AI search page from its home tile, sees one enabled tile for the device
// and double-clicks it; the device's face search page slides in. Deleting the device in the
// device management window takes its page and tile away. Needs an X display with OpenGL
// (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "DeviceIteminfo.h"
#include "FaceClientSupport.h"
#include "HomeToolButton.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNFaceDevItem.h"
#include "VNFaceDevWidget.h"
#include "VNFaceID.h"
#include "VNFaceIDEx.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentmanagement.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "widget_device_table.h"

namespace {

using namespace liveview_client;
using namespace faceclient;

// Opens the AI search page (page 15) by its home tile. The home page keeps that tile hidden; a press on
// it is still the one way the window offers to open the page.
VNFaceIDEx* openAISearch()
{
    HomeToolButton* tile = liveclient::homeTile("m_pBtnAISearch");
    if (tile == nullptr) return nullptr;
    QTest::mousePress(tile, Qt::LeftButton);
    QTest::mouseRelease(tile, Qt::LeftButton);
    return liveclient::WaitForShown<VNFaceIDEx>(kWaitMs);
}

// Presses the delete button of the device's row in the device management window, which the
// home page's tile opens.
bool pressDelete(DeviceIteminfo* dev)
{
    if (!liveclient::clickHomeTile("m_pBtnDeviceManege")) return false;
    VNEquipmentmanagement* management = nullptr;
    if (!liveclient::WaitUntil(
            [&] {
                management = Model_ServiceLocator::m_hMainWnd->findChild<VNEquipmentmanagement*>();
                return management != nullptr && management->isVisible();
            },
            kWaitMs)) {
        return false;
    }
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    const QModelIndex actions = devices->index(devices->m_showDevList.indexOf(dev), VNEquipmentModel::kColActions);
    QTableView* table = management->m_pDeviceTable->tableView;
    const QRect button = VNEquipmentDelegate::buttonRect(table->visualRect(actions), VNEquipmentDelegate::kDelete,
                                                         actions.data(VNEquipmentModel::kRoleUpgradeState).toInt());
    QTest::mouseMove(table->viewport(), button.center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    return true;
}

TEST(FaceWindowClient, TheDevicesTileOpensItsFaceSearchPageAndDeletingTheDeviceTakesBoth)
{
    liveclient::Options options;
    options.faceDevice = true;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live&) {
        ASSERT_TRUE(faceSessionOpen()) << "the device did not log in with its face session";
        DeviceIteminfo* dev = device();
        ASSERT_TRUE(dev->SupportFaceOP);
        QPointer<VNFaceIDEx> window = openAISearch();
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window->objectName(), QStringLiteral("AI_Search"));
        VNFaceDevWidget* grid = window->devWidget();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return grid->tiles().size() == 1; }, kWaitMs));
        VNFaceDevItem* tile = grid->tiles().at(0);
        EXPECT_EQ(tile->devName(), dev->Name);
        EXPECT_TRUE(tile->isEnabled());
        EXPECT_TRUE(tile->isVisible());
        shot(window, "face-window-01-tiles");

        QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] { return window->devicePage() != nullptr && window->shownPage() == window->devicePage() && !window->isSliding(); },
            kWaitMs));
        VNFaceID* page = window->devicePage();
        EXPECT_EQ(page->currentDevice(), dev);
        EXPECT_TRUE(page->isVisible());
        EXPECT_FALSE(window->devListPage()->isVisible());
        EXPECT_TRUE(dev->m_facePageOpen);
        shot(window, "face-window-02-page");

        // The device is deleted in the device management window: the question says its face
        // page is open; its page and its tile go.
        QPointer<VNFaceID> shown(page);
        QString asked;
        onDialog<Widget_ConfirmBox>([&](Dialog_Base* frame) {
            for (QLabel* label : frame->getMainWidget()->findChildren<QLabel*>()) asked += label->text();
            QTest::keyClick(frame->getMainWidget(), Qt::Key_Return);
        });
        ASSERT_TRUE(pressDelete(dev));
        EXPECT_EQ(asked, LoadStringFromID(615));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return Model_ServiceLocator::getDevicesModel()->rowCount() == 0; }, kWaitMs));
        // The page goes later (it may be running a wait of its own); this body runs in no event
        // loop of the application's that would take such deletions.
        EXPECT_TRUE(liveclient::WaitUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return shown.isNull();
            },
            kWaitMs))
            << "the device's page stays";
        EXPECT_EQ(window->devicePage(), nullptr);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return grid->tiles().isEmpty(); }, kWaitMs)) << "the device's tile stays";
        EXPECT_EQ(window->shownPage(), window->devListPage());
    });
}

}  // namespace
