// The local timeline's controls as the operator meets them: the four buttons (place, picture,
// tool tip and action), the cursor over the band, the rows and elsewhere, and the time tip
// under the mouse.
#include <gtest/gtest.h>

#include <QTest>

#include "ResFun.h"
#include "SSToolButton.h"
#include "TimelineTestSupport.h"
#include "XmlLanguage.h"

using namespace timeline_test;

namespace {

using LocalTimelineControls = LocalTimelineFixture;

// Buttons are found by object name, so renaming one in the widget fails here at the ASSERT_NE
// before anything is dereferenced.
TEST_F(LocalTimelineControls, ButtonsSitInTheBandWithTheirPicturesAndTips)
{
    struct Case {
        const char* name;
        QRect geometry;
        const char* picture;
        int tip;
    };
    const Case cases[] = {
        {"m_btnNext", QRect(80, 5, 20, 20), "playback/LeftTimeline", 848},
        {"m_btnForward", QRect(934, 5, 20, 20), "playback/RightTimeline", 849},
        {"m_btnZoomOut", QRect(958, 5, 20, 20), "playback/Zoom+Timeline", 322},
        {"m_btnZoomIn", QRect(982, 5, 20, 20), "playback/Zoom-Timeline", 319},
    };
    for (const Case& c : cases) {
        auto* button = line->findChild<SSToolButton*>(QLatin1String(c.name));
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->geometry(), c.geometry) << c.name;
        EXPECT_EQ(button->toolTip(), LoadStringFromID(c.tip)) << c.name;
        EXPECT_TRUE(button->styleSheet().contains(ResFun::GetPngResUrlByName(QLatin1String(c.picture), true)))
            << c.name;
    }
}

// The clicks form one sequence: each expectation depends on the zoom and start time left by the
// clicks before it, so they can't be reordered.
TEST_F(LocalTimelineControls, ButtonsZoomAndStep)
{
    const auto click = [this](const char* name) {
        QTest::mouseClick(line->findChild<SSToolButton*>(QLatin1String(name)), Qt::LeftButton);
    };
    click("m_btnForward");
    EXPECT_EQ(line->GetStartSecondTime(), 0) << "the whole day does not step";
    click("m_btnZoomOut");
    // With the scale starting at 0:00, one hour now spans the 66 px that two hours span after the
    // final zoom out below.
    EXPECT_EQ(line->ChangeTimeToPos(1, 0, 0), 66) << "plus: an hour a tick";
    click("m_btnForward");
    // One step moves the start by 3600 s, which is one tick at this zoom.
    EXPECT_EQ(line->GetStartSecondTime(), 3600);
    click("m_btnNext");
    EXPECT_EQ(line->GetStartSecondTime(), 0);
    click("m_btnZoomIn");
    EXPECT_EQ(line->ChangeTimeToPos(2, 0, 0), 66) << "minus: two hours a tick";
}

TEST_F(LocalTimelineControls, CursorFollowsTheArea)
{
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    // At y 40 the pointing hand shows at x 500 but not at x 60 or 950, so the rows have a left and
    // a right limit. At x 500, y 29 falls in a gap between the band (15) and the rows (40).
    const Case cases[] = {{QPoint(500, 15), Qt::OpenHandCursor}, {QPoint(500, 40), Qt::PointingHandCursor},
                          {QPoint(60, 40), Qt::ArrowCursor},     {QPoint(500, 29), Qt::ArrowCursor},
                          {QPoint(950, 40), Qt::ArrowCursor},    {QPoint(500, 115), Qt::PointingHandCursor}};
    for (const Case& c : cases) {
        sendMouse(line.get(), QEvent::MouseMove, c.at);
        EXPECT_EQ(line->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

// Pixels of the tip's place above x that are not the band's background.
int tipInk(const QImage& image, int x)
{
    // Samples 60 by 10 pixels. Keep x at 30 or more: 40 reads columns 10 to 69, while a smaller x
    // would leave the image, where pixelColor returns an invalid colour that counts as ink.
    int ink = 0;
    for (int y = 0; y < 10; ++y) {
        for (int dx = -30; dx < 30; ++dx) {
            ink += image.pixelColor(x + dx, y) != kBackground ? 1 : 0;
        }
    }
    return ink;
}

TEST_F(LocalTimelineControls, TipShowsOverTheScaleUntilTheMouseLeaves)
{
    sendMouse(line.get(), QEvent::MouseMove, QPoint(500, 40));
    // The text's pixel count depends on the font, hence a lower bound instead of an exact number.
    EXPECT_GT(tipInk(line->grab().toImage(), 500), 10);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(line.get(), &leave);
    EXPECT_EQ(tipInk(line->grab().toImage(), 500), 0);
    // The leave above has already cleared the tip, so this proves that a move at x 40 doesn't
    // bring one up, not that it hides one already showing.
    sendMouse(line.get(), QEvent::MouseMove, QPoint(40, 40));
    EXPECT_EQ(tipInk(line->grab().toImage(), 40), 0) << "no tip off the scale";
}

}  // namespace
