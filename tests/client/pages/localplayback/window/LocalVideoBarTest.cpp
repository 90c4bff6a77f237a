// The hover bar of a local play window: shown over a playing window that has files and
// hidden again on leave, its snapshot and record buttons only for a user with those rights,
// and its zoom button only for a channel whose device zooms.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include "DeviceIteminfo.h"
#include "GlAvailable.h"
#include "LocalVideoTestSupport.h"
#include "Model_ServiceLocator.h"
#include "SSToolButton.h"
#include "VNUser.h"
#include "Widget_LocalPlayback_Controlbar.h"
#include "Widget_LocalPlayback_Video.h"
#include "XmlLanguage.h"
#include "TestParts.h"

using namespace lpvtest;

namespace {

constexpr int kTextCapture = 30;
constexpr int kTextRecord = 207;
constexpr int kTextZoom = 318;

class LocalVideoBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
        w = std::make_unique<World>();
    }
    void TearDown() override
    {
        Model_ServiceLocator::vn_nLoginType = 1;
        w.reset();
    }

    Widget_LocalPlayback_Video* window() const { return w->window.get(); }
    QWidget* bar() const { return window()->findChild<QWidget*>(QStringLiteral("previewControlBar")); }
    void send(QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(window(), &event);
    }
    // Snapshot, record and zoom as "1" enabled, "0" disabled, "-" hidden.
    std::string buttons() const
    {
        std::string out;
        for (int id : {kTextCapture, kTextRecord, kTextZoom}) {
            SSToolButton* found = nullptr;
            for (SSToolButton* b : window()->findChildren<SSToolButton*>()) {
                if (b->toolTip() == LoadStringFromID(id)) found = b;
            }
            out += found == nullptr || found->isHidden() ? '-' : (found->isEnabled() ? '1' : '0');
        }
        return out;
    }

    std::unique_ptr<World> w;
};

TEST_F(LocalVideoBar, ShowsOverAPlayingWindowWithFilesAndHidesOnLeave)
{
    ASSERT_NE(bar(), nullptr);
    ASSERT_TRUE(w->load(window(), 0));
    send(QEvent::Enter);
    EXPECT_TRUE(bar()->isHidden()) << "files, but stopped";

    window()->play(false);
    ASSERT_TRUE(window()->m_bPlaying);
    send(QEvent::Enter);
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_TRUE(window()->m_bCtrlBarShown);
    EXPECT_EQ(buttons(), "111");
    send(QEvent::Leave);
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_FALSE(window()->m_bCtrlBarShown);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
}

TEST_F(LocalVideoBar, RightsAndTheDevicesZoomDecideTheButtons)
{
    ASSERT_TRUE(w->play(window(), 0));
    w->device->FactoryType = 1;
    send(QEvent::Enter);
    EXPECT_EQ(buttons(), "11-") << "a device without zoom";
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    send(QEvent::Leave);

    // An account user without channel rights may neither capture nor record.
    Model_ServiceLocator::vn_nLoginType = 0;
    auto* ordinary = new VNUser;
    ordinary->m_nType = VNUser::kTypeOrdinary;
    Model_ServiceLocator::setCurUser(ordinary);
    send(QEvent::Enter);
    EXPECT_EQ(buttons().substr(0, 2), "00");
}

}  // namespace
