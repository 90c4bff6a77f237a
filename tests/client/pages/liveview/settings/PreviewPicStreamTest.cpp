// The settings dialog's still picture: where its two captions are placed, how they are
// dragged, which caption a press grabs, the date-time formats and what undecodable picture
// bytes do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include "PreviewPicStream.h"

namespace {

// Exercises the picture widget by itself, at the 352 x 288 size that the expected positions are
// computed from. Captions are placed with InitPos, dragged with mouse events sent straight to the
// widget, and read back from chnNamePos and timePos or from the labels. A drag is a press followed
// by moves, and the press decides which caption the moves act on. Each test gets a widget of its
// own, so neither a drag nor a drawn picture carries over.
class PicStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both bounds tests and drags count on this size; isVisible in the last test also needs
        // the widget shown.
        pic.setFixedSize(352, 288);
        pic.show();
    }

    void press(const QPoint& at)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the position can be checked on the next line.
        QApplication::sendEvent(&pic, &e);
    }
    void move(const QPoint& at)
    {
        QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&pic, &e);
    }
    static QByteArray png(QColor colour)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    bool draw(const QByteArray& bytes)
    {
        return pic.drawPic(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    }

    PreviewPicStream pic;
};

TEST_F(PicStreamTest, TheFormNamesTheWidgetOnlyWhenItHasNoName)
{
    EXPECT_EQ(pic.objectName(), QStringLiteral("PreviewPicStream"));
    QWidget parent;
    parent.setObjectName(QStringLiteral("x"));
    auto* named = new PreviewPicStream(&parent);
    named->setObjectName(QStringLiteral("PictureStream"));
    EXPECT_EQ(named->objectName(), QStringLiteral("PictureStream"));
    // The fixture's widget has been given a fixed size, so the default of 400 x 300 is read from a
    // new one.
    PreviewPicStream fresh;
    EXPECT_EQ(fresh.size(), QSize(400, 300));
}

TEST_F(PicStreamTest, InitPosPushesCaptionsThatStickOutBackInside)
{
    pic.InitPos(QStringLiteral("front door"), QPoint(-5, 300), QPoint(400, -1));
    const QSize name = pic.nameLabel()->size();
    const QSize time = pic.timeLabel()->size();
    EXPECT_EQ(pic.chnNamePos(), QPoint(0, 288 - name.height()));
    EXPECT_EQ(pic.timePos(), QPoint(352 - time.width(), 0));
    EXPECT_EQ(pic.nameLabel()->pos(), pic.chnNamePos());
    EXPECT_EQ(pic.timeLabel()->pos(), pic.timePos());

    // A caption wider than the picture stands with its right edge on the picture's.
    pic.InitPos(QString(200, QLatin1Char('W')), QPoint(10, 10), QPoint(0, 0));
    ASSERT_GT(pic.nameLabel()->width(), 352);
    // A 500 wide caption would stand at x = -148. The right limit wins over the left one,
    // otherwise x would end at 0.
    EXPECT_EQ(pic.chnNamePos().x(), 352 - pic.nameLabel()->width());
    EXPECT_LT(pic.chnNamePos().x(), 0);

    QPoint p(-3, 500);
    // Two results come from one call: the return value is the furthest allowed place, 352 - 52 =
    // 300 and 288 - 20 = 268, and p itself is moved inside, from -3 to 0 and from 500 to 268.
    EXPECT_EQ(pic.ModifyPoint(p, 52, 20), QPoint(300, 268));
    EXPECT_EQ(p, QPoint(0, 268));
}

TEST_F(PicStreamTest, DraggingStopsAtTheEdgeWithoutSlidingAndFollowsAgainWithTheSameOffset)
{
    pic.InitPos(QStringLiteral("cam"), QPoint(100, 100), QPoint(200, 250));
    const QPoint time = pic.timePos();
    const QSize size = pic.nameLabel()->size();
    // The press is 2 pixels inside the caption, and that offset holds for the whole drag: a
    // pointer at (52, 122) puts the caption at (50, 120).
    const QPoint grab = QPoint(100, 100) + QPoint(2, 2);
    press(grab);
    move(grab + QPoint(-60, 10));
    EXPECT_EQ(pic.chnNamePos(), QPoint(40, 110));
    // 50 further left is out of bounds; the move is refused whole, y does not change either.
    move(grab + QPoint(-110, 30));
    EXPECT_EQ(pic.chnNamePos(), QPoint(40, 110));
    EXPECT_EQ(pic.nameLabel()->pos(), QPoint(40, 110));
    // Back in bounds: the caption follows, measured from where it stopped.
    move(grab + QPoint(-50, 20));
    EXPECT_EQ(pic.chnNamePos(), QPoint(50, 120));
    // The right and bottom edges are reachable exactly.
    move(grab + QPoint(-50, 20) + QPoint(352 - size.width() - 50, 288 - size.height() - 120));
    EXPECT_EQ(pic.chnNamePos(), QPoint(352 - size.width(), 288 - size.height()));
    // One pixel too far: 50 + (352 - width - 49) is 353 - width, so the move is refused and y
    // keeps its value too.
    move(grab + QPoint(-50, 20) + QPoint(352 - size.width() - 49, 0));
    EXPECT_EQ(pic.chnNamePos(), QPoint(352 - size.width(), 288 - size.height()));
    // The other caption never moved.
    EXPECT_EQ(pic.timePos(), time);
}

