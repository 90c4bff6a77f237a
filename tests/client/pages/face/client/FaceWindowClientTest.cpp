// The face-recognition window in the whole client: the simulated face device logs in, the
// operator opens the AI search page from its home tile, sees one enabled tile for the device
// and double-clicks it; the device's face search page slides in. Needs an X display with
// OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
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
#include "VNHomepage.h"
#include "VNTab.h"

namespace {

using namespace liveview_client;
using namespace faceclient;

// Opens the AI search page (page 15) by its home tile. The home page keeps that tile hidden; a press on
// it is still the one way the window offers to open the page.
VNFaceIDEx* openAISearch()
{
    VNHomepage* home = Model_ServiceLocator::m_hMainWnd->homePage();
    VNTab* homeTab = home != nullptr ? tabOf(home) : nullptr;
    if (homeTab == nullptr) return nullptr;
    QTest::mouseClick(homeTab, Qt::LeftButton);
    if (!liveclient::WaitUntil([&] { return home->isVisible(); }, kWaitMs)) return nullptr;
    auto* tile = home->findChild<HomeToolButton*>(QStringLiteral("m_pBtnAISearch"));
    if (tile == nullptr) return nullptr;
    QTest::mousePress(tile, Qt::LeftButton);
    QTest::mouseRelease(tile, Qt::LeftButton);
    return liveclient::WaitForShown<VNFaceIDEx>(kWaitMs);
}

TEST(FaceWindowClient, TheDevicesTileOpensItsFaceSearchPage)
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
    });
}

}  // namespace
