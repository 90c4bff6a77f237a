// The live grid in full screen in the whole client: the page's button takes the grid out to
// cover the screen as a window of its own while the main window hides, Escape brings both
// back, and cancelling the close of the full-screen window keeps the device logged in.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QTest>

#include "DeviceIteminfo.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNWindBase.h"

namespace {

using namespace liveview_client;

TEST(LiveClientFullScreen, TheButtonCoversTheScreenAndEscapeRestores)
{
    runClient([](Live& live) {
        VNVideoScreen* grid = live.grid;
        MainWindow* window = Model_ServiceLocator::m_hMainWnd;
        QWidget* home = grid->parentWidget();
        auto* button = live.page->findChild<QAbstractButton*>(QStringLiteral("m_pBtnFullScreen"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());

        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return grid->isWindow() && grid->isVisible() && !window->isVisible(); }, 5000));
        EXPECT_EQ(grid->parentWidget(), nullptr);

        int asked = 0;
        VNWindBase::setDialogRunner([&asked](QDialog&) {
            ++asked;
            return -1;
        });
        grid->close();
        VNWindBase::setDialogRunner(nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(grid->isVisible()) << "cancelled: the full-screen grid stays";
        EXPECT_EQ(device()->m_connState, DeviceIteminfo::kConnLoggedIn);

        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !grid->isWindow() && window->isVisible(); }, 5000));
        EXPECT_EQ(grid->parentWidget(), home);
        EXPECT_TRUE(grid->isVisible());
    });
}

}  // namespace