TEST_F(PicStreamTest, APressWhereTheCaptionsOverlapGrabsTheName)
{
    pic.InitPos(QStringLiteral("overlap"), QPoint(10, 10), QPoint(10, 10));
    // Both captions contain this point. The offset is (2, 2), so the move to (32, 22) brings the
    // name to (30, 20).
    press(QPoint(12, 12));
    move(QPoint(32, 22));
    EXPECT_EQ(pic.chnNamePos(), QPoint(30, 20));
    EXPECT_EQ(pic.timePos(), QPoint(10, 10));
}

TEST_F(PicStreamTest, APressOutsideBothCaptionsStartsNoDrag)
{
    pic.InitPos(QStringLiteral("n"), QPoint(0, 0), QPoint(0, 200));
    press(QPoint(300, 100));
    move(QPoint(250, 50));
    EXPECT_EQ(pic.chnNamePos(), QPoint(0, 0));
    EXPECT_EQ(pic.timePos(), QPoint(0, 200));
    // A release does not end a drag; the next press decides anew.
    press(QPoint(1, 201));
    move(QPoint(11, 191));
    EXPECT_EQ(pic.timePos(), QPoint(10, 190));
}

TEST_F(PicStreamTest, TheClockFollowsTheFormatTableAndKeepsTheCaptionSize)
{
    const QDateTime t(QDate(2024, 3, 7), QTime(15, 4, 5));
    const QSize size = pic.timeLabel()->size();
    // Date 0 puts the month first, 1 the year and 2 the day; time 0 is the 24-hour clock and 1 the
    // 12-hour one, where 15 becomes 03 with PM.
    struct Case {
        int date, time;
        const char* text;
    } cases[] = {
        {0, 0, "03-07-2024 15:04:05"}, {1, 0, "2024-03-07 15:04:05"},    {2, 0, "07-03-2024 15:04:05"},
        {0, 1, "03-07-2024 03:04:05 PM"}, {1, 1, "2024-03-07 03:04:05 PM"}, {2, 1, "07-03-2024 03:04:05 PM"},
    };
    for (const Case& c : cases) {
        pic.InitFormat(c.date, c.time);
        pic.UpdataTime(t);
        EXPECT_EQ(pic.timeLabel()->text(), QLatin1String(c.text)) << c.date << " " << c.time;
    }
    EXPECT_EQ(pic.timeLabel()->size(), size);
    // A pair outside the table keeps the text.
    pic.InitFormat(3, 0);
    pic.UpdataTime(t.addSecs(60));
    EXPECT_EQ(pic.timeLabel()->text(), QLatin1String("07-03-2024 03:04:05 PM"));
    pic.InitFormat(0, 2);
    pic.UpdataTime(t.addSecs(60));
    EXPECT_EQ(pic.timeLabel()->text(), QLatin1String("07-03-2024 03:04:05 PM"));
}

TEST_F(PicStreamTest, ANewNameKeepsTheCaptionSizeFromPlacing)
{
    pic.InitPos(QStringLiteral("ab"), QPoint(0, 0), QPoint(0, 100));
    const QSize size = pic.nameLabel()->size();
    // The size is set when the caption is placed, not when its text changes, so the bounds of a
    // drag stay the same.
    pic.SetChnName(QStringLiteral("a much longer channel name"));
    EXPECT_EQ(pic.nameLabel()->text(), QStringLiteral("a much longer channel name"));
    EXPECT_EQ(pic.nameLabel()->size(), size);
}

TEST_F(PicStreamTest, BytesThatDoNotDecodeKeepThePicture)
{
    EXPECT_TRUE(pic.image().isNull());
    ASSERT_TRUE(draw(png(Qt::green)));
    EXPECT_EQ(pic.image().pixelColor(0, 0), QColor(Qt::green));
    const QByteArray whole = png(Qt::blue);
    // Half a PNG has a valid header and must still be refused, or a partly decoded image would
    // replace the good one.
    for (const QByteArray& bad : {QByteArray("not a picture"), whole.left(whole.size() / 2), QByteArray()}) {
        EXPECT_FALSE(draw(bad));
        EXPECT_EQ(pic.image().pixelColor(0, 0), QColor(Qt::green));
    }
    EXPECT_FALSE(pic.drawPic(nullptr, 10));
    EXPECT_TRUE(draw(whole));
    EXPECT_EQ(pic.image().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(PicStreamTest, ThePictureFillsTheWholeWidgetAndTheCaptionsHideTogether)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixelColor(3, 3, Qt::blue);
    pic.drawPic(image);
    pic.HideOrShowLab(false);
    const QImage shot = pic.grab().toImage();
    // Each of the 4 x 4 pixels covers 88 x 72 of the widget, so the blue one fills x from 264 and
    // y from 216 to the corner. The captions are hidden first, as they could cover the points
    // read.
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(350, 286), QColor(Qt::blue));
    EXPECT_FALSE(pic.nameLabel()->isVisible());
    EXPECT_FALSE(pic.timeLabel()->isVisible());
    pic.HideOrShowLab(true);
    EXPECT_TRUE(pic.nameLabel()->isVisible());
    EXPECT_TRUE(pic.timeLabel()->isVisible());
}

}  // namespace
