// A confirm box in its frame, on a real X screen with the application style sheet: blue title
// bar, white frame border, grey body and orange buttons, read back from the screen itself.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "Dialog_Base.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNStyleSheet.h"
#include "Widget_ConfirmBox.h"

namespace {

const QRgb kTitleBlue = qRgb(15, 76, 178);
const QRgb kBorderWhite = qRgb(255, 255, 255);
const QRgb kBodyGrey = qRgb(0xE0, 0xE0, 0xE0);
const QRgb kAccentOrange = qRgb(0xFA, 0x46, 0x16);

// Stops at the first point that differs and reports its place and colour in hex. The points must
// lie inside the image.
testing::AssertionResult pixelsAre(const QImage& shot, const QVector<QPoint>& points, QRgb colour,
                                   const char* what)
{
    for (const QPoint& p : points) {
        // The alpha byte is masked off on both sides, because qRgb sets it to 255 and a screen
        // grab need not.
        const QRgb got = shot.pixel(p) & 0xFFFFFF;
        if (got != (colour & 0xFFFFFF)) {
            return testing::AssertionFailure()
                   << what << " at (" << p.x() << "," << p.y() << ") is #" << std::hex << got
                   << ", expected #" << (colour & 0xFFFFFF);
        }
    }
    return testing::AssertionSuccess();
}

// Both ends are included: rows 30 to 149 give 120 points.
QVector<QPoint> column(int x, int top, int bottom)
{
    QVector<QPoint> points;
    for (int y = top; y <= bottom; ++y) {
        points.append(QPoint(x, y));
    }
    return points;
}

QVector<QPoint> row(int y, int left, int right)
{
    QVector<QPoint> points;
    for (int x = left; x <= right; ++x) {
        points.append(QPoint(x, y));
    }
    return points;
}

}  // namespace

TEST(ConfirmBoxLook, StyledFrameOnScreen)
{
    // Skips before the application style sheet or the locator is touched, so there is nothing to
    // restore.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        GTEST_SKIP() << "needs an X server";
    }
    QFile sheetFile(ResFun::GetResUrlByName(QStringLiteral("Vantelis_gray1"), ResFun::kQss, true));
    ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly)) << sheetFile.fileName().toStdString();
    // Set before the box and its frame are built, so they are created with the style already in
    // force.
    qApp->setStyleSheet(QString::fromUtf8(sheetFile.readAll()));
    VNStyleSheet sheets;
    Model_ServiceLocator::setWidgetStyleSheet(&sheets);

    auto* box = new Widget_ConfirmBox(QStringLiteral("Delete the layout?"));
    Dialog_Base frame(box, QString());
    frame.move(100, 100);
    frame.show();
    // The window must be exposed and its pending events handled before the grab, or the shot could
    // miss the finished painting.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QCoreApplication::processEvents();
    // The points below are fixed numbers that rely on this size: the last column is 329 and the
    // last row 149.
    ASSERT_EQ(frame.geometry(), QRect(100, 100, 330, 150));

    // Window 0 stands for the whole screen, so this reads what is really displayed at the frame's
    // place.
    const QImage shot =
        frame.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    // A grab of another size, as from a scaled display, would put the points in the wrong places.
    ASSERT_EQ(shot.size(), QSize(330, 150));

    // Title bar rows, in columns clear of the icon at the left and the close button at the right.
    for (int x : {28, 60, 120, 165, 230, 280}) {
        EXPECT_TRUE(pixelsAre(shot, column(x, 0, 29), kTitleBlue, "title bar"));
    }
    EXPECT_TRUE(pixelsAre(shot, column(0, 30, 149), kBorderWhite, "left border"));
    EXPECT_TRUE(pixelsAre(shot, column(329, 30, 149), kBorderWhite, "right border"));
    EXPECT_TRUE(pixelsAre(shot, row(149, 0, 329), kBorderWhite, "bottom border"));
    // The points in columns 1 and 328 touch the side borders, which shows that those are one pixel
    // wide.
    EXPECT_TRUE(pixelsAre(shot, {{1, 30}, {5, 40}, {10, 140}, {320, 40}, {328, 148}, {165, 145}},
                          kBodyGrey, "body"));

    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>(QStringLiteral("tablebtn"));
    ASSERT_EQ(buttons.size(), 2);
    for (QPushButton* button : buttons) {
        // Taken near the left edge, away from the middle of the button, and mapped to the frame,
        // whose coordinates match those of the shot.
        const QPoint inside = button->mapTo(&frame, QPoint(6, button->height() / 2));
        EXPECT_TRUE(pixelsAre(shot, {inside}, kAccentOrange, "button"));
    }

    // The sheets object is local, so the locator must not keep its address beyond this test; the
    // style sheet belongs to the application and would carry over into later tests.
    Model_ServiceLocator::setWidgetStyleSheet(nullptr);
    qApp->setStyleSheet(QString());
}
