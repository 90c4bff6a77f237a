// The button strip of a playback window: when it shows, which buttons it offers to whom, the
// record picture, the cursor, and the window its clicks act on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>

#include "DeviceIteminfo.h"
#include "DeviceItemTestSupport.h"
#include "Model_ServiceLocator.h"
#include "PlaybackWindowSupport.h"
#include "SSToolButton.h"
#include "VNUser.h"
#include "Widget_Playback_Controlbar.h"
#include "Widget_Playback_Video.h"

using namespace pbtest;

namespace {

// Text numbers of the tooltips, by which the tests tell the buttons apart.
constexpr int kTextCapture = 30;
constexpr int kTextRecord = 207;
constexpr int kTextZoom = 318;

// Shows the world's window at 400 x 300 and reads the strip through its child widgets. Enter and
// leave events are made by hand, so no test has to move the real mouse.
struct StripRig {
    StripRig()
    {
        w.window->resize(400, 300);
        w.window->show();
        // Delivers the pending show and layout events, so sizes are settled before a test compares
        // them.
        QApplication::processEvents();
    }

    QWidget* strip() const { return w.window->findChild<QWidget*>(QStringLiteral("previewControlBar")); }
    QWidget* video() const { return w.window->findChild<QWidget*>(QStringLiteral("video")); }
    // Looks the button up by tooltip on each call; the result is null when none matches, which
    // buttons() prints as hidden.
    SSToolButton* button(int tooltip) const
    {
        for (SSToolButton* b : w.window->findChildren<SSToolButton*>()) {
            if (b->toolTip() == devitemtest::Text(tooltip)) {
                return b;
            }
        }
        return nullptr;
    }
    void enter()
    {
        QEvent event(QEvent::Enter);
        QApplication::sendEvent(w.window.get(), &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(w.window.get(), &event);
    }
    // Capture, record and zoom as "1" enabled, "0" disabled, "-" hidden.
    std::string buttons() const
    {
        std::string out;
        for (int id : {kTextCapture, kTextRecord, kTextZoom}) {
            SSToolButton* b = button(id);
            // isHidden() tells whether the button itself was hidden, so a button inside a hidden
            // strip still prints its enabled state.
            out += b == nullptr || b->isHidden() ? '-' : (b->isEnabled() ? '1' : '0');
        }
        return out;
    }

    World w;
};

TEST(PlaybackControlbar, TheStripShowsOnlyOverAPlayingWindow)
{
    StripRig rig;
    ASSERT_NE(rig.strip(), nullptr);
    rig.enter();
    EXPECT_TRUE(rig.strip()->isHidden()) << "stopped";

    rig.w.window->play();
    rig.enter();
    EXPECT_FALSE(rig.strip()->isHidden());
    EXPECT_TRUE(rig.w.window->m_bCtrlBarShown);
    // Measured while the strip is up, to compare with the height after the mouse has left.
    const int withStrip = rig.video()->height();
    rig.leave();
    EXPECT_TRUE(rig.strip()->isHidden());
    EXPECT_FALSE(rig.w.window->m_bCtrlBarShown);
    EXPECT_GT(rig.video()->height(), withStrip) << "the video area takes the strip's place back";
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);

    // A window whose search found no files shows no strip even while its channel plays.
    rig.w.timeline->ClearWndRecFile(0);
    rig.enter();
    EXPECT_TRUE(rig.strip()->isHidden());
}

TEST(PlaybackControlbar, ButtonsFollowThePlayStateTheRightsAndTheDevicesZoom)
{
    StripRig rig;
    Widget_Playback_Controlbar* bar = rig.w.window->getControlbar();
    rig.w.window->play();
    rig.enter();
    EXPECT_EQ(rig.buttons(), "111") << "the maker's own device zooms";

    rig.w.device->FactoryType = 1;
    // Leaving and entering again makes the strip read the changed device.
    rig.leave();
    rig.enter();
    EXPECT_EQ(rig.buttons(), "11-") << "a device without zoom";
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);

    // An account user without channel rights may neither capture nor record.
    Model_ServiceLocator::vn_nLoginType = 0;
    auto* ordinary = new VNUser;
    ordinary->m_nType = VNUser::kTypeOrdinary;
    Model_ServiceLocator::setCurUser(ordinary);
    bar->updateControlBar(rig.w.window.get());
    // Zoom stays hidden because the device type is still 1; only capture and record answer to the
    // rights.
    EXPECT_EQ(rig.buttons(), "00-");
    // With the account login ended, the buttons disabled below are due to the stop and not to
    // missing rights.
    Model_ServiceLocator::vn_nLoginType = 1;

    rig.w.window->stop();
    bar->updateControlBar(rig.w.window.get());
    rig.w.device->FactoryType = 0;
    // Type 0 brings the zoom button back, but the stopped window keeps it disabled, so the last
    // sign goes from - to 0.
    bar->updateBtnZoomState();
    EXPECT_EQ(rig.buttons(), "000") << "nothing for a stopped window";
}

TEST(PlaybackControlbar, TheRecordPictureShowsTheRecordingState)
{
    StripRig rig;
    Widget_Playback_Controlbar* bar = rig.w.window->getControlbar();
    SSToolButton* record = rig.button(kTextRecord);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->styleSheet().contains(QLatin1String("Controlbar_record")));
    bar->updateRecordState(true);
    // Controlbar_record is also the start of Controlbar_recording, so only the longer name tells
    // the two states apart.
    EXPECT_TRUE(record->styleSheet().contains(QLatin1String("Controlbar_recording")));
    bar->updateRecordState(false);
    EXPECT_FALSE(record->styleSheet().contains(QLatin1String("Controlbar_recording")));

    // Shown for a window in zoom mode, the strip makes the cursor the zoom picture.
    rig.w.window->play();
    rig.w.window->m_bZoom = true;
    // The cursor follows m_bZoom when the strip is updated, so each change of the flag needs this
    // call after it.
    bar->updateControlBar(rig.w.window.get());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    rig.w.window->m_bZoom = false;
    bar->updateControlBar(rig.w.window.get());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
}

TEST(PlaybackControlbar, AClickSelectsTheWindowOfTheStrip)
{
    StripRig rig;
    auto other = rig.w.makeWindow(1);
    // Another window holds the selection first, so the click has to move it. The clicked window
    // must be playing, or its strip would not show.
    other->setSelected(true);
    rig.w.window->play();
    rig.enter();
    QTest::mouseClick(rig.button(kTextCapture), Qt::LeftButton);
    EXPECT_EQ(rig.w.slot.m_pCurSelWnd, rig.w.window.get());
}

}  // namespace
