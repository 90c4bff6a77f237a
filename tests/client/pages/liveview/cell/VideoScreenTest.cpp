// The video surface: its own fill outside video mode, nothing of its own while the player's
// view draws, and Qt's own painting kept in both modes.
#include <QFile>
#include <QImage>

#include "CellTestSupport.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VideoScreen.h"

namespace {

TEST(VideoScreenTest, FillsItselfOnlyOutsideVideoMode)
{
    QWidget holder;
    holder.resize(64, 48);
    holder.setStyleSheet(QStringLiteral("background: rgb(200, 100, 50);"));
    auto* screen = new VideoScreen(&holder);
    screen->setGeometry(0, 0, 64, 48);
    holder.show();
    EXPECT_FALSE(screen->hasLogo());

    const QImage idle = holder.grab().toImage();
    EXPECT_EQ(QColor(idle.pixel(30, 20)), QColor(18, 27, 35));

    screen->setVideoMode(true);
    screen->setLogoHidden(true);
    EXPECT_FALSE(screen->testAttribute(Qt::WA_PaintOnScreen));
    const QImage video = holder.grab().toImage();
    EXPECT_NE(QColor(video.pixel(30, 20)), QColor(18, 27, 35));

    screen->setVideoMode(false);
    EXPECT_EQ(QColor(holder.grab().toImage().pixel(30, 20)), QColor(18, 27, 35));
}

}  // namespace

namespace {

// The DRAVO edition's surfaces carry the customer logo over their fill until a preview
// starts; a start hides it.
TEST(VideoScreenTest, LogoEditionShowsTheLogoUntilAPreviewStarts)
{
    if (!QFile::exists(ResFun::GetPngResUrlByName(QStringLiteral("CustomerLog/DravoLogo"), true, QString()))) {
        GTEST_SKIP() << "the customer logo picture is not part of this build";
    }
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    settings->InitCampany(QStringLiteral("dravo"), QStringLiteral("1.0.0"), false, false);
    ASSERT_TRUE(settings->isDravoEdition());
    QWidget holder;
    holder.resize(200, 60);
    auto* screen = new VideoScreen(&holder);
    screen->setGeometry(0, 0, 200, 60);
    holder.show();
    settings->InitCampany(QStringLiteral("plain"), QStringLiteral("1.0.0"), false, false);
    ASSERT_TRUE(screen->hasLogo());

    const QImage withLogo = holder.grab().toImage();
    int logoPixels = 0;
    for (int y = 0; y < withLogo.height(); y += 4) {
        for (int x = 0; x < withLogo.width(); x += 4) {
            if (QColor(withLogo.pixel(x, y)) != QColor(18, 27, 35)) ++logoPixels;
        }
    }
    EXPECT_GT(logoPixels, 0);
    screen->setLogoHidden(true);
    const QImage hidden = holder.grab().toImage();
    EXPECT_EQ(QColor(hidden.pixel(100, 30)), QColor(18, 27, 35));
    EXPECT_EQ(QColor(hidden.pixel(3, 3)), QColor(18, 27, 35));
}

}  // namespace
