// The video surface: its own fill outside video mode, nothing of its own while the player's
// view draws, and Qt's own painting kept in both modes.
#include <QImage>

#include "CellTestSupport.h"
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
